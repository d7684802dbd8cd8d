#pragma once

// FenraEngine.ScriptableObject: a script-defined data object without a game
// object. It adds no managed field: all of its state is native. Made by
// CreateInstance, or by a managed construction (orrery::New, then Construct),
// which the native side warns about and then completes: either way the object
// is bound and awoken.

#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
class ScriptableObject : public Object
{
public:
    // The managed constructor (".ctor"), also run by CreateInstance on its new object.
    void Construct();
    // Null for a null type.
    static ScriptableObject* CreateInstance(orrery::ReflectionType* type);
    template<class T>
    static T* CreateInstance()
    {
        return orrery::Cast<T>(CreateInstance(SystemTypeOf<T>()));
    }

private:
    static void Internal_CreateScriptableObject(ScriptableObject* self);
};
}
