# The README's commands. `make run` builds the optimised program in $(BUILD); `make test` builds
# the tests under AddressSanitizer and UndefinedBehaviorSanitizer in $(TEST_BUILD) and runs
# them; `make fuzz` builds the fuzz targets with clang in $(FUZZ_BUILD) and runs each one
# $(FUZZ_SECONDS) seconds over its seeds.
BUILD ?= build
TEST_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
SAMPLE := data/sample/Sample.ogs

.PHONY: run test fuzz deps configure build

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then \
	  echo "There is no display to open the program's window on: set DISPLAY, or run under xvfb-run."; \
	  exit 1; \
	fi
	exec $(BUILD)/shell/quorvan $(SAMPLE)

test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DQV_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DQV_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz
	bash scripts/run-fuzzers $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS) $(JOBS)

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)
