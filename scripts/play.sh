#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)"

# The data files are built into build/data; the program looks there through this variable.
export MOSSGROVE_DATA_DIR=${MOSSGROVE_DATA_DIR:-$PWD/build/data}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
No display: this machine has no desktop to open the game's window on.
Run it headless instead (the screen stays in memory):
    MOSSGROVE_DATA_DIR=$MOSSGROVE_DATA_DIR build/app/mossgrove --headless
or on a virtual display:
    MOSSGROVE_DATA_DIR=$MOSSGROVE_DATA_DIR xvfb-run -s '-screen 0 1600x1200x24' build/app/mossgrove
MSG
  exit 1
fi
exec build/app/mossgrove "$@"
