#pragma once

// What the manager, the contact listener and the colliders ask of effectors,
// answered by the effector components (Public/Effector2D.h).

class b2Contact;
class Collider2D;
class Component;
class Effector2D;

// The component as an effector, or null when it is none.
Effector2D* AsEffector2D(Component* component);
// The collider is used by an effector whose collider mask is in use.
bool IsFilteredByEffectorMask(const Collider2D& collider);
// In place of the layer matrix for such colliders.
bool EffectorShouldCollide(const Collider2D& colliderA, const Collider2D& colliderB);
void EffectorContactsBegin(b2Contact& contact);
void EffectorContactsPreSolve(b2Contact& contact);
void EffectorContactsEnd(b2Contact& contact);
// Whether the effector touches anything.
bool EffectorHasContacts(const Effector2D& effector);
// After the world step and the write-back: the effector applies its forces for the next step.
void FixedUpdateEffector(Effector2D& effector, float timeStep);
