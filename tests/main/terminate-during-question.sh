#!/usr/bin/env bash
# A termination signal while the start-up asks about an unfinished commit: the program ends as a
# close ends it (the question answered as Escape answers it, the shutdown sequence run) and
# frees its lock, instead of living on without a window.
#
#   terminate-during-question.sh PROGRAM
set -euo pipefail
program=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
mkdir "$work/cwd" "$work/cwd/files"
echo a > "$work/cwd/files/a.txt"
cd "$work/cwd"
# A settings file of two lines: only a shutdown sequence that ran leaves it with one.
printf '%s\r\nsecond line\r\n' "$work/cwd/files" > tel-oru.ini
# A commit that stopped after its head: its folder is that of the settings file.
id=0123456789abcdef
printf 'minamori-journal\t2\r\nkind\tcommit\r\nid\t%s\r\nundoes\t-\r\nfolder\t%s\r\nidentity\t%s\t%s\r\nhop\t.minamori-hop-%s\r\npairs\t1\r\npair\ta.txt\tb.txt\r\nbegin\r\n' \
    "$id" "$work/cwd/files" "$(stat -c %d "$work/cwd/files")" "$(stat -c %i "$work/cwd/files")" \
    "$id" > minamori-journal.txt
chmod 600 minamori-journal.txt

XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen "$program" &
pid=$!
# The program catches SIGTERM once its window exists. The question comes once the start-up has
# shown the remembered folder and loaded list 01, which writes the missing sakujo01.txt; the
# signal is taken in the next event loop, the question's. A signal taken before that ends a
# start that has nothing to save yet, which is not what this test is about.
caught=
for _ in $(seq 300); do
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    if [ -n "$mask" ] && (( (16#$mask >> 14) & 1 )) && [ -e sakujo01.txt ]; then
        caught=yes
        break
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before it asked" >&2; exit 1; }
    sleep 0.1
done
[ -n "$caught" ] || { echo "the program never caught SIGTERM" >&2; kill -KILL "$pid"; exit 1; }
kill -TERM "$pid"

ended=
for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
        ended=yes
        break
    fi
    sleep 0.1
done
if [ -z "$ended" ]; then
    echo "the program lives on after SIGTERM" >&2
    kill -KILL "$pid"
    exit 1
fi
wait "$pid" || true

lock=$work/runtime/minamori-$(id -u).lock
if ! flock -n "$lock" true; then
    echo "the lock is still held" >&2
    exit 1
fi
lines=$(grep -c '' tel-oru.ini)
if [ "$lines" -ne 1 ]; then
    echo "the shutdown sequence did not run (tel-oru.ini has $lines lines)" >&2
    exit 1
fi
# The files left as they are, as Escape leaves them.
if [ ! -e files/a.txt ] || [ -e files/b.txt ]; then
    echo "the unfinished commit did not stay as it was" >&2
    exit 1
fi
