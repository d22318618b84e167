# The README's commands. `make run` builds the optimised program in $(BUILD); `make test` builds
# and runs every test there. `make test-asan` builds everything with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer in $(TEST_BUILD) and runs the tests; `make fuzz`
# runs each fuzz target of that build $(FUZZ_SECONDS) seconds over its seeds. The sanitized
# build takes about an hour on two cores, too long for every CI run as yet.
BUILD ?= build
TEST_BUILD ?= build-asan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
SAMPLE := data/sample/Sample.ogs

.PHONY: run test test-asan fuzz deps configure build

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then \
	  echo "There is no display to open the program's window on: set DISPLAY, or run under xvfb-run."; \
	  exit 1; \
	fi
	exec $(BUILD)/shell/quorvan $(SAMPLE)

# One clang build under both sanitizers serves the suite and the fuzz targets.
SANITIZED := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQV_SANITIZE=ON -DQV_FUZZ=ON

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja $(SANITIZED)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

fuzz: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja $(SANITIZED)
	cmake --build $(TEST_BUILD) -j $(JOBS) --target fuzz
	bash scripts/run-fuzzers $(TEST_BUILD)/fuzz $(FUZZ_SECONDS) $(JOBS)

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)
