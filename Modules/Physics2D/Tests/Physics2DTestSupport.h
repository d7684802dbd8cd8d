#pragma once

// A 2D physics world with its settings in the manager table, for the tests.

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Solver/SolverState.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"

template<typename T>
T* ProducePhysics2DObject()
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

class Physics2DWorldFixture
{
public:
    Physics2DWorldFixture()
    {
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            RegisterAllClasses();
            GetClassTypeRegistry().AssignRuntimeTypeIndices();
        }
        Physics2DSettings::InitializeClass();
        settings = ProducePhysics2DObject<Physics2DSettings>();
        settings->ResetToDefaults();
        SetGameManagerAt(kPhysics2DSettingsSlot, settings);
    }
    ~Physics2DWorldFixture()
    {
        SetGameManagerAt(kPhysics2DSettingsSlot, nullptr);
        DestroyAndFreeObject(settings);
        Physics2DSettings::CleanupClass();
        Physics2DModuleCleanup();
        ResetSolverProcessState();
    }

    b2World2D& World() const { return *GetPhysicsManager2D().GetWorld(); }

    Physics2DSettings* settings;
};
