#!/usr/bin/env bash
# Builds NOLU.vst3 and installs it into ~/.vst3, or into the folder given as the first argument.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
nolu_ensure_packages

destination="${1:-$HOME/.vst3}"
build_dir=build/release

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOLU_BUILD_TESTS=OFF -DNOLU_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --target Nolu_VST3

bundle="$build_dir/Nolu_artefacts/Release/VST3/NOLU.vst3"
mkdir -p "$destination"
rm -rf "$destination/NOLU.vst3"
cp -R "$bundle" "$destination/"
echo "Installed $destination/NOLU.vst3"
