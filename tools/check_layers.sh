#!/usr/bin/env bash
# Includes point one way: app -> workflow/masterdata/reports -> core -> data -> platform.
# platform/* includes nothing above it; data/ includes no widget.
set -u
src=${1:-$(dirname "$0")/../src}
status=0
check() { # folder, forbidden include prefixes...
    local dir=$1; shift
    for prefix in "$@"; do
        hits=$(grep -rnE "#include \"${prefix}" "$src/$dir" 2>/dev/null)
        if [ -n "$hits" ]; then
            echo "$dir must not include $prefix:"; echo "$hits"; status=1
        fi
    done
}
check platform data/ core/ workflow/ masterdata/ reports/ app/
check platform/money platform/firebird platform/dataset platform/widgets platform/report platform/fiscal platform/os
check platform/firebird platform/dataset platform/widgets platform/report platform/fiscal platform/money
check platform/dataset platform/widgets platform/report platform/fiscal
check platform/widgets platform/report platform/fiscal
check data core/ workflow/ masterdata/ reports/ app/ platform/widgets
check core workflow/ masterdata/ reports/ app/
check workflow app/
check masterdata workflow/ app/
check reports workflow/ masterdata/ app/
hits=$(grep -rnE '#include <Q(Widget|Dialog|PushButton|LineEdit|TableView|MainWindow|MessageBox)' "$src/data" 2>/dev/null)
if [ -n "$hits" ]; then echo "data must not use widgets:"; echo "$hits"; status=1; fi
exit $status
