# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: run test build setup configure bench clean fuzz dev-backend

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run-app $(BUILD_DIR)/host/vorlan

test: build
	@bash scripts/run-tests $(BUILD_DIR) $(JOBS)

# The local backend of tools/dev-backend on 127.0.0.1:3000, where an unconfigured build looks first.
dev-backend: setup
	@node tools/dev-backend/server.mjs

bench: build
	@$(BUILD_DIR)/bench/vorlan_bench
	@$(BUILD_DIR)/bench/first_frame/first_frame

# The fuzz targets, built with clang in their own directory and run FUZZ_SECONDS each.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: setup
	@cmake -S tests/fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_ARGS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@bash scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD_DIR)

# The suite once more, built with AddressSanitizer, LeakSanitizer and UBSan in a build directory of
# its own. Slow, so `make test` and CI (.ci/run) leave it out; only `make sanitize` runs it.
SANITIZE_BUILD_DIR ?= build-sanitize
.PHONY: sanitize
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DVORLAN_SANITIZE=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	@bash scripts/run-sanitize $(SANITIZE_BUILD_DIR) $(JOBS)
