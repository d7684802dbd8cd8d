#pragma once

// A Hash128 travels as its 16 bytes, byte 0 first, each a "UInt8" field named
// "bytes[0]" to "bytes[15]"; no byte order applies.

#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferTypeName.h"
#include "Runtime/Utilities/Hash128.h"

inline constexpr const char* kHash128ByteNames[16] = {
    "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
    "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]",
};

template<>
struct SerializeTraits<Hash128>
{
    static constexpr uint64_t kMinimumStoredSize = 16;

    template<typename TransferFunction>
    static void Transfer(Hash128& data, TransferFunction& transfer)
    {
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(data.bytes[i], kHash128ByteNames[i]);
    }
};

template<>
struct TransferTypeName<Hash128>
{
    static const char* Get() { return "Hash128"; }
};
