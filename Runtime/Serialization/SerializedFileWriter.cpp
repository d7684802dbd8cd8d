/*
 * Builds a format 17 file in memory from registered objects and external references. AddObject and
 * AddExternalReference only record their arguments; Write does the work. It sorts the objects,
 * streams each into its own buffer while gathering shared types and script references, builds the
 * metadata, and only then emits header, metadata and data, because the header needs the final
 * sizes. The order and width of the metadata fields must mirror what ParseSerializedFileMetadata
 * reads for this format.
 */
#include "Runtime/Serialization/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Version.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// Append copies values as they lie in memory and AppendBigEndian32 always swaps, so both depend on
// this.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the writer stores the machine's byte order as little-endian");

namespace
{
// Copies the value's bytes, arrays included, so T must be trivially copyable and free of padding.
// memcpy is used because the end of the buffer may be unaligned for T. The value must not lie
// inside out, whose storage can move when it grows.
template<typename T>
void Append(dynamic_array<uint8_t>& out, const T& value)
{
    size_t at = out.size();
    out.resize_uninitialized(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

void AppendString(dynamic_array<uint8_t>& out, const char* text)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    // The terminator is stored too: "ab" takes three bytes.
    out.insert(out.end(), bytes, bytes + std::strlen(text) + 1);
}

void AppendBigEndian32(dynamic_array<uint8_t>& out, uint32_t value)
{
    Append(out, __builtin_bswap32(value));
}

void PadTo(dynamic_array<uint8_t>& out, size_t alignment)
{
    // A size of 13 becomes 16 for an alignment of 4, and 16 stays. Positions count from the
    // buffer's start; the metadata follows the 20-byte header, so 4-alignment holds in the file as
    // well.
    out.resize_fill((out.size() + alignment - 1) / alignment * alignment, 0);
}

// One object's bytes, held until the metadata is complete. byteStart counts from the start of the
// data section, and typeIndex points into the gathered types.
struct WrittenObject
{
    int64_t localIdentifier;
    uint32_t typeIndex;
    uint32_t byteStart;
    dynamic_array<uint8_t> data{kMemSerialization};
};

// A type record to be written. The tree stays unfilled when trees are not written, except for
// script behaviours.
struct WrittenType
{
    int32_t classID;
    // Into the written script references; -1 for none.
    int16_t scriptIndex = -1;
    TypeTree tree{kMemTypeTree};
};

// A script behaviour's script as its written bytes name it ({file id, path id}
// at "m_Script"); false when the object names none.
bool FindWrittenScriptReference(const TypeTree& tree, const dynamic_array<uint8_t>& data, ScriptReference& script)
{
    uint64_t offset = 0;
    // The reference takes 4 + 8 = 12 bytes without padding: at offset 16 the object needs at least
    // 28 bytes.
    if (!FindScriptFieldOffset(tree, offset) || offset + sizeof(int32_t) + sizeof(int64_t) > data.size())
        return false;
    std::memcpy(&script.fileIndex, data.data() + offset, sizeof(int32_t));
    std::memcpy(&script.localIdentifier, data.data() + offset + sizeof(int32_t), sizeof(int64_t));
    // A path id of 0 names no script, though script has been filled in by then.
    return script.localIdentifier != 0;
}

// Equal references share one entry, so behaviours of the same script get the same index and can
// share a type record.
int16_t FindOrAddScriptReference(dynamic_array<ScriptReference>& scripts, const ScriptReference& script)
{
    for (size_t i = 0; i < scripts.size(); ++i)
    {
        if (scripts[i].fileIndex == script.fileIndex && scripts[i].localIdentifier == script.localIdentifier)
            return static_cast<int16_t>(i);
    }
    scripts.push_back(script);
    return static_cast<int16_t>(scripts.size() - 1);
}
} // namespace

SerializedFileWriter::SerializedFileWriter(TypeTreeMode mode, uint32_t transferOptions)
    : m_Mode(mode), m_TransferOptions(transferOptions)
{
}

int32_t WritableObject::GetPersistentClassID() const
{
    return m_Object.GetClassTypeRecord()->persistentTypeID;
}

void WritableObject::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    // The fields visited between these calls become children of the root, which is where
    // FindScriptFieldOffset looks for "m_Script".
    transfer.BeginTransfer("Base", m_Object.GetClassTypeRecord()->className, nullptr, kNoTransferMetaFlags);
    m_Object.TransferTypeTree(transfer);
    transfer.EndTransfer();
}

void WritableObject::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    m_Object.TransferStreamWrite(transfer);
}

void SerializedFileWriter::AddObject(int64_t localIdentifier, SerializedFileWritable& object)
{
    // Only the pointer is kept, and nothing is checked or serialized yet. Changes made to the
    // object before Write reach the file.
    m_Objects.push_back(Entry{localIdentifier, &object});
}

void SerializedFileWriter::AddExternalReference(const char* path, const uint32_t guid[4], int32_t type)
{
    External& external = m_Externals.emplace_back();
    external.path = path;
    // Without a guid, zeros are stored.
    for (int i = 0; i < 4; ++i)
        external.guid[i] = guid ? guid[i] : 0;
    external.type = type;
}

bool SerializedFileWriter::Write(dynamic_array<uint8_t>& out) const
{
    // Write is const, so a copy is sorted and the registered order stays as it was.
    dynamic_array<Entry> sorted(m_Objects);
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry& a, const Entry& b) { return a.localIdentifier < b.localIdentifier; });
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        // Sorting has made equal identifiers neighbours, so comparing with the previous entry
        // finds every duplicate.
        if (sorted[i].localIdentifier == 0 || (i > 0 && sorted[i].localIdentifier == sorted[i - 1].localIdentifier))
        {
            ErrorString("Serialized file objects need distinct, non-zero local identifiers.");
            return false;
        }
    }

    // Types: one record per class and script, or per distinct layout when the trees are written. A script
    // behaviour's type names its script, so that a load can give the behaviour its instance before reading it.
    dynamic_array<WrittenType> types(kMemSerialization);
    dynamic_array<ScriptReference> scripts(kMemSerialization);
    dynamic_array<WrittenObject> objects(kMemSerialization);
    objects.reserve(sorted.size());
    uint64_t dataSize = 0;
    for (const Entry& entry : sorted)
    {
        WrittenType candidate;
        candidate.classID = entry.object->GetPersistentClassID();
        const bool namesScript = candidate.classID == SerializedFileFormat::kScriptBehaviourClassID;
        // A script behaviour needs its tree even when trees are not written, because the tree
        // locates the script reference in the object's bytes.
        if (m_Mode == kWriteTypeTrees || namesScript)
        {
            TypeTreeBuildTransfer build(candidate.tree);
            entry.object->TransferTypeTree(build);
        }

        WrittenObject& object = objects.emplace_back();
        object.localIdentifier = entry.localIdentifier;
        MemoryCacheWriter sink(object.data);
        StreamWriteTransfer transfer(m_TransferOptions);
        transfer.GetCachedWriter().InitWrite(sink);
        entry.object->TransferStreamWrite(transfer);
        // Completes the cached writer before the object's data is measured and searched below.
        transfer.GetCachedWriter().CompleteWriting();
        // Rounds the start up to 4: after a first object of 10 bytes the next one starts at 12.
        dataSize = (dataSize + 3) / 4 * 4;
        // The cast can cut the value only once the data passes 4 GB, and the file size test below
        // then refuses the file.
        object.byteStart = static_cast<uint32_t>(dataSize);
        dataSize += object.data.size();

        ScriptReference script;
        if (namesScript && FindWrittenScriptReference(candidate.tree, object.data, script))
            candidate.scriptIndex = FindOrAddScriptReference(scripts, script);
        uint32_t typeIndex = 0;
        // Layouts are compared only when trees are written. Otherwise objects with the same class
        // and script share a record even if their trees differ. If nothing matches, the index ends
        // at types.size(), the slot the candidate then takes.
        while (typeIndex < types.size() &&
               (types[typeIndex].classID != candidate.classID || types[typeIndex].scriptIndex != candidate.scriptIndex ||
                (m_Mode == kWriteTypeTrees && !TypeTreeNodesEqual(types[typeIndex].tree.Root(), candidate.tree.Root()))))
            ++typeIndex;
        if (typeIndex == types.size())
            types.push_back(std::move(candidate));
        object.typeIndex = typeIndex;
    }

    dynamic_array<uint8_t> metadata(kMemSerialization);
    AppendString(metadata, FENRA_VERSION);
    Append(metadata, SerializedFileFormat::kTargetPlatform);
    Append(metadata, static_cast<uint8_t>(m_Mode == kWriteTypeTrees ? 1 : 0));
    Append(metadata, static_cast<int32_t>(types.size()));
    const uint32_t noHash[4] = {};
    for (const WrittenType& type : types)
    {
        Append(metadata, type.classID);
        Append(metadata, static_cast<uint8_t>(0));
        Append(metadata, type.scriptIndex);
        // The reader expects a script id for just these classes, ahead of the type hash. Both are
        // written as zeros.
        if (type.classID == SerializedFileFormat::kScriptTypeClassID ||
            type.classID == SerializedFileFormat::kScriptBehaviourClassID)
            Append(metadata, noHash);
        Append(metadata, noHash);
        if (m_Mode == kWriteTypeTrees)
            type.tree.WriteBlob(metadata);
    }
    Append(metadata, static_cast<int32_t>(objects.size()));
    for (const WrittenObject& object : objects)
    {
        // The reader aligns before each 64-bit identifier. A record takes 8 + 4 + 4 + 4 = 20
        // bytes, so only the first can need padding.
        PadTo(metadata, 4);
        Append(metadata, object.localIdentifier);
        Append(metadata, object.byteStart);
        Append(metadata, static_cast<uint32_t>(object.data.size()));
        Append(metadata, object.typeIndex);
    }
    Append(metadata, static_cast<int32_t>(scripts.size()));
    for (const ScriptReference& script : scripts)
    {
        Append(metadata, script.fileIndex);
        // The padding goes between the two fields, since ReadLocalIdentifier aligns after the file
        // index is read.
        PadTo(metadata, 4);
        Append(metadata, script.localIdentifier);
    }
    Append(metadata, static_cast<int32_t>(m_Externals.size()));
    for (const External& external : m_Externals)
    {
        // The reader consumes a string ahead of the guid and drops it.
        AppendString(metadata, "");
        Append(metadata, external.guid);
        Append(metadata, external.type);
        AppendString(metadata, external.path.c_str());
    }
    // The reader takes one last string and then requires the end of the block, so nothing may be
    // appended after this.
    AppendString(metadata, "");

    // The data starts at the next multiple of 16: 100 bytes of metadata plus the header make 120,
    // giving 128.
    uint64_t dataOffset = (uint64_t(SerializedFileFormat::kHeaderSize) + metadata.size() + 15) / 16 * 16;
    uint64_t fileSize = dataOffset + dataSize;
    // 0xFFFFFFFF itself is refused too, as CheckSerializedFileHeader would not accept it as a file
    // size.
    if (fileSize >= 0xFFFFFFFFull)
    {
        ErrorString("A serialized file cannot hold 4 GB or more.");
        return false;
    }

    // The output is touched only after the last check, so a failed Write leaves it unchanged.
    out.clear();
    out.reserve(static_cast<size_t>(fileSize));
    // The stored size excludes the padding before the data, since the reader must end exactly at
    // the last metadata byte.
    AppendBigEndian32(out, static_cast<uint32_t>(metadata.size()));
    AppendBigEndian32(out, static_cast<uint32_t>(fileSize));
    AppendBigEndian32(out, SerializedFileFormat::kNewestVersion);
    AppendBigEndian32(out, static_cast<uint32_t>(dataOffset));
    // Header byte 16 is the endianness, 0 here; the other three bytes fill the header to 20.
    Append(out, static_cast<uint32_t>(0));
    out.insert(out.end(), metadata.begin(), metadata.end());
    for (const WrittenObject& object : objects)
    {
        // Fills the gap before the object with zeros: up to the data section for the first,
        // alignment bytes for later ones. Starts ascend, so this never shrinks the buffer.
        out.resize_fill(static_cast<size_t>(dataOffset + object.byteStart), 0);
        out.insert(out.end(), object.data.begin(), object.data.end());
    }
    // Matters when there are no objects: the file must still reach dataOffset to match the size in
    // its header.
    out.resize_fill(static_cast<size_t>(fileSize), 0);
    return true;
}
