#!/bin/sh
# Runs a command with every file it writes limited to 256 bytes, the way a
# full disk stops a write part-way. The signal that a process gets for passing
# the limit is ignored, so the write itself fails and reports it.
#   limit-file-size.sh COMMAND [ARGS...]
# Run it only with a wineserver already up (wine-env.sh starts one): a server
# started under the limit could not save its files.
trap '' XFSZ
exec prlimit --fsize=256 -- "$@"
