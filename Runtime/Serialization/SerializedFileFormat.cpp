/*
 * Turns the bytes of a serialized file into a header and metadata records, refusing counts, sizes
 * and offsets that do not fit. ReadSerializedFileInfo runs the whole path: header check,
 * endianness byte, placement of the metadata block, then the parse. The parse walks one
 * MetadataCursor from front to back, so a field is found only by consuming the ones before it, and
 * each version test must match the stored layout exactly. Helpers often ignore single read results
 * and test HasFailed once at the end. Later steps subtract header sizes without checking them
 * again, so they rely on an accepted header.
 */
#include "Runtime/Serialization/SerializedFileFormat.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/MetadataCursor.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace SerializedFileFormat;

namespace
{
// Built from single bytes, so neither the machine's byte order nor the alignment of the pointer
// matters. The bytes 0, 0, 0, 17 give 17.
uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// A count read from the metadata must be zero or positive, and its records
// (each at least minimumRecordSize bytes) must fit in what remains, before
// anything is allocated for them.
bool ReadCount(MetadataCursor& cursor, uint32_t minimumRecordSize, int32_t& count)
{
    if (!cursor.Read(count))
        return false;
    // The product is taken in 64 bits because a large count times the record size can exceed 32.
    // With 100 bytes left and 12-byte records, a count of 8 (96 bytes) passes and 9 (108 bytes) is
    // refused.
    if (count < 0 || uint64_t(count) * minimumRecordSize > cursor.Remaining())
        return cursor.Fail();
    return true;
}

bool ReadLocalIdentifier(MetadataCursor& cursor, uint32_t version, int64_t& identifier)
{
    if (version < 14)
    {
        // Older formats store 32 bits; the assignment widens with the sign, so a negative
        // identifier stays negative.
        int32_t narrow = 0;
        bool read = cursor.Read(narrow);
        identifier = narrow;
        return read;
    }
    return cursor.AlignTo4() && cursor.Read(identifier);
}

bool ReadTypeRecord(MetadataCursor& cursor, uint32_t version, bool hasTypeTrees, SerializedTypeRecord& type)
{
    cursor.Read(type.classID);
    // Every negative id becomes -1 here, before the script id test below, so that test recognises
    // the record as a script type.
    if (version < 16 && type.classID < 0)
        type.classID = kScriptTypeClassID;
    if (version >= 16)
        cursor.Read(type.isStripped);
    if (version >= 17)
        cursor.Read(type.scriptTypeIndex);
    if (version >= 13)
    {
        // Other classes store no script id. Reading one for them, or missing one here, would shift
        // the hash and all that follows.
        if (type.classID == kScriptTypeClassID || type.classID == kScriptBehaviourClassID)
        {
            for (uint32_t& word : type.scriptID)
                cursor.Read(word);
        }
        for (uint32_t& word : type.typeHash)
            cursor.Read(word);
    }
    type.hasTypeTree = hasTypeTrees;
    // A tree is read only while the cursor is still good, since its start depends on all the reads
    // above.
    if (hasTypeTrees && !cursor.HasFailed())
        type.typeTree.Read(cursor, version);
    return !cursor.HasFailed();
}

bool ReadObjectRecord(MetadataCursor& cursor, const SerializedFileHeader& header, SerializedObjectRecord& object)
{
    uint32_t version = header.version;
    ReadLocalIdentifier(cursor, version, object.localIdentifier);
    cursor.Read(object.byteStart);
    cursor.Read(object.byteSize);
    cursor.Read(object.typeID);
    if (version <= 15)
        cursor.Read(object.classID);
    if (version <= 10)
        cursor.Skip(2);
    // From format 17 the type record carries this index instead; see ReadTypeRecord.
    if (version >= 11 && version <= 16)
        cursor.Read(object.scriptTypeIndex);
    if (version == 15 || version == 16)
        cursor.Read(object.isStripped);
    // The range check below needs byteStart and byteSize, so a failed read must end here.
    if (cursor.HasFailed())
        return false;

    // The object's bytes must lie inside the file (below format 9: before the metadata).
    uint64_t dataEnd = HasMetadataFirst(version) ? header.fileSize : uint64_t(header.fileSize) - header.metadataSize;
    // Widening first keeps the sums of 32-bit fields from wrapping. Below format 9 the header
    // check has set dataOffset to 0, so byteStart counts from the file's start. With a file of
    // 1000 bytes and 200 of metadata, dataEnd is 800: an object at 700 may hold 100 bytes, not
    // 101.
    uint64_t start = uint64_t(header.dataOffset) + object.byteStart;
    uint64_t end = start + object.byteSize;
    if (end > 0xFFFFFFFFull || end > dataEnd)
        return cursor.Fail();
    return true;
}
} // namespace

HeaderResult CheckSerializedFileHeader(const uint8_t* headerBytes, uint64_t regionSize, uint32_t startOffset,
                                       SerializedFileHeader& header)
{
    // The first test keeps the subtraction from wrapping, and both come before any header byte is
    // read. A region of 100 bytes with a start offset of 90 leaves 10, too few for the 20-byte
    // header.
    if (regionSize < startOffset || regionSize - startOffset < kHeaderSize)
        return kHeaderInvalid;
    header.metadataSize = ReadBigEndian32(headerBytes);
    header.fileSize = ReadBigEndian32(headerBytes + 4);
    header.version = ReadBigEndian32(headerBytes + 8);
    header.dataOffset = ReadBigEndian32(headerBytes + 12);
    if (header.metadataSize == 0xFFFFFFFFu || header.version == 1)
        return kHeaderInvalid;
    // A separate result lets the caller tell a newer format from a damaged file. The header fields
    // read so far are already filled in.
    if (header.version > kNewestVersion)
        return kHeaderNewerFormat;

    // Sizes are compared in 64 bits so that a start offset near 2^32 cannot wrap.
    uint64_t fileEnd = uint64_t(startOffset) + header.fileSize;
    if (HasMetadataFirst(header.version))
    {
        // A data offset equal to the file size is accepted: such a file has no object data.
        if (header.dataOffset > header.fileSize || fileEnd > regionSize || header.fileSize == 0 ||
            header.fileSize == 0xFFFFFFFFu)
            return kHeaderInvalid;
        header.endianness = headerBytes[16];
        if (header.endianness > 1)
            return kHeaderInvalid;
    }
    else
    {
        // The block includes the endianness byte, so it cannot be empty. Together with the upper
        // bound this keeps GetEndiannessPosition, and the size minus one in
        // GetSerializedFileMetadataPlacement, from wrapping.
        if (header.metadataSize == 0 || header.metadataSize > header.fileSize || fileEnd > regionSize)
            return kHeaderInvalid;
        // Replaces the value read from the header, so that object positions count from the file's
        // start.
        header.dataOffset = 0;
    }
    return kHeaderAccepted;
}

HeaderResult ReadSerializedFileHeader(const uint8_t* region, uint64_t regionSize, uint32_t startOffset,
                                      SerializedFileHeader& header)
{
    HeaderResult result = CheckSerializedFileHeader(region + startOffset, regionSize, startOffset, header);
    // From format 9 the endianness came from header byte 16 and is already checked.
    if (result != kHeaderAccepted || HasMetadataFirst(header.version))
        return result;
    // The metadata ends the file in these formats. A file of 1000 bytes with 200 of metadata has
    // this byte at 800, which the accepted sizes keep inside the region.
    header.endianness = region[startOffset + GetEndiannessPosition(header)];
    return header.endianness > 1 ? kHeaderInvalid : kHeaderAccepted;
}

bool GetSerializedFileMetadataPlacement(const SerializedFileHeader& header, uint64_t& offset, uint64_t& size)
{
    if (HasMetadataFirst(header.version))
    {
        // The metadata must lie inside the file.
        if (uint64_t(kHeaderSize) + header.metadataSize > header.fileSize)
            return false;
        offset = kHeaderSize;
        size = header.metadataSize;
        return true;
    }
    // The endianness byte comes first, then the metadata proper.
    offset = uint64_t(GetEndiannessPosition(header)) + 1;
    // The stored size counts the endianness byte. For a file size of 1000 and a metadata size of
    // 200 the offset is 801 and the size 199, ending exactly at 1000.
    size = header.metadataSize - 1;
    return true;
}

bool GetSerializedFileMetadataRange(const uint8_t* file, const SerializedFileHeader& header, const uint8_t*& begin,
                                    const uint8_t*& end)
{
    uint64_t offset;
    uint64_t size;
    if (!GetSerializedFileMetadataPlacement(header, offset, size))
        return false;
    // Both pointers refer into the caller's bytes, which must outlive them. On refusal neither is
    // set.
    begin = file + offset;
    end = begin + size;
    return true;
}

bool ParseSerializedFileMetadata(const uint8_t* begin, const uint8_t* end, const SerializedFileHeader& header,
                                 SerializedFileMetadata& metadata)
{
    // Fields are stored in metadata as they are read, so after a false result it may be partly
    // filled.
    const uint32_t version = header.version;
    MetadataCursor cursor(begin, end, header.endianness == 1);
    const char* text;
    size_t length;

    if (version >= 7)
    {
        if (!cursor.ReadString(text, length))
            return false;
        metadata.engineVersion.assign(text, length);
    }
    if (version >= 8)
    {
        if (!cursor.Read(metadata.targetPlatform))
            return false;
        if (metadata.targetPlatform != kTargetPlatform)
        {
            ErrorString(FormatString("The file can not be loaded because it was created for another build target "
                                     "that is not compatible with this platform.\nPlease make sure to build "
                                     "AssetBundles using the build target platform that it is used by.\nFile's "
                                     "Build target is: %d\n",
                                     static_cast<int>(metadata.targetPlatform)));
            return false;
        }
    }
    // Below format 13 there is no flag and the trees are always present.
    metadata.hasTypeTrees = true;
    if (version >= 13)
    {
        uint8_t flag = 0;
        if (!cursor.Read(flag))
            return false;
        metadata.hasTypeTrees = flag != 0;
    }

    int32_t typeCount = 0;
    if (!ReadCount(cursor, 4, typeCount))
        return false;
    // ReadCount has already refused negative counts, so this catches zero. From format 16 a file
    // without types is accepted.
    if (version <= 15 && typeCount <= 0)
    {
        ErrorString("Unable to load type information from this file.");
        return false;
    }
    metadata.types.clear();
    metadata.types.reserve(static_cast<size_t>(typeCount));
    for (int32_t i = 0; i < typeCount; ++i)
    {
        SerializedTypeRecord type;
        if (!ReadTypeRecord(cursor, version, metadata.hasTypeTrees, type))
            return false;
        // Before format 16 objects name their type by class id: a later record of the same id wins.
        SerializedTypeRecord* existing = nullptr;
        if (version < 16)
        {
            // Earlier duplicates were merged, so at most one record matches. The new one takes
            // over its slot: ids 4, 1, 4 leave two records, the first holding the content of the
            // third.
            for (SerializedTypeRecord& earlier : metadata.types)
            {
                if (earlier.classID == type.classID)
                    existing = &earlier;
            }
        }
        if (existing != nullptr)
            *existing = std::move(type);
        else
            metadata.types.push_back(std::move(type));
    }
    if (version >= 7 && version <= 13)
        cursor.Skip(4);

    int32_t objectCount = 0;
    // The smallest object record has four 32-bit fields, 16 bytes, so a bound of 12 refuses no
    // valid count while still limiting the allocation.
    if (!ReadCount(cursor, 12, objectCount))
        return false;
    metadata.objects.clear();
    metadata.objects.resize_fill(static_cast<size_t>(objectCount));
    for (SerializedObjectRecord& object : metadata.objects)
    {
        if (!ReadObjectRecord(cursor, header, object))
            return false;
    }

    metadata.scriptReferences.clear();
    if (version >= 11)
    {
        int32_t scriptCount = 0;
        // Eight bytes are a file index and a 32-bit identifier, the smallest form.
        if (!ReadCount(cursor, 8, scriptCount))
            return false;
        metadata.scriptReferences.resize_fill(static_cast<size_t>(scriptCount));
        for (ScriptReference& script : metadata.scriptReferences)
        {
            cursor.Read(script.fileIndex);
            ReadLocalIdentifier(cursor, version, script.localIdentifier);
        }
    }

    int32_t externalCount = 0;
    // Below format 5 a record is only a path, which can be as short as its terminator.
    if (!ReadCount(cursor, 1, externalCount))
        return false;
    metadata.externals.clear();
    metadata.externals.reserve(static_cast<size_t>(externalCount));
    // Stopping at the first failure keeps a damaged record from adding entries up to the full
    // count.
    for (int32_t i = 0; i < externalCount && !cursor.HasFailed(); ++i)
    {
        ExternalReference& external = metadata.externals.emplace_back();
        // This string is dropped, but must be consumed to reach the guid. The next read reuses
        // text and length.
        if (version >= 6)
            cursor.ReadString(text, length);
        if (version >= 5)
        {
            for (uint32_t& word : external.guid)
                cursor.Read(word);
            cursor.Read(external.type);
        }
        if (cursor.ReadString(text, length))
            external.path.assign(text, length);
    }
    // Also dropped; left unread, it would make the AtEnd test fail.
    if (version >= 5)
        cursor.ReadString(text, length);

    // The metadata must be consumed exactly.
    return cursor.AtEnd();
}

HeaderResult ReadSerializedFileInfo(const uint8_t* region, uint64_t regionSize, uint32_t startOffset,
                                    SerializedFileHeader& header, SerializedFileMetadata& metadata)
{
    HeaderResult result = ReadSerializedFileHeader(region, regionSize, startOffset, header);
    if (result != kHeaderAccepted)
        return result;
    const uint8_t* begin;
    const uint8_t* end;
    // The range call must come first: begin and end are set only when it succeeds. Offsets in the
    // header count from the file's start, hence region + startOffset.
    if (!GetSerializedFileMetadataRange(region + startOffset, header, begin, end) ||
        !ParseSerializedFileMetadata(begin, end, header, metadata))
        return kHeaderInvalid;
    return kHeaderAccepted;
}

bool FindScriptFieldOffset(const TypeTree& tree, uint64_t& offset)
{
    offset = 0;
    for (TypeTreeCursor child = tree.Root().FirstChild(); !child.IsEmpty(); child = child.NextSibling())
    {
        // The name is tested before the size, so the size of the script field itself does not
        // matter.
        if (std::strcmp(child.Name(), "m_Script") == 0)
            return true;
        const TypeTreeNode& node = child.Node();
        if (node.byteSize == -1)
            return false;
        // Alignment applies after the child's bytes. Children of 12 bytes and of 1 aligned byte
        // move the offset to 12, then 13, rounded up to 16. When false is returned, offset holds
        // only a partial sum.
        offset += static_cast<uint32_t>(node.byteSize);
        if (node.metaFlags & kAlignBytesFlag)
            offset = (offset + 3) & ~uint64_t(3);
    }
    return false;
}
