#pragma once

// Sets of named values: a ValueArrayConstant describes each value (its name
// ID, type code and index into the typed array of its type), a ValueArray
// holds the values in six typed arrays. Bools and triggers share the bool
// array; any type code without a typed array owns no storage.

#include <cstdint>

#include "Runtime/Animation/Director/KinetraMath.h"
#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/OffsetPtr.h"

namespace kinetra
{
// Value type codes.
inline constexpr uint32_t kValueTypeFloat = 1;
inline constexpr uint32_t kValueTypeInt = 3;
inline constexpr uint32_t kValueTypeBool = 4;
inline constexpr uint32_t kValueTypePosition = 6;
inline constexpr uint32_t kValueTypeQuaternion = 7;
inline constexpr uint32_t kValueTypeScale = 8;
inline constexpr uint32_t kValueTypeTrigger = 9;
// The type code of a new entry: no storage.
inline constexpr uint32_t kValueTypeUnset = 10;

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Type = kValueTypeUnset;
    uint32_t m_Index = 0;

    static constexpr uint64_t kMinimumStoredSize = 12;
    static const char* GetTypeString() { return "ValueConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};
static_assert(sizeof(ValueConstant) == 12);

struct ValueArrayConstant
{
    uint32_t m_ValueCount = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ValueCount, m_ValueArray, "m_ValueArray", transfer);
    }
};

// The values themselves. In memory (and in evaluation blobs) every position,
// quaternion and scale takes a 16-byte slot; positions and scales are stored
// as x, y, z.
struct ValueArray
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<math::float3> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<math::float3> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(ValueArray) == 96);
}

#include "Runtime/Animation/Director/EvaluationBlob.h"

namespace kinetra
{
template<typename TransferFunction>
void ValueArray::Transfer(TransferFunction& transfer)
{
    if constexpr (kIsBlobTransfer<TransferFunction>)
    {
        BlobCountedArray(m_PositionCount, m_PositionValues, transfer);
        BlobCountedArray(m_QuaternionCount, m_QuaternionValues, transfer);
        BlobCountedArray(m_ScaleCount, m_ScaleValues, transfer);
        BlobCountedArray(m_FloatCount, m_FloatValues, transfer);
        BlobCountedArray(m_IntCount, m_IntValues, transfer);
        BlobCountedArray(m_BoolCount, m_BoolValues, transfer);
    }
    else
    {
        TransferBlobArray(m_PositionCount, m_PositionValues, "m_PositionValues", transfer);
        TransferBlobArray(m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues", transfer);
        TransferBlobArray(m_ScaleCount, m_ScaleValues, "m_ScaleValues", transfer);
        TransferBlobArray(m_FloatCount, m_FloatValues, "m_FloatValues", transfer);
        TransferBlobArray(m_IntCount, m_IntValues, "m_IntValues", transfer);
        TransferBlobArray(m_BoolCount, m_BoolValues, "m_BoolValues", transfer, kAlignBytesFlag);
    }
}
}
