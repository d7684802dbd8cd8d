# Thin wrapper over CMake. `make run` and `make test` install what is missing first.
#   make test           build and run every test (CTEST_FLAGS=... adds ctest options)
#   make test SAN=1     the same with address and undefined-behaviour sanitizers (no benchmarks)
#   make test TSAN=1    the same with the thread sanitizer (no benchmarks)
#   make run            build the player and the game's data only and run the game on them,
#                       playing Content/Game/first-run.input (the title's tap, the menu's play
#                       button, a run's first jumps) and writing the frames it shows (the loading
#                       screen, the title, the menu, the run) into build/default/frames;
#                       RENDERER=metal plays on the Metal device, RUN_FLAGS=... adds player
#                       arguments (-force-gfx-st, -force-gfx-mt)
#   make draw-states    record the draw states of the first run into Content/Game/draw-states.txt
#   make bench          build and run the benchmarks
#   make fuzz           build the fuzz targets with clang, write their seed files and run each
#                       for a minute, quietly (FUZZ_SECONDS=n for another time; Tools/Fuzz)
#   make fuzz-short     the same for ten seconds a target, from a fixed random seed
#   make fuzz-check     builds them and runs each over fresh seeds and 500 inputs more, from a fixed seed (.ci/run)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS :=
CTEST_FLAGS ?=

# Seconds a test suite may run: the played-game suites take minutes on two busy cores, and the sanitizers
# slow the player runs several times over.
TEST_TIMEOUT := 900

ifeq ($(SAN),1)
  BUILD_DIR ?= build/san
  CMAKE_FLAGS += -DFENRA_SANITIZE=ON -DFENRA_BUILD_BENCHMARKS=OFF
  TEST_TIMEOUT := 1800
else ifeq ($(TSAN),1)
  BUILD_DIR ?= build/tsan
  CMAKE_FLAGS += -DFENRA_TSAN=ON -DFENRA_BUILD_BENCHMARKS=OFF
  TEST_TIMEOUT := 1800
else
  BUILD_DIR ?= build/default
endif

.PHONY: all deps configure build test run draw-states bench fuzz-configure fuzz fuzz-short fuzz-check clean

all: build

deps:
	@./Tools/Setup/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

# One line after each build: how many of its compilations ccache answered.
CCACHE_LOG = $(BUILD_DIR)/ccache-stats.log
CCACHE_SUMMARY = if [ -s $(CCACHE_LOG) ]; then CCACHE_STATSLOG=$(CCACHE_LOG) ccache --show-log-stats \
  | sed -n 's|^ *Hits: *\([0-9]*\) */ *\([0-9]*\) *(\(.*\))|ccache: \1 of \2 compilations from the cache (\3)|p'; \
  else echo "ccache: nothing compiled"; fi

build: configure
	@rm -f $(CCACHE_LOG)
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@$(CCACHE_SUMMARY)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) $(CTEST_FLAGS)

# The player's target brings the data builder and the data folder; tests and
# benchmarks are left to `make test`.
# RENDERER=metal plays on the Metal device: the player of $(BUILD_DIR)/MetalPlayer, whose data lists Metal first.
ifeq ($(RENDERER),metal)
  RUN_TARGET := FenraMetalPlayer
  RUN_PLAYER := $(BUILD_DIR)/MetalPlayer/FenraPlayer
else
  RUN_TARGET := FenraPlayer
  RUN_PLAYER := $(BUILD_DIR)/Classes/FenraPlayer
endif

run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGET)
	@rm -rf $(BUILD_DIR)/frames
	@$(RUN_PLAYER) -frames 600 -input-script Content/Game/first-run.input -capture-frames $(BUILD_DIR)/frames $(RUN_FLAGS)

# The draw states the game's first run meets, which the start-up warm-up draws: written into
# Content/Game/draw-states.txt by the player (a content change that adds a draw state asks for this).
DRAW_STATE_FRAMES := 2400
draw-states: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target FenraPlayer
	@$(BUILD_DIR)/Classes/FenraPlayer -frames $(DRAW_STATE_FRAMES) -input-script Content/Game/first-run.input \
	  -record-draw-states Content/Game/draw-states.txt

bench: build
	@cmake --build $(BUILD_DIR) --target bench

FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_SEED ?= 0

fuzz-configure: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DFENRA_FUZZ=ON -DFENRA_BUILD_TESTS=ON -DFENRA_BUILD_BENCHMARKS=OFF \
	  -DFENRA_FUZZ_SECONDS=$(FUZZ_SECONDS) -DFENRA_FUZZ_SEED=$(FUZZ_SEED) >/dev/null

fuzz: fuzz-configure
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz

# The pass CI runs: every target over fresh seeds and 500 inputs more from a fixed random seed, the same
# inputs on every machine.
fuzz-check: fuzz-configure
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz-targets
	@cd $(FUZZ_DIR) && ctest -L Fuzz --output-on-failure --timeout 1800

# A short pass: every target for ten seconds from a fixed random seed, so that a pass explores the same
# inputs on every run as far as its time reaches.
fuzz-short:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10 FUZZ_SEED=1

clean:
	@rm -rf build
