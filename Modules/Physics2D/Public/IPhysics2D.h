#pragma once

// The 2D physics module's interface as the engine core reaches it
// (GetIPhysics2D in Runtime/Objects/ModuleInterfaces.h); null while no 2D
// physics module is registered.

#include "Runtime/Scripting/ScriptingTypes.h"

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;

    // The managed Collision2D object of a native 2D collision passed to a script message.
    virtual ScriptingObjectPtr ConvertNativeCollision2DToManaged(void* collision) = 0;
};
