/*
 * Supplies component classes for game object tests, a transform hierarchy made of plain parent and
 * child pointers, and a scope that sets both up and cleans up afterwards. Callbacks of the
 * components and several hierarchy calls append text to g_ComponentCalls, so tests can check what
 * ran and in which order. The scope installs the hierarchy as the current service for its lifetime
 * and then puts the previous one back. Objects made through the scope are remembered by instance
 * ID and destroyed at its end. Entering the class records in a registry is a separate step.
 */
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"

#include <algorithm>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

// Collects entries from components and hierarchy alike, in call order. Each new
// GameObjectTestScope empties it.
std::vector<std::string> g_ComponentCalls;

// constinit guarantees that the record is ready before any dynamic initialization runs, so code in
// other files may use it during startup. The base is stored as an address, which is a constant
// even if that record is defined elsewhere.
constinit ClassTypeRecord TestComponent::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<TestComponent>,
                                                           .className = "TestComponent",
                                                           .persistentTypeID = 9101,
                                                           .size = sizeof(TestComponent)};
constinit ClassTypeRecord TestTransform::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<TestTransform>,
                                                           .className = "TestTransform",
                                                           .persistentTypeID = 9102,
                                                           .size = sizeof(TestTransform)};
// Based on TestTransform and not directly on Component, so the hierarchy's casts to TestTransform
// hold for this class as well.
constinit ClassTypeRecord TestRectTransform::s_ClassTypeRecord{.base = &TestTransform::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<TestRectTransform>,
                                                               .className = "TestRectTransform",
                                                               .persistentTypeID = 9103,
                                                               .size = sizeof(TestRectTransform)};

// Abstract and without a factory: TestWheel and TestWing derive from it and are the classes that
// can be created.
constinit ClassTypeRecord TestAbstractPart::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                              .className = "TestAbstractPart",
                                                              .persistentTypeID = 9111,
                                                              .size = sizeof(TestAbstractPart),
                                                              .isAbstract = true};
// Writes the record of an ordinary, creatable component. #Name turns the class name into the
// className text, so the two can't drift apart. The persistentTypeID must differ for each class.
#define FENRA_TEST_COMPONENT_RECORD(Name, Base, ID)                                                        \
    constinit ClassTypeRecord Name::s_ClassTypeRecord{.base = &Base::s_ClassTypeRecord,                    \
                                                      .factory = &ObjectFactory<Name>,                     \
                                                      .className = #Name,                                  \
                                                      .persistentTypeID = ID,                              \
                                                      .size = sizeof(Name)};
FENRA_TEST_COMPONENT_RECORD(TestWheel, TestAbstractPart, 9112)
FENRA_TEST_COMPONENT_RECORD(TestWing, TestAbstractPart, 9113)
FENRA_TEST_COMPONENT_RECORD(TestNeedsPart, Component, 9114)
FENRA_TEST_COMPONENT_RECORD(TestNeedsComponent, Component, 9115)
FENRA_TEST_COMPONENT_RECORD(TestRival, Component, 9116)
#undef FENRA_TEST_COMPONENT_RECORD
constinit ClassTypeRecord TestLinker::s_ClassTypeRecord{.base = &TestComponent::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<TestLinker>,
                                                        .className = "TestLinker",
                                                        .persistentTypeID = 9118,
                                                        .size = sizeof(TestLinker)};
// Has no factory and yet is not marked abstract, unlike TestAbstractPart, so it gives tests a
// class that fails to be created for a different reason.
constinit ClassTypeRecord TestUnmakable::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                           .className = "TestUnmakable",
                                                           .persistentTypeID = 9117,
                                                           .size = sizeof(TestUnmakable)};

// Derives from the engine's Transform, whereas TestTransform is a Component of its own with no
// relation to it.
constinit ClassTypeRecord TestRecordingTransform::s_ClassTypeRecord{.base = &Transform::s_ClassTypeRecord,
                                                                    .factory = &ObjectFactory<TestRecordingTransform>,
                                                                    .className = "TestRecordingTransform",
                                                                    .persistentTypeID = 9119,
                                                                    .size = sizeof(TestRecordingTransform)};

void RegisterGameObjectTestClasses(ClassTypeRegistry& registry)
{
    // A record defined above takes part only if it is listed here, so a new test class needs both.
    // Each base among these classes stands before the classes derived from it.
    for (ClassTypeRecord* record :
         {&TestComponent::s_ClassTypeRecord, &TestTransform::s_ClassTypeRecord, &TestRectTransform::s_ClassTypeRecord,
          &TestAbstractPart::s_ClassTypeRecord, &TestWheel::s_ClassTypeRecord, &TestWing::s_ClassTypeRecord,
          &TestNeedsPart::s_ClassTypeRecord, &TestNeedsComponent::s_ClassTypeRecord, &TestRival::s_ClassTypeRecord,
          &TestUnmakable::s_ClassTypeRecord, &TestLinker::s_ClassTypeRecord, &TestRecordingTransform::s_ClassTypeRecord})
        registry.RegisterClass({record});
}

void TestComponent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The entry is written before the hook runs, so whatever the hook sets off is listed after it.
    // The mode appears as its number.
    g_ComponentCalls.push_back("awake " + label + " " + std::to_string(mode));
    if (s_OnAwake != nullptr)
        s_OnAwake(*this);
}

void TestRecordingTransform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    g_ComponentCalls.push_back(std::string("awake ") + GetName() + " transform " + std::to_string(mode));
    // Records first and then does the real work of Transform, so entries caused by that work
    // follow this one.
    Transform::AwakeAfterLoad(mode);
}

void TestComponent::Deactivate(int mode)
{
    g_ComponentCalls.push_back("deactivate " + label + " " + std::to_string(mode));
    // The hook is the last statement, and nothing touches the component after it returns.
    if (s_OnDeactivate != nullptr)
        s_OnDeactivate(*this);
}

void TestComponent::WillDestroyComponent()
{
    g_ComponentCalls.push_back("will destroy " + label);
}

void TestLinker::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    // Base fields come first, then target, then number. TransferStreamRead must keep the same
    // order, or values would be read into the wrong fields.
    Component::TransferStreamWrite(transfer);
    transfer.Transfer(target, "target");
    transfer.Transfer(number, "number");
}

void TestLinker::TransferStreamRead(StreamReadTransfer& transfer)
{
    Component::TransferStreamRead(transfer);
    transfer.Transfer(target, "target");
    transfer.Transfer(number, "number");
}

void TestLinker::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    // Only target is handed over, as number holds a plain value with nothing to remap.
    transfer.Transfer(target, "target");
}

void TestTransform::SetParent(TestTransform* newParent)
{
    // Keeps both directions in step: a transform with a parent is listed once in that parent's
    // children. The erase depends on this, because a failed find would pass end() to it. Setting
    // the same parent again moves the transform to the end of the list, and null just detaches it.
    if (parent != nullptr)
        parent->children.erase(std::find(parent->children.begin(), parent->children.end(), this));
    parent = newParent;
    if (parent != nullptr)
        parent->children.push_back(this);
}

namespace
{
// Test transforms: the calls that only record are written to g_ComponentCalls.
class TestTransformHierarchy final : public TransformHierarchyService
{
public:
    TestTransformHierarchy()
        : TransformHierarchyService(TestTransform::s_ClassTypeRecord, TestRectTransform::s_ClassTypeRecord)
    {
    }

    GameObject* ParentGameObject(Component& transform) override
    {
        TestTransform* parent = static_cast<TestTransform&>(transform).parent;
        // A root transform has no parent and yields null.
        return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }

    size_t ChildCount(Component& transform) override
    {
        return static_cast<TestTransform&>(transform).children.size();
    }

    GameObject* ChildGameObject(Component& transform, size_t index) override
    {
        // The index is not checked and must be below ChildCount.
        return static_cast<TestTransform&>(transform).children[index]->GetGameObjectPtr();
    }

    void MergeTransform(Component& survivor, Component& merged, bool copyPose) override
    {
        auto& into = static_cast<TestTransform&>(survivor);
        auto& from = static_cast<TestTransform&>(merged);
        g_ComponentCalls.push_back(std::string("merge ") + into.GetClassTypeRecord()->className + " " +
                                   from.GetClassTypeRecord()->className + (copyPose ? " pose" : ""));
        // SetParent takes the child out of from.children, so the front is a new child each time
        // and the loop ends once the list is empty; a range loop would run over a changing vector.
        // Children are appended in order: [a] merged with [b, c] becomes [a, b, c].
        while (!from.children.empty())
            from.children.front()->SetParent(&into);
        // The merged transform leaves its own parent too, while the survivor stays where it was.
        from.SetParent(nullptr);
    }

    void TakeOverTransform(Component& replacement, Component& old) override
    {
        auto& into = static_cast<TestTransform&>(replacement);
        auto& from = static_cast<TestTransform&>(old);
        // Saved first, because detaching the old transform on the next line sets its parent to
        // null. The replacement is then appended as the last child of that parent.
        TestTransform* parent = from.parent;
        from.SetParent(nullptr);
        into.SetParent(parent);
        while (!from.children.empty())
            from.children.front()->SetParent(&into);
    }

    void ReportTransformReplaced(Component& transform) override
    {
        g_ComponentCalls.push_back(std::string("replaced ") + transform.GetClassTypeRecord()->className);
    }

    void ResetRectDefaults(Component& replacement) override
    {
        g_ComponentCalls.push_back(std::string("rect defaults ") + replacement.GetClassTypeRecord()->className);
    }

    void DetachFromParent(Component& transform) override
    {
        static_cast<TestTransform&>(transform).SetParent(nullptr);
    }

    void LinkClonedTransforms(Component* const* sources, Component* const* clones, size_t count,
                              Component* parent) override
    {
        // sources and clones run in parallel, with the root at index 0, and the loop starts at 1
        // because the root's parent lies outside the copied set. The parent of every other source
        // must be among sources, as its position is used as an index. With sources root, arm,
        // hand, the parent of hand is found at 1, so clones[2] goes under clones[1].
        for (size_t i = 1; i < count; ++i)
        {
            TestTransform* sourceParent = static_cast<TestTransform*>(sources[i])->parent;
            size_t parentIndex = std::find(sources, sources + count, sourceParent) - sources;
            static_cast<TestTransform*>(clones[i])->SetParent(static_cast<TestTransform*>(clones[parentIndex]));
        }
        // The cloned root goes under the requested parent; null leaves it without one. count must
        // be at least 1.
        static_cast<TestTransform*>(clones[0])->SetParent(static_cast<TestTransform*>(parent));
    }

    void CopyWorldPose(Component& source, Component& destination) override
    {
        g_ComponentCalls.push_back("world pose " + std::string(source.GetName()) + " to " + destination.GetName());
    }

    void ReportChildrenChanged(Component& transform) override
    {
        g_ComponentCalls.push_back(std::string("children changed ") + transform.GetName());
    }

    void PlaceAtWorldPose(Component& transform, const Vector3f& position, const Quaternionf&) override
    {
        // Only the whole part of x is recorded, so 2.7 appears as 2. The rotation is ignored and
        // the transform isn't moved.
        g_ComponentCalls.push_back("pose " + std::string(transform.GetName()) + " at x " +
                                   std::to_string(static_cast<int>(position.x)));
    }
};

// Holds no state of its own, since the links live in the transforms, so one instance can serve
// every scope.
TestTransformHierarchy s_TestHierarchy;
}

GameObjectTestScope::GameObjectTestScope()
{
    GameObject::InitializeClass();
    // The current service has to be noted before Install replaces it, and is asked for only if
    // there is one. Without a previous service the pointer stays unset and the destructor restores
    // nothing.
    if (ServiceRegistry::IsInstalled<TransformHierarchyService>())
        m_PreviousHierarchy = &ServiceRegistry::Get<TransformHierarchyService>();
    ServiceRegistry::Install<TransformHierarchyService>(s_TestHierarchy);
    g_ComponentCalls.clear();
}

GameObjectTestScope::~GameObjectTestScope()
{
    // IDs are kept instead of pointers because a test may have destroyed an object already; such
    // an ID finds no live object and is skipped.
    for (int instanceID : m_Objects)
    {
        Object* object = Object::FindLiveObject(instanceID);
        if (object == nullptr)
            continue;
        if (object->IsDerivedFrom(GameObject::s_ClassTypeRecord))
        {
            // Components go first; the game object follows.
            auto* gameObject = static_cast<GameObject*>(object);
            // Always takes index 0, since each removal shortens the list. The entry leaves the
            // game object before the component is freed, so the list never holds a pointer to
            // freed memory.
            while (gameObject->GetComponentCount() > 0)
            {
                Component* component = gameObject->GetComponentAtIndex(0);
                gameObject->RemoveComponentAtIndex(0);
                // The slot may be empty, and the component is freed only if its instance ID still
                // leads back to this same object.
                if (component != nullptr && Object::FindLiveObject(component->GetInstanceID()) == component)
                    DestroyAndFreeObject(component);
            }
        }
        DestroyAndFreeObject(object);
    }
    // Comes after the loop, so the hierarchy is still installed while the tracked objects are
    // being destroyed.
    ServiceRegistry::Uninstall<TransformHierarchyService>(s_TestHierarchy);
    if (m_PreviousHierarchy != nullptr)
        ServiceRegistry::Install<TransformHierarchyService>(*m_PreviousHierarchy);
    TestComponent::s_OnDeactivate = nullptr;
    GameObject::CleanupClass();
}

GameObject& GameObjectTestScope::MakeGameObject(const char* name, bool active)
{
    auto* gameObject = static_cast<GameObject*>(Object::ProduceObject(
        GameObject::s_ClassTypeRecord, &GameObject::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetName(name);
    // Tracking registers the object for destruction by the scope. Activation comes last, so
    // callbacks it triggers already see the name.
    Track(*gameObject);
    if (active)
        gameObject->Activate();
    return *gameObject;
}

GameObject& GameObjectTestScope::MakeInHierarchy(const char* name, GameObject* parent, bool active)
{
    // Created inactive whatever the argument says, so that the transform and its parent link are
    // in place before activation starts.
    GameObject& gameObject = MakeGameObject(name, false);
    TestTransform& transform = AddComponent<TestTransform>(gameObject);
    if (parent != nullptr)
        transform.SetParent(&TransformOf(*parent));
    if (active)
        gameObject.Activate();
    return gameObject;
}

TestTransform& GameObjectTestScope::TransformOf(GameObject& gameObject)
{
    // The result is dereferenced without a check, so the game object must have a TestTransform.
    // The same goes for a parent passed to MakeInHierarchy, which MakeGameObject alone does not
    // give one.
    return *static_cast<TestTransform*>(gameObject.QueryComponentByType(TestTransform::s_ClassTypeRecord));
}
