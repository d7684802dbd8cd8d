#pragma once

// Trees of Transforms for the transform tests.

#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

// Owns the Transforms it makes and destroys them, roots first.
class TransformTree
{
public:
    TransformTree();
    ~TransformTree();
    TransformTree(const TransformTree&) = delete;
    TransformTree& operator=(const TransformTree&) = delete;

    // A new Transform, appended to parent's children when given.
    Transform* Add(Transform* parent = nullptr);
    // A chain of depth + 1 Transforms under parent; returns the deepest.
    Transform* AddChain(Transform* parent, int depth);
    // width children under parent, each with its own chain of `depth` more.
    void AddWide(Transform* parent, int width, int depth);

private:
    std::vector<Transform*> m_Transforms;
};

// Expects the block of root's tree to match its object tree: the chain from
// slot 0 is the depth-first order, parent indices and subtree sizes agree.
void ExpectConsistentBlock(Transform& root);

// Links child under parent without touching any hierarchy.
void LinkChild(Transform& parent, Transform& child);

// Game objects with real Transforms: starts the game object and Transform
// classes, and destroys what it made and stops the classes at the end.
class TransformGameObjectScope
{
public:
    TransformGameObjectScope();
    ~TransformGameObjectScope();
    TransformGameObjectScope(const TransformGameObjectScope&) = delete;
    TransformGameObjectScope& operator=(const TransformGameObjectScope&) = delete;

    // An active game object named name with a Transform, linked under parent
    // when given; the tree's hierarchy is built.
    Transform& Make(const char* name, Transform* parent = nullptr, bool active = true);
    GameObject& MakeGameObject(const char* name);
    void Track(Object& object) { m_Objects.push_back(object.GetInstanceID()); }

private:
    std::vector<int> m_Objects;
};

// Two scenes whose root lists stand in for the scene manager's while it lives.
class FakeScenes
{
public:
    struct Record
    {
        SceneRootList roots;
    };

    FakeScenes();
    ~FakeScenes();
    FakeScenes(const FakeScenes&) = delete;
    FakeScenes& operator=(const FakeScenes&) = delete;

    // Scene is the scene manager's type; here it only names a Record.
    static Scene* AsScene(Record& record) { return reinterpret_cast<Scene*>(&record); }
    static Record* AsRecord(Scene* scene) { return reinterpret_cast<Record*>(scene); }
    static std::vector<Transform*> Roots(const Record& record);

    Record first;
    Record second;
    Record* active;
    // The scene being loaded; new roots go there when set.
    Record* loading = nullptr;
};
