/*
 * Builds transforms for tests in two ways, stands in for the scene service, and checks the layout
 * of a block. TransformTree links bare transforms and leaves building the block to the caller,
 * while TransformGameObjectScope sets up the classes and messages and makes each transform with
 * its game object, ready in a block. FakeScenes installs one shared service object that finds the
 * current instance through a static pointer, so one instance may exist at a time.
 */
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

TransformTree::TransformTree()
{
    RegisterObjectTestClasses();
}

TransformTree::~TransformTree()
{
    // The children are listed before the first root is destroyed, so the last loop need not read
    // their parent links.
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

// Adds depth + 1 transforms and returns the deepest: depth 2 makes three below the parent, depth 0
// just one.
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

// Sets both ends of the link and nothing else: no message, no slot. The child must not have a
// parent yet, because an old parent's list is not updated, and a block has to be built afterwards.
void LinkChild(Transform& parent, Transform& child)
{
    child.SetFatherInternal(&parent);
    parent.GetChildrenInternal().push_back(&child);
}

TransformGameObjectScope::TransformGameObjectScope()
{
    RegisterObjectTestClasses();
    GameObject::InitializeClass();
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
    InitializeTransformClass();
    // Built last, once the class setup of GameObject and Transform is done.
    messages.BuildSupportTable();
}

TransformGameObjectScope::~TransformGameObjectScope()
{
    // Game objects go with their components, deepest first, so that every
    // block is destroyed by its own root.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
    {
        // Looked up again for each entry, since a test may have destroyed the object itself.
        auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(*it));
        if (gameObject == nullptr)
            continue;
        while (gameObject->GetComponentCount() > 0)
        {
            // Fetched before the entry is removed, because afterwards the index no longer leads to
            // it. Going from the end keeps the other indices, and an empty entry is just removed.
            Component* component = gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
            gameObject->RemoveComponentAtIndex(gameObject->GetComponentCount() - 1);
            if (component != nullptr)
                DestroyAndFreeObject(component);
        }
        DestroyAndFreeObject(gameObject);
    }
    CleanupTransformClass();
    GetEngineMessageHandler().Cleanup();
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
    // Comes after linking, so the block includes the new transform under its parent, and before
    // activation, when a root joins its scene.
    BuildTransformHierarchy(*transform);
    if (active)
        gameObject.Activate();
    return *transform;
}

namespace
{
FakeScenes* s_Scenes = nullptr;

// The roots of the current FakeScenes.
class FakeSceneRoots final : public SceneRootService
{
public:
    Scene* SceneForNewRoots() override
    {
        // A scene being loaded takes new roots ahead of the active one. With neither set the
        // answer is null.
        FakeScenes::Record* record = s_Scenes->loading != nullptr ? s_Scenes->loading : s_Scenes->active;
        return record != nullptr ? FakeScenes::AsScene(*record) : nullptr;
    }
    Scene* ActiveScene() override
    {
        return s_Scenes->active != nullptr ? FakeScenes::AsScene(*s_Scenes->active) : nullptr;
    }
    void AddRootToScene(Scene& scene, Transform& root) override
    {
        // A root that has a scene keeps it; its single node must not be linked into a second list.
        if (root.GetScene() != nullptr)
            return;
        FakeScenes::AsRecord(&scene)->roots.PushBack(root.GetSceneRootNode());
        root.SetSceneInternal(&scene);
    }
    void RemoveRootFromScene(Transform& root) override
    {
        // The node is enough to unlink the root. Clearing the scene lets AddRootToScene accept it
        // again.
        SceneRootList::Remove(root.GetSceneRootNode());
        root.SetSceneInternal(nullptr);
    }
};

FakeSceneRoots s_FakeSceneRoots;
}

FakeScenes::FakeScenes() : active(&first)
{
    // Set before the service is installed, because its methods use the pointer without a check.
    // The destructor goes the other way round.
    s_Scenes = this;
    ServiceRegistry::Install<SceneRootService>(s_FakeSceneRoots);
}

FakeScenes::~FakeScenes()
{
    ServiceRegistry::Uninstall<SceneRootService>(s_FakeSceneRoots);
    s_Scenes = nullptr;
}

std::vector<Transform*> FakeScenes::Roots(const Record& record)
{
    std::vector<Transform*> roots;
    for (Transform* root = record.roots.First(); root != nullptr; root = record.roots.Next(root->GetSceneRootNode()))
        roots.push_back(root);
    return roots;
}

// Walks the tree by its child lists and the block by nextIndex side by side; both must give the
// same order. The root has to be the one in slot 0.
void ExpectConsistentBlock(Transform& root)
{
    const TransformHierarchy& h = *root.GetTransformAccess().hierarchy;
    std::vector<Transform*> order;
    std::vector<Transform*> pending{&root};
    while (!pending.empty())
    {
        Transform* t = pending.back();
        pending.pop_back();
        order.push_back(t);
        // Children are pushed last to first, so the first is popped first: a > (b > (c, d), e)
        // comes out as a b c d e.
        for (size_t i = t->GetChildCount(); i-- > 0;)
            pending.push_back(t->GetChild(i));
    }
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_EQ(order.size(), h.subtreeSize[0]);
    int32_t slot = 0;
    for (Transform* t : order)
    {
        // Stops a chain that ends too early before -1 is used as an index.
        ASSERT_NE(-1, slot);
        EXPECT_EQ(&h, t->GetTransformAccess().hierarchy) << t->GetName();
        EXPECT_EQ(static_cast<uint32_t>(slot), t->GetTransformAccess().index) << t->GetName();
        EXPECT_EQ(t, h.transforms[slot]);
        const int32_t parent = t->GetParent() != nullptr ? t->GetParent()->GetTransformAccess().index : -1;
        EXPECT_EQ(parent, h.parentIndex[slot]) << t->GetName();
        EXPECT_EQ(static_cast<uint32_t>(t->CountSubtree()), h.subtreeSize[slot]) << t->GetName();
        slot = h.nextIndex[slot];
    }
    // The chain must end with the last transform; a longer one would still hold a slot here.
    EXPECT_EQ(-1, slot);
}
