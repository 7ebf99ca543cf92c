#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install`, as `make install
# PREFIX=...` does, and checks the tree there (check-installed.sh); nothing else of the build
# (tests, benchmarks) may land in its bin folder.
# tests/install/install.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1 source=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! env -u DESTDIR cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    echo "FAIL: cmake --install failed:"
    cat "$work/install.log"
    exit 1
fi
status=0
programs=$(cd "$work/prefix/bin" && ls | tr '\n' ' ')
if [ "$programs" != "vellumo vellumo-diff vellumo-grep " ]; then
    echo "FAIL: bin holds \"$programs\", not the three programs"
    status=1
fi
bash "$(dirname "$0")/check-installed.sh" "$work/prefix" "$source" "$version" || status=1
exit "$status"
