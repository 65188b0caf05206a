#!/bin/bash
# Installs what building and testing tavrel needs on Debian, when missing:
# the LIRC library and headers, a C++ compiler, CMake, GoogleTest,
# pkg-config, xmllint, groff (man page checks), jq (JSON output check),
# python3-jsonschema (the JSON Schema checks of the json format and the
# batch summary), libxml2's headers (the export fuzz target's schema
# check), the real-world remote definitions of the corpus check, and
# headless Chromium with its driver and Selenium (HTML report check).
set -euo pipefail

# Usage: setup.sh [--build-only] [package...]
# --build-only installs only what building tavrel needs (no test tools).
# Further packages a caller needs may be given as arguments.
build_packages=(liblirc-dev cmake make g++ pkg-config)
if [ "${1:-}" = "--build-only" ]; then
  shift
  packages=("${build_packages[@]}" "$@")
else
  packages=("${build_packages[@]}" libgtest-dev libxml2-utils groff-base jq
            python3-jsonschema libxml2-dev lirc-compat-remotes
            chromium chromium-driver python3-selenium  # the HTML pages' browser test
            "$@")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "setup: run as root to install ${missing[*]}" >&2
    exit 1
  }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
