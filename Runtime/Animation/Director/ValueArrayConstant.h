#pragma once

// The description of a value array: one entry per named value, its name ID,
// type code and index into the typed array of its type.

#include <cstdint>

#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/OffsetPtr.h"

namespace kinetra
{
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

// Value type codes.
inline constexpr uint32_t kValueTypeFloat = 1;
inline constexpr uint32_t kValueTypeInt = 3;
inline constexpr uint32_t kValueTypeBool = 4;
inline constexpr uint32_t kValueTypePosition = 6;
inline constexpr uint32_t kValueTypeQuaternion = 7;
inline constexpr uint32_t kValueTypeScale = 8;
inline constexpr uint32_t kValueTypeTrigger = 9;

// A constant of count unset entries (the array left null for 0); destroy ignores null.
ValueArrayConstant* CreateValueArrayConstant(uint32_t count, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// The index in the constant's entries of the value with the ID, or -1.
int32_t FindValueIndex(const ValueArrayConstant& constant, uint32_t id);
}
