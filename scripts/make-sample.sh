#!/usr/bin/env bash
# Prepares a sample working directory for Minamori and prints its path: deletion list 01 with a
# few heads, and a folder "files" with names that carry those heads. Existing files are kept,
# so the user's edits of the sample survive the next start.
set -euo pipefail
dir=${1:?usage: make-sample.sh FOLDER}
mkdir -p "$dir/files"

crlf() { printf '%s\r\n' "$@"; }
if [ ! -e "$dir/sakujo01.txt" ]; then
    # Title, replacement, then the heads to strip. The files are CP932, like every list file.
    crlf "サンプルの削除リスト" "" "【A】" "【B】" "[Group]*" | iconv -f UTF-8 -t CP932 >"$dir/sakujo01.txt"
fi
if [ -z "$(ls -A "$dir/files")" ]; then
    for name in "【A】報告書.txt" "【B】報告書.txt" "[Group] 議事録 01.txt" "[Group]　議事録 02.txt" \
                "写真 (1).jpg" "メモ.txt"; do
        printf 'sample\n' >"$dir/files/$name"
    done
fi
if [ ! -e "$dir/tel-oru.ini" ]; then
    crlf "$dir/files" | iconv -f UTF-8 -t CP932 >"$dir/tel-oru.ini"
fi
printf '%s\n' "$dir"
