#pragma once

// The cache files of generated procedural outputs: one folder per material
// input state (named by the material's hash), one LZ4-compressed file per
// output, "<package UID>.cache":
//
//     0  magic 0xF0000D01      4  width (uint16)     6  height (uint16)
//     8  kit format (uint8)    9  kept byte          10 mip count (0: full chain)
//     11 padding               12 compressed size    16 uncompressed size
//     20 one LZ4 block with the pixels of every mip level
//
// A file is valid only when its length is the compressed size plus 20.
// Worker thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/Hash128.h"

// How the kit describes one generated output.
struct ProceduralOutputDescriptor
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t kitFormat = 0;
    uint8_t kept = 0;
    // 0 means a full chain.
    uint8_t mipCount = 0;
};

// One generated output: its pixels (every mip level) and description.
struct ProceduralGeneratedOutput
{
    dynamic_array<uint8_t, 16> pixels{kMemSubstance};
    ProceduralOutputDescriptor descriptor;
};

inline constexpr uint32_t kProceduralCacheMagic = 0xF0000D01;
inline constexpr uint32_t kProceduralCacheHeaderSize = 20;

// The 16 bytes of the hash as unsigned decimals without separators (1, 200, 0 gives "12000...").
core::string GetProceduralCacheFolderName(const Hash128& hash);
// "<folder>/<package UID>.cache".
core::string GetProceduralCacheFilePath(const core::string& folder, uint32_t packageUID);

// Writes the output's header and compressed mip chain (computed in the
// engine format for a mip count of 0). A file that exists while the texture
// holds baked or generated data (upload state 3 or 4) is kept as it is.
// Failures are logged, except a cache without room; false then.
bool WriteProceduralCacheFile(const core::string& path, int32_t engineFormat, int32_t uploadState,
                              const ProceduralGeneratedOutput& output);
// Reads a valid file into the output; false (the output untouched) for a
// missing, short, foreign or corrupt one.
bool ReadProceduralCacheFile(const core::string& path, ProceduralGeneratedOutput& output);
