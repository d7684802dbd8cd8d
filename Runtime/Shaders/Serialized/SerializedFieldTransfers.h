#pragma once

// Field forms shared by the serialized shader records: lists followed by an
// alignment point, records found by name whatever their stored type name,
// enumerations stored as signed bytes and held as int32, and ordered maps
// read keeping the first of two equal keys.

#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/SerializedMap.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

template<typename TransferFunction>
inline constexpr bool kIsConvertingRead = std::is_same_v<TransferFunction, ConvertingReadTransfer>;

// A record field: the converting read enters the stored node of that name
// whatever its type name.
template<typename T, typename TransferFunction>
void TransferRecordField(T& record, const char* name, TransferFunction& transfer, uint32_t metaFlags = kNoTransferMetaFlags)
{
    if constexpr (kIsConvertingRead<TransferFunction>)
    {
        if (transfer.BeginTransfer(name, TransferTypeName<T>::Get(), nullptr, true) == ConvertingReadTransfer::kNotFound)
            return;
        SerializeTraits<T>::Transfer(record, transfer);
        transfer.EndTransfer();
    }
    else
    {
        transfer.Transfer(record, name, metaFlags);
    }
}

// A "vector" field: count, elements, then an alignment point, which the type
// tree marks on the "Array" node.
template<typename T, size_t Align, typename TransferFunction>
void TransferVectorField(dynamic_array<T, Align>& data, const char* name, TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        transfer.BeginTransfer(name, "vector", &data, kNoTransferMetaFlags);
        transfer.TransferSTLStyleArray(data, kAlignBytesFlag);
        transfer.EndTransfer();
    }
    else if constexpr (kIsConvertingRead<TransferFunction>)
    {
        TransferRecordField(data, name, transfer);
    }
    else
    {
        transfer.Transfer(data, name, kAlignBytesFlag);
    }
}

// An enumeration: a signed byte in files, sign-extended into its int32.
template<typename TransferFunction>
void TransferEnum8(int32_t& value, const char* name, TransferFunction& transfer, uint32_t metaFlags = kNoTransferMetaFlags)
{
    int8_t stored = static_cast<int8_t>(value);
    transfer.Transfer(stored, name, metaFlags);
    if constexpr (kIsConvertingRead<TransferFunction>)
    {
        if (!transfer.DidReadLastField())
            return;
    }
    if constexpr (TransferFunction::IsReading())
        value = stored;
}

// Reads a "map" field into an ordered map: emptied, then filled in file
// order, a key met again keeping its first value. In the converting read an
// absent field leaves the map as it was; answers whether the field was read.
template<typename TKey, typename TValue, typename TMap, typename TransferFunction>
bool ReadOrderedMapField(TMap& map, const char* name, TransferFunction& transfer)
{
    SerializedMap<TKey, TValue> stored;
    transfer.Transfer(stored, name);
    if constexpr (kIsConvertingRead<TransferFunction>)
    {
        if (!transfer.DidReadLastField())
            return false;
    }
    map.clear();
    for (auto& pair : stored.entries)
        map.emplace(std::move(pair.first), std::move(pair.second));
    return true;
}

// Writes (or describes) an ordered map in its ascending key order.
template<typename TKey, typename TValue, typename TMap, typename TransferFunction>
void WriteOrderedMapField(const TMap& map, const char* name, TransferFunction& transfer)
{
    SerializedMap<TKey, TValue> stored;
    stored.entries.reserve(map.size());
    for (const auto& [key, value] : map)
        stored.entries.push_back({key, value});
    transfer.Transfer(stored, name);
}
