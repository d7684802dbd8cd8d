#pragma once

// The base of components that act on the bodies touching the colliders of
// their GameObject. A collider with m_UsedByEffector set takes part: while
// the mask is in use it collides only with colliders on layers in the mask,
// and each contact it begins is recorded here until it ends. Every fixed step
// the manager asks each registered effector with contacts to apply its forces.
// Main thread only.

#include <cstdint>

#include "Modules/Physics2D/ListNode2D.h"
#include "Runtime/Serialization/BitField.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"

class b2Body2D;
class b2Contact;
class b2Fixture2D;
class Collider2D;

// One side of a contact of an effector's collider: the effector's side, then the other.
struct EffectorContact
{
    b2Body2D* effectorBody;
    Collider2D* effectorCollider;
    b2Fixture2D* effectorFixture;
    int32_t effectorChildIndex;
    b2Body2D* otherBody;
    Collider2D* otherCollider;
    b2Fixture2D* otherFixture;
    int32_t otherChildIndex;
    b2Contact* contact;
    // The effector's collider owns the contact's fixture A.
    bool effectorIsFixtureA;
};

class Effector2D : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    // A mask stored as a plain number reads as the collider mask.
    static void InitializeClass();

    Effector2D(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    virtual void OnEffectorContactBegin(const EffectorContact& contact) = 0;
    virtual void OnEffectorContactPreSolve(const EffectorContact& contact) = 0;
    virtual void FixedUpdateEffector(float timeStep) = 0;
    // True makes the effector record contacts and register with the manager.
    virtual bool UsesContactList() const = 0;
    virtual bool RejectsCollider(const Collider2D& collider) const;
    // Re-filters the contacts of the used colliders with the current mask and wakes the bodies touching them.
    void RefreshColliders();

    // Appends the record of one side of a beginning contact.
    void AddContact(const EffectorContact& contact) { m_Contacts.push_back(contact); }
    // Drops the first record of the contact; the last record takes its place.
    void RemoveContact(const b2Contact& contact);
    const dynamic_array<EffectorContact>& GetContacts() const { return m_Contacts; }

    bool m_UseColliderMask = true;
    BitField m_ColliderMask;

private:
    dynamic_array<EffectorContact> m_Contacts;
    ListNode2D<Effector2D> m_ManagerNode;
};
