#include "Runtime/Objects/NamedObject.h"

#include <cstring>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"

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

template<typename TransferFunction>
void NamedObject::TransferFields(TransferFunction& transfer)
{
    core::string name(m_Name.c_str(), kMemTempAlloc);
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        NamedObject::SetName(name.c_str());
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(NamedObject, EditorExtension)
