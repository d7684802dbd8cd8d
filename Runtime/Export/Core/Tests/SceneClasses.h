#pragma once

// The native classes a scene of managed game objects needs, set up and torn
// down in one order: game objects, the engine message table, transforms and
// rect transforms, script behaviours.

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

namespace export_test
{
inline void StartSceneClasses()
{
    ::GameObject::InitializeClass();
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.Initialize(::Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
    InitializeTransformClass();
    InitializeRectTransformClass();
    InitializeScriptBehaviourClass();
    messages.BuildSupportTable();
}

inline void StopSceneClasses()
{
    CleanupScriptBehaviourClass();
    CleanupRectTransformClass();
    CleanupTransformClass();
    GetEngineMessageHandler().Cleanup();
    ::GameObject::CleanupClass();
}
}
