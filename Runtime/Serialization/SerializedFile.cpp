/*
 * Opens a serialized file in one pass and then fills engine objects from it on demand.
 * InitializeRead checks the header, parses the metadata into type, object, script and external
 * lists, sorts the objects and redirects obsolete classes; it has to answer kReadOK before objects
 * are read. Objects refer to types by index and types to scripts by index, so those lists only
 * grow and entries keep their places. ReadObject finds a record by bisection, compares its type's
 * stored tree with the class once, and picks the stream or the converting read. Damage found
 * during object reads is kept in a sticky flag.
 */
#include "Runtime/Serialization/SerializedFile.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Version.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace SerializedFileFormat;

namespace
{
// 4294967295 bytes, the largest number the 32-bit byteStart and byteSize of an object record can
// hold.
constexpr uint64_t kMaxSerializedFileSize = 0xFFFFFFFFull;
// RemapObsoleteClassIDs turns a script behaviour into class 218 when its script has the local
// identifier below and lies in an external file with this path or the GUID below.
constexpr const char* kDefaultResourcesPath = "library/fenra default resources";
constexpr int64_t kLegacyScriptLocalIdentifier = 12000;
constexpr uint32_t kDefaultResourcesGUID[4] = {0, 0, 14, 0};
// Hide flags of every object of a built-in resource file.
constexpr uint32_t kBuiltinResourceHideFlags = 63;

// Null maps to -1, so two types without a class compare as the same class in FindOrAddType.
int32_t ClassIDOf(const ClassTypeRecord* record)
{
    return record != nullptr ? record->persistentTypeID : -1;
}

// The record of a stored class id; a placeholder for ids the build does not know, null for -1.
const ClassTypeRecord* ClassRecordOfStoredID(int32_t classID)
{
    ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    // Without a registry every id answers null, and the types then count as having no class.
    if (classID == -1 || registry == nullptr)
        return nullptr;
    if (const ClassTypeRecord* record = registry->FindByClassID(classID))
        return record;
    return registry->FindOrCreateByClassID(classID);
}

bool IsZeroHash(const uint32_t hash[4])
{
    // The OR is zero only if all four words are; one set bit anywhere makes the hash count as
    // present.
    return (hash[0] | hash[1] | hash[2] | hash[3]) == 0;
}

// The new class of an obsolete stored class id, or the id itself.
int32_t ReplacementClassID(int32_t classID)
{
    // For example 1012 gives 319, 1053 gives 1055 and 1 stays 1. An id below -1, such as -5,
    // becomes -1, for which ClassRecordOfStoredID answers null.
    switch (classID)
    {
        case 241: return 240;
        case 243: return 273;
        case 245: return 272;
        case 1011:
        case 1012: return 319;
        case 1046:
        case 1052:
        case 1053:
        case 1054: return 1055;
        default: return classID < -1 ? -1 : classID;
    }
}

// The object's current type tree, rooted at "Base" with the class name.
void BuildClassTypeTree(Object& object, TypeTree& tree, uint32_t options)
{
    // The tree is emptied first so that the result holds this object's fields alone. The root node
    // has to be open before the object transfers its fields, or they would have no parent.
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, options);
    const ClassTypeRecord* record = object.GetClassTypeRecord();
    // A record with a size of zero or less gives an empty range; cast directly, a negative size
    // would become a huge one.
    transfer.SetObjectRange(&object, record->size > 0 ? static_cast<size_t>(record->size) : 0);
    transfer.BeginTransfer("Base", record->className, nullptr, kNoTransferMetaFlags);
    object.TransferTypeTree(transfer);
    transfer.EndTransfer();
}
} // namespace

SerializedFile::SerializedFile(MemLabelId label)
    : m_Label(label), m_Types(label), m_Objects(label), m_ScriptReferences(label)
{
}

SerializedFile::~SerializedFile()
{
    FENRA_DELETE(m_Cacher, m_Label);
    for (ResourceImage*& image : m_ResourceImages.resourceImages)
    {
        FENRA_DELETE(image, kMemResource);
        image = nullptr;
    }
    // Each type record owns its tree alone, because FindOrAddType copies a tree instead of sharing
    // the pointer. That is why deleting per record frees no tree twice.
    for (Type& type : m_Types)
        FENRA_DELETE(type.typeTree, kMemTypeTree);
}

void SerializedFile::Release()
{
    // fetch_sub answers the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the writes of other releasing threads visible before the
    // file is destroyed.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FENRA_DELETE(this, m_Label);
}

SerializedFile::InitializeResult SerializedFile::InitializeRead(const core::string& path,
                                                                const ResourceImageGroup& resourceImages,
                                                                uint64_t cacheSize, bool readAhead, uint32_t options,
                                                                uint32_t startOffset, int64_t regionSize)
{
    // Ownership is taken before any check, so the destructor also frees the images of a file that
    // is refused below. Call this once per instance, since the metadata steps append to the lists.
    m_ResourceImages = resourceImages;
    m_Cacher = FENRA_NEW(FileCacherRead, m_Label)(m_Label, path, cacheSize, readAhead);
    uint64_t fileLength = m_Cacher->GetFileLength();
    // The limit applies to the whole file on disk, even if the caller asked for a smaller region
    // of it.
    if (fileLength > kMaxSerializedFileSize)
    {
        ErrorString(FormatString(
            "Serialized file size of %s (%llu bytes) exceeds maximum. File name: %s.  Serialized files over %s (%llu "
            "bytes) cannot be loaded by the player.  Some likely ways to reduce this are utilizing asset bundles, "
            "re-balancing asset locations, or limiting their serialized size e.g. limiting the maximum texture sizes.",
            FormatBytes(static_cast<int64_t>(fileLength)).c_str(), static_cast<unsigned long long>(fileLength),
            path.c_str(), FormatBytes(static_cast<int64_t>(kMaxSerializedFileSize)).c_str(),
            static_cast<unsigned long long>(kMaxSerializedFileSize)));
        return kReadTooLarge;
    }
    // A region never reaches past the file's end.
    m_RegionSize = regionSize < 0 ? fileLength : std::min<uint64_t>(static_cast<uint64_t>(regionSize), fileLength);
    m_StartOffset = startOffset;
    m_Options = options | kTransferReadFromSerializedFile;

    // Tested apart from the header size so that an empty file gets its own reason.
    if (m_RegionSize == 0)
        return RefuseInvalid("the file is empty");
    // m_RegionSize counts from the file's start, not from m_StartOffset: with an offset of 100 the
    // region must reach 100 + kHeaderSize. The sum is taken in 64 bits so that a large offset
    // cannot wrap. Passing this test also keeps the subtraction of the offset further down from
    // going below zero.
    if (m_RegionSize < uint64_t(m_StartOffset) + kHeaderSize)
        return RefuseInvalid(FormatString("the file is %llu bytes, shorter than a serialized file's %u-byte header",
                                          static_cast<unsigned long long>(m_RegionSize), kHeaderSize));
    SerializedFileHeader header;
    HeaderResult headerResult = ReadHeader(header);
    // A newer format has its own result and sets no invalid reason, so GetInvalidReason stays
    // empty.
    if (headerResult == kHeaderNewerFormat)
        return kReadNewerFormat;
    if (headerResult != kHeaderAccepted)
    {
        // The stored length is the header's second word, whatever else it holds.
        uint8_t lengthBytes[8] = {};
        const bool read = m_Cacher->DirectRead(lengthBytes, m_StartOffset, sizeof(lengthBytes));
        // The word is big-endian, so it is put together byte by byte, whatever the host's order.
        // Bytes 00 00 10 00 give 4096; if only 1000 bytes follow the start offset, the file is
        // reported as truncated.
        const uint64_t storedLength = uint64_t(lengthBytes[4]) << 24 | uint64_t(lengthBytes[5]) << 16 |
                                      uint64_t(lengthBytes[6]) << 8 | uint64_t(lengthBytes[7]);
        const uint64_t length = m_RegionSize - m_StartOffset;
        if (read && storedLength > length)
            return RefuseInvalid(FormatString("the file is truncated: %llu bytes of the %llu its header gives",
                                              static_cast<unsigned long long>(length),
                                              static_cast<unsigned long long>(storedLength)));
        return RefuseInvalid("its header is not a serialized file's");
    }
    // Set only after ReadHeader, which fetches the byte order separately for older formats, and
    // before the metadata is parsed, because ExtractScriptReference already depends on it.
    m_SwapBytes = header.endianness == 1;

    uint64_t metadataOffset;
    uint64_t metadataSize;
    if (!GetSerializedFileMetadataPlacement(header, metadataOffset, metadataSize))
        return RefuseInvalid("its header places the metadata past the file's end");
    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    metadata.resize_uninitialized(static_cast<size_t>(metadataSize));
    // The metadata offset counts from the serialized file's own start, so the start offset is
    // added. An empty block skips the read and leaves the parser to judge it.
    if (metadataSize != 0 && !m_Cacher->DirectRead(metadata.data(), startOffset + metadataOffset, metadataSize))
        return RefuseInvalid("its metadata cannot be read");
    const uint8_t* metadataEnd = metadata.data() + metadata.size();
    bool metadataRead = m_SwapBytes ? ReadMetadataSwapped(header, metadata.data(), metadataEnd)
                                    : ReadMetadata(header, metadata.data(), metadataEnd);
    if (!metadataRead)
        return RefuseInvalid("its metadata (types, objects and references) is damaged");
    // Runs last because it needs the complete script and external lists. It changes type indices
    // but no identifiers, so the sorted order of the objects holds.
    RemapObsoleteClassIDs();
    return kReadOK;
}

SerializedFile::InitializeResult SerializedFile::RefuseInvalid(const core::string& reason)
{
    m_InvalidReason = reason;
    return kReadInvalid;
}

// The header at the start offset, with the byte order that older formats
// keep after their metadata.
HeaderResult SerializedFile::ReadHeader(SerializedFileHeader& header)
{
    uint8_t headerBytes[kHeaderSize];
    if (m_RegionSize < uint64_t(m_StartOffset) + kHeaderSize ||
        !m_Cacher->DirectRead(headerBytes, m_StartOffset, kHeaderSize))
        return kHeaderInvalid;
    HeaderResult result = CheckSerializedFileHeader(headerBytes, m_RegionSize, m_StartOffset, header);
    // In formats with the metadata first, the header as checked already holds the byte order, so
    // nothing more is read.
    if (result != kHeaderAccepted || HasMetadataFirst(header.version))
        return result;
    // The position of this byte depends on other header fields, so it can be read only once the
    // header is accepted. Only 0 and 1 are valid.
    if (!m_Cacher->DirectRead(&header.endianness, uint64_t(m_StartOffset) + GetEndiannessPosition(header), 1) ||
        header.endianness > 1)
        return kHeaderInvalid;
    return kHeaderAccepted;
}

bool SerializedFile::ReadMetadata(const SerializedFileHeader& header, const uint8_t* begin, const uint8_t* end)
{
    // The byte order is set on a copy of the header, so the parser agrees with m_SwapBytes and the
    // caller's header stays unchanged.
    SerializedFileHeader littleEndian = header;
    littleEndian.endianness = 0;
    return ReadMetadataInByteOrder(littleEndian, begin, end);
}

// A big-endian file: the same steps with every multi-byte value byte-swapped.
bool SerializedFile::ReadMetadataSwapped(const SerializedFileHeader& header, const uint8_t* begin, const uint8_t* end)
{
    SerializedFileHeader bigEndian = header;
    bigEndian.endianness = 1;
    return ReadMetadataInByteOrder(bigEndian, begin, end);
}

// Parses into a temporary structure first, so a parse failure leaves the member lists untouched.
// Types, scripts and externals are copied before the objects are assigned, because that step looks
// types up and may append types and scripts.
bool SerializedFile::ReadMetadataInByteOrder(const SerializedFileHeader& header, const uint8_t* begin,
                                             const uint8_t* end)
{
    SerializedFileMetadata metadata;
    if (!ParseSerializedFileMetadata(begin, end, header, metadata))
        return false;
    m_TargetPlatform = static_cast<int32_t>(metadata.targetPlatform);
    m_HasTypeTrees = metadata.hasTypeTrees;

    m_Types.reserve(metadata.types.size());
    for (const SerializedTypeRecord& stored : metadata.types)
        ReadType(stored, m_Types.emplace_back());
    // The stored references go in first and in order, since stored script indices point at these
    // positions. References extracted later land behind them.
    for (const ScriptReference& script : metadata.scriptReferences)
        m_ScriptReferences.push_back(script);
    for (const ExternalReference& external : metadata.externals)
        m_Externals.push_back(external);

    if (!AssignObjectTypes(header, metadata))
        return false;

    // Lookups bisect the records by local identifier.
    std::stable_sort(m_Objects.begin(), m_Objects.end(),
                     [](const ObjectRecord& a, const ObjectRecord& b) { return a.localIdentifier < b.localIdentifier; });

    // Without stored trees, objects can only be read in the class's current stream layout, so the
    // file has to come from a matching engine version. Files with trees can be converted, and
    // built-in resource files and files without objects are exempt.
    if (!m_Objects.empty() && !m_HasTypeTrees && (m_Options & kTransferBuiltinResourceFile) == 0 &&
        !PassesEngineVersionCheck(metadata.engineVersion))
    {
        ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: " FENRA_VERSION
                                 ". Actual version: %s.",
                                 m_Cacher->GetPathName().c_str(), metadata.engineVersion.c_str()));
        return false;
    }
    return true;
}

void SerializedFile::ReadType(const SerializedTypeRecord& stored, Type& type)
{
    type.classRecord = ClassRecordOfStoredID(stored.classID);
    std::memcpy(type.scriptID, stored.scriptID, sizeof(type.scriptID));
    std::memcpy(type.typeHash, stored.typeHash, sizeof(type.typeHash));
    type.isStripped = stored.isStripped != 0;
    type.scriptTypeIndex = stored.scriptTypeIndex;
    if (stored.hasTypeTree)
    {
        // A deep copy is needed because the parsed metadata is gone once ReadMetadataInByteOrder
        // returns.
        type.typeTree = FENRA_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
        type.typeTree->CopyFrom(stored.typeTree);
    }
}

// Gives each object the index of a type record that fits its class, stripped flag and script.
// Above format 16 the stored index is taken as it is. Up to 16 the flag and script index come from
// the object, below 16 the class does too, and up to 10 the script reference of a script behaviour
// is read from the object's own data. False refuses the whole file.
bool SerializedFile::AssignObjectTypes(const SerializedFileHeader& header, SerializedFileMetadata& metadata)
{
    const uint32_t version = header.version;
    const size_t storedTypeCount = m_Types.size();
    // Before format 16 objects name their type by class id.
    auto typeIndexOfKey = [&metadata](uint32_t key) -> uint32_t {
        // The first type with the class id wins if several have it.
        for (uint32_t i = 0; i < metadata.types.size(); ++i)
        {
            if (metadata.types[i].classID == static_cast<int32_t>(key))
                return i;
        }
        // Index 0 is only a starting point when nothing matches: the class comparison below moves
        // the object to a record of its own class. In a file without types, 0 fails the range
        // check that follows.
        return 0;
    };
    // Marks the stored types that already took their stripped flag and script index from an
    // object. Types added during the loop are not tracked, because FindOrAddType creates them with
    // both values set.
    dynamic_array<bool> claimed(kMemTempAlloc);
    claimed.resize_fill(storedTypeCount, false);

    m_Objects.reserve(metadata.objects.size());
    for (const SerializedObjectRecord& stored : metadata.objects)
    {
        ObjectRecord record;
        record.localIdentifier = stored.localIdentifier;
        // Stored positions count from the data block: a data offset of 4096 and a stored start of
        // 64 give 4160. m_StartOffset is not included and is added at each read.
        record.byteStart = stored.byteStart + header.dataOffset;
        record.byteSize = stored.byteSize;
        record.typeIndex = version < 16 ? typeIndexOfKey(stored.typeID) : stored.typeID;
        // Later code indexes m_Types with this value unchecked, so a bad index has to stop here.
        if (record.typeIndex >= m_Types.size())
            return false;
        bool objectStripped = stored.isStripped != 0;
        int16_t objectScriptIndex = stored.scriptTypeIndex;

        if (version < 16)
        {
            const ClassTypeRecord* objectClass = stored.classID >= 0 ? ClassRecordOfStoredID(stored.classID) : nullptr;
            Type& type = m_Types[record.typeIndex];
            // A type without a class takes the class of the first object that names it; later
            // objects of the same class then match.
            if (ClassIDOf(type.classRecord) == -1)
            {
                type.classRecord = objectClass;
                type.mayCompare = false;
            }
            else if (ClassIDOf(type.classRecord) != stored.classID)
            {
                // The type is of another class, so the object moves to a record of its own class.
                // The old index is passed as the source, so a newly added record still gets the
                // tree that describes the stored bytes.
                record.typeIndex = FindOrAddType(objectClass, objectStripped, objectScriptIndex, record.typeIndex);
                m_Types[record.typeIndex].mayCompare = false;
            }
        }

        if (version <= 16)
        {
            // These formats need the script reference from the object's data, and finding it takes
            // the stored tree. A script behaviour whose type has no tree therefore fails the load.
            if (version <= 10 && ClassIDOf(m_Types[record.typeIndex].classRecord) == kScriptBehaviourClassID)
            {
                ScriptReference script;
                if (!ExtractScriptReference(m_Types[record.typeIndex], uint64_t(m_StartOffset) + record.byteStart,
                                            record.byteSize, script))
                {
                    ErrorString("Script extraction failure");
                    return false;
                }
                objectScriptIndex = static_cast<int16_t>(FindOrAddScriptReference(script));
            }
            // Looked up again by index, because FindOrAddType may have grown m_Types and moved its
            // elements.
            Type& type = m_Types[record.typeIndex];
            // The first object decides for the stored type. If the first object of type 3 has
            // script 0, type 3 becomes script 0; a second with script 1 is moved to another
            // record, which a third with script 1 then shares.
            if (record.typeIndex < storedTypeCount && !claimed[record.typeIndex])
            {
                claimed[record.typeIndex] = true;
                type.isStripped = objectStripped;
                type.scriptTypeIndex = objectScriptIndex;
            }
            // Objects of one type may differ in script, which gets them another record, but not in
            // the stripped flag, which refuses the file.
            if (objectStripped != type.isStripped)
            {
                ErrorString(FormatString("Invalid serialized file. File: \"%s\"", m_Cacher->GetPathName().c_str()));
                return false;
            }
            if (objectScriptIndex != type.scriptTypeIndex)
                record.typeIndex = FindOrAddType(type.classRecord, objectStripped, objectScriptIndex, record.typeIndex);
        }
        m_Objects.push_back(record);
    }
    return true;
}

bool SerializedFile::ExtractScriptReference(const Type& type, uint64_t objectPosition, uint64_t objectSize,
                                            ScriptReference& reference)
{
    uint64_t offset = 0;
    if (type.typeTree == nullptr || !FindScriptFieldOffset(*type.typeTree, offset))
        return false;
    int32_t words[2];
    // Both words have to lie inside the object, or the read would pick up bytes of whatever
    // follows it.
    if (offset + sizeof(words) > objectSize || !m_Cacher->DirectRead(words, objectPosition + offset, sizeof(words)))
        return false;
    // DirectRead delivers the bytes as stored, so the swap is done here by hand.
    if (m_SwapBytes)
    {
        SwapEndianBytes(words[0]);
        SwapEndianBytes(words[1]);
    }
    reference.fileIndex = words[0];
    reference.localIdentifier = words[1];
    return true;
}

bool SerializedFile::PassesEngineVersionCheck(const core::string& engineVersion) const
{
    const char* text = engineVersion.c_str();
    // With a line break, only the text after the first one counts and has to be exactly "2"; the
    // version before it is ignored. Without one, the whole string has to equal this build's
    // version.
    if (const char* lineBreak = std::strchr(text, '\n'))
        return std::strcmp(lineBreak + 1, "2") == 0;
    return std::strcmp(text, FENRA_VERSION) == 0;
}

int32_t SerializedFile::FindOrAddScriptReference(const ScriptReference& reference)
{
    // An equal reference answers the existing index, so objects with the same script get the same
    // index and can share a type record.
    for (size_t i = 0; i < m_ScriptReferences.size(); ++i)
    {
        if (m_ScriptReferences[i].fileIndex == reference.fileIndex &&
            m_ScriptReferences[i].localIdentifier == reference.localIdentifier)
            return static_cast<int32_t>(i);
    }
    m_ScriptReferences.push_back(reference);
    return static_cast<int32_t>(m_ScriptReferences.size() - 1);
}

uint32_t SerializedFile::FindOrAddType(const ClassTypeRecord* classRecord, bool isStripped, int16_t scriptTypeIndex,
                                       int64_t sourceIndex)
{
    // Every object of one class, stripped flag and script shares one record.
    const int32_t classID = ClassIDOf(classRecord);
    // The script ID and type hash take no part in the match, so the first record with the same
    // class, flag and script is used even if its tree came from another source.
    for (uint32_t i = 0; i < m_Types.size(); ++i)
    {
        const Type& type = m_Types[i];
        if (ClassIDOf(type.classRecord) == classID && type.isStripped == isStripped &&
            type.scriptTypeIndex == scriptTypeIndex)
            return i;
    }

    Type added;
    added.classRecord = classRecord;
    added.isStripped = isStripped;
    added.scriptTypeIndex = scriptTypeIndex;
    // A negative source index means there is nothing to copy from. With a source whose hash is all
    // zero the new record gets no tree either, and its objects are then read in stream layout.
    if (sourceIndex >= 0)
    {
        const Type& source = m_Types[static_cast<size_t>(sourceIndex)];
        if (!IsZeroHash(source.typeHash))
        {
            if (source.typeTree != nullptr)
            {
                added.typeTree = FENRA_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
                added.typeTree->CopyFrom(*source.typeTree);
            }
            std::memcpy(added.typeHash, source.typeHash, sizeof(added.typeHash));
        }
    }
    // Type has no destructor, so the stored copy simply takes over the tree pointer. The source
    // reference above must not be used after this, as growing the array may move its elements.
    m_Types.push_back(added);
    return static_cast<uint32_t>(m_Types.size() - 1);
}

// Moves objects of replaced classes to a record of the new class, leaving the old type record in
// place so that other indices stay valid.
void SerializedFile::RemapObsoleteClassIDs()
{
    for (ObjectRecord& object : m_Objects)
    {
        const Type& type = m_Types[object.typeIndex];
        if (type.classRecord == nullptr)
            continue;
        const int32_t classID = type.classRecord->persistentTypeID;
        int32_t replacement = ReplacementClassID(classID);
        if (classID == kScriptBehaviourClassID && type.scriptTypeIndex >= 0 &&
            static_cast<size_t>(type.scriptTypeIndex) < m_ScriptReferences.size())
        {
            const ScriptReference& script = m_ScriptReferences[static_cast<size_t>(type.scriptTypeIndex)];
            // File indices of scripts are 1-based here: 1 means m_Externals[0], and 0 names no
            // external file.
            if (script.fileIndex >= 1 && static_cast<size_t>(script.fileIndex) <= m_Externals.size() &&
                script.localIdentifier == kLegacyScriptLocalIdentifier)
            {
                const ExternalReference& external = m_Externals[static_cast<size_t>(script.fileIndex - 1)];
                // Either the path or the GUID is enough.
                if (external.path == kDefaultResourcesPath ||
                    std::memcmp(external.guid, kDefaultResourcesGUID, sizeof(kDefaultResourcesGUID)) == 0)
                    replacement = 218;
            }
        }
        if (replacement == classID)
            continue;
        // The new record has no script, hence -1. Objects with the same replacement and stripped
        // flag share one record, and an existing record of the new class is reused if it matches.
        object.typeIndex = FindOrAddType(ClassRecordOfStoredID(replacement), type.isStripped, -1, object.typeIndex);
    }
}

const SerializedFile::ObjectRecord* SerializedFile::FindObject(int64_t localIdentifier) const
{
    // Needs m_Objects sorted by local identifier. With 2, 5 and 9 stored, a search for 6 stops at
    // 9 and the equality test turns that into null. Of duplicates the one stored first is found,
    // because the sort was stable.
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localIdentifier,
                                  [](const ObjectRecord& record, int64_t id) { return record.localIdentifier < id; });
    return found != m_Objects.end() && found->localIdentifier == localIdentifier ? &*found : nullptr;
}

const ClassTypeRecord* SerializedFile::GetClassRecord(int64_t localIdentifier) const
{
    const ObjectRecord* object = FindObject(localIdentifier);
    // Null has two meanings: the object is absent, or its type has no class. IsAvailable tells
    // them apart.
    return object != nullptr ? m_Types[object->typeIndex].classRecord : nullptr;
}

bool SerializedFile::GetObjectInfo(int64_t localIdentifier, const ClassTypeRecord*& classRecord,
                                   ScriptReference& script, MemLabelId& label) const
{
    const ObjectRecord* object = FindObject(localIdentifier);
    // The output arguments are left untouched for an absent object.
    if (object == nullptr)
        return false;
    const Type& type = m_Types[object->typeIndex];
    classRecord = type.classRecord;
    script = ScriptReference{-1, 0};
    if (type.scriptTypeIndex >= 0 && static_cast<size_t>(type.scriptTypeIndex) < m_ScriptReferences.size())
        script = m_ScriptReferences[static_cast<size_t>(type.scriptTypeIndex)];
    label = m_Label;
    return true;
}

void SerializedFile::GetAllLocalIdentifiers(dynamic_array<int64_t>& out) const
{
    // The identifiers come out in ascending order, as m_Objects is sorted by them.
    for (const ObjectRecord& object : m_Objects)
    {
        const ClassTypeRecord* record = m_Types[object.typeIndex].classRecord;
        if (record != nullptr && record->factory != nullptr)
            out.push_back(object.localIdentifier);
    }
}

int64_t SerializedFile::GetHighestLocalIdentifier() const
{
    // The last record has the highest identifier thanks to the sort. An empty file answers 0.
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifier;
}

void SerializedFile::AddExternalReference(const ExternalReference& reference)
{
    m_Externals.push_back(reference);
}

void SerializedFile::DetermineTreeState(Type& type, Object& object)
{
    // The comparison runs at most once per type; the first object read settles it for the others.
    // A type with mayCompare false stays at kTreeNotCompared, which ReadObject treats like a
    // difference.
    if (!m_HasTypeTrees || !type.mayCompare || type.treeState != kTreeNotCompared)
        return;
    TypeTree current(kMemTempAlloc);
    BuildClassTypeTree(object, current, m_Options | kTransferBuildTypeTreeForComparison);
    // A type without a tree counts as different, yet ReadObject still reads it in stream layout
    // because it tests for the missing tree first.
    bool equal = type.typeTree != nullptr && TypeTreeNodesEqual(type.typeTree->Root(), current.Root());
    type.treeState = equal ? kTreeEqualsClass : kTreeDiffersFromClass;
}

void SerializedFile::ReadObject(int64_t localIdentifier, int mode, bool isPersistent, const TypeTree** storedTree,
                                bool* converted, Object& object)
{
    if (converted != nullptr)
        *converted = false;
    const ObjectRecord* record = FindObject(localIdentifier);
    if (record == nullptr)
        return;
    Type& type = m_Types[record->typeIndex];
    // Has to come before the choice of read below, which relies on treeState.
    DetermineTreeState(type, object);

    uint32_t flags = m_Options | kTransferFileReferences;
    if (m_SwapBytes)
        flags |= kTransferSwapBytes;
    if (mode == 1)
        flags |= kTransferPersistentManagerLoad;
    object.SetIsPersistent(isPersistent);

    // The sum is 64-bit, since both parts are 32-bit and could wrap together.
    const uint64_t position = uint64_t(m_StartOffset) + record->byteStart;
    const MemLabelId objectLabel = object.GetMemoryLabel();
    // The converting read needs a stored tree that is not known to equal the class's own. With no
    // tree, or with an equal one, the bytes are taken to be in the current layout.
    if (type.typeTree != nullptr && type.treeState != kTreeEqualsClass)
    {
        ConvertingReadTransfer transfer(flags, objectLabel);
        transfer.InitRead(type.typeTree->Root(), position, record->byteSize).InitRead(*m_Cacher, position, record->byteSize);
        // Defaults go in first, so a field that the stored tree does not supply keeps its default
        // instead of an earlier value.
        object.ResetToDefaults();
        transfer.BeginTransfer("Base", object.GetClassTypeRecord()->className, nullptr, true);
        object.TransferConvertingRead(transfer);
        transfer.EndTransfer();
        BlockCachedReader& reader = transfer.GetCachedReader();
        uint64_t end = reader.End();
        if (reader.HasFailed())
            m_HasReadErrors.store(true, std::memory_order_relaxed);
        // Only reading past the object's end is an error here, since stored fields the class no
        // longer has may be left over. With 100 stored bytes, stopping at 96 passes and 104 is
        // reported.
        if (end > position + record->byteSize)
            ReportSerializationMismatch(object, record->byteSize, end - position);
        if (converted != nullptr)
            *converted = true;
    }
    else
    {
        // A byte-swapped file is read the same way: the stream read swaps every value.
        StreamReadTransfer transfer(flags, objectLabel);
        BlockCachedReader& reader = transfer.GetCachedReader();
        reader.InitRead(*m_Cacher, position, record->byteSize);
        reader.SetResourceImages(m_ResourceImages);
        object.TransferStreamRead(transfer);
        uint64_t end = reader.End();
        if (reader.HasFailed())
            m_HasReadErrors.store(true, std::memory_order_relaxed);
        // The stream layout has to use up the stored bytes exactly: for 100 bytes, both 96 and 104
        // are reported.
        if (end - position != record->byteSize)
            ReportSerializationMismatch(object, record->byteSize, end - position);
    }
    // The tree stays owned by this file, so the pointer must not outlive it. For an absent
    // identifier the method has already returned and the caller's pointer is unchanged.
    if (storedTree != nullptr)
        *storedTree = type.typeTree;
    // Set after the transfer so that it overrides any hide flags the read stored in the object.
    if (m_Options & kTransferBuiltinResourceFile)
        object.SetHideFlags(kBuiltinResourceHideFlags);
}

void SerializedFile::ReportSerializationMismatch(const Object& object, uint64_t expectedSize, uint64_t readSize)
{
    // Reporting does not undo the read: the object keeps what was transferred, and callers learn
    // of the damage through HasReadErrors, which stays true for the file's lifetime.
    m_HasReadErrors.store(true, std::memory_order_relaxed);
    const ClassTypeRecord* record = object.GetClassTypeRecord();
    // Counts past 2 GB stay whole: never printed as negative numbers.
    const unsigned long long expected = expectedSize;
    const unsigned long long read = readSize;
    if (record != nullptr && record->persistentTypeID == kScriptBehaviourClassID)
    {
        ErrorString(FormatString("A script behaviour (%s) has a different serialization layout when loading. (Read %llu "
                                 "bytes but expected %llu bytes)\nDid you #ifdef FENRA_EDITOR a section of your "
                                 "serialized properties in any of your scripts?",
                                 "script unknown or not yet loaded", read, expected));
    }
    else if (record == nullptr)
    {
        ErrorString(FormatString(
            "Mismatched serialization in an unknown class. (Read %llu bytes but expected %llu bytes)", read, expected));
    }
    else if (record->factory != nullptr)
    {
        ErrorString(FormatString("Mismatched serialization in the builtin class '%s'. (Read %llu bytes but expected %llu "
                                 "bytes)",
                                 record->className, read, expected));
    }
    else
    {
        ErrorString(FormatString("Mismatched serialization in the unknown class with type id '%d'. (Read %llu bytes but "
                                 "expected %llu bytes)",
                                 record->persistentTypeID, read, expected));
    }
}
