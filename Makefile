# The README's commands. `make` builds build/rsademo (Release).
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
BENCH_DIR ?= build-bench
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Every sanitizer report ends the process with an error, so a test sees it.
export ASAN_OPTIONS ?= abort_on_error=0:detect_leaks=1:exitcode=99
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1:exitcode=99

.PHONY: all build test test-release test-sanitize fuzz bench package demo deps clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Installs what is missing first, with the package checker and man for the
# installation test; the two builds come after it even under -j.
test:
	scripts/install-deps.sh --with-package
	$(MAKE) --no-print-directory test-release test-sanitize

test-release: build
	cd $(BUILD_DIR) && ctest --output-on-failure --timeout 600 -j $(JOBS)

$(SANITIZE_DIR)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DRSADEMO_SANITIZE=ON

test-sanitize: $(SANITIZE_DIR)/CMakeCache.txt
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure --timeout 600 -j $(JOBS)

$(FUZZ_DIR)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
	  -DCMAKE_CXX_COMPILER=clang++ -DRSADEMO_FUZZ=ON -DRSADEMO_TESTS=OFF

fuzz: $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# LARGE=1 adds key pairs of 16384 bits (OpenSSL alone needs minutes a key).
LARGE ?= 0
bench:
	scripts/install-deps.sh --with-bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DRSADEMO_BENCH=ON -DRSADEMO_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)
	BENCH_LARGE=$(LARGE) scripts/bench.sh $(BENCH_DIR)

package: build
	cd $(BUILD_DIR) && cpack -G DEB

deps:
	scripts/install-deps.sh

demo: deps build
	scripts/demo.sh $(BUILD_DIR)/rsademo

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(BENCH_DIR) demo
