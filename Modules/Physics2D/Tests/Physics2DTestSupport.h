#pragma once

// A 2D physics world with its settings in the manager table, for the tests.

#include <cmath>
#include <string>
#include <vector>

#include "Modules/Physics2D/Joint2DOwner.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/BoxCollider2D.h"
#include "Modules/Physics2D/Public/CircleCollider2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/EdgeCollider2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/PolygonCollider2D.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/SolverState.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"


// A collider of one circle of the radius at its offset, carried by the matrix.
class TestCircleCollider2D : public Collider2D
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Collider2D::Collider2D;

    int GetCompositeKind() const override { return 0; }
    bool CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix) override;

    float radius = 0.5f;
    // The circle centre of the last build, in the body's frame.
    Vector3f builtCentre{0.0f, 0.0f, 0.0f};
};

// Records the collision, trigger and joint-break messages its GameObject receives.
class TestContactReceiver2D : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Behaviour::Behaviour;

    struct Received
    {
        std::string message;
        // The other side's collider; for collisions also the rigid bodies the entry names.
        int otherColliderID;
        int rigidbodyIDA;
        int rigidbodyIDB;
    };
    std::vector<Received> received;
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // The messages' names in order, joined by spaces.
    std::string Names() const;
};

// A 2D joint component over a solver joint made by the test.
class TestJoint2D : public Behaviour, public Joint2DOwner
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Behaviour::Behaviour;
    ~TestJoint2D() override { DestroySolverJoint(); }
    // The solver joint goes with the component, before its bodies do.
    void Deactivate(int operation) override
    {
        DestroySolverJoint();
        Behaviour::Deactivate(operation);
    }
    void DestroySolverJoint();

    Component& GetJointComponent() override { return *this; }
    b2Joint* GetSolverJoint() const override { return joint; }
    float GetBreakForce() const override { return breakForce; }
    float GetBreakTorque() const override { return breakTorque; }
    void RefreshJoint() override { ++refreshCount; }
    void AddToManager() override { GetPhysicsManager2D().AddBreakableJoint(*this); }
    void RemoveFromManager() override { GetPhysicsManager2D().RemoveBreakableJoint(*this); }

    b2Joint* joint = nullptr;
    float breakForce = INFINITY;
    float breakTorque = INFINITY;
    int refreshCount = 0;
};

void RegisterPhysics2DTestClasses(ClassTypeRegistry& registry);
// The test classes' message handlers.
void InitializeTestClasses();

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
            RegisterPhysics2DTestClasses(GetClassTypeRegistry());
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

// Game objects with Transforms in a world; destroyed with their components at the end.
class Physics2DSceneFixture : public Physics2DWorldFixture
{
public:
    Physics2DSceneFixture()
    {
        GameObject::InitializeClass();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        InitializeTransformClass();
        Rigidbody2D::InitializeClass();
        Collider2D::InitializeClass();
        BoxCollider2D::InitializeClass();
        PolygonCollider2D::InitializeClass();
        InitializeTestClasses();
        messages.BuildSupportTable();
    }
    ~Physics2DSceneFixture()
    {
        // Every object is deactivated before any is freed: deactivation walks the children.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        {
            auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(*it));
            if (gameObject != nullptr && gameObject->IsActive())
                gameObject->Deactivate(0);
        }
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        {
            auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(*it));
            if (gameObject == nullptr)
                continue;
            while (gameObject->GetComponentCount() > 0)
            {
                Component* component = gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
                gameObject->RemoveComponentAtIndex(gameObject->GetComponentCount() - 1);
                if (component != nullptr)
                    DestroyAndFreeObject(component);
            }
            DestroyAndFreeObject(gameObject);
        }
        CleanupTransformClass();
        GetEngineMessageHandler().Cleanup();
        GameObject::CleanupClass();
    }

    // An inactive game object with a Transform at the position; activate it after adding components.
    GameObject& Make(const Vector3f& position)
    {
        auto* gameObject = ProducePhysics2DObject<GameObject>();
        m_GameObjects.push_back(gameObject->GetInstanceID());
        auto* transform = ProducePhysics2DObject<Transform>();
        gameObject->AddComponentInternal(*transform);
        BuildTransformHierarchy(*transform);
        transform->SetPosition(position);
        return *gameObject;
    }

    template<typename T>
    T& Add(GameObject& gameObject)
    {
        T* component = ProducePhysics2DObject<T>();
        component->ResetToDefaults();
        gameObject.AddComponentInternal(*component);
        return *component;
    }

private:
    std::vector<int> m_GameObjects;
};
