#!/usr/bin/env bash
# Typing in a 10,000-line C++ file with clangd running on it, beside the same keys with the
# language servers off, in one process; and a batch of 1,000 diagnostics from their bytes to
# drawn. Goals: at most 1 ms more a key; diagnostics drawn within 100 ms.
# bench/lsptyping.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build-release}" && pwd)
command -v clangd >/dev/null || { echo "clangd is not installed: skipped"; exit 0; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/lsptyping"
mkdir -p "$work"
f="$work/big.cpp"
if [ ! -f "$f" ]; then
    awk 'BEGIN { print "int compute(int a, int b);"; print "int run()"; print "{";
        print "    int total = 0;";
        for (i = 0; i < 9994; i++) printf "    total += compute(%d, total);\n", i;
        print "    return total;"; print "}" }' > "$f"
fi
printf '[{"directory": "%s", "file": "big.cpp", "arguments": ["c++", "-c", "big.cpp"]}]\n' \
    "$work" > "$work/compile_commands.json"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
    VELLUMO_DATA_DIR="$build/bin" "$build/bench/lsptyping" "$work" "$f" 200 2>/dev/null
