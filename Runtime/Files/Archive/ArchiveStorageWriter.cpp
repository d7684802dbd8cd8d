/*
 * Builds an archive in memory and can save it to disk. AddFile and AddDirectory grow two members
 * side by side: the raw byte stream and the node list, whose offsets count from the start of that
 * uncompressed stream. Write leaves both unchanged, so it can run again with other settings: it
 * cuts the stream into blocks, compresses those that shrink, describes blocks and nodes in the
 * block-info section, then joins header, section and data. WriteToFile runs Write into a temporary
 * buffer and saves the result.
 */
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Compresses one unit with the compressor; false when it cannot or the
// result would not be smaller than the input.
bool CompressSmaller(const ICompressor* compressor, const uint8_t* source, uint64_t size, dynamic_array<uint8_t>& out)
{
    // A null compressor is a normal case here: the caller then stores the bytes as they are.
    if (compressor == nullptr || size == 0)
        return false;
    // The buffer takes the compressor's worst case and is at least as large as the input.
    // "written" goes in as the capacity and comes back as the number of bytes produced. An equal
    // size is refused too: 4096 bytes that compress to 4096 stay raw. After a false return "out"
    // holds nothing usable, so callers must go on with the source.
    uint64_t capacity = std::max<uint64_t>(size, static_cast<uint64_t>(compressor->GetMaxCompressedSize(static_cast<int32_t>(size))));
    out.resize_uninitialized(static_cast<size_t>(capacity));
    uint64_t written = capacity;
    if (!compressor->Compress(source, size, out.data(), written) || written >= size)
        return false;
    out.resize_uninitialized(static_cast<size_t>(written));
    return true;
}

// Owns one compressor for the length of a scope. Creation and deletion must use the same memory
// label, and copying is deleted because two holders would delete the same object.
class CompressorHolder
{
public:
    explicit CompressorHolder(int32_t type) : m_Compressor(CreateCompressor(type, kMemTempAlloc)) {}
    ~CompressorHolder()
    {
        if (m_Compressor != nullptr)
            FENRA_DELETE(m_Compressor, kMemTempAlloc);
    }
    CompressorHolder(const CompressorHolder&) = delete;
    CompressorHolder& operator=(const CompressorHolder&) = delete;
    const ICompressor* Get() const { return m_Compressor; }

private:
    ICompressor* m_Compressor;
};
}

void AppendArchiveU16(dynamic_array<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// The high half goes first at each level, down to single bytes: 0x00020000 becomes 00 02 00 00.
void AppendArchiveU32(dynamic_array<uint8_t>& out, uint32_t value)
{
    AppendArchiveU16(out, static_cast<uint16_t>(value >> 16));
    AppendArchiveU16(out, static_cast<uint16_t>(value));
}

void AppendArchiveU64(dynamic_array<uint8_t>& out, uint64_t value)
{
    AppendArchiveU32(out, static_cast<uint32_t>(value >> 32));
    AppendArchiveU32(out, static_cast<uint32_t>(value));
}

void AppendArchiveString(dynamic_array<uint8_t>& out, const char* text)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    // The + 1 takes the terminating NUL along, since no length is stored with the string.
    out.insert(out.end(), bytes, bytes + std::strlen(text) + 1);
}

ArchiveStorageWriter::ArchiveStorageWriter(MemLabelId label) : m_Label(label), m_Stream(label), m_Nodes(label)
{
}

bool ArchiveStorageWriter::HasNode(const core::string& path) const
{
    return std::any_of(m_Nodes.begin(), m_Nodes.end(), [&](const ArchiveStorageNode& node) { return node.path == path; });
}

void ArchiveStorageWriter::AddParentDirectories(const core::string& path)
{
    // For "a/b/c.txt" this adds "a" and then "a/b"; the last component is left to the caller. A
    // leading slash gives an empty folder name, which is skipped.
    for (size_t slash = path.find('/'); slash != core::string::npos; slash = path.find('/', slash + 1))
    {
        core::string folder = path.substr(0, slash);
        if (folder.empty() || HasNode(folder))
            continue;
        ArchiveStorageNode& node = m_Nodes.emplace_back();
        // A directory adds no bytes to the stream, so its offset is merely the current end and can
        // equal that of the next file.
        node.offset = m_Stream.size();
        node.flags = kArchiveNodeDirectory;
        node.path = folder;
    }
}

bool ArchiveStorageWriter::AddFile(const char* path, const void* data, uint64_t size, uint32_t flags)
{
    core::string name(path, m_Label);
    if (name.empty() || HasNode(name))
    {
        ErrorString(FormatString("Archive writer: the path '%s' is empty or added already.", path));
        return false;
    }
    // Parents must be added before the node below is created: they append to the same array, which
    // may reallocate and would leave the "node" reference dangling.
    AddParentDirectories(name);
    ArchiveStorageNode& node = m_Nodes.emplace_back();
    node.offset = m_Stream.size();
    node.size = size;
    // A caller cannot turn a file into a directory entry; that bit is masked out and the other
    // flags pass through.
    node.flags = flags & ~static_cast<uint32_t>(kArchiveNodeDirectory);
    node.path = name;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Stream.insert(m_Stream.end(), bytes, bytes + size);
    return true;
}

// Also returns false, without logging, for a folder that AddFile has already created: after adding
// "a/b.txt", adding "a" fails.
bool ArchiveStorageWriter::AddDirectory(const char* path)
{
    core::string name(path, m_Label);
    if (name.empty() || HasNode(name))
        return false;
    AddParentDirectories(name);
    ArchiveStorageNode& node = m_Nodes.emplace_back();
    node.offset = m_Stream.size();
    node.flags = kArchiveNodeDirectory;
    node.path = name;
    return true;
}

bool ArchiveStorageWriter::Write(const ArchiveWriterSettings& settings, dynamic_array<uint8_t>& archive) const
{
    if (settings.blockSize == 0 || settings.blockSize > kMaxLz4BlockSize)
    {
        ErrorString(FormatString("Archive writer: a block size of %u bytes is not supported.", settings.blockSize));
        return false;
    }
    CompressorHolder blockCompressor(settings.blockCompression);
    if (settings.blockCompression != kCompressionNone && blockCompressor.Get() == nullptr)
        return false;

    dynamic_array<uint8_t> data(kMemTempAlloc);
    dynamic_array<uint8_t> compressed(kMemTempAlloc);
    dynamic_array<uint8_t> blockInfo(kMemTempAlloc);
    blockInfo.resize_fill(kArchiveBlockInfoReservedSize, 0);
    // Rounds up, so a partial last block counts: 300000 bytes in blocks of 131072 give 3 blocks,
    // the last of 37856 bytes. An empty stream gives 0 blocks and the loop does not run.
    uint64_t blockCount = (m_Stream.size() + settings.blockSize - 1) / settings.blockSize;
    AppendArchiveU32(blockInfo, static_cast<uint32_t>(blockCount));
    for (uint64_t start = 0; start < m_Stream.size(); start += settings.blockSize)
    {
        uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(settings.blockSize, m_Stream.size() - start));
        const uint8_t* source = m_Stream.data() + start;
        uint16_t flags = kCompressionNone;
        // Each block is compressed on its own, and the choice between raw and compressed is made
        // per block. Its flags must say which one was taken, because "storedSize" and the reader's
        // decoding depend on them.
        if (CompressSmaller(blockCompressor.Get(), source, size, compressed))
        {
            flags = static_cast<uint16_t>(settings.blockCompression);
            if (settings.streamedBlocks && settings.blockCompression == kCompressionLzma)
                flags |= kArchiveBlockStreamed;
            source = compressed.data();
        }
        uint32_t storedSize = flags == kCompressionNone ? size : static_cast<uint32_t>(compressed.size());
        data.insert(data.end(), source, source + storedSize);
        AppendArchiveU32(blockInfo, size);
        AppendArchiveU32(blockInfo, storedSize);
        AppendArchiveU16(blockInfo, flags);
    }
    AppendArchiveU32(blockInfo, static_cast<uint32_t>(m_Nodes.size()));
    for (const ArchiveStorageNode& node : m_Nodes)
    {
        AppendArchiveU64(blockInfo, node.offset);
        AppendArchiveU64(blockInfo, node.size);
        AppendArchiveU32(blockInfo, node.flags);
        AppendArchiveString(blockInfo, node.path.c_str());
    }

    // Unlike the block compressor, a missing one here does not fail the write: CompressSmaller
    // refuses a null compressor and the section is stored raw.
    CompressorHolder infoCompressor(settings.blockInfoCompression);
    uint32_t headerFlags = kArchiveBlockInfoHasDirectory;
    const dynamic_array<uint8_t>* storedInfo = &blockInfo;
    // "compressed" can be reused because the block bytes were already copied into "data". From
    // here on it must stay untouched, as "storedInfo" may point to it.
    if (CompressSmaller(infoCompressor.Get(), blockInfo.data(), blockInfo.size(), compressed))
    {
        headerFlags |= static_cast<uint32_t>(settings.blockInfoCompression);
        storedInfo = &compressed;
    }
    if (settings.blockInfoAtEnd)
        headerFlags |= kArchiveBlockInfoAtEnd;

    ArchiveStorageHeader header;
    // Cleared only now, so a call that fails above leaves the caller's array as it was.
    archive.clear();
    AppendArchiveString(archive, header.signature.c_str());
    AppendArchiveU32(archive, header.formatVersion);
    AppendArchiveString(archive, header.playerVersion.c_str());
    AppendArchiveString(archive, header.engineVersion.c_str());
    // The total covers header, stored section and data. HeaderSize must therefore match the bytes
    // appended from the signature to the flags. The two sizes that follow are the section's stored
    // size and its uncompressed size, in that order.
    AppendArchiveU64(archive, header.HeaderSize() + storedInfo->size() + data.size());
    AppendArchiveU32(archive, static_cast<uint32_t>(storedInfo->size()));
    AppendArchiveU32(archive, static_cast<uint32_t>(blockInfo.size()));
    AppendArchiveU32(archive, headerFlags);
    if (!settings.blockInfoAtEnd)
        archive.insert(archive.end(), storedInfo->begin(), storedInfo->end());
    archive.insert(archive.end(), data.begin(), data.end());
    if (settings.blockInfoAtEnd)
        archive.insert(archive.end(), storedInfo->begin(), storedInfo->end());
    return true;
}

bool ArchiveStorageWriter::WriteToFile(const ArchiveWriterSettings& settings, const char* path) const
{
    dynamic_array<uint8_t> archive(kMemTempAlloc);
    if (!Write(settings, archive))
        return false;
    FileAccessor file;
    uint64_t written = 0;
    // The steps run in order and stop at the first failure. A short write counts as a failure even
    // when Write returns true, and so does a failing Close.
    if (!file.Open(path, kFilePermissionWrite) || !file.Write(archive.size(), archive.data(), &written) ||
        written != archive.size() || !file.Close())
    {
        ErrorString(FormatString("Archive writer: could not write '%s'.", path));
        return false;
    }
    return true;
}
