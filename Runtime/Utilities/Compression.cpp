#include "Runtime/Utilities/Compression.h"

#include <lz4.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

IDecompressor* CreateDecompressor(int32_t compressionType, MemLabelId label)
{
    switch (compressionType)
    {
        case kCompressionNone:
            return nullptr;
        case kCompressionLzma:
            return FENRA_NEW(LzmaDecompressor, label)();
        case kCompressionLz4:
        case kCompressionLz4HC:
            return FENRA_NEW(Lz4Decompressor, label)();
        default:
            ErrorString(FormatString("Decompressing this format (%d) is not supported on this platform.", compressionType));
            return nullptr;
    }
}

int32_t Lz4Compressor::GetMaxCompressedSize(int32_t sourceSize) const
{
    return LZ4_compressBound(sourceSize);
}

bool Lz4Compressor::Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize) const
{
    if (sourceSize > kMaxLz4BlockSize || destinationSize > kMaxLz4BlockSize)
        return false;
    int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                                       static_cast<int>(sourceSize), static_cast<int>(destinationSize));
    destinationSize = written > 0 ? static_cast<uint64_t>(written) : 0;
    return written > 0;
}

bool Lz4Decompressor::Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const
{
    if (sourceSize > kMaxLz4BlockSize || destinationSize > kMaxLz4BlockSize)
        return false;
    int decoded = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                      static_cast<int>(sourceSize), static_cast<int>(destinationSize));
    destinationSize = decoded > 0 ? static_cast<uint64_t>(decoded) : 0;
    return decoded > 0;
}
