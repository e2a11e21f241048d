# Two commands matter: `make run` and `make test`. Both install what is missing, build and build Content/.
JOBS     ?= $(shell nproc)
BUILD    ?= build
ASAN     ?= build-sanitize
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 1800
XVFB      = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1920x1080x24")

.PHONY: all deps configure build run test test-unit test-asan asan-build fuzz bench soak clean

all: build

deps:
	@scripts/install-deps

# clang builds the game and its tests in two thirds of gcc's time. A build folder keeps the compiler it was first
# configured with.
configure: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./quillvane

test: test-unit test-asan

# Each test program runs whole, in one process (label "whole"), as a developer runs it: a process per case (label
# "unit", `ctest -L unit`) started the game's libraries 1800 times over. Then the soak. The display runs play the
# real game stepped (one fixed step per frame, a script for the player's input), so a loaded machine plays them as a
# quiet one does: one try each, and a failure is a fault to find. The software GL driver draws on the calling thread
# (LP_NUM_THREADS=0): its own threads only fight the other runs for the cores.
test-unit: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS) -L "whole|soak"
	cd $(BUILD) && LP_NUM_THREADS=0 $(XVFB) ctest --output-on-failure -j $(JOBS) -L gl

# The sanitizer pass: one clang build with ASan+UBSan and the fuzzers' coverage hooks serves both the tests and the
# fuzz targets. It runs every test program whole, one process each (label "whole"; the display tests stay out: the
# GL driver is not ours to check).
test-asan: asan-build
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  $(XVFB) ctest --output-on-failure -j $(JOBS) -L whole

asan-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
	  -DQV_SANITIZE=ON -DQV_FUZZ=ON > /dev/null
	@cmake --build $(ASAN) -j $(JOBS)

# The catalog targets are seeded from the content the game ships, built in $(BUILD).
fuzz: configure asan-build
	@cmake --build $(BUILD) -j $(JOBS) --target content
	@cmake --build $(ASAN) -j $(JOBS) --target fuzzers
	@scripts/run-fuzzers $(ASAN) $(FUZZ_SECONDS) $(BUILD)/Content

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $(XVFB) $$b; done

# Seeded runs of the whole game by a random player, SOAK_SECONDS long (the test run spends three minutes).
soak: build
	$(BUILD)/soak --seconds $(SOAK_SECONDS) --jobs $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN) build-asan build-fuzz
