#!/usr/bin/env bash
# Fails when one of our own C++ sources differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- 'engine/*.[ch]pp' 'engine/*.h' 'processor/*' 'ui/*' 'editor/*' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' | grep -E '\.(cpp|h)$' || true)
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run --Werror "${files[@]}"
echo "Formatting: ${#files[@]} files clean"
