#pragma once

// The classes, settings and world that 2D physics components need, made once
// for the benchmarks of the process (and kept until it ends): the runtime, game objects with Transforms, the 2D
// settings in their manager slot and the manager's world.

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

inline void MakePhysics2DBenchmarkWorld()
{
    static bool s_Made = [] {
        InitializeRuntime();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        Physics2DSettings::InitializeClass();
        auto* settings = static_cast<Physics2DSettings*>(Object::ProduceObject(
            Physics2DSettings::s_ClassTypeRecord, &Physics2DSettings::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetGameManagerAt(kPhysics2DSettingsSlot, settings);
        GameObject::InitializeClass();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        InitializeTransformClass();
        Rigidbody2D::InitializeClass();
        Collider2D::InitializeClass();
        messages.BuildSupportTable();
        Physics2DModuleInitialize();
        GetPhysicsManager2D().CreateWorld(b2Vector2D(0.0f, -9.81f));
        return true;
    }();
    (void)s_Made;
}
