#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"

#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

TransformTree::TransformTree()
{
    RegisterObjectTestClasses();
}

TransformTree::~TransformTree()
{
    std::vector<Transform*> children;
    for (Transform* transform : m_Transforms)
        if (transform->GetParent() != nullptr)
            children.push_back(transform);
    for (Transform* transform : m_Transforms)
        if (transform->GetParent() == nullptr)
            DestroyAndFreeObject(transform);
    for (Transform* transform : children)
        DestroyAndFreeObject(transform);
}

Transform* TransformTree::Add(Transform* parent)
{
    Transform* transform = ProduceTestObject<Transform>();
    m_Transforms.push_back(transform);
    if (parent != nullptr)
        LinkChild(*parent, *transform);
    return transform;
}

Transform* TransformTree::AddChain(Transform* parent, int depth)
{
    Transform* last = Add(parent);
    for (int i = 0; i < depth; ++i)
        last = Add(last);
    return last;
}

void TransformTree::AddWide(Transform* parent, int width, int depth)
{
    for (int i = 0; i < width; ++i)
        AddChain(parent, depth);
}

void LinkChild(Transform& parent, Transform& child)
{
    child.SetFatherInternal(&parent);
    parent.GetChildrenInternal().push_back(&child);
}

TransformGameObjectScope::TransformGameObjectScope()
{
    RegisterObjectTestClasses();
    GameObject::InitializeClass();
    InitializeTransformClass();
}

TransformGameObjectScope::~TransformGameObjectScope()
{
    // Game objects go with their components, deepest first, so that every
    // block is destroyed by its own root.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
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
    GameObject::CleanupClass();
}

GameObject& TransformGameObjectScope::MakeGameObject(const char* name)
{
    auto* gameObject = ProduceTestObject<GameObject>();
    gameObject->SetName(name);
    Track(*gameObject);
    return *gameObject;
}

Transform& TransformGameObjectScope::Make(const char* name, Transform* parent, bool active)
{
    GameObject& gameObject = MakeGameObject(name);
    Transform* transform = ProduceTestObject<Transform>();
    gameObject.AddComponentInternal(*transform);
    if (parent != nullptr)
        LinkChild(*parent, *transform);
    BuildTransformHierarchy(*transform);
    if (active)
        gameObject.Activate();
    return *transform;
}
