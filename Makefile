# The two commands of the README: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: run test bench bench-2cores fuzz build debug deps clean

deps:
	@scripts/install-deps

build: deps
	@test -f build/CMakeCache.txt || cmake --preset release >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	./build/tarnvale $(ARGS)

test: build
	@cd build && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	./build/tarnvale_bench $(BENCH_ARGS)

# The frame benchmarks pinned to two cores, as the frame-rate targets are stated.
bench-2cores: build
	scripts/bench-hud $(BENCH_ARGS)

debug: deps
	@test -f build-debug/CMakeCache.txt || cmake --preset debug >/dev/null
	@cmake --build build-debug -j $(JOBS)
	@cd build-debug && ctest --output-on-failure -j $(JOBS) --timeout 1200

# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS.
fuzz: deps
	@scripts/install-deps --fuzz
	@test -f build-fuzz/CMakeCache.txt || cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/*_fuzz; do \
	  name=$$(basename $$f); corpus=fuzz/corpus/$$name; mkdir -p build-fuzz/corpus-$$name; \
	  echo "fuzz: $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build-fuzz/corpus-$$name $$( [ -d $$corpus ] && echo $$corpus ) || exit 1; \
	done

clean:
	rm -rf build build-debug build-fuzz
