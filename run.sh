#!/usr/bin/env bash
# The main job: installs what the build needs, builds the optimised programs and
# runs qzdrxcli on the bundled simulated machine. Arguments replace the command.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build/release
if [ -x build/release/qzdrxcli-sim ]; then
  if (($#)); then build/release/qzdrxcli-sim "$@"; else build/release/qzdrxcli-sim ctrl all show config; fi
else
  build/release/qzdrxcli "$@"
fi
