/*
 * Creates, frees and searches the ValueConstant entries that describe a value set, held as a
 * header and a separate entry array that must both come from, and go back to, one allocator.
 */
#include "Runtime/Animation/Director/ValueArrayConstant.h"

#include <new>

namespace kinetra
{
ValueArrayConstant* CreateValueArrayConstant(uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->m_ValueCount = count;
    if (count == 0)
        return constant;
    auto* values = static_cast<ValueConstant*>(allocator.Allocate(sizeof(ValueConstant) * count, alignof(ValueConstant)));
    for (uint32_t i = 0; values != nullptr && i < count; ++i)
        new (&values[i]) ValueConstant();
    constant->m_ValueArray.Set(values);
    // A failed entry allocation still returns the header, with the count back at zero so that
    // FindValueIndex visits no entries and yields -1.
    if (values == nullptr)
        constant->m_ValueCount = 0;
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    if (!constant->m_ValueArray.IsNull())
        allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

int32_t FindValueIndex(const ValueArrayConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_ValueCount; ++i)
        if (constant.m_ValueArray.Get()[i].m_ID == id)
            return int32_t(i);
    return -1;
}
}
