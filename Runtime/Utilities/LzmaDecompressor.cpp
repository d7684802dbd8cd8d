#include <algorithm>
#include <cstring>
#include <lzma.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/StringFormat.h"

// Raw LZMA data is encoded and decoded by liblzma's LZMA1 coder. Its tables
// and dictionary come from the File label.

namespace
{
void* AllocateDecoderMemory(void*, size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return FENRA_MALLOC_NULL(kMemFile, count * size);
}

void FreeDecoderMemory(void*, void* pointer)
{
    if (pointer != nullptr)
        FENRA_FREE(kMemFile, pointer);
}

const lzma_allocator kCoderAllocator = {&AllocateDecoderMemory, &FreeDecoderMemory, nullptr};

struct LzmaStreamState
{
    lzma_stream stream = LZMA_STREAM_INIT;
    bool initialised = false;
};

bool ReadProperties(const uint8_t* header, lzma_options_lzma& options)
{
    uint32_t bits = header[0];
    if (bits >= 9 * 5 * 5)
        return false;
    options = {};
    options.lc = bits % 9;
    bits /= 9;
    options.lp = bits % 5;
    options.pb = bits / 5;
    options.dict_size = static_cast<uint32_t>(header[1]) | static_cast<uint32_t>(header[2]) << 8 |
                        static_cast<uint32_t>(header[3]) << 16 | static_cast<uint32_t>(header[4]) << 24;
    return true;
}

bool StartDecoder(lzma_stream& stream, lzma_options_lzma& options)
{
    options.dict_size = std::max<uint32_t>(options.dict_size, LZMA_DICT_SIZE_MIN);
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    stream.allocator = &kCoderAllocator;
    return lzma_raw_decoder(&stream, filters) == LZMA_OK;
}

enum DecodeOutcome
{
    kDecodeFailed,
    kDecodeOutputFull,
    kDecodeEndMark,
    kDecodeNeedsInput,
};

// Decodes until the output is full, the data's end mark, or the input runs out.
DecodeOutcome Decode(lzma_stream& stream, const uint8_t* input, uint64_t inputSize, uint8_t* output,
                     uint64_t outputSize, uint64_t& consumed, uint64_t& produced)
{
    stream.next_in = input;
    stream.avail_in = inputSize;
    stream.next_out = output;
    stream.avail_out = outputSize;
    for (;;)
    {
        lzma_ret result = lzma_code(&stream, LZMA_RUN);
        consumed = inputSize - stream.avail_in;
        produced = outputSize - stream.avail_out;
        if (result == LZMA_STREAM_END)
            return kDecodeEndMark;
        if (result != LZMA_OK && result != LZMA_BUF_ERROR)
            return kDecodeFailed;
        if (produced == outputSize)
            return kDecodeOutputFull;
        // No progress, or all input taken: the decoder waits for more.
        if (result == LZMA_BUF_ERROR || stream.avail_in == 0)
            return kDecodeNeedsInput;
    }
}

void ReleaseDecoder(LzmaStreamState& state)
{
    if (state.initialised)
        lzma_end(&state.stream);
    state.stream = LZMA_STREAM_INIT;
    state.initialised = false;
}
}

bool LzmaDecompressor::Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const
{
    if (sourceSize < kLzmaPropertiesSize)
        return false;
    const uint8_t* input = static_cast<const uint8_t*>(source);
    lzma_options_lzma options;
    if (!ReadProperties(input, options))
        return false;
    // Nothing beyond the destination is decoded, so no match reaches further
    // back than its size: a larger dictionary would never be used.
    options.dict_size = static_cast<uint32_t>(std::min<uint64_t>(options.dict_size, destinationSize));

    lzma_stream stream = LZMA_STREAM_INIT;
    if (!StartDecoder(stream, options))
        return false;
    uint64_t consumed = 0, produced = 0;
    DecodeOutcome outcome = Decode(stream, input + kLzmaPropertiesSize, sourceSize - kLzmaPropertiesSize,
                                   static_cast<uint8_t*>(destination), destinationSize, consumed, produced);
    lzma_end(&stream);
    // A whole unit that runs out of input before its end is truncated.
    if (outcome == kDecodeFailed || outcome == kDecodeNeedsInput)
        return false;
    sourceSize = consumed + kLzmaPropertiesSize;
    destinationSize = produced;
    return true;
}

bool LzmaDecompressor::CreateStreamState(void*& state) const
{
    if (state == nullptr)
        state = FENRA_NEW(LzmaStreamState, kMemFile)();
    else
        ReleaseDecoder(*static_cast<LzmaStreamState*>(state));
    return true;
}

void LzmaDecompressor::ReleaseStreamState(void* state) const
{
    if (state == nullptr)
        return;
    LzmaStreamState* streamState = static_cast<LzmaStreamState*>(state);
    ReleaseDecoder(*streamState);
    FENRA_DELETE(streamState, kMemFile);
}

// Both finish modes decode up to the end of the destination; the end mode
// only marks the stream's last piece of input.
bool LzmaDecompressor::DecompressStream(void* state, const void* source, uint64_t& sourceSize, void* destination,
                                        uint64_t& destinationSize, CompressionFinishMode) const
{
    if (state == nullptr)
        return false;
    LzmaStreamState& streamState = *static_cast<LzmaStreamState*>(state);
    const uint8_t* input = static_cast<const uint8_t*>(source);
    uint64_t inputSize = sourceSize;
    uint64_t headerBytes = 0;
    if (!streamState.initialised)
    {
        lzma_options_lzma options;
        if (inputSize < kLzmaPropertiesSize || !ReadProperties(input, options))
            return false;
        if (options.dict_size > kMaxLzmaDictionarySize)
        {
            ErrorString(FormatString("LZMA dictionary of %u bytes is larger than the supported %u bytes.",
                                     options.dict_size, kMaxLzmaDictionarySize));
            return false;
        }
        if (!StartDecoder(streamState.stream, options))
            return false;
        streamState.initialised = true;
        input += kLzmaPropertiesSize;
        inputSize -= kLzmaPropertiesSize;
        headerBytes = kLzmaPropertiesSize;
    }

    uint64_t consumed = 0, produced = 0;
    if (Decode(streamState.stream, input, inputSize, static_cast<uint8_t*>(destination), destinationSize, consumed,
               produced) == kDecodeFailed)
        return false;
    sourceSize = consumed + headerBytes;
    destinationSize = produced;
    return true;
}

int32_t LzmaCompressor::GetMaxCompressedSize(int32_t sourceSize) const
{
    // Incompressible input grows by a little over 1/64, plus the end mark.
    return static_cast<int32_t>(kLzmaPropertiesSize) + sourceSize + sourceSize / 64 + 64;
}

bool LzmaCompressor::Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize) const
{
    uint64_t capacity = destinationSize;
    destinationSize = 0;
    if (capacity <= kLzmaPropertiesSize)
        return false;
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6))
        return false;
    // A dictionary larger than the input is never used, but costs memory to
    // encode and later to decode.
    uint32_t dictionary = LZMA_DICT_SIZE_MIN;
    while (dictionary < sourceSize && dictionary < options.dict_size)
        dictionary *= 2;
    options.dict_size = dictionary;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t* output = static_cast<uint8_t*>(destination);
    if (lzma_properties_encode(filters, output) != LZMA_OK)
        return false;
    size_t written = kLzmaPropertiesSize;
    if (lzma_raw_buffer_encode(filters, &kCoderAllocator, static_cast<const uint8_t*>(source), sourceSize, output,
                               &written, capacity) != LZMA_OK)
        return false;
    destinationSize = written;
    return true;
}
