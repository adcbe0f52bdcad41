# The everyday commands; CMake does the building.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

# The builds run make inside make; without this every one of them announces the
# folders it enters and leaves.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build test sanitize fuzz demo bench package clean

all: build

deps:
	@tools/deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A build folder that make demo configured without the tests and the benchmarks gets
# them back here.
build: deps $(BUILD)/CMakeCache.txt
	@if grep -q '^TORV_PROGRAMS_ONLY:INTERNAL=ON$$' $(BUILD)/CMakeCache.txt; then \
	    cmake -S . -B $(BUILD) -DTORV_TESTS=ON -DTORV_BENCH=ON -UTORV_PROGRAMS_ONLY >/dev/null; \
	fi
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite built with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails it.
$(SANITIZE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DTORV_SANITIZE=ON -DTORV_WARNINGS_AS_ERRORS=ON \
	    -DTORV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

sanitize: deps $(SANITIZE_BUILD)/CMakeCache.txt
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	tools/sanitize.sh $(SANITIZE_BUILD) $(JOBS)

# Every fuzz target for FUZZ_SECONDS each; stops at the first finding.
$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DTORV_FUZZ=ON -DTORV_WARNINGS_AS_ERRORS=ON \
	    -DTORV_TESTS=OFF -DTORV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

fuzz: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Only what the three programs need is installed, and only they are built (in a build
# folder of the tests too, when there is one), then the demo runs.
demo:
	@tools/deps.sh demo
	@[ -f $(BUILD)/CMakeCache.txt ] || \
	    cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORV_TESTS=OFF -DTORV_BENCH=OFF \
	        -DTORV_PROGRAMS_ONLY:INTERNAL=ON --no-warn-unused-cli --log-level=WARNING >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target programs
	@tools/demo.sh $(BUILD)

bench: build
	@tools/bench.sh $(BUILD)

# The Debian package of the programs and their manual pages, in $(BUILD).
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
