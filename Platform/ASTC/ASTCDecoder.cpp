/*
 * Decodes ASTC block data into 8-bit RGBA texels with the astcenc library. The first valid call
 * builds one decode-only context per supported square footprint, and later calls share them, each
 * context behind its own mutex. Texels go straight into a tightly packed destination, or through a
 * temporary image when the row pitch or row count differs.
 */
#include "Platform/ASTC/ASTCDecoder.h"

#include <astcenc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// The position in this table is also the index into s_Contexts, so the count must follow any
// change to it.
constexpr int kFootprints[] = {4, 5, 6, 8, 10, 12};
constexpr int kFootprintCount = 6;

struct FootprintContext
{
    astcenc_context* context = nullptr;
    // A context decodes one image at a time.
    std::mutex decodeMutex;
};

FootprintContext s_Contexts[kFootprintCount];
std::atomic<bool> s_ContextsBuilt{false};
std::mutex s_BuildMutex;

void BuildContexts()
{
    // The acquire load pairs with the release store at the end: a thread that sees true also sees
    // the finished contexts. The second check, under the lock, stops a thread that waited from
    // building them again.
    if (s_ContextsBuilt.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(s_BuildMutex);
    if (s_ContextsBuilt.load(std::memory_order_relaxed))
        return;
    for (int i = 0; i < kFootprintCount; ++i)
    {
        astcenc_config config;
        const unsigned side = unsigned(kFootprints[i]);
        if (astcenc_config_init(ASTCENC_PRF_LDR, side, side, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                                &config) != ASTCENC_SUCCESS ||
            astcenc_context_alloc(&config, 1, &s_Contexts[i].context) != ASTCENC_SUCCESS)
        {
            ReportASTCInternalError(__FILE__, __LINE__);
            // A failed footprint stays null and is not retried, since the flag is set anyway.
            // Decoding with it returns false while the others keep working.
            s_Contexts[i].context = nullptr;
        }
    }
    s_ContextsBuilt.store(true, std::memory_order_release);
}

int FootprintIndex(int footprint)
{
    for (int i = 0; i < kFootprintCount; ++i)
        if (kFootprints[i] == footprint)
            return i;
    return -1;
}
} // namespace

void ReportASTCInternalError(const char* file, int line)
{
    ConsolePrintf("ASTCenc: Internal error: File=%s Line=%d\n", file, line);
}

bool DecodeASTCImage(int footprint, const uint8_t* blocks, int width, int height, int destinationPitch,
                     int destinationRows, uint8_t* dst)
{
    const int index = FootprintIndex(footprint);
    if (index < 0 || blocks == nullptr || dst == nullptr || width < 1 || height < 1 || destinationPitch < width)
        return false;
    BuildContexts();
    FootprintContext& slot = s_Contexts[index];
    if (slot.context == nullptr)
        return false;

    const size_t rowBytes = size_t(width) * 4;
    // Rounds up to whole blocks: a width of 10 with footprint 4 gives (10 + 3) / 4 = 3. Each block
    // takes 16 bytes, and blocks must hold them all.
    const size_t blockCount = size_t((width + footprint - 1) / footprint) * size_t((height + footprint - 1) / footprint);
    // A tightly packed destination with every row takes the texels directly;
    // any other decodes aside and copies the rows that fit.
    const bool direct = destinationPitch == width && destinationRows >= height;
    uint8_t* pixels = direct ? dst : static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, rowBytes * size_t(height)));
    void* slices[1] = {pixels};
    astcenc_image image = {unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    astcenc_error status;
    {
        std::lock_guard<std::mutex> lock(slot.decodeMutex);
        status = astcenc_decompress_image(slot.context, blocks, blockCount * 16, &image, &identity, 0);
        // The context must be reset before it can decode another image, so this stays inside the
        // lock.
        astcenc_decompress_reset(slot.context);
    }
    if (status != ASTCENC_SUCCESS)
        ReportASTCInternalError(__FILE__, __LINE__);

    if (direct)
        return true;
    // The pitch counts texels, not bytes. With width 5 and pitch 8, each row copies 20 bytes and
    // advances 32, leaving the last 12 untouched.
    const int rows = std::min(destinationRows, height);
    for (int row = 0; row < rows; ++row)
        std::memcpy(dst + size_t(row) * size_t(destinationPitch) * 4, pixels + size_t(row) * rowBytes, rowBytes);
    FENRA_FREE(kMemTempAlloc, pixels);
    return true;
}
