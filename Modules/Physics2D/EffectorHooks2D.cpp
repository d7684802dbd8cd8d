/*
 * Contact events and collision filtering reach the effectors through these functions. A contact is
 * handled once for each of its two fixtures, fixture A's side first, with a record written from
 * that side's point of view. Begin and pre-solve go only to colliders marked as used by an
 * effector, while the end of a contact goes by the effector's own contact list. Filtering asks
 * both colliders, and either can refuse.
 */
#include "Modules/Physics2D/EffectorHooks2D.h"

#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/Effector2D.h"
#include "Modules/Physics2D/Solver/Contacts.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
Collider2D* ColliderOf(const b2Fixture2D* fixture)
{
    return static_cast<Collider2D*>(fixture->m_UserData);
}

// The body comes from the collider's first fixture, and is null while the collider has no
// fixtures.
b2Body2D* FirstFixtureBody(const Collider2D& collider)
{
    return collider.GetFixtures().empty() ? nullptr : collider.GetFixtures()[0]->GetBody();
}

// The record of the contact seen from side 0 (fixture A) or 1 (fixture B).
EffectorContact MakeEffectorContact(b2Contact& contact, int side)
{
    b2Fixture2D* own = side == 0 ? contact.GetFixtureA() : contact.GetFixtureB();
    b2Fixture2D* other = side == 0 ? contact.GetFixtureB() : contact.GetFixtureA();
    // Used without a null check: callers come here only after UsingEffector found an effector on
    // this side, which implies a collider. The other side has no such assurance and is tested
    // below.
    Collider2D* ownCollider = ColliderOf(own);
    Collider2D* otherCollider = ColliderOf(other);
    EffectorContact record;
    record.effectorBody = FirstFixtureBody(*ownCollider);
    record.effectorCollider = ownCollider;
    record.effectorFixture = own;
    record.effectorChildIndex = side == 0 ? contact.GetChildIndexA() : contact.GetChildIndexB();
    record.otherBody = otherCollider != nullptr ? FirstFixtureBody(*otherCollider) : nullptr;
    record.otherCollider = otherCollider;
    record.otherFixture = other;
    record.otherChildIndex = side == 0 ? contact.GetChildIndexB() : contact.GetChildIndexA();
    record.contact = &contact;
    record.effectorIsFixtureA = side == 0;
    return record;
}

// The effector of the contact's side when its collider is used by one.
Effector2D* UsingEffector(const b2Contact& contact, int side)
{
    const Collider2D* collider = ColliderOf(side == 0 ? contact.GetFixtureA() : contact.GetFixtureB());
    return collider != nullptr && collider->m_UsedByEffector ? collider->GetEffector() : nullptr;
}

// Whether x lets y touch it.
bool SideAccepts(const Collider2D& x, const Collider2D& y)
{
    if (!x.m_UsedByEffector)
        return true;
    // Marked as used by an effector but without one, the collider touches nothing.
    const Effector2D* effector = x.GetEffector();
    if (effector == nullptr)
        return false;
    if (!effector->m_UseColliderMask)
        return true;
    // Comes before the layer test, so a rejected collider stays out even when its layer is in the
    // mask.
    if (effector->RejectsCollider(y))
        return false;
    const GameObject* gameObject = y.GetGameObjectPtr();
    return gameObject != nullptr && effector->m_ColliderMask.IsSet(int(gameObject->GetLayer()));
}
}

Effector2D* AsEffector2D(Component* component)
{
    // The type test must come first, since static_cast checks nothing at run time.
    return component != nullptr && component->IsDerivedFrom(Effector2D::s_ClassTypeRecord) ? static_cast<Effector2D*>(component)
                                                                                           : nullptr;
}

bool IsFilteredByEffectorMask(const Collider2D& collider)
{
    const Effector2D* effector = collider.GetEffector();
    return effector != nullptr && effector->m_UseColliderMask;
}

bool EffectorShouldCollide(const Collider2D& colliderA, const Collider2D& colliderB)
{
    return colliderA.GetEnabled() && colliderB.GetEnabled() && SideAccepts(colliderA, colliderB) &&
           SideAccepts(colliderB, colliderA);
}

void EffectorContactsBegin(b2Contact& contact)
{
    for (int side = 0; side < 2; ++side)
    {
        Effector2D* effector = UsingEffector(contact, side);
        if (effector == nullptr)
            continue;
        const EffectorContact record = MakeEffectorContact(contact, side);
        // The list is kept even while the effector is disabled; only the callback below depends on
        // it being enabled.
        if (effector->UsesContactList())
            effector->AddContact(record);
        if (effector->GetEnabled())
            effector->OnEffectorContactBegin(record);
    }
}

void EffectorContactsPreSolve(b2Contact& contact)
{
    for (int side = 0; side < 2; ++side)
    {
        Effector2D* effector = UsingEffector(contact, side);
        // The record is built afresh for each call and isn't added to the contact list.
        if (effector != nullptr && effector->GetEnabled())
            effector->OnEffectorContactPreSolve(MakeEffectorContact(contact, side));
    }
}

void EffectorContactsEnd(b2Contact& contact)
{
    for (const b2Fixture2D* fixture : {contact.GetFixtureA(), contact.GetFixtureB()})
    {
        const Collider2D* collider = ColliderOf(fixture);
        // Doesn't ask for m_UsedByEffector as Begin does, so a contact listed earlier is still
        // removed if the flag was cleared while the colliders touched.
        Effector2D* effector = collider != nullptr ? collider->GetEffector() : nullptr;
        if (effector != nullptr && !effector->GetContacts().empty())
            effector->RemoveContact(contact);
    }
}

bool EffectorHasContacts(const Effector2D& effector)
{
    return !effector.GetContacts().empty();
}

void FixedUpdateEffector(Effector2D& effector, float timeStep)
{
    effector.FixedUpdateEffector(timeStep);
}
