#!/bin/sh
# Compiles the locales that the locale runs ask for into a folder of the build
# tree, for LOCPATH: nothing on the system changes, and no root is needed.
#   make-locales.sh OUT_DIR
set -eu
out=$1
mkdir -p "$out"
for name in ja_JP en_US; do
    [ -f "$out/$name.UTF-8/LC_CTYPE" ] && continue
    # localedef exits non-zero for mere warnings; what counts is the result.
    localedef -i "$name" -f UTF-8 "$out/$name.UTF-8" || [ -f "$out/$name.UTF-8/LC_CTYPE" ]
done
