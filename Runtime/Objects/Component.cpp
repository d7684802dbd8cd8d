/*
 * Connects a component to its game object: names and whole-object messages are forwarded to the
 * owner, with a fallback or no effect while detached. Messages for this component alone go to the
 * engine message handler instead. The owner pointer is itself serialized, except in state copies,
 * where the code making the copy attaches the component.
 */
#include "Runtime/Objects/Component.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ReferenceCollector.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Utilities/StringFormat.h"

// Constant initialization makes the record usable before any dynamic initializer runs, so other
// records can point to it as their base.
constinit ClassTypeRecord Component::s_ClassTypeRecord{.base = &EditorExtension::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<Component>,
                                                       .className = "Component",
                                                       .classNamespace = "Fenra",
                                                       .persistentTypeID = 2,
                                                       .size = sizeof(Component)};

Component::~Component() = default;

void RegisterClass_Component(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Component::s_ClassTypeRecord});
}

void Component::SetEnabled(bool)
{
    WarningString(FormatString(
        "Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
        GetClassTypeRecord()->className));
}

void Component::CheckConsistency()
{
    // A detached component passes, as does one listed at any index from 0 up. Only a component
    // whose owner is set but does not list it is reported and rejoined.
    if (m_GameObject == nullptr || m_GameObject->FindComponentIndex(this) >= 0)
        return;
    ErrorStringWithInstanceID(FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                                           GetClassTypeRecord()->className),
                              m_GameObject->GetInstanceID());
    m_GameObject->RejoinLoadedComponent(*this);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetClassTypeRecord()->className;
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::SendEngineMessage(const EngineMessage& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendEngineMessage(message, data);
}

void Component::HandleEngineMessage(const EngineMessage& message, MessageData& data)
{
    GetEngineMessageHandler().HandleMessage(this, GetRuntimeTypeIndex(), message, data);
}

void Component::CollectGameObjectReference(const ObjectReferenceCollector& collector) const
{
    collector.Mark(m_GameObject != nullptr ? m_GameObject->GetInstanceID() : 0);
}

template<typename TransferFunction>
void Component::TransferFields(TransferFunction& transfer)
{
    // Cloning sets this flag on its write, read and remap passes. Transferring the pointer there
    // would read the source's game object over the clone's own owner.
    if ((transfer.GetFlags() & kTransferObjectStateCopy) != 0)
        return;
    TransferObjectPointer(m_GameObject, "m_GameObject", kHierarchyLinkMetaFlags, transfer);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Component, EditorExtension)
