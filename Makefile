# Thin wrapper over CMake. `make run` and `make test` install what is missing first.
#   make test           build and run every test (CTEST_FLAGS=... adds ctest options)
#   make test SAN=1     the same with address and undefined-behaviour sanitizers
#   make test TSAN=1    the same with the thread sanitizer
#   make run            build and run the player on the built-in default data
#   make bench          build and run the benchmarks
#   make fuzz           build the fuzz targets with clang, write their seed files and run each
#                       for a minute (FUZZ_SECONDS=n for another time)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS :=
CTEST_FLAGS ?=

ifeq ($(SAN),1)
  BUILD_DIR ?= build/san
  CMAKE_FLAGS += -DFENRA_SANITIZE=ON
else ifeq ($(TSAN),1)
  BUILD_DIR ?= build/tsan
  CMAKE_FLAGS += -DFENRA_TSAN=ON
else
  BUILD_DIR ?= build/default
endif

.PHONY: all deps configure build test run bench fuzz clean

all: build

deps:
	@./Tools/Setup/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300 $(CTEST_FLAGS)

run: build
	@$(BUILD_DIR)/Classes/FenraPlayer -frames 3

bench: build
	@cmake --build $(BUILD_DIR) --target bench

FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60

fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DFENRA_FUZZ=ON -DFENRA_BUILD_TESTS=ON -DFENRA_BUILD_BENCHMARKS=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target SerializedFileFuzzer ArchiveHeaderFuzzer TessellatorFuzzer ManagedStreamReadFuzzer JsonReadFuzzer PlayerPrefsFileFuzzer VertexDataFuzzer TextureDecoderFuzzer DecrunchTextureFuzzer FuzzSeeds
	@$(FUZZ_DIR)/Tools/Fuzz/FuzzSeeds $(FUZZ_DIR)/corpus
	@mkdir -p $(FUZZ_DIR)/corpus/Tessellator $(FUZZ_DIR)/corpus/ManagedStreamRead $(FUZZ_DIR)/corpus/JsonRead $(FUZZ_DIR)/corpus/PlayerPrefsFile
	@printf 'FenraPlayerPrefs 1\nq p 1 2\na-3\n@ a 4 2\nnameen\nend 2\n' > $(FUZZ_DIR)/corpus/PlayerPrefsFile/seed
	@$(FUZZ_DIR)/Tools/Fuzz/SerializedFileFuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus/SerializedFile
	@$(FUZZ_DIR)/Tools/Fuzz/ArchiveHeaderFuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus/ArchiveHeader
	@$(FUZZ_DIR)/Tools/Fuzz/TessellatorFuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 $(FUZZ_DIR)/corpus/Tessellator
	@$(FUZZ_DIR)/Tools/Fuzz/ManagedStreamReadFuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus/ManagedStreamRead
	@$(FUZZ_DIR)/Tools/Fuzz/JsonReadFuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus/JsonRead
	@$(FUZZ_DIR)/Tools/Fuzz/PlayerPrefsFileFuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus/PlayerPrefsFile
	@$(FUZZ_DIR)/Tools/Fuzz/VertexDataFuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus/VertexData
	@$(FUZZ_DIR)/Tools/Fuzz/TextureDecoderFuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus/TextureDecoder
	@$(FUZZ_DIR)/Tools/Fuzz/DecrunchTextureFuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus/DecrunchTexture
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target SerializedShaderFuzzer SerializedShaderSeeds
	@$(FUZZ_DIR)/Tools/Fuzz/SerializedShaderSeeds $(FUZZ_DIR)/corpus
	@$(FUZZ_DIR)/Tools/Fuzz/SerializedShaderFuzzer -max_total_time=$(FUZZ_SECONDS) -malloc_limit_mb=64 $(FUZZ_DIR)/corpus/SerializedShader

clean:
	@rm -rf build
