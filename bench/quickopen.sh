#!/usr/bin/env bash
# Quick Open over a project of 100,000 files (1,000 folders of 100, and a build folder of
# 20,000 more that its .gitignore excludes): the listing against ripgrep's `rg --files` on one
# thread (the same work: every file not ignored), both whole processes on one CPU, and the time from a
# key to the filtered list while patterns are typed. Goals: listed in under a second, no key
# over 20 ms. bench/quickopen.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/quickopen"
export LC_ALL=C.UTF-8
tree="$work/project"
if [ ! -f "$tree/.made" ]; then
    rm -rf "$tree"
    python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(os.path.join(root, ".git"))
open(os.path.join(root, ".gitignore"), "w").write("build/\n*.tmp\n")
words = ["core", "view", "model", "parser", "render", "net", "io", "util", "test", "docs"]
for a in range(10):
    for b in range(100):
        d = os.path.join(root, "src", f"{words[a]}_{b:02d}")
        os.makedirs(d)
        for c in range(100):
            open(os.path.join(d, f"{words[(b + c) % 10]}{c:03d}.cpp"), "w").close()
for b in range(20):
    d = os.path.join(root, "build", f"obj{b}")
    os.makedirs(d)
    for c in range(1000):
        open(os.path.join(d, f"o{c}.o"), "w").close()
open(os.path.join(root, ".made"), "w").close()
PY
fi
. "$(dirname "$0")/sidebyside.inc"
cpu=$(cpu_list 1)
# The listing, both whole processes on the same one CPU, each writing every path into a pipe
# (rg leaves out the two hidden files at the top, .gitignore and the marker).
read -r -a t < <(side_by_side "taskset -c $cpu $build/bench/quickopen --list $tree" \
    "taskset -c $cpu rg --files -j1 $tree")
echo "listing: vellumo $("$build/bench/quickopen" --list "$tree" | wc -l) files ${t[0]} s," \
    "rg --files -j1 $(rg --files -j1 "$tree" | wc -l) files ${t[1]} s: ${t[2]}x" \
    "(whole processes, one CPU, medians of 6)"
"$build/bench/quickopen" "$tree" core vw render_42/par sut zzz
