# The two commands of the README:
#   make run   builds the program and starts it on the example data, readable on a UTF-8 terminal
#   make test  installs what is missing, builds, and runs every test (also under sanitizers)

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 45
WIN_BUILD  ?= build-win
PKG_BUILD  ?= build-pkg
JOBS       ?= $(shell nproc)
# A new build folder is made with Ninja; one configured before keeps its own
# generator (CMake refuses to change it), so a folder made with
# "cmake -S . -B build" (Unix Makefiles) works too. To start it afresh:
# make clean, or rm -rf the folder.
cmake_gen = -G "$(or $(shell sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' $(1)/CMakeCache.txt 2>/dev/null),Ninja)"
# Every build the tests use treats warnings as errors; make run and make build
# do not, so that a newer compiler's new warning does not stop a user.
WERROR     := -DSD_WERROR=ON
# The test builds keep their compiled files in ccache, so that a second run
# (and the next CI run on the same machine) compiles only what changed.
LAUNCHER   := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

.PHONY: all build build-program run test test-normal test-sanitize test-windows test-package package-check windows package bench fuzz deps clean screenshot

all: build

deps:
	./tools/install-deps.sh

build:
	./tools/install-deps.sh --build
	cmake -S . -B $(BUILD) $(call cmake_gen,$(BUILD)) -DCMAKE_BUILD_TYPE=Release -DSD_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# Only what make run starts: the program and the display bridge, with only
# the compiler and CMake installed for them (the tests are configured again
# by the targets that run them).
build-program:
	./tools/install-deps.sh --core
	cmake -S . -B $(BUILD) $(call cmake_gen,$(BUILD)) -DCMAKE_BUILD_TYPE=Release -DSD_BUILD_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target score-dist cp932-bridge

run: build-program
	cd examples && ../$(BUILD)/bridge/cp932-bridge ../$(BUILD)/score-dist

# Every stage below in turn, announced as it begins, with a summary at the end
# (tools/test-stages.sh); a failing stage does not stop the others.
test:
	@MAKE="$(MAKE)" BUILD=$(BUILD) SAN_BUILD=$(SAN_BUILD) FUZZ_SECONDS=$(FUZZ_SECONDS) ./tools/test-stages.sh

test-normal: deps
	cmake -S . -B $(BUILD) $(call cmake_gen,$(BUILD)) -DCMAKE_BUILD_TYPE=Release -DSD_BUILD_TESTS=ON $(WERROR) $(LAUNCHER)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE wine

# The README's picture of the chart page of the example classes, rendered by
# the headless Chromium of the browser test (docs/chart-page.png), and of a
# class sheet of the workbook (docs/workbook.png).
screenshot: deps
	cmake -S . -B $(BUILD) $(call cmake_gen,$(BUILD)) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target score-dist
	python3 tools/page_screenshot.py $(BUILD)/score-dist examples docs/chart-page.png
	# A class sheet of the workbook that score-dist writes for the example
	# classes, with its chart, as LibreOffice Calc prints it.
	/usr/bin/python3 tools/workbook_screenshot.py $(BUILD)/score-dist examples docs/workbook.png

# The Windows build (MinGW-w64, cmake/mingw-w64-x86_64.cmake): score-dist.exe.
windows: deps
	./tools/build-xlsxwriter-mingw.sh $(WIN_BUILD)/xlsxwriter
	cmake -S . -B $(WIN_BUILD) $(call cmake_gen,$(WIN_BUILD)) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release $(WERROR) $(LAUNCHER)
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The end-to-end tests against score-dist.exe under Wine (docs/building.md).
test-windows: windows
	cmake -S . -B $(BUILD) $(call cmake_gen,$(BUILD)) -DCMAKE_BUILD_TYPE=Release -DSD_BUILD_TESTS=ON $(WERROR) $(LAUNCHER) -DSD_WINDOWS_PROGRAM=$(CURDIR)/$(WIN_BUILD)/score-dist.exe
	cmake --build $(WIN_BUILD) -j $(JOBS) --target fault_sweep_tests
	cmake --build $(BUILD) -j $(JOBS) --target e2e_tests_wine
	# Wine itself now and then fails to start a program (status 1, no output):
	# such a test gets up to two more tries; a real failure fails all three.
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L wine --repeat until-pass:3

# The Debian package (in $(PKG_BUILD)) and the zip file for Windows (in $(WIN_BUILD)).
package: windows
	cmake -S . -B $(PKG_BUILD) $(call cmake_gen,$(PKG_BUILD)) -DCMAKE_BUILD_TYPE=Release -DSD_BUILD_TESTS=OFF $(WERROR) $(LAUNCHER)
	cmake --build $(PKG_BUILD) -j $(JOBS)
	rm -f $(PKG_BUILD)/score-dist_*.deb $(WIN_BUILD)/score-dist-*-windows-x64.zip
	cd $(PKG_BUILD) && cpack -G DEB
	cd $(WIN_BUILD) && cpack -G ZIP

# Checks both packages (packaging/check-packages.sh): the .deb by lintian
# (no error may remain; docs/building.md lists its warnings), its manual
# pages and guides, and both programs run from the unpacked packages on the
# example class (the Windows one under Wine; test-windows made the prefix),
# with the Japanese guide's examples run against the packaged program.
PKG_CHECK = $(PKG_BUILD)/check
test-package: test-windows package-check
package-check: package
	packaging/check-packages.sh $(PKG_CHECK) $(PKG_BUILD)/score-dist_*.deb $(WIN_BUILD)/score-dist-*-windows-x64.zip $(BUILD)/tests/wine-run
	@echo "Packages: $$(ls $(PKG_BUILD)/score-dist_*.deb $(WIN_BUILD)/score-dist-*-windows-x64.zip)"

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) $(call cmake_gen,$(SAN_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSD_SANITIZE=ON $(WERROR) $(LAUNCHER)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Fuzz targets (libFuzzer, clang, sanitizers), each run for FUZZ_SECONDS (docs/building.md).
fuzz: deps
	cmake -S fuzz -B $(FUZZ_BUILD) $(call cmake_gen,$(FUZZ_BUILD)) -DCMAKE_CXX_COMPILER=clang++ $(LAUNCHER)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Micro-benchmarks and whole runs against their cost floor (docs/performance.md).
bench: deps
	cmake -S . -B $(BENCH_BUILD) $(call cmake_gen,$(BENCH_BUILD)) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/micro_bench
	python3 bench/whole_run.py --build $(BENCH_BUILD)
	python3 bench/command_line_run.py --build $(BENCH_BUILD)

# Every build folder this Makefile makes (the Wine prefix lies inside $(BUILD)).
clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WIN_BUILD) $(PKG_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
