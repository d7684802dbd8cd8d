#pragma once

// Option flags that travel with a transfer, and meta flags attached to the
// fields it visits.

#include <cstdint>

enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    // Object references are written and read as {file id, path id} and
    // converted through the persistent manager; otherwise the instance id
    // travels as it is.
    kTransferFileReferences = 0x1,
    // The type-tree build leaves fields flagged kUnindexedFieldFlag without an index.
    kTransferSkipUnindexedFields = 0x20,
    // Managed objects' serialization callbacks are not called.
    kTransferSkipManagedCallbacks = 0x80,
    // The data comes from a serialized file.
    kTransferReadFromSerializedFile = 0x100,
    // Stored multi-byte values have the other byte order.
    kTransferSwapBytes = 0x200,
    // The type tree is built to be compared with a stored one.
    kTransferBuildTypeTreeForComparison = 0x2000,
    // The hierarchy links (component lists, children, fathers) are left out.
    kTransferObjectStateCopy = 0x4000,
    // References are resolved for the loading thread.
    kTransferPersistentManagerLoad = 0x800000,
    // A built-in resource file: no engine version check, loaded objects get hide flags 63.
    kTransferBuiltinResourceFile = 0x1000000,
};

enum TransferMetaFlags : uint32_t
{
    kNoTransferMetaFlags = 0,
    // The character array of a string; with kObjectReferenceFieldFlag, the two fields of an object reference.
    kStringCharacterArrayFlag = 0x1,
    // Shown to tools but not editable there (sizes derived from the data).
    kNotEditableMetaFlag = 0x10,
    // The reference collector follows the references in this field.
    kCollectReferencesFlag = 0x40,
    // An unsigned byte field holds a boolean.
    kBooleanValueMetaFlag = 0x100,
    // Left without an index under kTransferSkipUnindexedFields.
    kUnindexedFieldFlag = 0x1000,
    // The stream moves to the next multiple of 4 after the field's data.
    kAlignBytesFlag = 0x4000,
    // Some descendant has kAlignBytesFlag: the byte size alone does not give the stored length.
    kAnyChildUsesAlignBytesFlag = 0x8000,
    // The JSON transfers skip the field when asked to.
    kJsonSkippedFieldFlag = 0x80000,
    // The node of a small value record.
    kFlowMappedMetaFlag = 0x200000,
    // The "m_FileID" and "m_PathID" fields of an object reference.
    kObjectReferenceFieldFlag = 0x800000,
    // A 64-bit integer that JSON carries as 16 hexadecimal characters.
    kHexadecimalInt64Flag = 0x1000000,
    // An unsigned 16-bit field that holds a character.
    kCharacterValueMetaFlag = 0x2000000,
    // The command of a fixed-size buffer field.
    kFixedBufferFieldFlag = 0x8000000,
};

// The meta flags of the hierarchy links (component lists, component owners,
// transform children): the reference collector follows them.
inline constexpr uint32_t kHierarchyLinkMetaFlags = kCollectReferencesFlag | 0x1;
