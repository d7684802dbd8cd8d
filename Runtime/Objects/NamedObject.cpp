#include "Runtime/Objects/NamedObject.h"

#include <cstring>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

constinit ClassTypeRecord NamedObject::s_ClassTypeRecord{.base = &EditorExtension::s_ClassTypeRecord,
                                                         .className = "NamedObject",
                                                         .persistentTypeID = 130,
                                                         .size = sizeof(NamedObject),
                                                         .isAbstract = true};

NamedObject::~NamedObject() = default;

void RegisterClass_NamedObject(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&NamedObject::s_ClassTypeRecord});
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}

void NamedObject::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    core::string name(m_Name.c_str(), kMemTempAlloc);
    transfer.Transfer(name, "m_Name");
}

void NamedObject::TransferStreamRead(StreamReadTransfer& transfer)
{
    core::string name(kMemTempAlloc);
    transfer.Transfer(name, "m_Name");
    SetName(name.c_str());
}

void NamedObject::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    core::string name(kMemTempAlloc);
    transfer.Transfer(name, "m_Name");
}

void NamedObject::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    core::string name(m_Name.c_str(), kMemTempAlloc);
    transfer.Transfer(name, "m_Name");
    SetName(name.c_str());
}
