/*
 * Passes each resource request straight to the engine through an internal call that is set up on
 * first use, keeping no cache or state of its own. Load takes the path first, while
 * GetBuiltinResource takes the type first.
 */
#include "Runtime/Export/Core/Resources.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
FenraEngine::Object* Resources::Load(orrery::String* path, orrery::ReflectionType* type)
{
    static orrery::InternalCall<FenraEngine::Object*(orrery::String*, orrery::ReflectionType*)> s_Call(
        "FenraEngine.Resources::Load(System.String,System.Type)");
    return s_Call(path, type);
}

FenraEngine::Object* Resources::GetBuiltinResource(orrery::ReflectionType* type, orrery::String* path)
{
    static orrery::InternalCall<FenraEngine::Object*(orrery::ReflectionType*, orrery::String*)> s_Call(
        "FenraEngine.Resources::GetBuiltinResource(System.Type,System.String)");
    return s_Call(type, path);
}

orrery::ArrayOf<FenraEngine::Object*>* Resources::FindObjectsOfTypeAll(orrery::ReflectionType* type)
{
    static orrery::InternalCall<orrery::Array*(orrery::ReflectionType*)> s_Call(
        "FenraEngine.Resources::FindObjectsOfTypeAll(System.Type)");
    // The internal call is declared as returning an untyped array, so the result is converted here
    // to the typed array that callers index.
    return orrery::ReferenceAs<orrery::ArrayOf<FenraEngine::Object*>>(s_Call(type));
}

void Resources::UnloadAsset(FenraEngine::Object* assetToUnload)
{
    static orrery::InternalCall<void(FenraEngine::Object*)> s_Call("FenraEngine.Resources::UnloadAsset(FenraEngine.Object)");
    s_Call(assetToUnload);
}

AsyncOperation* Resources::UnloadUnusedAssets()
{
    static orrery::InternalCall<AsyncOperation*()> s_Call("FenraEngine.Resources::UnloadUnusedAssets()");
    return s_Call();
}
}
