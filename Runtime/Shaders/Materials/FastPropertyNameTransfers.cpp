// The stored form of a property id: its name as a string.

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
// Reads the name into a temporary string and looks up its id in this process, since ids themselves
// are not stored.
template<typename TransferFunction>
void ReadName(FastPropertyName& property, TransferFunction& transfer)
{
    core::string name(kMemTempAlloc);
    SerializeTraits<core::string>::Transfer(name, transfer);
    property.index = FastPropertyName::GetID(name.c_str());
}
}

void FastPropertyName::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    // The type tree needs the layout alone, so an empty string will do and the id is not looked
    // at.
    core::string name;
    SerializeTraits<core::string>::Transfer(name, transfer);
}

void FastPropertyName::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    ReadName(*this, transfer);
}

void FastPropertyName::TransferStreamRead(StreamReadTransfer& transfer)
{
    ReadName(*this, transfer);
}

void FastPropertyName::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    // Copied into a core::string so that writing uses the same string transfer as ReadName.
    core::string name(GetName(), kMemTempAlloc);
    SerializeTraits<core::string>::Transfer(name, transfer);
}
