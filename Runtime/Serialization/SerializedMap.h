#pragma once

// A "map" as serialized files store it: an "Array" of "pair" nodes with a
// "first" and a "second" field. Containers with their own in-memory form
// copy into one of these to be transferred and out of it after a read.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/SerializeTraits.h"

template<typename TFirst, typename TSecond>
struct SerializedPair
{
    static const char* GetTypeString() { return "pair"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }

    TFirst first{};
    TSecond second{};
};

// A stored pair takes at least the smallest forms of its two fields: a count
// read from data is refused beyond what the bytes left can hold.
template<typename TFirst, typename TSecond>
struct SerializeTraits<SerializedPair<TFirst, TSecond>>
{
    static constexpr uint64_t kMinimumStoredSize =
        SerializeTraits<TFirst>::kMinimumStoredSize + SerializeTraits<TSecond>::kMinimumStoredSize;
    template<typename TransferFunction>
    static void Transfer(SerializedPair<TFirst, TSecond>& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template<typename TFirst, typename TSecond>
struct SerializedMap
{
    static const char* GetTypeString() { return "map"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }

    dynamic_array<SerializedPair<TFirst, TSecond>> entries{kMemTempAlloc};
};
