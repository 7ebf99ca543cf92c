#!/usr/bin/env bash
# Change marks: a 10,000-line file with a few lines changed since its commit, in a small
# repository and in one of 100,000 files; time to the first marks and from a key to the
# marks of the new text (goal: at most 20 ms, nothing on the window's thread). In process,
# offscreen. bench/changemarks.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build-release}" && pwd)
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/changemarks"
mkdir -p "$work"
git_() { git -c user.name=bench -c user.email=bench@example.org -c core.autocrlf=false "$@"; }
make_repo() { # DIR FILES
    local dir=$1 files=$2
    [ -d "$dir/.git" ] && return
    mkdir -p "$dir/tree"
    git_ init -q -b main "$dir"
    awk 'BEGIN { for (i = 0; i < 10000; i++)
        printf "static int f%05d(int x) { return x * %d; } // line %d\n", i, i % 97, i }' > "$dir/big.cpp"
    awk -v n="$files" -v d="$dir/tree" 'BEGIN { for (i = 0; i < n; i++) {
        f = sprintf("%s/%03d", d, i % 1000); if (i < 1000) system("mkdir -p " f)
        printf "file %d\n", i > (f "/" i ".txt"); close(f "/" i ".txt") } }'
    git_ -C "$dir" add -A
    git_ -C "$dir" commit -q -m start
    sed -i -e '100s/x \*/x +/' -e '5000d' -e '9000a\// added' "$dir/big.cpp"
}
make_repo "$work/small" 10
make_repo "$work/huge" 100000
for repo in small huge; do
    printf '%-6s ' "$repo"
    for mode in --off ""; do
        HOME="$work" XDG_CONFIG_HOME="$work/config" VELLUMO_DATA_DIR="$build/bin" \
            "$build/bench/changemarks" $mode "$work/$repo/big.cpp" 2>/dev/null | paste -sd' '
    done
done
