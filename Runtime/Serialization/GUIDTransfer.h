#pragma once

// A GUID travels as its four 32-bit words, "data[0]" to "data[3]", each
// byte-swapped on its own when the data has the other byte order.

#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferTypeName.h"
#include "Runtime/Utilities/GUID.h"

inline constexpr const char* kGUIDWordNames[4] = {"data[0]", "data[1]", "data[2]", "data[3]"};

template<>
struct SerializeTraits<GUID>
{
    static constexpr uint64_t kMinimumStoredSize = 16;

    template<typename TransferFunction>
    static void Transfer(GUID& data, TransferFunction& transfer)
    {
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(data.data[i], kGUIDWordNames[i]);
    }
};

template<>
struct TransferTypeName<GUID>
{
    static const char* Get() { return "GUID"; }
};
