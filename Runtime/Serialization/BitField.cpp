/*
 * Lets a mask stored as a plain signed or unsigned 32-bit integer load into a BitField, keeping
 * the bit pattern: a stored -1 becomes 0xFFFFFFFF.
 */
#include "Runtime/Serialization/BitField.h"

#include "Runtime/Serialization/ConvertingReadTransfer.h"

namespace
{
template<typename Stored>
bool ReadPlainLayerMask(void* destination, ConvertingReadTransfer& transfer)
{
    Stored bits = 0;
    transfer.ReadStoredValue(bits);
    static_cast<BitField*>(destination)->m_Bits = static_cast<uint32_t>(bits);
    return true;
}
}

void RegisterLayerMaskConversions()
{
    RegisterTypeConverter("unsigned int", "BitField", &ReadPlainLayerMask<uint32_t>);
    RegisterTypeConverter("int", "BitField", &ReadPlainLayerMask<int32_t>);
}
