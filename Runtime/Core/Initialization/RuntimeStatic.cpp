#include "Runtime/Core/Initialization/RuntimeStatic.h"

#include <cstring>

namespace
{
void CopyName(char (&destination)[RuntimeStaticBase::kMaxNameLength + 1], const char* name)
{
    if (name == nullptr)
        name = "";
    std::strncpy(destination, name, RuntimeStaticBase::kMaxNameLength);
    destination[RuntimeStaticBase::kMaxNameLength] = '\0';
}
}

RuntimeStaticBase::RuntimeStaticBase(MemLabelId label, size_t alignment, const char* areaName, const char* objectName,
                                     RuntimeStaticCreateMode createMode, int order, CreateFunction create,
                                     DestroyFunction destroy)
    : m_Label(label), m_Alignment(alignment), m_Create(create), m_Destroy(destroy)
{
    CopyName(m_AreaName, areaName);
    CopyName(m_ObjectName, objectName);
    if (createMode == kRuntimeStaticCreateOnConstruction)
        GetOrCreate();
    RuntimeInitializeFunction initialize =
        createMode == kRuntimeStaticCreateOnRuntimeInitialize ? &InitializeCallback : nullptr;
    m_RegistrationId = RegisterRuntimeInitializeAndCleanup::Register(initialize, &CleanupCallback, order, this);
}

RuntimeStaticBase::~RuntimeStaticBase()
{
    RegisterRuntimeInitializeAndCleanup::Unregister(m_RegistrationId);
}

void* RuntimeStaticBase::GetOrCreate()
{
    if (m_Object == nullptr)
        m_Object = m_Create(m_Label, static_cast<size_t>(m_Alignment));
    return m_Object;
}

void RuntimeStaticBase::Destroy()
{
    if (m_Object == nullptr)
        return;
    void* object = m_Object;
    m_Object = nullptr;
    m_Destroy(object, m_Label);
}

void RuntimeStaticBase::InitializeCallback(void* self)
{
    static_cast<RuntimeStaticBase*>(self)->GetOrCreate();
}

void RuntimeStaticBase::CleanupCallback(void* self)
{
    static_cast<RuntimeStaticBase*>(self)->Destroy();
}
