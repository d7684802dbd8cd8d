#pragma once

// Writes "FenraFS" archives: files are appended to one data stream, cut into
// blocks that are stored or compressed, and described by a block table and a
// directory (with an entry for every folder) in the block-info section.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Utilities/Compression.h"

struct ArchiveWriterSettings
{
    // Blocks that do not get smaller are stored (type 0) whatever this says.
    int32_t blockCompression = kCompressionLz4;
    uint32_t blockSize = 128 * 1024;
    // LZMA blocks marked for decoding piece by piece.
    bool streamedBlocks = false;
    int32_t blockInfoCompression = kCompressionLz4;
    bool blockInfoAtEnd = false;
};

class ArchiveStorageWriter
{
public:
    explicit ArchiveStorageWriter(MemLabelId label = kMemFile);

    // Appends a file's bytes to the data stream; folders on its path get
    // directory entries. False for an empty path or one already added.
    bool AddFile(const char* path, const void* data, uint64_t size, uint32_t flags = 0);
    bool AddDirectory(const char* path);

    // The whole archive; false when a compressor is missing or a block is
    // larger than the format allows.
    bool Write(const ArchiveWriterSettings& settings, dynamic_array<uint8_t>& archive) const;
    bool WriteToFile(const ArchiveWriterSettings& settings, const char* path) const;

private:
    bool HasNode(const core::string& path) const;
    void AddParentDirectories(const core::string& path);

    MemLabelId m_Label;
    dynamic_array<uint8_t> m_Stream;
    dynamic_array<ArchiveStorageNode> m_Nodes;
};

// Big-endian fields and NUL-terminated strings as archives store them.
void AppendArchiveU16(dynamic_array<uint8_t>& out, uint16_t value);
void AppendArchiveU32(dynamic_array<uint8_t>& out, uint32_t value);
void AppendArchiveU64(dynamic_array<uint8_t>& out, uint64_t value);
void AppendArchiveString(dynamic_array<uint8_t>& out, const char* text);
