#pragma once

// Components and a transform stand-in for the game object tests.
//
//   Component
//   +- TestComponent (9101): records its calls in a shared log
//   +- TestTransform (9102): a parent and children, installed as the hierarchy
//      +- TestRectTransform (9103)

#include <string>
#include <vector>

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/PPtr.h"

class ClassTypeRegistry;

// "awake <name> <mode>", "deactivate <name> <mode>", "merge <survivor> <merged> <copyPose>", ...
extern std::vector<std::string> g_ComponentCalls;

class TestComponent : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Component::Component;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    uint32_t GetMessageMask() const override { return messageMask; }
    void SupportedMessagesChanged(uint32_t mask) override { changedMasks.push_back(mask); }
    void WillDestroyComponent() override;

    // Called from Deactivate, for call-outs made during a deactivation walk.
    static inline void (*s_OnDeactivate)(TestComponent& component) = nullptr;
    // Called from AwakeAfterLoad.
    static inline void (*s_OnAwake)(TestComponent& component) = nullptr;

    std::string label;
    // Free for the tests' call-outs (an instance id to act on).
    int userTag = 0;
    uint32_t messageMask = 0;
    std::vector<uint32_t> changedMasks;
};

// A component with a stored reference and a stored number (9118).
class TestLinker : public TestComponent
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using TestComponent::TestComponent;

    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;

    PPtr<Object> target;
    int32_t number = 0;
};

class TestTransform : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Component::Component;

    void SetParent(TestTransform* newParent);

    TestTransform* parent = nullptr;
    std::vector<TestTransform*> children;
};

class TestRectTransform : public TestTransform
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using TestTransform::TestTransform;
};

// Classes of the adding and removing rules (TestComponent's range 9111-9116):
//   Component
//   +- TestAbstractPart (abstract): TestWheel, TestWing
//   +- TestNeedsPart: requires TestAbstractPart
//   +- TestNeedsComponent: requires TestComponent
//   +- TestRival: conflicts with TestComponent
struct TestAbstractPart : Component
{
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Component::Component;
};
#define FENRA_TEST_COMPONENT_CLASS(Name, Base)                                                                  \
    struct Name : Base                                                                                          \
    {                                                                                                           \
        static ClassTypeRecord s_ClassTypeRecord;                                                               \
        const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }               \
        using Base::Base;                                                                                       \
    };
FENRA_TEST_COMPONENT_CLASS(TestWheel, TestAbstractPart)
FENRA_TEST_COMPONENT_CLASS(TestWing, TestAbstractPart)
FENRA_TEST_COMPONENT_CLASS(TestNeedsPart, Component)
FENRA_TEST_COMPONENT_CLASS(TestNeedsComponent, Component)
FENRA_TEST_COMPONENT_CLASS(TestRival, Component)
// Neither abstract nor made by a factory.
FENRA_TEST_COMPONENT_CLASS(TestUnmakable, Component)
#undef FENRA_TEST_COMPONENT_CLASS

// A real Transform that records its wake-ups as "awake <game object> transform <mode>" (9119).
class TestRecordingTransform : public Transform
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Transform::Transform;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
};

void RegisterGameObjectTestClasses(ClassTypeRegistry& registry);

// Installs the transform stand-in as the hierarchy and makes the active
// lists; undoes both and destroys the objects it made.
class GameObjectTestScope
{
public:
    GameObjectTestScope();
    ~GameObjectTestScope();

    GameObject& MakeGameObject(const char* name, bool active = true);
    template<typename T>
    T& AddComponent(GameObject& gameObject, const char* label = "")
    {
        T& component = *static_cast<T*>(Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        if constexpr (requires { component.label; })
            component.label = label;
        gameObject.AddComponentInternal(component);
        Track(component);
        return component;
    }
    // A game object with a transform, under the parent's transform when given.
    GameObject& MakeInHierarchy(const char* name, GameObject* parent, bool active = true);
    static TestTransform& TransformOf(GameObject& gameObject);
    void Track(Object& object) { m_Objects.push_back(object.GetInstanceID()); }

private:
    std::vector<int> m_Objects;
    // The hierarchy installed before the scope, given back at its end.
    TransformHierarchyService* m_PreviousHierarchy = nullptr;
};
