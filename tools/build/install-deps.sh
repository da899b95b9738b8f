#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and `make run` need.
# Idempotent: does nothing when everything is present, and refreshes the
# package lists only when something must be installed.
set -euo pipefail

packages=(
  # toolchain and test tools
  g++ cmake ninja-build make pkg-config ccache python3 openssl lld
  clang-14 libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries the engine is built on
  liblua5.1-0-dev libfreetype-dev zlib1g-dev libpng-dev libjpeg-dev
  libogg-dev libtheora-dev libvorbis-dev libtinyxml-dev libcurl4-openssl-dev
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libfontconfig-dev
  libunibreak-dev fonts-dejavu-core
  # the independent shaper the kerning tests compare with
  libharfbuzz-dev
  # the connect library's browser dialog
  libgtk-3-dev libwebkit2gtk-4.1-dev
  # the independent video decoder the video tests compare with
  ffmpeg
  # running without a display
  xvfb xauth
  # the widget test's synthetic mouse and its screenshots of the running program
  xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
