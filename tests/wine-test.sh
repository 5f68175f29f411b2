#!/usr/bin/env bash
# Runs one Windows test executable under the run's Wine environment.
# Usage: wine-test.sh <wine-dir> <program.exe> [arguments]
set -euo pipefail
dir=${1:?wine directory}; shift
if [ ! -f "$dir/env" ]; then
    echo "wine environment not started (run the wine_start test first)" >&2
    exit 1
fi
# shellcheck disable=SC1091
source "$dir/env"
exec wine "$@"
