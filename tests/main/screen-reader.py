"""What a screen reader learns of the running window over AT-SPI: each control's role, name and
value, which controls are showing, and the levels of the folder tree. Run by screen-reader.sh
inside a private D-Bus session with the accessibility bus running; argv: the folder the program
was started on, the program's working directory."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

shown_folder, working_directory = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def wait_for(condition, what, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"timed out waiting for {what}")


def window():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != "minamori":
            continue
        for j in range(app.get_child_count()):
            child = app.get_child_at_index(j)
            # All its controls built and named: the folder tree shows the folder.
            if child is not None and child.get_child_count() >= 27 and tree_of(child):
                return child
    return None


def children(accessible):
    return [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]


def tree_of(frame):
    for child in children(frame):
        if child is not None and child.get_name() == "フォルダー":
            return child if child.get_child_count() > 0 else None
    return None


def named(frame, role, name):
    matches = [c for c in children(frame) if c.get_role_name() == role and c.get_name() == name]
    check(len(matches) == 1, f"one {role} named {name!r}, found {len(matches)}")
    return matches[0] if matches else None


def showing(accessible):
    return accessible.get_state_set().contains(Atspi.StateType.SHOWING)


def relation_targets(accessible, kind):
    return [relation.get_target(i)
            for relation in accessible.get_relation_set()
            if relation.get_relation_type() == kind
            for i in range(relation.get_n_targets())]


frame = wait_for(window, "the window with its controls")

# The window is a frame named by its title.
check(frame.get_role_name() == "frame", f"the window's role is {frame.get_role_name()!r}")
check(frame.get_name() == "ミナモリ。Ver1.1", f"the window's name is {frame.get_name()!r}")

# The list number: named by its label, its number the value.
number = [c for c in children(frame) if c.get_role_name() == "label"
          and c.get_name() == "削除ナンバー" and "Value" in c.get_interfaces()]
check(len(number) == 1, "one label 削除ナンバー with a value")
if number:
    check(number[0].get_current_value() == 1, "the list number is 1 at start")
    labels = relation_targets(number[0], Atspi.RelationType.LABELLED_BY)
    check([label.get_name() for label in labels] == ["削除ナンバー"],
          "the list number is labelled by 削除ナンバー")

# The drive box: named by its role, the volume it shows told beside the name.
drive = named(frame, "combo box", "ドライブ")
if drive is not None:
    volumes = [item.get_name() for list_ in children(drive) for item in children(list_)]
    check(drive.get_description() in volumes and drive.get_description() != "",
          f"the drive box tells the volume shown: {drive.get_description()!r} of {volumes}")

# ← and → are named by what they do.
for name in ("前の削除リスト", "次の削除リスト"):
    named(frame, "push button", name)
for name in ("←", "→"):
    check(not [c for c in children(frame) if c.get_name() == name], f"a control named {name}")

# Label1 (under File1, holding the working directory) and List1 (under Text2) are not showing.
for child in children(frame):
    if child.get_name() in (working_directory, "変更履歴"):
        check(not showing(child), f"{child.get_role_name()} {child.get_name()!r} is showing")

# The folder tree: a tree whose folders tell their levels, those from the root down to the
# folder shown expanded, its subfolders one level further and expandable.
folders = tree_of(frame)
check(folders.get_role_name() == "tree", f"the folder list's role is {folders.get_role_name()!r}")
items = children(folders)
levels = [item.get_description() for item in items]
path = shown_folder.strip("/").split("/")
ancestors = len(path) + 1
check(levels[:ancestors] == [f"階層 {i}" for i in range(1, ancestors + 1)],
      f"the folders from the root down tell their levels: {levels}")
check(all(level == f"階層 {ancestors + 1}" for level in levels[ancestors:]),
      f"the subfolders lie one level further: {levels}")
check([item.get_name() for item in items[1:ancestors]] == path,
      f"the tree shows the folders of {shown_folder}: {[i.get_name() for i in items]}")
for item in items:
    states = item.get_state_set()
    check(states.contains(Atspi.StateType.EXPANDABLE), f"{item.get_name()} is expandable")
    check(states.contains(Atspi.StateType.EXPANDED) == (item in items[:ancestors]),
          f"{item.get_name()} is expanded only if it is open")
check(len(items) > ancestors, "the folder shown has subfolders in the tree")

# The value follows: → steps to list 2.
if number:
    forward = named(frame, "push button", "次の削除リスト")
    forward.do_action(0)
    wait_for(lambda: number[0].get_current_value() == 2, "the list number 2", 10)

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
