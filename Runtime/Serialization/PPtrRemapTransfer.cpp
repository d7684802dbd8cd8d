#include "Runtime/Serialization/PPtrRemapTransfer.h"

namespace
{
constexpr size_t kInitialMetaFlagCapacity = 4;
}

PPtrRemapTransfer::PPtrRemapTransfer(uint32_t flags, bool writeBack)
    : TransferBase(flags), m_MetaFlagStack(kMemSerialization), m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(kInitialMetaFlagCapacity);
    m_MetaFlagStack.push_back(kNoTransferMetaFlags);
}
