# Two commands matter: `make run` and `make test`. Both install what is missing, build and build Content/.
JOBS     ?= $(shell nproc)
BUILD    ?= build
ASAN     ?= build-asan
FUZZ     ?= build-fuzz
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 1800
XVFB      = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1920x1080x24")

.PHONY: all deps configure build run test test-unit test-asan asan-build fuzz bench soak clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./quillvane

test: test-unit test-asan

# The display runs play the real game stepped (one fixed step per frame, a script for the player's input), so a
# loaded machine plays them as a quiet one does: one try each, and a failure is a fault to find.
test-unit: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS) -LE gl
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS) -L gl

# The sanitizer pass runs everything but the tests that need a GL context (the driver is not ours to check).
test-asan: asan-build
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  $(XVFB) ctest --output-on-failure -j $(JOBS) -LE gl

asan-build: deps
	@cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON > /dev/null
	@cmake --build $(ASAN) -j $(JOBS)

# The catalog targets are seeded from the content the game ships, built in $(BUILD).
fuzz: configure
	@cmake --build $(BUILD) -j $(JOBS) --target content
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON > /dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzzers
	@scripts/run-fuzzers $(FUZZ) $(FUZZ_SECONDS) $(BUILD)/Content

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $(XVFB) $$b; done

# Seeded runs of the whole game by a random player, SOAK_SECONDS long (the test run spends three minutes).
soak: build
	$(BUILD)/soak --seconds $(SOAK_SECONDS) --jobs $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
