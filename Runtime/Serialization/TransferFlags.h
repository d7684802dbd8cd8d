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
    // Managed objects' serialization callbacks are not called.
    kTransferSkipManagedCallbacks = 0x80,
    // Stored multi-byte values have the other byte order.
    kTransferSwapBytes = 0x200,
    // The hierarchy links (component lists, children, fathers) are left out.
    kTransferObjectStateCopy = 0x4000,
    // References are resolved for the loading thread.
    kTransferPersistentManagerLoad = 0x800000,
};

enum TransferMetaFlags : uint32_t
{
    kNoTransferMetaFlags = 0,
    // The stream moves to the next multiple of 4 after the field's data.
    kAlignBytesFlag = 0x4000,
};
