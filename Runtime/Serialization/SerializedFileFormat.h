#pragma once

// The byte layout of serialized files: a 20-byte header, a metadata block
// describing every stored type and object, and the objects' data. Format
// versions 0 and 2 to 17 are read; the metadata may be in either byte order.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/TypeTree.h"

namespace SerializedFileFormat
{
inline constexpr uint32_t kHeaderSize = 20;
inline constexpr uint32_t kNewestVersion = 17;
inline constexpr uint32_t kTargetPlatform = 9;
// Class ids whose type records carry a script id.
inline constexpr int32_t kScriptTypeClassID = -1;
inline constexpr int32_t kScriptBehaviourClassID = 114;

// Results of reading a header.
enum HeaderResult
{
    kHeaderInvalid = -1,
    kHeaderAccepted = 0,
    kHeaderNewerFormat = 1,
};

inline bool HasBlobTypeTrees(uint32_t version) { return version == 10 || version >= 12; }
inline bool HasMetadataFirst(uint32_t version) { return version >= 9; }
} // namespace SerializedFileFormat

struct SerializedFileHeader
{
    uint32_t metadataSize = 0;
    uint32_t fileSize = 0;
    uint32_t version = 0;
    uint32_t dataOffset = 0;
    uint8_t endianness = 0;
};

struct SerializedTypeRecord
{
    explicit SerializedTypeRecord(MemLabelId label = kMemTypeTree) : typeTree(label) {}

    int32_t classID = 0;
    uint8_t isStripped = 0;
    int16_t scriptTypeIndex = -1;
    uint32_t scriptID[4] = {};
    uint32_t typeHash[4] = {};
    bool hasTypeTree = false;
    TypeTree typeTree;
};

struct SerializedObjectRecord
{
    int64_t localIdentifier = 0;
    uint32_t byteStart = 0;
    uint32_t byteSize = 0;
    // From format 16 an index into the type records; below it a class-id key.
    uint32_t typeID = 0;
    int16_t classID = 0;
    int16_t scriptTypeIndex = -1;
    uint8_t isStripped = 0;
};

struct ScriptReference
{
    int32_t fileIndex = 0;
    int64_t localIdentifier = 0;
};

struct ExternalReference
{
    uint32_t guid[4] = {};
    int32_t type = 0;
    core::string path;
};
// How the persistent manager is told of a file: an external reference's record.
using FileIdentifier = ExternalReference;

struct SerializedFileMetadata
{
    core::string engineVersion;
    uint32_t targetPlatform = 0;
    bool hasTypeTrees = true;
    dynamic_array<SerializedTypeRecord> types{kMemSerialization};
    dynamic_array<SerializedObjectRecord> objects{kMemSerialization};
    dynamic_array<ScriptReference> scriptReferences{kMemSerialization};
    dynamic_array<ExternalReference> externals{kMemSerialization};
};

// Checks the 20 header bytes of a file that starts startOffset bytes into a
// region of regionSize bytes. Below format 9 the endianness byte lies at
// GetEndiannessPosition: the caller reads and checks it (0 or 1).
// The byte offset of a script behaviour's "m_Script" reference in an object
// stored by the tree: the sizes of the root's children before it, each
// rounded up to 4 when aligned. False when the tree has no such child or a
// child before it has no fixed size.
bool FindScriptFieldOffset(const TypeTree& tree, uint64_t& offset);

SerializedFileFormat::HeaderResult CheckSerializedFileHeader(const uint8_t* headerBytes, uint64_t regionSize,
                                                             uint32_t startOffset, SerializedFileHeader& header);
// Below format 9: the position of the endianness byte from the file's start.
inline uint32_t GetEndiannessPosition(const SerializedFileHeader& header)
{
    return header.fileSize - header.metadataSize;
}

// Reads and checks the header of a file that starts startOffset bytes into a
// region of regionSize bytes. Only the header checks; the metadata is parsed
// by ParseSerializedFileMetadata.
SerializedFileFormat::HeaderResult ReadSerializedFileHeader(const uint8_t* region, uint64_t regionSize,
                                                            uint32_t startOffset, SerializedFileHeader& header);

// Where the metadata block of a file whose header was accepted lies: offset
// from the file's start and size. False when it does not fit in the file.
bool GetSerializedFileMetadataPlacement(const SerializedFileHeader& header, uint64_t& offset, uint64_t& size);

// The metadata block of a file whose header was accepted, as the header
// places it: [begin, end). Logs why a file is refused and returns false.
bool GetSerializedFileMetadataRange(const uint8_t* file, const SerializedFileHeader& header, const uint8_t*& begin,
                                    const uint8_t*& end);

// Parses the metadata block; the block must be consumed exactly and every
// object range must lie inside the file.
bool ParseSerializedFileMetadata(const uint8_t* begin, const uint8_t* end, const SerializedFileHeader& header,
                                 SerializedFileMetadata& metadata);

// Header and metadata of a whole file in memory: accepted (0), newer format (1) or invalid (-1).
SerializedFileFormat::HeaderResult ReadSerializedFileInfo(const uint8_t* region, uint64_t regionSize,
                                                          uint32_t startOffset, SerializedFileHeader& header,
                                                          SerializedFileMetadata& metadata);
