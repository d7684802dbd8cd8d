// The canvas group's alpha: clamping, the change message down the subtree,
// and the product of the enabled groups up the hierarchy to a stop transform.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// The counter is global because the handler is a plain function, and it outlives a single test. A
// test therefore sets it to 0 right before the step it measures.
int s_ChangedMessages = 0;

void CountChange(Object*, int, MessageData&)
{
    ++s_ChangedMessages;
}

class CanvasGroupTest : public testing::Test
{
protected:
    CanvasGroupTest()
    {
        StartGameObjectClasses();
        CanvasGroup::InitializeClass();
        // The handler is set for Transform because each of the test's game objects has one, so the
        // count equals the number of objects the message reached.
        GetEngineMessageHandler().SetMessageHandler(Transform::s_ClassTypeRecord, kCanvasGroupChangedMessage,
                                                    &CountChange, nullptr);
        // The table is built last, once the classes and the handler above are registered.
        GetEngineMessageHandler().BuildSupportTable();
    }
    ~CanvasGroupTest() override
    {
        // The objects go first, while the message handler is still set up, since taking them apart
        // can still send messages.
        DestroyTestGameObjects(m_GameObjectIDs);
        GetEngineMessageHandler().Cleanup();
    }

    // An active game object below parent (none for a root) with a group of the alpha (none when negative).
    Transform& Add(Transform* parent, float alpha)
    {
        GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
        if (alpha >= 0.0f)
        {
            auto* group = static_cast<CanvasGroup*>(Object::ProduceObject(
                CanvasGroup::s_ClassTypeRecord, &CanvasGroup::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
            // The group, its alpha and the parent are set before Activate, so the object becomes
            // active with its final place and value.
            gameObject.AddComponentInternal(*group);
            group->SetAlpha(alpha);
        }
        auto& transform = *static_cast<Transform*>(gameObject.QueryTransform());
        if (parent != nullptr)
            transform.SetParent(parent, 0);
        gameObject.Activate();
        return transform;
    }
    static CanvasGroup& GroupOf(Transform& transform)
    {
        // The result is dereferenced unchecked, so the transform must come from an Add with an
        // alpha of 0 or more.
        return *static_cast<CanvasGroup*>(transform.GetGameObjectPtr()->QueryComponentByType(CanvasGroup::s_ClassTypeRecord));
    }

    std::vector<int> m_GameObjectIDs;
};

TEST_F(CanvasGroupTest, AlphaIsClampedToTheUnitRange)
{
    Transform& root = Add(nullptr, 1.0f);
    const struct
    {
        float set, stored;
    } cases[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& test : cases)
    {
        GroupOf(root).SetAlpha(test.set);
        EXPECT_EQ(GroupOf(root).GetAlpha(), test.stored) << test.set;
    }
    EXPECT_TRUE(GroupOf(root).GetInteractable());
    EXPECT_TRUE(GroupOf(root).GetBlocksRaycasts());
    EXPECT_FALSE(GroupOf(root).GetIgnoreParentGroups());
}

TEST_F(CanvasGroupTest, AChangeIsAnnouncedToTheWholeSubtreeOfAnEnabledGroup)
{
    Transform& root = Add(nullptr, 1.0f);
    Transform& child = Add(&root, -1.0f);
    Add(&child, -1.0f);
    Transform& outsider = Add(nullptr, -1.0f);
    // The rows build on one another: the second is "the same alpha" only because the first stored
    // 0.5. The 3 messages are for the root, the child and the grandchild; the outsider hears
    // nothing.
    const struct
    {
        const char* what;
        bool enabled;
        float alpha;
        int messages;
    } cases[] = {{"a new alpha", true, 0.5f, 3}, {"the same alpha", true, 0.5f, 0}, {"a disabled group", false, 0.2f, 0}};
    for (const auto& test : cases)
    {
        // The switch comes before the reset of the counter, so messages caused by enabling or
        // disabling are not counted.
        GroupOf(root).SetEnabled(test.enabled);
        s_ChangedMessages = 0;
        GroupOf(root).SetAlpha(test.alpha);
        EXPECT_EQ(s_ChangedMessages, test.messages) << test.what;
    }
    GroupOf(root).SetEnabled(true);
    s_ChangedMessages = 0;
    outsider.SetParent(&root, 0);
    // The moved transform now belongs to the subtree, which makes root, child, grandchild and
    // outsider.
    EXPECT_EQ(s_ChangedMessages, 4) << "a transform moved below the group: the group's whole subtree hears it";
}

TEST_F(CanvasGroupTest, TheAlphaProductCoversTheEnabledGroupsBelowTheStopTransform)
{
    Transform& root = Add(nullptr, 0.5f);
    Transform& middle = Add(&root, 0.5f);
    Transform& plain = Add(&middle, -1.0f);
    Transform& leaf = Add(&plain, 0.8f);
    // The product is 0.5 * 0.5 * 0.8 = 0.2. The transform without a group contributes nothing and
    // does not end the walk. With root as the stop, its 0.5 drops out and 0.4 remains.
    EXPECT_FLOAT_EQ(ComputeCanvasGroupAlpha(&leaf, nullptr, 1.0f), 0.2f);
    EXPECT_FLOAT_EQ(ComputeCanvasGroupAlpha(&leaf, &root, 1.0f), 0.4f) << "the stop transform's group is not counted";
    EXPECT_FLOAT_EQ(ComputeCanvasGroupAlpha(&leaf, &root, 0.5f), 0.2f) << "times the inherited factor";
    GroupOf(middle).SetEnabled(false);
    EXPECT_FLOAT_EQ(ComputeCanvasGroupAlpha(&leaf, nullptr, 1.0f), 0.4f) << "a disabled group is skipped";
    GroupOf(middle).SetAlpha(0.1f);
    EXPECT_EQ(GroupOf(middle).GetAlpha(), 0.1f) << "a disabled group still stores its alpha";
}
}
