# The README's commands. Everything is built in build/ with CMake and Ninja.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Where `make install` puts the program; DESTDIR, when given, is put in front of it.
PREFIX ?= /usr/local
DESTDIR ?=

# The C++ sources and headers that clang-format keeps in the shape of .clang-format.
FORMAT_FILES = $(shell find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) | sort)

.PHONY: all deps configure build run test install package package-check bench fuzz format \
	format-check tidy clean check-sanitize exercise

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/vellumo $(ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the installed tree, $(BUILD)/vellumo_VERSION_ARCH.deb.
package: build
	cd $(BUILD) && cpack -G DEB

package-check: package
	@bash scripts/check-package.sh $(BUILD)

bench:
	@bash scripts/install-deps.sh --bench
	@cmake -S . -B $(BUILD)-release -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-release -j $(JOBS)
	@bash bench/run.sh $(BUILD)-release

fuzz:
	@bash scripts/install-deps.sh --fuzz
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVELLUMO_FUZZ=ON \
		-DVELLUMO_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)
	@bash fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# The whole suite, built for debugging with AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the test that made it. Line tables are all the reports need (-g1: a fifth
# less time per file than full debugging information).
check-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELLUMO_SANITIZE=ON \
		-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVELLUMO_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	@bash scripts/sanitize-env.sh $(BUILD)-sanitize ctest --output-on-failure -j $(JOBS)

# A seeded random session in the real window for MINUTES minutes, under the sanitizers, with
# the editing control rebuilt with them too: `make exercise SEED=7 MINUTES=10`.
SEED ?= 1
MINUTES ?= 5
exercise:
	@bash scripts/install-deps.sh --exercise
	@JOBS=$(JOBS) bash scripts/build-sanitized-qscintilla.sh $(BUILD)-exercise/qscintilla
	@cmake -S . -B $(BUILD)-exercise -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELLUMO_SANITIZE=ON \
		-DVELLUMO_BENCH=OFF -DQSCINTILLA_INCLUDE_DIR=$(abspath $(BUILD)-exercise/qscintilla/include) \
		-DQSCINTILLA_LIBRARY=$(abspath $(BUILD)-exercise/qscintilla/lib/libqscintilla2_qt6.so) \
		$(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-exercise -j $(JOBS) --target vellumo-exercise
	@bash scripts/sanitize-env.sh $(BUILD)-exercise tests/vellumo-exercise -seed $(SEED) -minutes $(MINUTES)

format: deps
	@clang-format -i $(FORMAT_FILES)

format-check: deps
	@clang-format --dry-run --Werror $(FORMAT_FILES)

# The checks of .clang-tidy over src/ and its headers, with the build's compile commands (the
# build makes the generated headers they need). Any finding fails the target.
tidy: build
	@bash scripts/install-deps.sh --tidy
	@run-clang-tidy-22 -clang-tidy-binary clang-tidy-22 -p $(BUILD) -j $(JOBS) -quiet -header-filter='^$(CURDIR)/src/' \
		'^$(CURDIR)/src/'

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz $(BUILD)-sanitize $(BUILD)-exercise
