#!/usr/bin/env bash
# Putting a large text on pages, against enscript (text to paged PostScript with a header) in
# one run: bench/pdf.sh BUILD_DIR. pdfexport (bench/app) times Export to PDF and the print
# layout drawn into a PDF file in process, the mean of 3 runs; enscript is timed whole process
# (hyperfine, warm cache). No goal is set yet: see bench/README.md.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
bin="$build/bench/pdfexport"
[ -x "$bin" ] || { echo "pdfexport is not built in $build"; exit 1; }
command -v enscript > /dev/null || { echo "enscript is missing (scripts/install-deps.sh --bench)"; exit 1; }
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/pdf"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
. "$(dirname "$0")/bigfile.inc"
big=$(big_source_file)
printf '%-22s %8s %8s %9s %9s %7s\n' "case" "lines" "pages" "Vellumo" "enscript" "ratio"

# bench_case MODE LINES
bench_case() {
    local mode=$1 lines=$2 out pages seconds json peer
    head -n "$lines" "$big" > "$work/in.txt"
    out=$("$bin" "$mode" "$work/in.txt" "$lines" "$work/out.pdf")
    pages=${out% *}
    seconds=${out#* }
    json=$(mktemp)
    hyperfine --warmup 1 --runs 3 --export-json "$json" \
        "enscript -q -fCourier10 -p $work/out.ps $work/in.txt" > /dev/null 2>&1
    peer=$(python3 -c 'import json,sys; print("%.4f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$json")
    rm -f "$json" "$work/out.ps" "$work/out.pdf"
    printf '%-22s %8s %8s %9s %9s %6.2fx\n' "$mode" "$lines" "$pages" "$seconds" "$peer" \
        "$(awk -v a="$seconds" -v b="$peer" 'BEGIN { print a / b }')"
}

bench_case export 100000
bench_case print 100000
