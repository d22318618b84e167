# The README's commands. `make run` builds the optimised program (with its modules and tools,
# no tests) in $(BUILD) and starts it on the sample map set. `make test` builds everything with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in $(TEST_BUILD), runs every test there, then runs each fuzz target
# $(SMOKE_SECONDS) seconds over its seeds; this is what CI runs. `make fuzz` runs the fuzz targets
# $(FUZZ_SECONDS) seconds each.
BUILD ?= build
TEST_BUILD ?= build-asan
JOBS ?= $(shell nproc)
SMOKE_SECONDS ?= 20
FUZZ_SECONDS ?= 600
SAMPLE := data/sample/Sample.ogs

.PHONY: run display test fuzz deps configure build test-build

# The display is checked before the build, which can take many minutes.
run: display
	$(MAKE) --no-print-directory build
	exec $(BUILD)/shell/quorvan $(SAMPLE)

display:
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then \
	  echo "There is no display to open the program's window on: set DISPLAY, or run under xvfb-run."; \
	  exit 1; \
	fi

# One clang build under both sanitizers serves the suite and the fuzz targets.
SANITIZED := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQV_SANITIZE=ON -DQV_FUZZ=ON

test: test-build
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	bash scripts/run-fuzzers $(TEST_BUILD)/fuzz $(SMOKE_SECONDS) $(JOBS)

fuzz: test-build
	bash scripts/run-fuzzers $(TEST_BUILD)/fuzz $(FUZZ_SECONDS) $(JOBS)

test-build: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja $(SANITIZED)
	cmake --build $(TEST_BUILD) -j $(JOBS)

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

# Only what the program needs: the test programs and benchmarks are built by `make test`.
build: configure
	cmake --build $(BUILD) -j $(JOBS) --target program
