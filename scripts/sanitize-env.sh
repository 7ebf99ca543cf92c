#!/usr/bin/env bash
# Runs a command in a sanitizer build's folder with the sanitizers set so that any report
# fails the process that made it:
#
#   scripts/sanitize-env.sh BUILD_DIR COMMAND ARGS...
#
# The suppressions (sanitize/*.supp) name leaks of the system's libraries, never ours.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: $0 BUILD_DIR COMMAND ARGS...}
shift

export ASAN_OPTIONS="halt_on_error=1:handle_abort=1:abort_on_error=0:detect_leaks=1:detect_odr_violation=0:check_initialization_order=1:strict_init_order=1:print_summary=1"
export LSAN_OPTIONS="suppressions=$here/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/sanitize/ubsan.supp"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "$build"
exec "$@"
