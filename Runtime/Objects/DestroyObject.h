#pragma once

// Destroying objects at once or after a delay, with the refusals that
// protect objects in the middle of activation, of physics and animation
// callbacks, or of their own destruction. Refusals are logged; the object
// then stays. Main thread only.

class GameObject;
class Object;

// A component leaves its game object and is destroyed; a game object is
// destroyed with its components and its whole hierarchy. Null does nothing.
// skipRemoveChecks: a component is destroyed even when others require it.
void DestroyObjectImmediate(Object* object, bool skipRemoveChecks);
// Destroys the object in the delayed calls' next fixed-step or update pass
// at least delay seconds from now (at once when no delayed-call manager exists).
void DestroyObjectDelayed(Object* object, float delay);
// False, logged, while the object may not be destroyed (a camera during its pre-render callbacks).
bool CheckDestroyAllowed(const Object& object);

// Called for every game object of a hierarchy about to be destroyed; null removes it.
using WillDestroyGameObjectHook = void (*)(GameObject& gameObject);
void SetWillDestroyGameObjectHook(WillDestroyGameObjectHook hook);
