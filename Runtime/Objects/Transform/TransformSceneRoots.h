#pragma once

// The root transforms of a scene, and what transforms need of the scene
// manager. A scene keeps its roots in a SceneRootList, an intrusive list
// through the roots' own nodes; the scene manager installs SceneRootCalls.
// Until it does, transforms belong to no scene. Main thread only.

#include <cstddef>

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

struct SceneRootCalls
{
    // The scene being loaded (the top of the loading stack), else the active scene; null when none.
    Scene* (*getSceneForNewRoots)();
    // The active scene, or null.
    Scene* (*getActiveScene)();
    // Links the root at the end of the scene's roots and sets its scene;
    // nothing when it is in a scene already.
    void (*addRootToScene)(Scene& scene, Transform& root);
    // Unlinks the root and clears its scene; nothing when it is in none.
    void (*removeRootFromScene)(Transform& root);
};

void SetSceneRootCalls(const SceneRootCalls* calls);
const SceneRootCalls* GetSceneRootCalls();
