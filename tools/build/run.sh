#!/usr/bin/env bash
# Starts the game on the demo data laid out beside it; under Xvfb when there
# is no display.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/default/bin/Quarnel
if [ ! -x "$bin" ]; then
  echo "The program is not built yet."
  exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$@"
fi
exec "$bin" "$@"
