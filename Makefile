# Set-up, build, test and run in one place. `make run` and `make test` install what is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc)
# The build tool's own makes would otherwise announce every directory they enter.
MAKEFLAGS  += --no-print-directory
# Checks hold the code to its standard: warnings are errors, and the benchmarks are built too, so
# their code is compiled and linted with the rest. They stay in the build directory's cache.
CHECK_FLAGS = -DPREDPOMNILNIK_WERROR=ON -DPREDPOMNILNIK_BENCH=ON
# The project's own sources, for the linters; generated files live in the build directories.
SOURCES     = $(shell git ls-files '*.cpp' '*.h')
SOURCE_DIRS = $(CURDIR)/(engine|cli|gui|tests|bench)/

.PHONY: all deps configure build run test asan lint bench install package format clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CONFIGURE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./scripts/run.sh $(BUILD)/gui/predpomnilnik

test lint: CONFIGURE_FLAGS = $(CHECK_FLAGS)
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPREDPOMNILNIK_SANITIZE=ON \
	  -DPREDPOMNILNIK_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Formatting, then clang-tidy in parallel over the compile commands of the build (built first, as
# the window tests include the files that moc generates). Its compiler warnings are the build's
# business, so they do not count here.
# The engine's link-time optimisation flags are GCC's (a count of jobs): clang-tidy reads the
# sources without them.
lint: build
	@clang-format --dry-run -Werror $(SOURCES)
	@run-clang-tidy-14 -p $(BUILD) -j $(JOBS) -quiet -extra-arg=-Wno-error \
	  -extra-arg=-fno-lto -extra-arg=-Wno-ignored-optimization-argument \
	  -header-filter '^$(SOURCE_DIRS)' '^$(SOURCE_DIRS)' >$(BUILD)/clang-tidy.log 2>&1 \
	  || { grep -v -e '^clang-tidy-14 ' -e 'warnings generated' $(BUILD)/clang-tidy.log; exit 1; }

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPREDPOMNILNIK_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	@$(BENCH_BUILD)/bench/engine_bench
	@$(BENCH_BUILD)/bench/hierarchy_bench
	@$(BENCH_BUILD)/bench/locality_bench
	@$(BENCH_BUILD)/bench/cli_bench
	@$(BENCH_BUILD)/bench/cli_memory_bench
	@if [ -x $(BENCH_BUILD)/bench/window_bench ]; then ./scripts/with-display.sh $(BENCH_BUILD)/bench/window_bench; fi

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack -G DEB

format:
	@clang-format -i $(SOURCES)

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
