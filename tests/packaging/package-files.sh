#!/usr/bin/env bash
# The files the package carries beside the programs, checked by the tools a distribution uses:
#
#   package-files.sh metainfo METAINFO   appstreamcli validate --no-net passes
#   package-files.sh man PAGE...         each manual page formats without a warning
#   package-files.sh lintian BUILD_DIR   the .deb that cpack makes of the build has no error
#                                        from lintian (its warnings are printed)
#
# Ends with 77 (skipped) when the tool is missing; scripts/test.sh installs them.
set -euo pipefail

need() {
    if ! command -v "$1" >/dev/null; then
        echo "skipped: $1 is not installed (scripts/install-deps.sh $2)"
        exit 77
    fi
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
        cpack -G DEB --config "$2/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
            { cat "$work/cpack.log" >&2; exit 1; }
        deb=$(find "$work" -maxdepth 1 -name 'minamori_*.deb' | head -n1)
        [ -n "$deb" ] || { echo "cpack made no minamori_*.deb" >&2; exit 1; }
        dpkg-deb -f "$deb" Depends
        # Errors fail; warnings and notes are shown for the reader.
        status=0
        report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
        grep -v '^running with root privileges' <<<"$report" || true
        exit "$status"
        ;;
    *)
        echo "usage: package-files.sh metainfo FILE | man PAGE... | lintian BUILD_DIR" >&2
        exit 2
        ;;
esac
