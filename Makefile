# The README's two commands.
BUILD ?= build
JOBS ?= $(shell nproc)
SAMPLE := data/sample/Sample.ogs

.PHONY: run test deps configure build

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then \
	  echo "There is no display to open the program's window on: set DISPLAY, or run under xvfb-run."; \
	  exit 1; \
	fi
	exec $(BUILD)/shell/quorvan $(SAMPLE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)
