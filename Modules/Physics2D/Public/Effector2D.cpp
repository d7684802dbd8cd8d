/*
 * Shared part of the 2D effectors: the collider mask, the list of contacts in progress and the
 * link into the physics manager's list. A derived class opts into the last two by returning true
 * from UsesContactList; the contact records then give it the bodies to act on. RefreshColliders
 * makes a changed mask reach fixtures that already exist, and also runs after certain load modes.
 */
#include "Modules/Physics2D/Public/Effector2D.h"

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Solver/Body.h"
#include "Modules/Physics2D/Solver/Contacts.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/ObjectTransfers.h"

// Abstract, so the record has no factory; concrete effectors register their own.
constinit ClassTypeRecord Effector2D::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                        .className = "Effector2D",
                                                        .persistentTypeID = 248,
                                                        .size = sizeof(Effector2D),
                                                        .isAbstract = true};

void RegisterClass_Effector2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Effector2D::s_ClassTypeRecord, &Effector2D::InitializeClass});
}

void Effector2D::InitializeClass()
{
    RegisterLayerMaskConversions();
}

Effector2D::Effector2D(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Contacts(kMemPhysics2D)
{
    m_ColliderMask.m_Bits = ~0u;
    // The manager's list holds nodes, and the owner pointer leads from a node back to its
    // effector.
    m_ManagerNode.owner = this;
}

void Effector2D::CleanupBeforeDestroy()
{
    // Unlinked before the base cleanup, so the manager's list no longer leads to an effector that
    // is being torn down.
    m_ManagerNode.Unlink();
    Behaviour::CleanupBeforeDestroy();
}

void Effector2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    if (mode == 0 || (mode & 0x4) != 0 || (mode & 0x10) != 0)
        RefreshColliders();
}

void Effector2D::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_UseColliderMask = true;
    m_ColliderMask.m_Bits = ~0u;
}

void Effector2D::AddToManager()
{
    // RemoveFromManager asks the same question, so a derived class must give the same answer for
    // as long as it is registered.
    if (!UsesContactList())
        return;
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
        manager->AddEffector(m_ManagerNode);
}

void Effector2D::RemoveFromManager()
{
    if (UsesContactList())
        m_ManagerNode.Unlink();
}

template<typename TransferFunction>
void Effector2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    // Pads after the single bool so that the mask starts on an aligned position in the stored
    // data.
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Effector2D, Behaviour)

bool Effector2D::RejectsCollider(const Collider2D&) const
{
    return false;
}

void Effector2D::RemoveContact(const b2Contact& contact)
{
    for (size_t i = 0; i < m_Contacts.size(); ++i)
    {
        if (m_Contacts[i].contact == &contact)
        {
            // Constant-time removal that does not keep the order: dropping A from A, B, C leaves
            // C, B. Code holding an index or reference into m_Contacts must not rely on it
            // afterwards.
            m_Contacts[i] = m_Contacts.back();
            m_Contacts.pop_back();
            return;
        }
    }
}

void Effector2D::RefreshColliders()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!GetEnabled() || gameObject == nullptr)
        return;
    dynamic_array<Collider2D*> used(kMemTempAlloc);
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(Collider2D::s_ClassTypeRecord))
            continue;
        auto* collider = static_cast<Collider2D*>(component);
        // Colliders without fixtures have nothing to filter again and are passed over.
        if (collider->m_UsedByEffector && collider->GetEnabled() && !collider->GetFixtures().empty())
            used.push_back(collider);
    }
    // With no participating collider, the bodies in the contact list are not woken either.
    if (used.empty())
        return;
    for (Collider2D* collider : used)
        collider->RefreshFixtures();
    // Iterates the live list, so nothing called from this loop may add or remove a contact record.
    for (const EffectorContact& contact : m_Contacts)
    {
        if (contact.otherBody != nullptr)
            contact.otherBody->SetAwake(true);
    }
}
