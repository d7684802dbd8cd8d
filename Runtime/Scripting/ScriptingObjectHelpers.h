#pragma once

// The helpers of the scripting API that act on engine objects through their
// wrappers: scriptable objects, component searches, destruction, unloading
// and finding every loaded object of a managed type. Main thread only; the
// searches raise managed exceptions for bad arguments.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

// The managed instance of a new scriptable object of the System.Type's
// class (awake when asked), or null for a null type.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType, bool awake);
// Managed code made a scriptable object with its constructor: warns and gives it a native object.
void CreateScriptableObjectConstructedWithNew(ScriptingObjectPtr object);

enum ComponentSearchDirection : int32_t
{
    kSearchDescendants = 0,
    kSearchAncestors = 1,
};

struct ComponentQuery
{
    GameObject* gameObject = nullptr;
    ScriptingObjectPtr systemType = nullptr;
    // A managed List<T> to fill, or null for an array result.
    ScriptingObjectPtr resultList = nullptr;
    bool recursive = false;
    bool firstOnly = false;
    bool includeInactive = false;
    int32_t searchAncestors = kSearchDescendants;
    // The result array's element class is the requested class, else Component.
    bool useSearchTypeAsArrayType = false;
};

// First only: the first match's wrapper or null. Otherwise a new array of the
// matches, or null after filling the result list. A null type raises
// ArgumentException "Type cannot be null.".
ScriptingObjectPtr GetComponentsOfType(const ComponentQuery& query);
// The wrapper of the game object's first component of a type without an
// engine class (a script class or an interface), or null.
ScriptingObjectPtr GetFirstComponentOfScriptType(GameObject& gameObject, ScriptingObjectPtr systemType);
// The wrapper of the game object's first component of the type, or null.
// Inline: GetComponent<T> of an engine class costs its component scan and little more.
inline ScriptingObjectPtr GetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    if (const ClassTypeRecord* engineType = GetNativeTypeOfSystemType(systemType))
        return GetOrCreateScriptingObject(gameObject.QueryComponentByType(*engineType));
    return GetFirstComponentOfScriptType(gameObject, systemType);
}

// "null" for none; else "%s (%s)" of the name and the type text:
// "FenraEngine." and the engine class name, or a script's full class name.
core::string ObjectToString(Object* object);

// Queues the destruction; a delay of 0 or less first disables the behaviours
// (of a game object and of its direct children).
void DestroyObjectForScript(int32_t instanceID, float delay);
void DestroyObjectImmediateForScript(Object* object, bool allowDestroyingAssets);
// Frees a loaded asset at once; it loads again from its file on the next
// resolve. Refuses what is not an individual asset.
void UnloadAssetForScript(Object* object);

enum FindObjectsMode : int32_t
{
    // Live scene objects that are not hidden and, for game objects and
    // components, active in the hierarchy.
    kFindSceneObjects = 1,
    // Every live object, hidden ones and assets included.
    kFindAllObjects = 2,
};
// A new array of the requested class, or null (logged) for a type that is
// not an engine object type.
ScriptingArrayPtr FindObjectsOfTypeForScript(ScriptingObjectPtr systemType, int32_t mode);
// The first element that the scene search would give, found in one pass
// without the array; a repeated search that found nothing answers at once
// while no object has been made, activated or shown since. A refused type is
// logged as above and raises NullReferenceException.
ScriptingObjectPtr FindObjectOfTypeForScript(ScriptingObjectPtr systemType);
