# The two commands of the README:
#   make run   builds the program and starts it on the example data, readable on a UTF-8 terminal
#   make test  installs what is missing, builds, and runs every test (also under sanitizers)

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 45
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all build run test test-normal test-sanitize bench fuzz deps clean

all: build

deps:
	./tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd examples && ../$(BUILD)/bridge/cp932-bridge ../$(BUILD)/score-dist

test: test-normal test-sanitize fuzz

test-normal: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSD_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Fuzz targets (libFuzzer, clang, sanitizers), each run for FUZZ_SECONDS (see README, Fuzzing).
fuzz: deps
	cmake -S fuzz -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Micro-benchmarks and whole runs against their cost floor (see README, Performance).
bench: deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/micro_bench
	python3 bench/whole_run.py --build $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
