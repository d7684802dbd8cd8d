#pragma once

// The per-platform program data of a shader asset: a table from the
// device's renderer code to the shader-compiler platform under which the
// asset stores that device's programs, the choice of the stored platform to
// unpack, and its LZ4 unpacking into the shader's program data.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class IDecompressor;

// Platform 21 stands for no shader platform.
inline constexpr int kShaderCompilerPlatformNone = 21;
// The shader-compiler platform of a renderer code (GfxDeviceRenderer).
int GetShaderCompilerPlatform(int renderer);

// The index of the stored platform to unpack for the renderer: renderer 4
// (no real device) takes 0 silently; a missing platform is logged and 0 taken.
uint32_t SelectBlobPlatformIndex(const dynamic_array<uint32_t>& platforms, int renderer);
// The same for the real graphics device (the null renderer without one).
uint32_t SelectBlobPlatformIndex(const dynamic_array<uint32_t>& platforms);

// Decompresses one platform entry into destination. An entry with a zero
// length or an offset at or past the end of the blob leaves destination as
// it was; one whose range leaves the blob, that cannot yield its declared
// length or does not yield exactly that length leaves it empty.
void UnpackPlatformBlob(const IDecompressor& decompressor, const dynamic_array<uint8_t>& compressedBlob,
                        dynamic_array<uint8_t>& destination, uint32_t decompressedLength, uint32_t compressedLength,
                        uint32_t offset);
