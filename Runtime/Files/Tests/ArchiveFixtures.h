#pragma once

// Small archives for the archive tests, written by the engine's writer or,
// for layouts the writer does not make, byte by byte.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"

// Bytes that compress well but differ from block to block.
inline std::string CompressibleText(size_t size, uint32_t seed = 1)
{
    std::string text;
    text.reserve(size);
    uint32_t state = seed;
    while (text.size() < size)
    {
        state = state * 1664525u + 1013904223u;
        text += "segment ";
        text += std::to_string(state >> 20);
        text += (state & 0x100) != 0 ? " rail\n" : " ramp\n";
    }
    text.resize(size);
    return text;
}

// Bytes that no codec makes smaller.
inline std::string RandomBytes(size_t size, uint32_t seed = 7)
{
    std::string bytes(size, '\0');
    uint64_t state = seed;
    for (char& byte : bytes)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

inline std::string ToString(const dynamic_array<uint8_t>& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct FixtureFile
{
    std::string path;
    std::string contents;
};

inline std::string WriteArchiveBytes(const std::vector<FixtureFile>& files, const ArchiveWriterSettings& settings)
{
    ArchiveStorageWriter writer;
    for (const FixtureFile& file : files)
        writer.AddFile(file.path.c_str(), file.contents.data(), file.contents.size());
    dynamic_array<uint8_t> archive;
    writer.Write(settings, archive);
    return ToString(archive);
}

// Big-endian fields appended to a byte string, for hand-made layouts.
class ByteBuilder
{
public:
    ByteBuilder& U16(uint16_t value) { return Append(value, 2); }
    ByteBuilder& U32(uint32_t value) { return Append(value, 4); }
    ByteBuilder& U64(uint64_t value) { return Append(value, 8); }
    ByteBuilder& Text(const std::string& text)
    {
        bytes += text;
        bytes += '\0';
        return *this;
    }
    ByteBuilder& Raw(const std::string& raw)
    {
        bytes += raw;
        return *this;
    }
    ByteBuilder& Zeros(size_t count)
    {
        bytes.append(count, '\0');
        return *this;
    }
    size_t Size() const { return bytes.size(); }

    std::string bytes;

private:
    ByteBuilder& Append(uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bytes += static_cast<char>(value >> (8 * i));
        return *this;
    }
};

struct FixtureBlock
{
    uint32_t uncompressedSize;
    uint16_t flags;
    std::string stored;
};

struct FixtureNode
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    std::string path;
};

// A "FenraFS" archive with an uncompressed block-info section after the
// header; headerFlags' low bits and 0x40 are the caller's.
inline std::string BuildCurrentArchive(const std::vector<FixtureBlock>& blocks, const std::vector<FixtureNode>& nodes,
                                       uint32_t headerFlags = 0x40, uint32_t version = 6)
{
    ByteBuilder info;
    info.Zeros(16).U32(static_cast<uint32_t>(blocks.size()));
    for (const FixtureBlock& block : blocks)
        info.U32(block.uncompressedSize).U32(static_cast<uint32_t>(block.stored.size())).U16(block.flags);
    info.U32(static_cast<uint32_t>(nodes.size()));
    for (const FixtureNode& node : nodes)
        info.U64(node.offset).U64(node.size).U32(node.flags).Text(node.path);
    std::string data;
    for (const FixtureBlock& block : blocks)
        data += block.stored;
    ByteBuilder archive;
    archive.Text("FenraFS").U32(version).Text("5.x.x").Text("7.4.10d1");
    archive.U64(archive.Size() + 20 + info.Size() + data.size());
    archive.U32(static_cast<uint32_t>(info.Size())).U32(static_cast<uint32_t>(info.Size())).U32(headerFlags);
    return archive.Raw(info.bytes).Raw(data).bytes;
}
