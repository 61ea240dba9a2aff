# Entry points: `make run` and `make test` work on a fresh Debian 12 machine as root.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Let ccache share objects between clones of the project in different folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: deps configure build run test clean bench cloud fuzz soak package windows-sdk windows

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: starting the planner on a virtual one (Xvfb)."; \
	  xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD_DIR)/bin/lumaplan; \
	else $(BUILD_DIR)/bin/lumaplan; fi

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR)

# The Debian package (build/package/lumaplan_<version>_<arch>.deb), from the install rules.
package: build
	@cmake --build $(BUILD_DIR) --target package

bench: deps
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMAPLAN_BUILD_BENCH=ON -DLUMAPLAN_BUILD_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bash scripts/run-bench.sh build-bench

clean:
	@rm -rf $(BUILD_DIR) build-bench build-fuzz

cloud: deps
	@bash scripts/cloud-emulators.sh start

fuzz: deps
	@bash scripts/fuzz-box.sh 300 build-fuzz

# The randomized convergence test with many seeds (SOAK_SEEDS, SOAK_ROUNDS, SOAK_FIRST_SEED) against the
# emulators; prints the rounds, seeds and failures found.
soak: configure
	@cmake --build $(BUILD_DIR) --target e2e_tests -j $(JOBS)
	@bash scripts/test-e2e.sh $(BUILD_DIR) --soak

# The libraries of the Windows program (Qt, ICU, SQLite, …) cross-built from Debian's sources into
# ~/.cache/lumaplan (LUMAPLAN_WINDOWS_SDK_DIR), once per machine; at the lowest priority, two jobs.
windows-sdk: deps
	@nice -n 19 bash scripts/windows-sdk.sh

# The Windows programs against that SDK (build-windows/), their files laid out as installed, and the
# installer build-windows/Lumaplan-Setup-<version>.exe.
windows: deps
	@bash scripts/build-windows.sh build-windows
