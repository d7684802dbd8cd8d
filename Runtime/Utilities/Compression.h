#pragma once

// Block compressors and decompressors behind small interfaces, chosen by the
// compression-type code that archive block tables store. LZ4 works on whole
// blocks only; LZMA also decodes as a stream, one piece of input at a time.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"

enum CompressionType : int32_t
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    // High-compression LZ4 encoding: the same block format.
    kCompressionLz4HC = 3,
};

// How a stream call may end: anywhere, or with the stream's last piece.
enum CompressionFinishMode : int32_t
{
    kCompressionFinishAny = 0,
    kCompressionFinishEnd = 1,
};

// Blocks and sizes of the LZ4 codec are limited to this many bytes.
inline constexpr uint64_t kMaxLz4BlockSize = 0x7FFFFFFE;
// Largest LZMA dictionary a stream state allocates. Archives name their
// dictionary size in their header; the largest encoder preset uses 64 MiB.
inline constexpr uint32_t kMaxLzmaDictionarySize = 128u << 20;
// The properties header before raw LZMA data: one byte lc/lp/pb, then the
// dictionary size (little-endian uint32).
inline constexpr uint64_t kLzmaPropertiesSize = 5;

class ICompressor
{
public:
    virtual ~ICompressor() = default;
    virtual int32_t GetCompressionType() const = 0;
    virtual int32_t GetMaxCompressedSize(int32_t sourceSize) const = 0;
    // destinationSize: capacity in, compressed length out.
    virtual bool Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize) const = 0;
    virtual bool CreateStreamState(void*& state) const = 0;
    virtual void ReleaseStreamState(void* state) const = 0;
    virtual bool CompressStream(void* state, const void* source, uint64_t& sourceSize, void* destination,
                                uint64_t& destinationSize, CompressionFinishMode finishMode) const = 0;
};

class IDecompressor
{
public:
    virtual ~IDecompressor() = default;
    virtual int32_t GetCompressionType() const = 0;
    // One whole unit. sourceSize: input length in, bytes used out (where the
    // codec tells); destinationSize: capacity in, decoded length out.
    virtual bool Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const = 0;
    // Creates a stream state when state is null, else resets it.
    virtual bool CreateStreamState(void*& state) const = 0;
    virtual void ReleaseStreamState(void* state) const = 0;
    // Decodes the next piece: sourceSize receives the bytes consumed,
    // destinationSize the bytes produced. The next call resumes there.
    virtual bool DecompressStream(void* state, const void* source, uint64_t& sourceSize, void* destination,
                                  uint64_t& destinationSize, CompressionFinishMode finishMode) const = 0;
};

// A compressor of whole units only: it has no stream form.
class UnitCompressor : public ICompressor
{
public:
    bool CreateStreamState(void*&) const override { return false; }
    void ReleaseStreamState(void*) const override {}
    bool CompressStream(void*, const void*, uint64_t&, void*, uint64_t&, CompressionFinishMode) const override
    {
        return false;
    }
};

class Lz4Compressor final : public UnitCompressor
{
public:
    int32_t GetCompressionType() const override { return kCompressionLz4; }
    int32_t GetMaxCompressedSize(int32_t sourceSize) const override;
    bool Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize) const override;
};

class Lz4Decompressor final : public IDecompressor
{
public:
    int32_t GetCompressionType() const override { return kCompressionLz4; }
    bool Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const override;
    bool CreateStreamState(void*&) const override { return false; }
    void ReleaseStreamState(void*) const override {}
    bool DecompressStream(void*, const void*, uint64_t&, void*, uint64_t&, CompressionFinishMode) const override
    {
        return false;
    }
};

// The same block format as Lz4Compressor, encoded with the slower
// high-compression search.
class Lz4HCCompressor final : public UnitCompressor
{
public:
    int32_t GetCompressionType() const override { return kCompressionLz4HC; }
    int32_t GetMaxCompressedSize(int32_t sourceSize) const override;
    bool Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize) const override;
};

// Output: the 5-byte properties header, then raw LZMA data (no size field);
// whole units only. Compress fails when the result does not fit the capacity.
class LzmaCompressor final : public UnitCompressor
{
public:
    int32_t GetCompressionType() const override { return kCompressionLzma; }
    int32_t GetMaxCompressedSize(int32_t sourceSize) const override;
    bool Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize) const override;
};

// Input: the 5-byte properties header, then raw LZMA data (no size field).
class LzmaDecompressor final : public IDecompressor
{
public:
    int32_t GetCompressionType() const override { return kCompressionLzma; }
    bool Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const override;
    bool CreateStreamState(void*& state) const override;
    void ReleaseStreamState(void* state) const override;
    bool DecompressStream(void* state, const void* source, uint64_t& sourceSize, void* destination,
                          uint64_t& destinationSize, CompressionFinishMode finishMode) const override;
};

// The decompressor for a compression-type code, allocated with label: null
// for kCompressionNone, and null with an error for a code it does not know.
// The caller destroys it with FENRA_DELETE and the same label.
IDecompressor* CreateDecompressor(int32_t compressionType, MemLabelId label);
// The compressor for a compression-type code, allocated with label: null for
// kCompressionNone and, with an error, for a code it does not know.
ICompressor* CreateCompressor(int32_t compressionType, MemLabelId label);
