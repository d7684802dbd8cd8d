/*
 * Keeps a behaviour's registration with the managers in step with two conditions, its enabled flag
 * and its game object's activity. SetEnabled and AwakeAfterLoad work out the activity and pass it
 * to UpdateEnabledState, which acts on a change only; Deactivate unregisters directly.
 * m_AddedToManager records the current state, so repeated calls do not register twice.
 */
#include "Runtime/Objects/Behaviour.h"

#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord Behaviour::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                       .className = "Behaviour",
                                                       .persistentTypeID = 8,
                                                       .size = sizeof(Behaviour),
                                                       .isAbstract = true};

void RegisterClass_Behaviour(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Behaviour::s_ClassTypeRecord, &CreateBehaviourManagers, nullptr,
                            &DestroyBehaviourManagers});
}

bool Behaviour::IsGameObjectActiveInHierarchy() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Behaviour::UpdateEnabledState(bool active)
{
    bool shouldBeAdded = active && m_Enabled != 0;
    if (shouldBeAdded && m_AddedToManager == 0)
    {
        // Set before the virtual call, so a nested UpdateEnabledState from AddToManager does not
        // add the behaviour again.
        m_AddedToManager = 1;
        AddToManager();
    }
    else if (!shouldBeAdded && m_AddedToManager != 0)
    {
        m_AddedToManager = 0;
        RemoveFromManager();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(IsGameObjectActiveInHierarchy());
}

void Behaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    UpdateEnabledState(IsGameObjectActiveInHierarchy());
}

void Behaviour::Deactivate(int)
{
    // m_Enabled is left alone, so a later UpdateEnabledState(true) registers an enabled behaviour
    // again.
    if (m_AddedToManager != 0)
    {
        m_AddedToManager = 0;
        RemoveFromManager();
    }
}

template<typename TransferFunction>
void Behaviour::TransferFields(TransferFunction& transfer)
{
    // m_AddedToManager is not transferred: it describes this instance's registration, which
    // AwakeAfterLoad brings in line with m_Enabled.
    transfer.Transfer(m_Enabled, "m_Enabled", kBooleanValueMetaFlag | 0x1 | kAlignBytesFlag);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Behaviour, Component)
