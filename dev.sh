#!/usr/bin/env bash
# dev.sh run   - install what is missing, build, start Pelkarun
# dev.sh test  - install what is missing, build, run every test
# dev.sh build - install what is missing, build
# dev.sh fuzz  - build the fuzz targets (clang) and run each for FUZZ_SECONDS (default 10)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${BUILD_DIR:-$here/build}"

# qt6-translations-l10n: Qt's own buttons and dialogs in German (or the chosen language).
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-charts-dev qt6-webengine-dev
  qt6-multimedia-dev qtkeychain-qt6-dev libsodium-dev dbus dbus-x11 fonts-dejavu-core poppler-utils
  qt6-translations-l10n)
test_packages=(gnome-keyring xvfb xauth xdotool)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  # Through env: sudo resets the environment, and a prompt of a package must never stop the run.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

fuzz() {
  # The fuzz targets need clang's libFuzzer; where clang is missing they are left out.
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ not found, fuzz targets not run"
    return 0
  fi
  CC=clang CXX=clang++ cmake -S "$here" -B "$build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DENABLE_FUZZING=ON >/dev/null
  cmake --build "$build-fuzz" -j "$(nproc)" --target fuzz
  "$here/fuzz/run.sh" "$build-fuzz" "${FUZZ_SECONDS:-10}"
}

build() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-run}" in
  run)
    install_missing "${packages[@]}"
    build
    exec "$build/bin/pelkarun"
    ;;
  kelvoro)
    install_missing "${packages[@]}"
    build
    exec "$build/bin/kelvoro"
    ;;
  build)
    install_missing "${packages[@]}"
    build
    ;;
  fuzz)
    install_missing "${packages[@]}"
    fuzz
    ;;
  test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build
    fuzz
    cd "$build"
    ctest --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "usage: $0 run|kelvoro|build|test|fuzz" >&2
    exit 2
    ;;
esac
