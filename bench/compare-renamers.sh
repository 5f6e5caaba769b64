#!/usr/bin/env bash
# Times two command-line renamers on the job the commit benchmark times: a folder of N files
# (100,000 unless given) named "【A】<name>", every head "【A】" stripped. Debian's "rename"
# (the perl one) reads the names from standard input; "mmv" matches them with its own pattern.
# Each run gets a fresh folder under a temporary directory, written back to disk before the
# clock starts, and removed afterwards. Prints one line per tool: name, seconds, files per
# second.
#
# With a second argument "plain" the names are those of the whole renaming's folder,
# "【A】file000000.txt" and so on (bench/whole-renaming.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100000}
style=${2:-realistic}

scripts/install-deps.sh rename mmv >&2

work=$(mktemp -d "${TMPDIR:-/tmp}/minamori-renamers-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The same names as the commit benchmark's headedNames(): stem, blank, six-digit counter and
# extension behind the head.
make_folder() {
    local folder=$1
    mkdir "$folder"
    (
        cd "$folder"
        LC_ALL=C.UTF-8 awk -v n="$count" -v style="$style" 'BEGIN {
            split("報告書|議事録|写真|report|meeting notes|見積書_2024|DSC|資料", stems, "|")
            split(".txt|.jpg|.pdf|.JPG|.docx|.xlsx|.png", exts, "|")
            for (i = 0; i < n; i++)
                if (style == "plain")
                    printf "【A】file%06d.txt\n", i
                else
                    printf "【A】%s %06d%s\n", stems[int(i / 8) % 8 + 1], i, exts[i % 7 + 1]
        }' | xargs -d '\n' touch
    )
    sync -f "$folder"
}

check_stripped() {
    local folder=$1 left
    left=$(find "$folder" -name '【A】*' | wc -l)
    if [ "$left" -ne 0 ] || [ "$(find "$folder" -type f | wc -l)" -ne "$count" ]; then
        echo "compare-renamers: the job was not done in $folder" >&2
        exit 1
    fi
}

time_job() {
    local name=$1 folder=$2
    shift 2
    local start end
    start=$(date +%s.%N)
    (cd "$folder" && "$@")
    end=$(date +%s.%N)
    check_stripped "$folder"
    awk -v name="$name" -v s="$start" -v e="$end" -v n="$count" \
        'BEGIN { printf "%s\t%.3f\t%.0f\n", name, e - s, n / (e - s) }'
}

make_folder "$work/rename"
time_job rename "$work/rename" \
    sh -c "find . -maxdepth 1 -type f -name '【A】*' -printf '%f\n' | rename 's/^【A】//'"

make_folder "$work/mmv"
time_job mmv "$work/mmv" mmv '【A】*' '#1'
