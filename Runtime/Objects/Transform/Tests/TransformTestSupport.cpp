#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"

#include "Runtime/Objects/Tests/ObjectTestSupport.h"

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
