#!/usr/bin/env bash
# Putting a large text on PDF pages, beside enscript piped into ps2pdf (ghostscript), which also
# makes a PDF with a header on every page and embeds its fonts: bench/pdf.sh BUILD_DIR.
# Both sides are whole processes timed the same way (bench/median.inc: median of 5 runs after a
# warm-up, output into a pipe, LC_ALL=C), each on one thread. `pdfexport FILE LINES -` reads
# the lines and writes one export to its standard output. enscript is told the page of the
# export (US Letter, half-inch margins, Courier 10) and its 58 lines a page, so both make the
# same number of pages; enscript alone (PostScript, no PDF) is shown for scale.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
bin="$build/bench/pdfexport"
[ -x "$bin" ] || { echo "pdfexport is not built in $build"; exit 1; }
for tool in enscript ps2pdf hyperfine pdfinfo; do
    command -v $tool > /dev/null || { echo "$tool is missing (scripts/install-deps.sh --bench)"; exit 1; }
done
work="${VELLUMO_BENCH_WORK:-${TMPDIR:-/tmp}/vellumo-bench}/pdf"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
. "$(dirname "$0")/bigfile.inc"
. "$(dirname "$0")/median.inc"
big=$(big_source_file)
lines=100000
in="$work/in.txt"
head -n "$lines" "$big" > "$in"
cat "$in" > /dev/null

pages_of() { # COMMAND: the pages of the PDF it writes
    bash -c "$1" > "$work/out.pdf"
    pdfinfo "$work/out.pdf" | awk '/^Pages:/ { print $2 }'
    rm -f "$work/out.pdf"
}

peer="enscript -q -M Letter --margins=36:36:36:36 -L 58 -c -fCourier10 -p - '$in'"
ps2pdf="$peer | ps2pdf - -"
echo "$lines lines ($(stat -c %s "$in") bytes); whole process, median of $runs runs, seconds"
printf '%-24s %7s %9s %-22s %7s %9s %7s\n' "case" "pages" "Vellumo" "peer" "pages" "peer s" "ratio"
# bench_case LABEL MODE: our MODE beside the PDF peer, then beside enscript alone.
bench_case() {
    local label=$1 ours="'$bin' $2 '$in' $lines -" t p peer_t
    p=$(pages_of "$ours")
    t=$(median_seconds "$ours")
    peer_t=$(median_seconds "$ps2pdf")
    printf '%-24s %7s %9s %-22s %7s %9s %7s\n' "$label" "$p" "$t" "enscript | ps2pdf" \
        "$(pages_of "$ps2pdf")" "$peer_t" "$(ratio "$t" "$peer_t")"
    peer_t=$(median_seconds "$peer")
    printf '%-24s %7s %9s %-22s %7s %9s %7s\n' "" "" "$t" "enscript (PostScript)" "-" \
        "$peer_t" "$(ratio "$t" "$peer_t")"
}

bench_case "Export to PDF" export
bench_case "print layout to PDF" print
