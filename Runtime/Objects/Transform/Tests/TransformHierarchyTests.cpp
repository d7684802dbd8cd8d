/*
 * Checks the block that stores a transform tree as parallel arrays indexed by slot. Used slots are
 * chained in depth-first order through nextIndex, and the unused ones form a free list that starts
 * at firstFree. The tests set up a tree, build its block and then read the arrays directly.
 * Growing can move the tree to another block, so the block is fetched again through a transform
 * after a resize.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
// The transform must already be in a block, so call this after BuildTransformHierarchy, and again
// after a resize.
TransformHierarchy& HierarchyHolding(const Transform& transform)
{
    return *transform.GetTransformAccess().hierarchy;
}

uint32_t SlotOf(const Transform& transform)
{
    return transform.GetTransformAccess().index;
}

// The free slots from the head of the free list on.
std::vector<int32_t> FreeSlotsOf(const TransformHierarchy& hierarchy)
{
    std::vector<int32_t> slots;
    // Free slots are linked through the same nextIndex array as used ones and end at -1. A full
    // block gives an empty list.
    for (int32_t slot = hierarchy.firstFree; slot != -1; slot = hierarchy.nextIndex[slot])
        slots.push_back(slot);
    return slots;
}
}

TEST(TransformHierarchyTest, OneTransformGetsABlockOfOneWithNoFreeSlot)
{
    TransformTree tree;
    Transform* root = tree.Add();
    BuildTransformHierarchy(*root);
    const TransformHierarchy& hierarchy = HierarchyHolding(*root);
    EXPECT_EQ(1u, hierarchy.capacity);
    EXPECT_EQ(-1, hierarchy.firstFree);
    EXPECT_EQ(1u, hierarchy.subtreeSize[0]);
    EXPECT_EQ(0u, SlotOf(*root));
    EXPECT_EQ(-1, hierarchy.parentIndex[0]);
    EXPECT_EQ(root, hierarchy.transforms[0]);
}

TEST(TransformHierarchyTest, BuildNumbersTheTreeDepthFirstWithSerializedPoses)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* a = tree.Add(root);
    Transform* a1 = tree.Add(a);
    Transform* a2 = tree.Add(a);
    Transform* b = tree.Add(root);
    // The build takes the poses from these members, so they are set before it.
    a2->m_LocalPosition = Vector3f(1, 2, 3);
    a2->m_LocalScale = Vector3f(2, 2, 2);
    // Started from a leaf, the build still covers the whole tree and puts the root at slot 0.
    BuildTransformHierarchy(*a1);

    const TransformHierarchy& hierarchy = HierarchyHolding(*root);
    const Transform* expected[] = {root, a, a1, a2, b};
    const int32_t parents[] = {-1, 0, 1, 1, 0};
    const uint32_t sizes[] = {5, 3, 1, 1, 1};
    int32_t slot = 0;
    // i counts while slot follows the links; in a freshly built block the two agree.
    for (int i = 0; i < 5; ++i, slot = hierarchy.nextIndex[slot])
    {
        EXPECT_EQ(i, slot);
        EXPECT_EQ(expected[i], hierarchy.transforms[slot]);
        EXPECT_EQ(&hierarchy, &HierarchyHolding(*expected[i]));
        EXPECT_EQ(parents[i], hierarchy.parentIndex[slot]);
        EXPECT_EQ(sizes[i], hierarchy.subtreeSize[slot]);
    }
    EXPECT_EQ(-1, slot);
    EXPECT_EQ(2.0f, hierarchy.poses[3].localPosition.y);
    EXPECT_EQ(kTransformTypeUniformScale, hierarchy.transformType[3]);
    // In this block the result is the slot plus the subtree size minus 1: 1 + 3 - 1 = 3 for a, and
    // the slot itself for the leaf a1.
    EXPECT_EQ(3u, GetLastDescendant(*a));
    EXPECT_EQ(4u, GetLastDescendant(*root));
    EXPECT_EQ(2u, GetLastDescendant(*a1));
}

TEST(TransformHierarchyTest, CapacityGrowsToTwiceTheNeededCountAndKeepsThePoses)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* child = tree.Add(root);
    child->m_LocalPosition = Vector3f(4, 5, 6);
    BuildTransformHierarchy(*root);
    ResizeTransformHierarchy(*root, 4);
    ASSERT_EQ(4u, HierarchyHolding(*root).capacity);

    // The count is for additional transforms: 2 present and 2 more just fill the 4 slots.
    EnsureTransformHierarchyCapacity(*child, 2);
    EXPECT_EQ(4u, HierarchyHolding(*root).capacity) << "4 transforms fit";
    // 2 + 3 = 5 slots are needed, which is more than 4, so the new capacity is 2 * 5 = 10.
    EnsureTransformHierarchyCapacity(*child, 3);
    const TransformHierarchy& grown = HierarchyHolding(*root);
    EXPECT_EQ(10u, grown.capacity);
    EXPECT_EQ(&grown, &HierarchyHolding(*child));
    EXPECT_EQ(1u, SlotOf(*child));
    EXPECT_EQ(0, grown.parentIndex[1]);
    EXPECT_EQ(5.0f, grown.poses[1].localPosition.y);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9}), FreeSlotsOf(grown));
}

TEST(TransformHierarchyTest, ReleasedSlotsHeadTheFreeListAndAreReusedByTheNextCopy)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* a = tree.Add(root);
    tree.Add(a);
    tree.Add(root);
    BuildTransformHierarchy(*root);
    // The four transforms take slots 0 to 3, which leaves 4 and 5 free.
    ResizeTransformHierarchy(*root, 6);
    TransformHierarchy& hierarchy = HierarchyHolding(*root);

    // Slots 1 (a) and 2 (its child) leave the hierarchy.
    const int32_t last = static_cast<int32_t>(GetLastDescendant(*a));
    // The last slot is found before this, while the chain of a is still whole. Unlinking,
    // correcting the sizes and releasing are separate steps, and a removal needs all three.
    UnlinkChain(hierarchy, 1, last);
    // Starts at the parent of a: the root goes from 4 to 2.
    AddToSubtreeSizes(hierarchy, 0, -2);
    ReleaseChain(hierarchy, 1, last);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 4, 5}), FreeSlotsOf(hierarchy));
    EXPECT_EQ(2u, hierarchy.subtreeSize[0]);
    EXPECT_EQ(3, hierarchy.nextIndex[0]);

    TransformTree other;
    Transform* moved = other.Add();
    other.Add(moved);
    BuildTransformHierarchy(*moved);
    uint32_t first = 0;
    uint32_t lastOut = 0;
    // Takes two slots from the head of the free list, 1 and 2, and returns them as the ends of the
    // copied chain.
    CopySubtreeToFreeSlots(HierarchyHolding(*moved), 0, hierarchy, first, lastOut, 0, 0, 0, false);
    EXPECT_EQ(1u, first);
    EXPECT_EQ(2u, lastOut);
    EXPECT_EQ((std::vector<int32_t>{4, 5}), FreeSlotsOf(hierarchy));
    // Slot 4 is the new head of the free list, so it must no longer point back to a slot that is
    // in use.
    EXPECT_EQ(-1, hierarchy.prevIndex[4]);
    EXPECT_EQ(moved, hierarchy.transforms[1]);
}

TEST(TransformHierarchyTest, CloneCopiesFilterTheChangeInterestsAndDropTheRenderers)
{
    TransformTree tree;
    Transform* root = tree.Add();
    BuildTransformHierarchy(*root);
    TransformHierarchy& source = HierarchyHolding(*root);
    source.interestedSystems[0] = 0b0111;
    source.changedSystems[0] = 0b1001;
    source.hierarchySystems[0] = 0b110;
    // Any address stands for the watched renderer: only the pointer travels.
    auto* watched = reinterpret_cast<Renderer*>(&source);
    source.renderers[0] = watched;

    TransformHierarchy* moved = CreateTransformHierarchy(1, kMemTest);
    // With false at the end the masks of 0 do not filter, and the interests arrive whole. The
    // changed bits are cut to them: 0b1001 & 0b0111 = 0b0001.
    CopySubtreeToNewHierarchy(source, 0, *moved, 0, 0, 0, false);
    EXPECT_EQ(watched, moved->renderers[0]) << "a moved slot keeps its renderer";
    EXPECT_EQ(0b0111u, moved->interestedSystems[0]);
    EXPECT_EQ(0b0001u, moved->changedSystems[0]) << "only bits of interested systems travel";
    EXPECT_EQ(0b110u, moved->hierarchySystems[0]);
    EXPECT_EQ(0b0001u, moved->pendingSystems);
    EXPECT_EQ(-1, moved->firstFree);

    TransformHierarchy* clone = CreateTransformHierarchy(1, kMemTest);
    // For a clone the interests are masked, 0b0111 & 0b0110 = 0b0110. The changed bit 0b0100 is
    // not set in the source, so it comes from the second mask.
    CopySubtreeToNewHierarchy(source, 0, *clone, 0b0110, 0b0100, 0b010, true);
    EXPECT_EQ(0b0110u, clone->interestedSystems[0]);
    EXPECT_EQ(0b0100u, clone->changedSystems[0]);
    EXPECT_EQ(0b010u, clone->hierarchySystems[0]);
    EXPECT_EQ(nullptr, clone->renderers[0]) << "a clone's renderer is another object";
    // The pointer does not lead to a real Renderer, so it is taken out of the source block, which
    // stays in use by the tree.
    source.renderers[0] = nullptr;
    DestroyTransformHierarchy(moved);
    DestroyTransformHierarchy(clone);
}

TEST(TransformHierarchyTest, DestroyKeepingValuesWritesThePosesBack)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* child = tree.Add(root);
    BuildTransformHierarchy(*root);
    // Written to the block alone; the members of child keep their old values until the block is
    // destroyed.
    HierarchyHolding(*root).poses[1].localPosition = Vector4f(7, 8, 9, 0);
    HierarchyHolding(*root).poses[1].localRotation = Quaternionf(0, 1, 0, 0);
    // Called on the child, yet it ends the block for the whole tree, so the root loses its access
    // too.
    DestroyTransformHierarchyKeepValues(*child);
    EXPECT_EQ(kNullTransformAccess, root->GetTransformAccess());
    EXPECT_EQ(kNullTransformAccess, child->GetTransformAccess());
    EXPECT_EQ(Vector3f(7, 8, 9), child->m_LocalPosition);
    EXPECT_EQ(Quaternionf(0, 1, 0, 0), child->m_LocalRotation);
}

TEST(TransformHierarchyTest, TransformTypesOfScales)
{
    struct Case
    {
        Vector4f scale;
        uint32_t type;
    };
    // In the results 1 stands for uniform, 2 for non-uniform and 4 for an odd number of negative
    // axes. Three negatives give 2 + 4 = 6, two cancel and give 2. 1.00005 still counts as 1, and
    // -0.0 counts as negative.
    const Case cases[] = {
        {{-1, -1, -1, 0}, 6}, {{-1, -1, 1, 0}, 2}, {{2, 2, 2, 0}, 1},     {{1, 1.00005f, 1, 0}, 0},
        {{1, 1, 1, 0}, 0},    {{1, 2, 1, 0}, 2},   {{-0.0f, 1, 1, 0}, 6}, {{2, 2, 1, 0}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, CalculateTransformType(c.scale)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST(TransformHierarchyTest, GlobalTypeCombinesTheAncestors)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* child = tree.Add(root);
    Transform* grandchild = tree.Add(child);
    root->m_LocalScale = Vector3f(-1, -1, -1);
    child->m_LocalScale = Vector3f(-1, -1, -1);
    grandchild->m_LocalScale = Vector3f(3, 3, 3);
    BuildTransformHierarchy(*root);
    const TransformHierarchy& hierarchy = HierarchyHolding(*root);
    // Root and child are both 6 on their own. Combined, the two 4 bits cancel and the 2 stays. The
    // grandchild is uniform by itself, but the 2 of its ancestors wins.
    EXPECT_EQ(6u, CalculateGlobalTransformType(hierarchy, SlotOf(*root)));
    EXPECT_EQ(2u, CalculateGlobalTransformType(hierarchy, SlotOf(*child))) << "the negative bits cancel";
    EXPECT_EQ(2u, CalculateGlobalTransformType(hierarchy, SlotOf(*grandchild))) << "uniform under non-uniform";
}
