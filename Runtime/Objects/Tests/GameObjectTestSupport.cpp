#include "Runtime/Objects/Tests/GameObjectTestSupport.h"

#include <algorithm>

#include "Runtime/Objects/ClassTypeRegistry.h"

std::vector<std::string> g_ComponentCalls;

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
constinit ClassTypeRecord TestRectTransform::s_ClassTypeRecord{.base = &TestTransform::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<TestRectTransform>,
                                                               .className = "TestRectTransform",
                                                               .persistentTypeID = 9103,
                                                               .size = sizeof(TestRectTransform)};

void RegisterGameObjectTestClasses(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&TestComponent::s_ClassTypeRecord});
    registry.RegisterClass({&TestTransform::s_ClassTypeRecord});
    registry.RegisterClass({&TestRectTransform::s_ClassTypeRecord});
}

void TestComponent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    g_ComponentCalls.push_back("awake " + label + " " + std::to_string(mode));
}

void TestComponent::Deactivate(int mode)
{
    g_ComponentCalls.push_back("deactivate " + label + " " + std::to_string(mode));
}

void TestComponent::WillDestroyComponent()
{
    g_ComponentCalls.push_back("will destroy " + label);
}

void TestTransform::SetParent(TestTransform* newParent)
{
    if (parent != nullptr)
        parent->children.erase(std::find(parent->children.begin(), parent->children.end(), this));
    parent = newParent;
    if (parent != nullptr)
        parent->children.push_back(this);
}

namespace
{
GameObject* ParentGameObject(Component& transform)
{
    TestTransform* parent = static_cast<TestTransform&>(transform).parent;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

size_t ChildCount(Component& transform)
{
    return static_cast<TestTransform&>(transform).children.size();
}

GameObject* ChildGameObject(Component& transform, size_t index)
{
    return static_cast<TestTransform&>(transform).children[index]->GetGameObjectPtr();
}

void MergeTransform(Component& survivor, Component& merged, bool copyPose)
{
    auto& into = static_cast<TestTransform&>(survivor);
    auto& from = static_cast<TestTransform&>(merged);
    g_ComponentCalls.push_back(std::string("merge ") + into.GetClassTypeRecord()->className + " " +
                               from.GetClassTypeRecord()->className + (copyPose ? " pose" : ""));
    while (!from.children.empty())
        from.children.front()->SetParent(&into);
    from.SetParent(nullptr);
}

constexpr TransformHierarchyCalls kTestHierarchyCalls{&TestTransform::s_ClassTypeRecord,
                                                      &TestRectTransform::s_ClassTypeRecord, &ParentGameObject,
                                                      &ChildCount, &ChildGameObject, &MergeTransform};
}

GameObjectTestScope::GameObjectTestScope()
{
    GameObject::InitializeClass();
    m_PreviousHierarchyCalls = GetTransformHierarchyCalls();
    SetTransformHierarchyCalls(&kTestHierarchyCalls);
    g_ComponentCalls.clear();
}

GameObjectTestScope::~GameObjectTestScope()
{
    for (int instanceID : m_Objects)
    {
        Object* object = Object::FindLiveObject(instanceID);
        if (object == nullptr)
            continue;
        if (object->IsDerivedFrom(GameObject::s_ClassTypeRecord))
        {
            // Components go first; the game object follows.
            auto* gameObject = static_cast<GameObject*>(object);
            while (gameObject->GetComponentCount() > 0)
            {
                Component* component = gameObject->GetComponentAtIndex(0);
                gameObject->RemoveComponentAtIndex(0);
                if (component != nullptr && Object::FindLiveObject(component->GetInstanceID()) == component)
                    DestroyAndFreeObject(component);
            }
        }
        DestroyAndFreeObject(object);
    }
    SetTransformHierarchyCalls(m_PreviousHierarchyCalls);
    GameObject::CleanupClass();
}

GameObject& GameObjectTestScope::MakeGameObject(const char* name, bool active)
{
    auto* gameObject = static_cast<GameObject*>(Object::ProduceObject(
        GameObject::s_ClassTypeRecord, &GameObject::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetName(name);
    Track(*gameObject);
    if (active)
        gameObject->Activate();
    return *gameObject;
}

GameObject& GameObjectTestScope::MakeInHierarchy(const char* name, GameObject* parent, bool active)
{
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
    return *static_cast<TestTransform*>(gameObject.QueryComponentByType(TestTransform::s_ClassTypeRecord));
}
