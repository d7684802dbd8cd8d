/*
 * Turns a compression-type code into a codec object and runs the LZ4 codecs one block per call.
 * Both LZ4 compressors share CompressLz4Block and differ only in the search, so one decompressor
 * serves both. destinationSize carries the capacity in and the produced length out, so it must be
 * set again before each call.
 */
#include "Runtime/Utilities/Compression.h"

#include <lz4.h>
#include <lz4hc.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

IDecompressor* CreateDecompressor(int32_t compressionType, MemLabelId label)
{
    switch (compressionType)
    {
        case kCompressionNone:
            // Null here is no error, but an unknown code returns null too; the caller tells them
            // apart by the code.
            return nullptr;
        case kCompressionLzma:
            return FENRA_NEW(LzmaDecompressor, label)();
        case kCompressionLz4:
        // An object made for kCompressionLz4HC still reports kCompressionLz4 from
        // GetCompressionType.
        case kCompressionLz4HC:
            return FENRA_NEW(Lz4Decompressor, label)();
        default:
            ErrorString(FormatString("Decompressing this format (%d) is not supported on this platform.", compressionType));
            return nullptr;
    }
}

ICompressor* CreateCompressor(int32_t compressionType, MemLabelId label)
{
    switch (compressionType)
    {
        case kCompressionNone:
            return nullptr;
        case kCompressionLzma:
            return FENRA_NEW(LzmaCompressor, label)();
        case kCompressionLz4:
            return FENRA_NEW(Lz4Compressor, label)();
        case kCompressionLz4HC:
            return FENRA_NEW(Lz4HCCompressor, label)();
        default:
            ErrorString(FormatString("Compressing this format (%d) is not supported on this platform.", compressionType));
            return nullptr;
    }
}

namespace
{
// One LZ4 block, with the fast or the high-compression search.
bool CompressLz4Block(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize, bool high)
{
    // LZ4 takes int sizes, and the limit keeps the casts below from turning negative. This exit
    // leaves destinationSize unchanged, while a failure inside LZ4 sets it to 0.
    if (sourceSize > kMaxLz4BlockSize || destinationSize > kMaxLz4BlockSize)
        return false;
    const char* input = static_cast<const char*>(source);
    char* output = static_cast<char*>(destination);
    int inputSize = static_cast<int>(sourceSize), capacity = static_cast<int>(destinationSize);
    int written = high ? LZ4_compress_HC(input, output, inputSize, capacity, LZ4HC_CLEVEL_DEFAULT)
                       : LZ4_compress_default(input, output, inputSize, capacity);
    destinationSize = written > 0 ? static_cast<uint64_t>(written) : 0;
    return written > 0;
}
}

int32_t Lz4Compressor::GetMaxCompressedSize(int32_t sourceSize) const
{
    // The worst case, for incompressible data: 1000 bytes give 1000 + 1000 / 255 + 16 = 1019. A
    // size beyond LZ4's input limit gives 0.
    return LZ4_compressBound(sourceSize);
}

bool Lz4Compressor::Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize) const
{
    return CompressLz4Block(source, sourceSize, destination, destinationSize, false);
}

bool Lz4Decompressor::Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const
{
    if (sourceSize > kMaxLz4BlockSize || destinationSize > kMaxLz4BlockSize)
        return false;
    int decoded = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                      static_cast<int>(sourceSize), static_cast<int>(destinationSize));
    // LZ4 returns a negative number for malformed input or too little room. 0 counts as failure as
    // well, so a block that decodes to nothing returns false.
    destinationSize = decoded > 0 ? static_cast<uint64_t>(decoded) : 0;
    return decoded > 0;
}

int32_t Lz4HCCompressor::GetMaxCompressedSize(int32_t sourceSize) const
{
    // The same bound as Lz4Compressor's: it follows from the block format, not from the search.
    return LZ4_compressBound(sourceSize);
}

bool Lz4HCCompressor::Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize) const
{
    return CompressLz4Block(source, sourceSize, destination, destinationSize, true);
}
