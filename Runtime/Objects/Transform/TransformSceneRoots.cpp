#include "Runtime/Objects/Transform/TransformSceneRoots.h"

SceneRootList::SceneRootList()
{
    m_Head.next = &m_Head;
    m_Head.previous = &m_Head;
}

SceneRootList::~SceneRootList()
{
    while (!IsEmpty())
        Remove(*m_Head.next);
}

void SceneRootList::PushBack(SceneRootNode& node)
{
    if (node.IsLinked())
        return;
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
}

void SceneRootList::Remove(SceneRootNode& node)
{
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.next = nullptr;
    node.previous = nullptr;
}

void SceneRootList::Replace(SceneRootNode& old, SceneRootNode& replacement)
{
    if (!old.IsLinked() || replacement.IsLinked())
        return;
    replacement.next = old.next;
    replacement.previous = old.previous;
    old.previous->next = &replacement;
    old.next->previous = &replacement;
    old.next = nullptr;
    old.previous = nullptr;
}

size_t SceneRootList::Count() const
{
    size_t count = 0;
    for (const SceneRootNode* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}
