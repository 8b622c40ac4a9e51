#!/usr/bin/env bash
# Runs a test program so that file permission bits bind it. Tests of files and
# directories that cannot be read need this: as root, CAP_DAC_OVERRIDE and
# CAP_DAC_READ_SEARCH let every open through, so those tests would prove
# nothing. Started as root, the program runs with both capabilities taken out
# of its bounding set (they are then dropped at exec); as anyone else it runs
# as it is.
#
# Usage: scripts/unprivileged.sh PROGRAM [ARG...]
set -euo pipefail
(($#)) || { echo "usage: $0 PROGRAM [ARG...]" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then exec "$@"; fi
exec setpriv --bounding-set=-dac_override,-dac_read_search -- "$@"
