#pragma once

// FenraEngine.Resources: objects loaded by path from the build's resource
// files, the built-in resources, unloading, and every object of a type.
// Paths are matched without regard to case, with "\" read as "/".

#include "Runtime/Export/Core/AsyncOperation.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/SystemType.h"

namespace FenraEngine
{
// Inside, Object names the runtime's root class: engine objects are FenraEngine::Object.
class Resources : public orrery::Object
{
public:
    // The first object under the path of the type (a System.Type) or derived
    // from it; null when none. NullReferenceException for a null type.
    static FenraEngine::Object* Load(orrery::String* path, orrery::ReflectionType* type);
    static FenraEngine::Object* Load(orrery::String* path) { return Load(path, SystemTypeOf<FenraEngine::Object>()); }
    // InvalidCastException for an object of another type.
    template<class T>
    static T* Load(orrery::String* path)
    {
        return orrery::Cast<T>(Load(path, SystemTypeOf<T>()));
    }

    static FenraEngine::Object* GetBuiltinResource(orrery::ReflectionType* type, orrery::String* path);
    template<class T>
    static T* GetBuiltinResource(orrery::String* path)
    {
        return orrery::Cast<T>(GetBuiltinResource(SystemTypeOf<T>(), path));
    }

    static orrery::ArrayOf<FenraEngine::Object*>* FindObjectsOfTypeAll(orrery::ReflectionType* type);
    static void UnloadAsset(FenraEngine::Object* assetToUnload);
    static AsyncOperation* UnloadUnusedAssets();
};
}
