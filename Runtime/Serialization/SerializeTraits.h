#pragma once

// How a value of each type is visited by a transfer. A class gives one member
// template that visits its fields in order,
//
//     template<typename TransferFunction> void Transfer(TransferFunction& transfer)
//     {
//         transfer.Transfer(m_Speed, "m_Speed");
//         transfer.Transfer(m_Name, "m_Name");
//     }
//
// which every transfer kind instantiates. Basic values, strings and arrays
// are handled here; a value type whose kinds need different code
// specializes SerializeTraits with one Transfer overload per kind.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/TransferFlags.h"

template<typename T>
struct SerializeTraits
{
    // The fewest stream bytes one value takes: a count read from data is
    // refused when its elements cannot fit in the bytes that remain. A class
    // states its own with a static kMinimumStoredSize.
    static constexpr uint64_t kMinimumStoredSize = []
    {
        if constexpr (requires { T::kMinimumStoredSize; })
            return uint64_t(T::kMinimumStoredSize);
        else
            return uint64_t(1);
    }();

    template<typename TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// Numbers and bools travel as their bytes.
template<typename T>
    requires std::is_arithmetic_v<T>
struct SerializeTraits<T>
{
    static constexpr uint64_t kMinimumStoredSize = sizeof(T);

    template<typename TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

// Elements that a stream moves as one run of bytes.
template<typename T>
inline constexpr bool kIsRawStreamElement = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// A string is its length (uint32) and its characters, aligned to 4 afterwards.
template<>
struct SerializeTraits<core::string>
{
    using value_type = char;
    static constexpr uint64_t kMinimumStoredSize = 4;

    template<typename TransferFunction>
    static void Transfer(core::string& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kAlignBytesFlag);
    }
    static void ResizeForRead(core::string& data, size_t count) { data.resize(count); }
};

// An array is its element count (int32) and its elements.
template<typename T, size_t Align>
struct SerializeTraits<dynamic_array<T, Align>>
{
    using value_type = T;
    static constexpr uint64_t kMinimumStoredSize = 4;

    template<typename TransferFunction>
    static void Transfer(dynamic_array<T, Align>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
    // New elements are value-initialised (zero for plain types) unless the
    // read overwrites them all; new nested arrays take this array's label.
    static void ResizeForRead(dynamic_array<T, Align>& data, size_t count)
    {
        if constexpr (kIsRawStreamElement<T>)
            data.resize_uninitialized(count);
        else if constexpr (requires { typename T::value_type; T(data.get_memory_label()); })
            data.resize_fill(count, T(data.get_memory_label()));
        else
            data.resize_fill(count);
    }
};
