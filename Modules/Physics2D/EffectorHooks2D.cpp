#include "Modules/Physics2D/EffectorHooks2D.h"

// Neutral answers while no effector component is built.

Effector2D* AsEffector2D(Component*)
{
    return nullptr;
}

bool IsFilteredByEffectorMask(const Collider2D&)
{
    return false;
}

bool EffectorShouldCollide(const Collider2D&, const Collider2D&)
{
    return true;
}

void EffectorContactsBegin(b2Contact&) {}

void EffectorContactsPreSolve(b2Contact&) {}

void EffectorContactsEnd(b2Contact&) {}

bool EffectorHasContacts(const Effector2D&)
{
    return false;
}

void FixedUpdateEffector(Effector2D&, float) {}
