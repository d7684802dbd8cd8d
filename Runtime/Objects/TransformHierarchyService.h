#pragma once

// What game objects, adding, cloning and destroying components need of the
// transform hierarchy: implemented by GameObjectTransforms
// (Runtime/Objects/Transform/Transform.cpp) and installed in the service
// registry when the transform class starts (InitializeTransformClass). The
// transform classes are fixed when the service is made, so that finding a
// game object's transform asks no virtual call. The methods here do nothing:
// without the transform classes a game object has no transform, parent or
// children.

#include <cstddef>

#include "Runtime/Core/Services/ServiceRegistry.h"

class Component;
class GameObject;
struct ClassTypeRecord;
struct Quaternionf;
struct Vector3f;

class TransformHierarchyService
{
public:
    static constexpr const char* kServiceName = "TransformHierarchyService";

    TransformHierarchyService() = default;
    virtual ~TransformHierarchyService() = default;

    // The transform class and the rect transform class; null while none is installed.
    const ClassTypeRecord* TransformClass() const { return m_TransformClass; }
    const ClassTypeRecord* RectTransformClass() const { return m_RectTransformClass; }

    // The game object of the transform's parent, or null.
    virtual GameObject* ParentGameObject(Component& /*transform*/) { return nullptr; }
    virtual size_t ChildCount(Component& /*transform*/) { return 0; }
    virtual GameObject* ChildGameObject(Component& /*transform*/, size_t /*index*/) { return nullptr; }
    // Merges a second transform of a loaded game object into the survivor:
    // scene, place under the parent and children, and the pose when asked.
    virtual void MergeTransform(Component& /*survivor*/, Component& /*merged*/, bool /*copyPose*/) {}
    // The replacement takes over the old transform's parent link, children,
    // hierarchy slot and place among the scene's roots; the old one is left detached.
    virtual void TakeOverTransform(Component& /*replacement*/, Component& /*old*/) {}
    // Reports that the game object's transform object was replaced.
    virtual void ReportTransformReplaced(Component& /*transform*/) {}
    // The defaults of a rect transform that replaced a plain one.
    virtual void ResetRectDefaults(Component& /*replacement*/) {}
    // Takes the transform out of its parent's children and out of its
    // hierarchy block, reporting the removal.
    virtual void DetachFromParent(Component& /*transform*/) {}
    // Builds the tree of cloned transforms: clones[i] is the copy of
    // sources[i], the sources in pre-order from the cloned root. The copies take
    // the sources' local poses and links; the root goes last under parent
    // (none: it becomes a root).
    virtual void LinkClonedTransforms(Component* const* /*sources*/, Component* const* /*clones*/, size_t /*count*/,
                                      Component* /*parent*/)
    {
    }
    // Gives the destination the world position, rotation and scale of the source.
    virtual void CopyWorldPose(Component& /*source*/, Component& /*destination*/) {}
    // Puts a clone's transform at the world position and rotation (a rect
    // transform awakes first and takes in the move after).
    virtual void PlaceAtWorldPose(Component& /*transform*/, const Vector3f& /*position*/,
                                  const Quaternionf& /*rotation*/)
    {
    }
    // The children of the transform changed: the hierarchy change and its game object's message.
    virtual void ReportChildrenChanged(Component& /*transform*/) {}

protected:
    TransformHierarchyService(const ClassTypeRecord& transformClass, const ClassTypeRecord& rectTransformClass)
        : m_TransformClass(&transformClass), m_RectTransformClass(&rectTransformClass)
    {
    }

private:
    const ClassTypeRecord* m_TransformClass = nullptr;
    const ClassTypeRecord* m_RectTransformClass = nullptr;
};
