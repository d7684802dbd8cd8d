#pragma once

// The root transforms of a scene, and what transforms need of the scene
// manager. A scene keeps its roots in a SceneRootList, an intrusive list
// through the roots' own nodes; the scene manager (SceneRoots,
// Runtime/Objects/RuntimeSceneManager.cpp) installs SceneRootService while it
// exists. Until it does, transforms belong to no scene. Main thread only.

#include <cstddef>

#include "Runtime/Core/Services/ServiceRegistry.h"

class Scene;
class Transform;

// A root's link into its scene's list; unlinked when both links are null.
struct SceneRootNode
{
    SceneRootNode* next = nullptr;
    SceneRootNode* previous = nullptr;
    Transform* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

class SceneRootList
{
public:
    SceneRootList();
    // Unlinks every root that is still in the list.
    ~SceneRootList();
    SceneRootList(const SceneRootList&) = delete;
    SceneRootList& operator=(const SceneRootList&) = delete;

    // Links the node at the end; nothing when it is in a list already.
    void PushBack(SceneRootNode& node);
    // Unlinks the node; nothing when it is in no list.
    static void Remove(SceneRootNode& node);
    // Puts replacement, which is in no list, at old's place and unlinks old;
    // nothing when old is in no list.
    static void Replace(SceneRootNode& old, SceneRootNode& replacement);

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    size_t Count() const;
    // The first root, or null; then Next until null.
    Transform* First() const { return IsEmpty() ? nullptr : m_Head.next->owner; }
    Transform* Next(const SceneRootNode& node) const { return node.next == &m_Head ? nullptr : node.next->owner; }

private:
    SceneRootNode m_Head;
};

class SceneRootService
{
public:
    static constexpr const char* kServiceName = "SceneRootService";
    // Transforms made without a scene manager (tools, tests) belong to no scene.
    static constexpr bool kMayBeAbsent = true;

    virtual ~SceneRootService() = default;

    // The scene being loaded (the top of the loading stack), else the active scene; null when none.
    virtual Scene* SceneForNewRoots() { return nullptr; }
    // The active scene, or null.
    virtual Scene* ActiveScene() { return nullptr; }
    // Links the root at the end of the scene's roots and sets its scene;
    // nothing when it is in a scene already.
    virtual void AddRootToScene(Scene& /*scene*/, Transform& /*root*/) {}
    // Unlinks the root and clears its scene; nothing when it is in none.
    virtual void RemoveRootFromScene(Transform& /*root*/) {}
};
