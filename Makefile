# make run   - install what is missing, build (Release), build the content package, start the game
# make test  - install what is missing, build (Debug + ASan/UBSan), run every test with CTest
# make bench - install what is missing, build (Release), run the benchmarks
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
RELEASE_DIR := build/release
TEST_DIR := build/test
RUN_ARGS ?=

.PHONY: all deps run test bench release test-build clean

all: release

deps:
	@./scripts/install-deps.sh

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNV1_BUILD_TESTS=OFF

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNV1_SANITIZE=ON -DNV1_BUILD_BENCH=OFF

release: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

test-build: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

run: release
	./$(RELEASE_DIR)/apps/nv1/nv1 $(RUN_ARGS)

test: test-build
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# Every benchmark runs to its end; the first that fails (or crashes at exit) fails the target.
# BENCH_ARGS passes options to each, e.g. BENCH_ARGS=--benchmark_min_time=0.001 for one short pass.
# Each writes its figures to $(BENCH_RESULTS)/<name>.json; bench_report then prints every goal of
# bench/goals.json against them, met or missed.
BENCH_ARGS ?=
BENCH_RESULTS := $(RELEASE_DIR)/bench/results
bench: release
	@mkdir -p $(BENCH_RESULTS) && rm -f $(BENCH_RESULTS)/*.json
	@for b in $(RELEASE_DIR)/bench/*_bench; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; \
	  "$$b" $(BENCH_ARGS) --benchmark_out=$(BENCH_RESULTS)/$$(basename "$$b").json --benchmark_out_format=json \
	    || { echo "$$b failed (exit $$?)"; exit 1; }; \
	done
	@./$(RELEASE_DIR)/bench/bench_report bench/goals.json $(BENCH_RESULTS)/*.json

clean:
	rm -rf build
