#pragma once

// The description of a value array: one entry per named value, its name ID,
// type code and index into the typed array of its type.

#include <cstdint>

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
}
