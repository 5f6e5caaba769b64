#!/usr/bin/env bash
# The files the package carries beside the programs, checked by the tools a distribution uses:
#
#   package-files.sh metainfo METAINFO   appstreamcli validate --no-net passes
#   package-files.sh man PAGE...         each manual page formats without a warning
#   package-files.sh lintian BUILD_DIR   the .deb that cpack makes of the build has no error
#                                        from lintian (its warnings are printed)
#   package-files.sh folders BUILD_DIR   the .deb and `cmake --install` put the program on a
#                                        folder's context menu (a file-manager action and a
#                                        Dolphin service menu, executable), well formed, and
#                                        the desktop entry claims no type: with the package's
#                                        data folder first, folders still open in the file
#                                        manager
#
# Ends with 77 (skipped) when the tool is missing; scripts/test.sh installs them.
set -euo pipefail

need() {
    if ! command -v "$1" >/dev/null; then
        echo "skipped: $1 is not installed (scripts/install-deps.sh $2)"
        exit 77
    fi
}

fail() {
    echo "$*" >&2
    exit 1
}

# Makes the .deb of build directory $1 in folder $2 and prints its path.
make_deb() {
    cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >"$2/cpack.log" 2>&1 ||
        { cat "$2/cpack.log" >&2; return 1; }
    local deb
    deb=$(find "$2" -maxdepth 1 -name 'minamori_*.deb' | head -n1)
    [ -n "$deb" ] || { echo "cpack made no minamori_*.deb" >&2; return 1; }
    echo "$deb"
}

# The value of key $3 in group [$2] of the desktop-entry-style file $1; empty when absent.
entry_value() {
    awk -v group="$2" -v key="$3" '
        /^\[/ { current = substr($0, 2, length($0) - 2); next }
        current == group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$1"
}

# The file has the shape every reader of these files expects: [Desktop Entry] first, then only
# comments, blank lines, [groups] and key=value lines, no group or key twice.
well_formed() {
    awk '
        /^[[:space:]]*(#|$)/ { next }
        /^\[[^][]+\]$/ {
            if (group == "" && $0 != "[Desktop Entry]") { print "the first group is " $0; bad = 1 }
            group = $0
            if (groups[group]++) { print "group " group " twice"; bad = 1 }
            next
        }
        group == "" { print "line " NR ": a key before any group"; bad = 1; next }
        /^[A-Za-z0-9-]+(\[[^]=]+\])?=/ {
            key = $0; sub(/=.*/, "", key)
            if (keys[group, key]++) { print "line " NR ": " key " twice in " group; bad = 1 }
            next
        }
        { print "line " NR ": neither a group nor key=value: " $0; bad = 1 }
        END { exit bad }
    ' "$1" >&2 || fail "$1 is not well formed"
}

# The ;-separated list $1 holds the item $2.
lists() {
    case ";$1" in *";$2;"*) return 0 ;; esac
    return 1
}

# The tree installed under prefix $1 offers Minamori for a folder, and claims no type.
check_folder_menus() {
    local apps=$1/share/applications/minamori.desktop
    local action=$1/share/file-manager/actions/minamori.desktop
    local service=$1/share/kio/servicemenus/minamori.desktop
    [ -x "$1/bin/minamori-launcher" ] || fail "$1: no minamori-launcher to run"
    desktop-file-validate "$apps"
    [ -z "$(entry_value "$apps" "Desktop Entry" MimeType)" ] ||
        fail "$apps claims types: $(entry_value "$apps" "Desktop Entry" MimeType)"

    [ -f "$action" ] || fail "no file-manager action at $action"
    well_formed "$action"
    [ "$(entry_value "$action" "Desktop Entry" Type)" = Action ] || fail "$action: Type is not Action"
    [ -n "$(entry_value "$action" "Desktop Entry" Name)" ] || fail "$action: no Name"
    local profiles profile
    profiles=$(entry_value "$action" "Desktop Entry" Profiles)
    [ -n "$profiles" ] || fail "$action: no Profiles"
    for profile in ${profiles//;/ }; do
        local group="X-Action-Profile $profile"
        lists "$(entry_value "$action" "$group" MimeTypes)" inode/directory ||
            fail "$action: profile $profile is not for folders"
        [ "$(entry_value "$action" "$group" Exec)" = "minamori-launcher %f" ] ||
            fail "$action: profile $profile does not start minamori-launcher on the folder"
    done

    [ -f "$service" ] || fail "no Dolphin service menu at $service"
    [ -x "$service" ] || fail "$service is not executable: Dolphin would not offer it"
    well_formed "$service"
    [ "$(entry_value "$service" "Desktop Entry" Type)" = Service ] ||
        fail "$service: Type is not Service"
    lists "$(entry_value "$service" "Desktop Entry" MimeType)" inode/directory ||
        fail "$service: not for folders"
    local actions name
    actions=$(entry_value "$service" "Desktop Entry" Actions)
    [ -n "$actions" ] || fail "$service: no Actions"
    for name in ${actions//;/ }; do
        [ -n "$(entry_value "$service" "Desktop Action $name" Name)" ] ||
            fail "$service: action $name has no Name"
        [ "$(entry_value "$service" "Desktop Action $name" Exec)" = "minamori-launcher %f" ] ||
            fail "$service: action $name does not start minamori-launcher on the folder"
    done
    echo "$1: the folder menus are in place"
}

# With the package's data folder $1 first and a stand-in file manager's after it, each with the
# cache that installing a package makes, a user without defaults of their own still opens
# folders in the file manager. $2 is a scratch folder.
check_default_for_folders() {
    local data=$1 work=$2
    local manager=$work/file-manager/applications
    mkdir -p "$manager" "$work/home"
    cat >"$manager/stand-in-files.desktop" <<'ENTRY'
[Desktop Entry]
Type=Application
Name=Files
Exec=true %U
MimeType=inode/directory;
ENTRY
    update-desktop-database "$data/applications" "$manager"
    local default
    default=$(env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_CONFIG_DIRS="$work/no-config" XDG_DATA_HOME="$work/home/.local/share" \
        XDG_DATA_DIRS="$data:$work/file-manager" xdg-mime query default inode/directory)
    [ "$default" = stand-in-files.desktop ] ||
        fail "the default for folders is '$default', not the file manager's stand-in-files.desktop"
    echo "folders still open with $default"
}

case "${1:-}" in
    metainfo)
        need appstreamcli appstream
        appstreamcli validate --no-net "$2"
        ;;
    man)
        need man man-db
        shift
        for page in "$@"; do
            # man writes groff's warnings to standard error; any at all fails the page.
            warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
            if [ -n "$warnings" ]; then
                echo "$page: $warnings" >&2
                exit 1
            fi
            echo "$page: formats cleanly"
        done
        ;;
    lintian)
        need lintian lintian
        need cpack cmake
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        deb=$(make_deb "$2" "$work")
        dpkg-deb -f "$deb" Depends
        # Errors fail; warnings and notes are shown for the reader.
        status=0
        report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
        grep -v '^running with root privileges' <<<"$report" || true
        exit "$status"
        ;;
    folders)
        need cpack cmake
        need desktop-file-validate desktop-file-utils
        need xdg-mime xdg-utils
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        deb=$(make_deb "$2" "$work")
        dpkg-deb -x "$deb" "$work/package"
        check_folder_menus "$work/package/usr"
        cmake --install "$2" --prefix "$work/installed" >/dev/null
        check_folder_menus "$work/installed"
        check_default_for_folders "$work/package/usr/share" "$work"
        ;;
    *)
        echo "usage: package-files.sh metainfo FILE | man PAGE... | lintian BUILD_DIR |" \
            "folders BUILD_DIR" >&2
        exit 2
        ;;
esac
