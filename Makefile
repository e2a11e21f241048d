# Two commands matter: `make run` and `make test`. Both install what is missing, build and build Content/.
JOBS     ?= $(shell nproc)
BUILD    ?= build
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 1800
XVFB      = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1920x1080x24")

.PHONY: all deps configure build game run test test-unit test-asan checked fuzz bench benches soak gcc-check clean \
        game-asan game-tsan hunt-heap

all: build

deps:
	@scripts/install-deps

# clang builds the game and its tests in two thirds of gcc's time, and only clang builds the checked game of the
# sanitizer pass in the same folder. A build folder keeps the compiler it was first configured with.
configure: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what a player needs: the game and its content.
game: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quillvane content

run: game
	cd $(BUILD) && ./quillvane

# Each test program runs whole, in one process (label "whole"), as a developer runs it: a process per case (label
# "unit", `ctest -L unit`) started the game's libraries 1800 times over. Then the soak (label "soak"), the display
# runs (label "gl") and the sanitizer pass: every test program linked against the checked game (ASan+UBSan,
# assertions on, built in the same folder), each run whole (label "checked"; the display tests stay out: the GL
# driver is not ours to check). The display runs play the real game stepped (one fixed step per frame, a script for
# the player's input), so a loaded machine plays them as a quiet one does: one try each, and a failure is a fault to
# find. All of them are one ctest run, so that the long ones (the content builds of the tools' tests, the soak)
# start first and the short ones fill the other cores beside them; each test carries its own environment (the
# sanitizers' options, the software GL driver's one thread). The game and the checked game are built in one run of
# the build. A case that skips itself checked nothing, and ctest passes it: each run ends by failing on one.
test: configure
	@cmake --build $(BUILD) -j $(JOBS) --target all checked
	cd $(BUILD) && $(XVFB) ctest --output-on-failure --no-tests=error -j $(JOBS) -L "whole|soak|gl|checked"
	@scripts/no-skipped-tests $(BUILD)

test-unit: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS) -L "whole|soak|gl"
	@scripts/no-skipped-tests $(BUILD)

test-asan: checked
	cd $(BUILD) && $(XVFB) ctest --output-on-failure --no-tests=error -j $(JOBS) -L checked
	@scripts/no-skipped-tests $(BUILD)

checked: build
	@cmake --build $(BUILD) -j $(JOBS) --target checked

# The fuzz targets link the checked game; the catalog targets are seeded from the content the game ships.
fuzz: configure
	@cmake --build $(BUILD) -j $(JOBS) --target content fuzzers
	@scripts/run-fuzzers $(BUILD) $(FUZZ_SECONDS) $(BUILD)/Content $(JOBS)

# Built without being run, as CI does, so that a benchmark that no longer compiles is found at once.
benches: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benches

bench: build benches
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $(XVFB) $$b; done

# The game itself built under the sanitizers, each in a folder of its own (ThreadSanitizer cannot share a program
# with AddressSanitizer): build-asan/quillvane with AddressSanitizer and UBSan, build-tsan/quillvane with
# ThreadSanitizer, each with the programs the end-to-end scripts drive it with, and the stepped display runs
# (gltest_e2e). They read the content of $(BUILD), built by the game's own content compiler. For a developer who
# hunts a fault seen only in the real program; the test run and CI do not build them.
SANITIZED_TARGETS = quillvane continue_first_game close_window box_text gltest_e2e
game-asan: SANITIZED = address,undefined
game-asan: SANITIZED_BUILD = build-asan
game-tsan: SANITIZED = thread
game-tsan: SANITIZED_BUILD = build-tsan
game-asan game-tsan: configure
	@cmake --build $(BUILD) -j $(JOBS) --target content
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZED_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQV_SANITIZE=$(SANITIZED) > /dev/null
	@cmake --build $(SANITIZED_BUILD) -j $(JOBS) --target $(SANITIZED_TARGETS)
	@ln -sfn $(abspath $(BUILD))/Content $(SANITIZED_BUILD)/Content

# The road where a heap fault was seen once (scripts/hunt-heap): Continue, world 1, the pause menu back to the hub, in
# Russian, each start one second after the last copy was killed, HUNT_RUNS times under each sanitized game.
HUNT_RUNS ?= 20
hunt-heap: game-asan game-tsan
	scripts/hunt-heap build-asan $(HUNT_RUNS)
	scripts/hunt-heap build-tsan $(HUNT_RUNS)

# GCC, Debian's default compiler, reads every source with warnings as errors: a plain `cmake -B build` builds with it.
# CI leaves it out for its time (.ci/run): run it before a change lands.
gcc-check: deps
	@scripts/gcc-check build-gcc $(JOBS)

# Seeded runs of the whole game by a random player, SOAK_SECONDS long (the test run spends three minutes).
soak: build
	$(BUILD)/soak --seconds $(SOAK_SECONDS) --jobs $(JOBS)

clean:
	rm -rf $(BUILD) build-sanitize build-asan build-tsan build-fuzz build-gcc
