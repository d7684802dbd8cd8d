/*
 * Chooses which stored platform's shader programs fit the running renderer and unpacks them. A
 * renderer code is mapped to a compiler platform, that platform is searched for in the asset's
 * list, and the resulting index picks the lengths and offset a caller hands to UnpackPlatformBlob.
 */
#include "Runtime/Shaders/Serialized/ShaderProgramData.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Indexed by renderer code, and several codes may share a platform: renderers 2 and 18 both give
// 4.
constexpr int kShaderCompilerPlatforms[24] = {21, 21, 4,  21, 21, 21, 21, 21, 5,  21, 21, 9,
                                              10, 11, 12, 21, 14, 15, 4,  16, 17, 18, 19, 20};
// One LZ4 input byte yields at most this many output bytes; a declared length
// beyond it cannot come from the block and is not allocated.
constexpr uint64_t kMaxLz4ExpansionPerByte = 255;
}

int GetShaderCompilerPlatform(int renderer)
{
    return renderer >= 0 && renderer < 24 ? kShaderCompilerPlatforms[renderer] : kShaderCompilerPlatformNone;
}

uint32_t SelectBlobPlatformIndex(const dynamic_array<uint32_t>& platforms, int renderer)
{
    if (renderer == kGfxRendererNull)
        return 0;
    const uint32_t wanted = static_cast<uint32_t>(GetShaderCompilerPlatform(renderer));
    for (size_t i = 0; i < platforms.size(); ++i)
    {
        if (platforms[i] == wanted)
            return static_cast<uint32_t>(i);
    }
    ErrorString(FormatString("Desired shader compiler platform %u is not available in shader blob", wanted));
    return 0;
}

uint32_t SelectBlobPlatformIndex(const dynamic_array<uint32_t>& platforms)
{
    return SelectBlobPlatformIndex(platforms, IsRealGfxDeviceCreated() ? GetRealGfxDevice().GetRenderer() : kGfxRendererNull);
}

void UnpackPlatformBlob(const IDecompressor& decompressor, const dynamic_array<uint8_t>& compressedBlob,
                        dynamic_array<uint8_t>& destination, uint32_t decompressedLength, uint32_t compressedLength,
                        uint32_t offset)
{
    if (compressedLength == 0 || decompressedLength == 0 || offset >= compressedBlob.size())
        return;
    // The sum is widened to 64 bits so that a large offset and length cannot wrap around and pass
    // the check. By the second test, 10 compressed bytes may declare at most 2550 output bytes.
    if (uint64_t(offset) + compressedLength > compressedBlob.size() ||
        decompressedLength > uint64_t(compressedLength) * kMaxLz4ExpansionPerByte)
    {
        destination.clear_dealloc();
        return;
    }
    destination.resize_uninitialized(decompressedLength);
    uint64_t sourceSize = compressedLength;
    uint64_t producedSize = decompressedLength;
    const bool decoded =
        decompressor.Decompress(compressedBlob.data() + offset, sourceSize, destination.data(), producedSize);
    // A short result is discarded whole, because the rest of the uninitialized buffer would hold
    // garbage.
    if (!decoded || producedSize != decompressedLength)
        destination.clear_dealloc();
}
