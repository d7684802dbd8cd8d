#pragma once

// Reading one controller parameter by its name ID: the parameter constant
// gives its type and index, the value array its current value.

#include <cstdint>

#include "Runtime/Animation/Director/ValueArrayConstant.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"

namespace kinetra
{
// The parameter's entry when it exists with one of the two types and its index fits the values; else null.
inline const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id, uint32_t type,
                                          uint32_t otherType = kValueTypeUnset)
{
    const int32_t found = FindValue(constant, id);
    if (found < 0)
        return nullptr;
    const ValueConstant& entry = constant->m_ValueArray[uint32_t(found)];
    return entry.m_Type == type || entry.m_Type == otherType ? &entry : nullptr;
}

// False (value untouched) when the ID names no float parameter.
inline bool FindFloatParameter(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, float& value)
{
    const ValueConstant* entry = FindParameter(constant, id, kValueTypeFloat);
    if (entry == nullptr || values == nullptr || entry->m_Index >= values->m_FloatCount)
        return false;
    value = values->m_FloatValues[entry->m_Index];
    return true;
}

// Bools and triggers share the bool array.
inline bool FindBoolParameter(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, bool& value)
{
    const ValueConstant* entry = FindParameter(constant, id, kValueTypeBool, kValueTypeTrigger);
    if (entry == nullptr || values == nullptr || entry->m_Index >= values->m_BoolCount)
        return false;
    value = values->m_BoolValues[entry->m_Index];
    return true;
}
}
