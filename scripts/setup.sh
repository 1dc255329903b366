#!/usr/bin/env bash
# Installs the Debian packages that building and testing korva90 need and
# that this machine lacks: with apt-get as root, through sudo otherwise;
# then the plotting library the HTML page inlines, from the npm registry at
# the version web/package-lock.json pins. Says what it installs; does
# nothing when everything is there.
set -euo pipefail

# Every package the builds need, in one place: compilers and build tools,
# the header-only and test libraries, the libraries of the readers, and
# what the Python module is built and tested with.
packages=(
  cmake
  make
  g++
  clang
  nlohmann-json3-dev
  libcli11-dev
  libxy-dev
  libgsl-dev
  libsymspg-dev
  pkg-config
  libgtest-dev
  libxml2-dev
  libbenchmark-dev
  pybind11-dev
  python3-dev
  python3-numpy
  python3-pytest
  nodejs
  npm
  chromium
  python3-gemmi
)

# A package whose command is already on the PATH from elsewhere (Node.js
# from another source brings its own npm) counts as there.
declare -A provides=([nodejs]=node [npm]=npm [chromium]=chromium)

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup: not a Debian system; install by hand: ${packages[*]}" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] && continue
  command -v "${provides[$p]:-}" >/dev/null 2>&1 && continue
  missing+=("$p")
done

# uPlot, into web/node_modules (never committed): again when the lock file
# is newer than what was installed.
web=$(cd "$(dirname "$0")/../web" && pwd)
fetch_uplot() {
  if [ ! -f "$web/node_modules/uplot/package.json" ] ||
     [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
    echo "setup: fetching uPlot into $web/node_modules (npm ci)"
    (cd "$web" && npm ci --no-audit --no-fund --ignore-scripts)
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  fetch_uplot
  exit 0
fi

if [ "$(id -u)" = 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: missing ${missing[*]}; run as root or install sudo" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
# Waits for another apt run to let go of the lock instead of failing.
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt_get[@]}" update -q
"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
fetch_uplot
