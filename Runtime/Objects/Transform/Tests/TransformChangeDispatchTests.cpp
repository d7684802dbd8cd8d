/*
 * Checks how transform changes are recorded per system, gathered and cleared, and that writing
 * poses in batches leaves the same values and change bits as the one-at-a-time setters. Each
 * registered system owns one bit; a change sets that bit in the changed word of each interested
 * transform and in the hierarchy's pending mask, and the dispatch keeps a list of hierarchies to
 * gather from. The batch tests build like trees, write one through the setters and the others
 * through a rig and a batch, then compare words and pending masks. The dispatch is shared by the
 * process, so the fixture returns its systems, and a clear reaches the listed hierarchies of every
 * tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformPoseBatch.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Tests call this after BuildInterested, which builds the hierarchy that the transform's access
// then points to.
TransformHierarchy& HierarchyOf(const Transform& transform)
{
    return *transform.GetTransformAccess().hierarchy;
}

// Two position systems, a scale system and the has-changed system, registered on the process's dispatch.
class TransformChangeDispatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Of the two position systems, the first hears position changes alone, while the second
        // also hears rotation and scale. Comparing their bits shows which kind of change was
        // marked.
        m_Position = dispatch.RegisterSystem("TestPosition", kTransformInterestPosition);
        m_OtherPosition = dispatch.RegisterSystem("TestOtherPosition", kTransformInterestPositionRotationScale);
        m_Scale = dispatch.RegisterSystem("TestScale", kTransformInterestScale);
        m_HasChanged = dispatch.RegisterSystem(TransformChangeDispatch::kHasChangedDeprecatedSystemName,
                                               kTransformInterestPositionRotationScale);
    }
    void TearDown() override
    {
        // The dispatch outlives the test and has 64 bits in all, so each id is handed back.
        // Unregistering also resets the member to -1.
        dispatch.UnregisterSystem(m_Position);
        dispatch.UnregisterSystem(m_OtherPosition);
        dispatch.UnregisterSystem(m_Scale);
        dispatch.UnregisterSystem(m_HasChanged);
    }

    // Builds the tree's hierarchy with every transform interested in the systems and nothing pending.
    void BuildInterested(Transform& root, std::initializer_list<int> systems)
    {
        BuildTransformHierarchy(root);
        TransformHierarchy& hierarchy = HierarchyOf(root);
        // The root's subtree size counts the whole tree, so the loop reaches every live slot.
        for (uint32_t slot = 0; slot < hierarchy.subtreeSize[0]; ++slot)
            for (int system : systems)
                dispatch.SetSystemInterested(hierarchy, slot, system, true);
        // Clears listed hierarchies throughout the process, not just this tree's. Tests with
        // several trees therefore build all of them before marking any.
        dispatch.ClearChangesForSystems(~uint64_t(0));
        // A hierarchy whose changes concern the has-changed system alone is not listed, so the
        // clear above does not reach it. The words and the pending mask are zeroed by hand as
        // well, after the dispatch has taken listed hierarchies off its list.
        for (uint32_t slot = 0; slot < hierarchy.subtreeSize[0]; ++slot)
            hierarchy.changedSystems[slot] = 0;
        hierarchy.pendingSystems = 0;
    }

    // The one is widened before the shift so that ids up to 63 work. The id must be a registered
    // one: shifting by -1 is undefined.
    uint64_t Bit(int system) const { return uint64_t(1) << system; }

    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int m_Position = -1;
    int m_OtherPosition = -1;
    int m_Scale = -1;
    int m_HasChanged = -1;
};

TEST(TransformChangeRegistrationTest, The65thSystemIsRefusedAndAFreedBitIsReused)
{
    // A dispatch of its own, so ids count up from 0 whatever is registered on the process's
    // dispatch.
    TransformChangeDispatch dispatch(kMemTest);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(i, dispatch.RegisterSystem("System", kTransformInterestPosition));
    {
        LogCapture log;
        EXPECT_EQ(-1, dispatch.RegisterSystem("OneTooMany", kTransformInterestPosition));
        ASSERT_EQ(1u, log.GetEntries().size());
        EXPECT_EQ("Only up to 64 systems are supported in TransformChangeDispatch", log.GetEntries()[0].message);
    }
    // With the other 63 ids still taken, 17 is the one free bit and the next registration must get
    // it. Unregistering takes the id by reference and sets it to -1, and an id that is already -1
    // is left as it is.
    int freed = 17;
    dispatch.UnregisterSystem(freed);
    EXPECT_EQ(-1, freed);
    EXPECT_EQ(uint64_t(0), dispatch.CombineInterestMasks(kTransformInterestPosition) & (uint64_t(1) << 17));
    EXPECT_EQ(17, dispatch.RegisterSystem("Again", kTransformInterestScale));
    EXPECT_STREQ("Again", dispatch.GetSystemName(17));
    int none = -1;
    dispatch.UnregisterSystem(none);
    EXPECT_EQ(-1, none);
}

TEST(TransformChangeRegistrationTest, FlagsRouteSystemsToTheirInterestKinds)
{
    TransformChangeDispatch dispatch(kMemTest);
    // A fresh dispatch hands out 0, 1, 2 and 3, so the bits are 1, 2, 4 and 8. Scale then gives 1
    // | 4 = 5, and sibling order with animation gives 2 | 8 = 10. No system asks for parent
    // changes, so that mask is 0.
    const int trs = dispatch.RegisterSystem("TRS", kTransformInterestPositionRotationScale);
    const int sibling = dispatch.RegisterSystem("Sibling", kTransformInterestSiblingOrder);
    const int owner = dispatch.RegisterSystem("Owner", kTransformInterestOwner | kTransformInterestScale);
    const int animation = dispatch.RegisterSystem("Animation", kTransformInterestAnimation);
    struct Case
    {
        uint32_t flags;
        uint64_t mask;
    };
    const Case cases[] = {
        {kTransformInterestPosition, 1u << trs},
        {kTransformInterestScale, (1u << trs) | (1u << owner)},
        {kTransformInterestOwner, 1u << owner},
        {kTransformInterestSiblingOrder, 1u << sibling},
        {kTransformInterestParent, 0},
        {kTransformInterestAnimation, 1u << animation},
        {kTransformInterestSiblingOrder | kTransformInterestAnimation, (1u << sibling) | (1u << animation)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, dispatch.CombineInterestMasks(c.flags)) << "flags " << c.flags;
}

TEST_F(TransformChangeDispatchTest, MovingAParentMarksItsSubtreeAndGatheringKeepsOtherSystemsBits)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* parent = tree.Add(root);
    Transform* child = tree.Add(parent);
    Transform* grandchild = tree.Add(child);
    // A second child of the root, outside the parent's subtree. The count of three below shows
    // that marking the parent reaches neither it nor the root.
    tree.Add(root);
    BuildInterested(*root, {m_Position, m_OtherPosition, m_Scale});
    TransformHierarchy& hierarchy = HierarchyOf(*root);

    dispatch.MarkSubtree(hierarchy, parent->GetTransformAccess().index,
                         dispatch.CombineInterestMasks(kTransformInterestPosition));
    // Slot 0 means this is the first hierarchy in the dirty list, which holds because
    // BuildInterested emptied the list.
    ASSERT_EQ(0, hierarchy.dirtyListSlot);

    dynamic_array<TransformAccess> changed(kMemTest);
    ASSERT_EQ(3u, dispatch.GetAndClearChangedTransforms(m_Position, changed));
    EXPECT_EQ(parent->GetTransformAccess(), changed[0]);
    EXPECT_EQ(child->GetTransformAccess(), changed[1]);
    EXPECT_EQ(grandchild->GetTransformAccess(), changed[2]);
    EXPECT_EQ(0u, dispatch.GetAndClearChangedTransforms(m_Position, changed)) << "the bits were cleared";
    EXPECT_EQ(0u, dispatch.GetAndClearChangedTransforms(m_Scale, changed)) << "a position move leaves scale alone";

    EXPECT_EQ(0, hierarchy.dirtyListSlot) << "the other position system's bits keep the hierarchy listed";
    EXPECT_EQ(Bit(m_OtherPosition), hierarchy.pendingSystems);
    dynamic_array<uint64_t> masks(kMemTest);
    // The masks run parallel to the transforms and hold those of the requested bits that were set.
    // Scale was requested but did not change, so it is absent; once the last pending bit is
    // gathered, the hierarchy leaves the list.
    EXPECT_EQ(3u, dispatch.GetChangedTransformsForSystems(Bit(m_OtherPosition) | Bit(m_Scale), changed, masks));
    EXPECT_EQ(Bit(m_OtherPosition), masks[2]);
    EXPECT_EQ(TransformHierarchy::kNotInDirtyList, hierarchy.dirtyListSlot);
    // The result tells whether there was anything to clear, and by now nothing is pending.
    EXPECT_FALSE(dispatch.ClearChangesForSystems(~uint64_t(0)));
}

TEST_F(TransformChangeDispatchTest, APoseBatchStoresAndMarksAsTheSettersDoWithOneWalk)
{
    // Two like trees: root with parent > child > grandchild, and a sibling. One is written by the setters, the
    // other by a batch; a rotated parent, a scaled grandchild and a sibling given the position it has.
    struct Tree
    {
        TransformTree tree;
        Transform* root;
        Transform* parent;
        Transform* grandchild;
        Transform* sibling;
    };
    Tree trees[2];
    for (Tree& t : trees)
    {
        t.root = t.tree.Add();
        t.parent = t.tree.Add(t.root);
        t.grandchild = t.tree.Add(t.tree.Add(t.parent));
        t.sibling = t.tree.Add(t.root);
        BuildInterested(*t.root, {m_Position, m_OtherPosition, m_Scale});
    }
    const Vector3f scale(2.0f, 2.0f, 2.0f);
    Tree& bySetters = trees[0];
    // The rotation has length sqrt(1.44 + 2.56) = 2, so it is stored as (0, 0, 0.6, 0.8). The
    // batch has to normalise it in the same way for the comparison below to hold.
    bySetters.parent->SetLocalRotation(Quaternionf(0.0f, 0.0f, 1.2f, 1.6f), 0);
    bySetters.grandchild->SetLocalScale(scale, 0);
    bySetters.sibling->SetLocalPosition(bySetters.sibling->GetLocalPosition(), 0);

    Tree& byBatch = trees[1];
    TransformHierarchy& hierarchy = HierarchyOf(*byBatch.root);
    const auto slotOf = [](const Transform* t) { return t->GetTransformAccess().index; };
    // Each entry pairs a slot with the index of its value in an array of rotations. The setters
    // called here name the slot themselves, so the index is 0 throughout.
    dynamic_array<TransformPoseSlot> written(kMemTest);
    for (const Transform* t : {byBatch.parent, byBatch.grandchild, byBatch.sibling})
        written.push_back({slotOf(t), 0});
    // The rig is worked out once for this hierarchy and this set of written slots; both batches
    // below reuse it.
    TransformPoseRig rig;
    rig.Find(hierarchy, written);
    {
        TransformPoseBatch batch(hierarchy, rig);
        batch.SetLocalRotation(slotOf(byBatch.parent), Quaternionf(0.0f, 0.0f, 1.2f, 1.6f));
        batch.SetLocalScale(slotOf(byBatch.grandchild), scale);
        batch.SetLocalPosition(slotOf(byBatch.sibling), byBatch.sibling->GetLocalPosition());
        // The setters above gather the kinds of change, and this call turns them into change bits
        // for the subtrees. Without it the words compared below would stay unmarked.
        batch.Mark();
    }

    const TransformHierarchy& expected = HierarchyOf(*bySetters.root);
    ASSERT_EQ(expected.subtreeSize[0], hierarchy.subtreeSize[0]);
    EXPECT_EQ(expected.pendingSystems, hierarchy.pendingSystems);
    // Slot numbers can be compared directly because both trees were built by the same steps.
    for (uint32_t slot = 0; slot < hierarchy.subtreeSize[0]; ++slot)
        EXPECT_EQ(expected.changedSystems[slot], hierarchy.changedSystems[slot]) << "slot " << slot;
    // Keeps the comparison from passing on two trees that were both left unmarked.
    EXPECT_NE(0u, hierarchy.changedSystems[byBatch.grandchild->GetTransformAccess().index] & Bit(m_Scale));
    EXPECT_EQ(0u, hierarchy.changedSystems[byBatch.sibling->GetTransformAccess().index]) << "an unchanged value marks nothing";
    EXPECT_TRUE(bySetters.parent->GetLocalRotation() == byBatch.parent->GetLocalRotation()) << "stored normalised";
    EXPECT_TRUE(scale == byBatch.grandchild->GetLocalScale());
    dispatch.ClearChangesForSystems(~uint64_t(0));
    {
        // Only the sibling moved: what the last batch gathered for the others is not marked again.
        const Vector3f moved(5.0f, 0.0f, 0.0f);
        bySetters.sibling->SetLocalPosition(moved, 0);
        TransformPoseBatch batch(hierarchy, rig);
        // Normalises to the rotation already stored, so it counts as no change, and the parent's
        // subtree must stay unmarked.
        batch.SetLocalRotation(slotOf(byBatch.parent), Quaternionf(0.0f, 0.0f, 1.2f, 1.6f));
        batch.SetLocalPosition(slotOf(byBatch.sibling), moved);
        batch.Mark();
    }
    EXPECT_NE(0u, hierarchy.changedSystems[slotOf(byBatch.sibling)]);
    for (uint32_t slot = 0; slot < hierarchy.subtreeSize[0]; ++slot)
        EXPECT_EQ(expected.changedSystems[slot], hierarchy.changedSystems[slot])
            << "the gathered kinds are cleared for the next batch, slot " << slot;
    dispatch.ClearChangesForSystems(~uint64_t(0));
}

// A batch that changes every bone alike marks, like the setters, each transform for the kinds of its own change
// and of its parents'; so does a batch whose bones changed in different kinds.
TEST_F(TransformChangeDispatchTest, APoseBatchOverEveryBoneMarksWhatTheSettersMark)
{
    // What is done to one transform in a case. Transforms with kNone are also left out of the
    // rig's written slots.
    enum Change { kNone, kRotate, kMove, kScale };
    struct Case
    {
        const char* name;
        Change changes[4]; // root, parent, child of parent, sibling
    };
    const Case cases[] = {
        {"every bone rotated", {kNone, kRotate, kRotate, kRotate}},
        {"every bone and the root rotated", {kRotate, kRotate, kRotate, kRotate}},
        {"every bone scaled", {kNone, kScale, kScale, kScale}},
        {"a moved child below a rotated parent", {kNone, kRotate, kMove, kRotate}},
        {"a moved root", {kMove, kRotate, kRotate, kRotate}},
        {"one bone unchanged", {kNone, kRotate, kNone, kRotate}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TransformTree trees[2];
        Transform* transforms[2][4];
        for (int t = 0; t < 2; ++t)
        {
            // Both trees are filled in the same order, and transforms[t][i] names the same place
            // in each, in the order of the changes array.
            Transform* root = trees[t].Add();
            Transform* parent = trees[t].Add(root);
            Transform* child = trees[t].Add(parent);
            Transform* sibling = trees[t].Add(root);
            Transform* all[4] = {root, parent, child, sibling};
            std::copy(all, all + 4, transforms[t]);
            BuildInterested(*root, {m_Position, m_OtherPosition, m_Scale});
            // The sibling does not look at scale.
            dispatch.SetSystemInterested(HierarchyOf(*root), sibling->GetTransformAccess().index, m_Scale, false);
        }
        const Quaternionf turn(0.0f, 0.0f, 1.2f, 1.6f);
        const Vector3f moved(1.0f, 2.0f, 3.0f), scaled(2.0f, 2.0f, 2.0f);
        TransformHierarchy& hierarchy = HierarchyOf(*transforms[1][0]);
        ASSERT_EQ(hierarchy.capacity, hierarchy.subtreeSize[0]) << "every slot of the block is live";
        dynamic_array<TransformPoseSlot> written(kMemTest);
        // The rig learns just the slots this case writes, so the cases with kNone have a gap in
        // what is written.
        for (int i = 0; i < 4; ++i)
            if (c.changes[i] != kNone)
                written.push_back({transforms[1][i]->GetTransformAccess().index, 0});
        TransformPoseRig rig;
        rig.Find(hierarchy, written);
        TransformPoseBatch batch(hierarchy, rig);
        // Each change is applied to both trees in step. The setters mark as they go and the batch
        // marks once after the loop, so the words may be compared only after Mark.
        for (int i = 0; i < 4; ++i)
        {
            Transform& bySetter = *transforms[0][i];
            const uint32_t slot = transforms[1][i]->GetTransformAccess().index;
            switch (c.changes[i])
            {
                case kRotate: bySetter.SetLocalRotation(turn, 0); batch.SetLocalRotation(slot, turn); break;
                case kMove: bySetter.SetLocalPosition(moved, 0); batch.SetLocalPosition(slot, moved); break;
                case kScale: bySetter.SetLocalScale(scaled, 0); batch.SetLocalScale(slot, scaled); break;
                case kNone: break;
            }
        }
        batch.Mark();

        const TransformHierarchy& expected = HierarchyOf(*transforms[0][0]);
        EXPECT_EQ(expected.pendingSystems, hierarchy.pendingSystems);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(expected.changedSystems[transforms[0][i]->GetTransformAccess().index],
                      hierarchy.changedSystems[transforms[1][i]->GetTransformAccess().index])
                << "transform " << i;
        // The dispatch carries over to the next case, so this one's changes are cleared while its
        // trees still exist.
        dispatch.ClearChangesForSystems(~uint64_t(0));
    }
}

// Rotations stored four at a time are those the setter stores, bit for bit, and mark what it marks: rotations far
// from unit length, too short to normalise, not a number, equal to the stored one, unwritten, four of unit length,
// and a tail of fewer than four; over a chain and over leaves, written as a run of values or not (eight at a time
// where the processor has the vectors). A run of every value written is also stored straight into the bones, four
// at a time from columns, and only marked by the batch.
TEST_F(TransformChangeDispatchTest, RotationsStoredFourAtATimeAreTheSettersBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Value
    {
        Quaternionf q;
        bool written;
    };
    // Each value starts from a stored identity. Value 0 has length 2 and becomes (0, 0, 0.6, 0.8).
    // Value 1 equals the identity but carries negative zeros. Value 4 overflows when squared,
    // since 1e60 does not fit a float. Value 7 is the one that may go unwritten, and values 8 and
    // 9 are too short to normalise.
    const Value values[] = {
        {{0.0f, 0.0f, 1.2f, 1.6f}, true},   {{-0.0f, 0.0f, -0.0f, 1.0f}, true}, {{0.3f, -0.4f, 0.5f, 0.7f}, true},
        {{0.0f, 0.0f, 0.0f, 1.0f}, true},   {{1e30f, 1e30f, 0.0f, 0.0f}, true}, {{0.0f, -0.0f, 0.0f, -1.0f}, true},
        {{0.6f, 0.0f, 0.0f, 0.8f}, true},   {{9.0f, 1.0f, 3.0f, -2.0f}, false}, {{1e-16f, 0.0f, 0.0f, 0.0f}, true},
        {{0.0f, 0.0f, 0.0f, 0.0f}, true},   {{nan, 0.0f, 0.0f, 1.0f}, true},    {{0.0f, 0.0f, 0.0f, 1.0f}, true},
        {{0.5f, 0.5f, 0.5f, 0.5f}, true},   {{0.1f, 0.2f, 0.3f, 0.4f}, true},   {{-5.0f, 2.0f, 0.5f, 0.25f}, true},
    };
    // Fifteen values make three groups of four and a tail of three, so both the grouped path and
    // the remainder run.
    constexpr size_t kCount = sizeof(values) / sizeof(values[0]);
    enum Shape
    {
        kLeaves,
        // Every third bone hangs from the first, the others from the one before (marked in one pass after the
        // writes).
        kChain,
        // Leaves with an unwritten transform among them: the written slots leave a gap.
        kLeavesWithGap,
    };
    struct Case
    {
        const char* name;
        Shape shape;
        bool everyValueWritten;
        // Value i goes to bone kCount - 1 - i: not a run of values.
        bool valuesReversed;
    };
    const Case cases[] = {
        {"leaves, one value unwritten", kLeaves, false, false},
        {"a chain, one value unwritten", kChain, false, false},
        {"leaves, every value written", kLeaves, true, false},
        {"a chain, every value written", kChain, true, false},
        {"leaves with a gap, every value written", kLeavesWithGap, true, false},
        {"leaves, every value written in reverse", kLeaves, true, true},
    };
    for (const Case& c : cases)
    {
        // Names the case in failures, since all the shapes share the checks below.
        SCOPED_TRACE(c.name);
        // Rounds: new values, the same again, and every value moved to one of unit length.
        std::vector<float> floats[3];
        // Chars rather than a vector of bool, which packs its bits and could not be passed on as
        // an array of bool. Each holds 0 or 1.
        std::vector<char> flags;
        for (const Value& v : values)
        {
            floats[0].insert(floats[0].end(), {v.q.x, v.q.y, v.q.z, v.q.w});
            // Here flags.size() is the index of the current value, so x runs from 0.1 for value 0
            // to 1.5 for value 14, and neighbouring bones get different rotations.
            floats[2].insert(floats[2].end(), {0.1f * float(flags.size()) + 0.1f, 0.2f, -0.3f, 0.9f});
            flags.push_back(v.written || c.everyValueWritten);
        }
        floats[1] = floats[0];
        // Tree 0 is written one rotation at a time, tree 1 four at a time, tree 2 (every value written) in place.
        const int treeCount = c.everyValueWritten ? 3 : 2;
        TransformTree trees[3];
        std::vector<Transform*> bones[3];
        dynamic_array<TransformPoseSlot> pairs[3] = {dynamic_array<TransformPoseSlot>(kMemTest),
                                                     dynamic_array<TransformPoseSlot>(kMemTest),
                                                     dynamic_array<TransformPoseSlot>(kMemTest)};
        TransformPoseRig rigs[3];
        for (int t = 0; t < treeCount; ++t)
        {
            Transform* root = trees[t].Add();
            for (size_t i = 0; i < kCount; ++i)
            {
                // This extra transform lands between bones 5 and 6 and appears in no pair, which
                // breaks the written slots in two.
                if (c.shape == kLeavesWithGap && i == 6)
                    trees[t].Add(root);
                // In a chain, bones 3, 6, 9 and 12 hang from bone 0, while bone 4 hangs from 3 and
                // bone 5 from 4.
                bones[t].push_back(trees[t].Add(
                    i == 0 || c.shape != kChain ? root : i % 3 == 0 ? bones[t][0] : bones[t][i - 1]));
            }
            BuildInterested(*root, {m_Position, m_OtherPosition, m_Scale});
            // One system looks at the first bone alone: only its mark carries that system's pending bit.
            for (size_t i = 1; i < kCount; ++i)
                dispatch.SetSystemInterested(HierarchyOf(*root), bones[t][i]->GetTransformAccess().index,
                                             m_OtherPosition, false);
            // The position in the list follows the value, not the bone: reversed, value 0 goes to
            // bone 14 and value 14 to bone 0.
            for (size_t i = 0; i < kCount; ++i)
                pairs[t].push_back(
                    {bones[t][c.valuesReversed ? kCount - 1 - i : i]->GetTransformAccess().index, uint32_t(i)});
            rigs[t].Find(HierarchyOf(*root), pairs[t]);
        }
        // Finds the bone that received a value. It must mirror the mapping used for the pairs
        // above, or the checks would look at the wrong bones.
        const auto boneOf = [&](int t, size_t value) { return bones[t][c.valuesReversed ? kCount - 1 - value : value]; };
        // The rotations as the in-place store takes them.
        const auto storeInPlace = [&](TransformHierarchy& hierarchy, const TransformPoseRig& rig, const float* q) {
            const TransformRotationRun run = rig.RotationRunOf(hierarchy, uint32_t(kCount));
            EXPECT_EQ(kCount, run.count);
            // A run of some of the values only is none of every value.
            EXPECT_EQ(0u, rig.RotationRunOf(hierarchy, uint32_t(kCount) + 1).count);
            // Bit i tells whether value i changed what was stored; the batch later marks from this
            // mask. One 64-bit word is ample for fifteen values.
            uint64_t stored = 0;
            size_t i = 0;
            for (; i + 4 <= run.count; i += 4)
            {
                // Loads four whole quaternions, then transposes them so that x holds the four x
                // components, y the four y components and so on, as StoreFour takes them. The
                // groups start at values 0, 4 and 8, and the four result bits are shifted to
                // match.
                Float4 x = LoadFloat4(q + i * 4), y = LoadFloat4(q + i * 4 + 4), z = LoadFloat4(q + i * 4 + 8),
                       w = LoadFloat4(q + i * 4 + 12);
                TransposeFloat4(x, y, z, w);
                stored |= uint64_t(run.StoreFour(i, x, y, z, w)) << i;
            }
            // Values 12 to 14 are too few for a group and go one at a time, adding to the same
            // mask.
            for (; i < run.count; ++i)
                stored |= uint64_t(StoreRotationIfChanged(run.At(i), q + i * 4)) << i;
            return stored;
        };
        // The rounds build on each other: the second repeats what the first stored and so tests
        // that no change is found, and the third replaces it. The rigs are kept across all three.
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(round == 0 ? "new values" : round == 1 ? "the same values again" : "every value moved");
            for (int t = 0; t < treeCount; ++t)
            {
                // A static switch that holds for every batch, so it is set anew for each tree and
                // put back to true after the loop.
                TransformPoseBatch::SetFourAtATime(t == 1);
                TransformHierarchy& hierarchy = HierarchyOf(*bones[t][0]);
                TransformPoseBatch batch(hierarchy, rigs[t]);
                // In place, the rotations are already in the bones when the batch hears of them,
                // so it gets the mask of changed values and has just the marking left to do.
                if (t == 2)
                    batch.MarkRotationRunStored(storeInPlace(hierarchy, rigs[t], floats[round].data()));
                else
                    batch.SetLocalRotations(floats[round].data(), reinterpret_cast<const bool*>(flags.data()));
                batch.Mark();
            }
            TransformPoseBatch::SetFourAtATime(true);
            const TransformHierarchy& expected = HierarchyOf(*bones[0][0]);
            for (int t = 1; t < treeCount; ++t)
            {
                SCOPED_TRACE(t == 1 ? "four at a time" : "in place");
                const TransformHierarchy& hierarchy = HierarchyOf(*bones[t][0]);
                EXPECT_EQ(expected.pendingSystems, hierarchy.pendingSystems);
                for (size_t i = 0; i < kCount; ++i)
                {
                    const Quaternionf a = boneOf(0, i)->GetLocalRotation(), b = boneOf(t, i)->GetLocalRotation();
                    // Compares bytes because == would not do: a NaN differs from itself, and 0
                    // equals -0 although the bits differ.
                    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(a))) << "rotation " << i;
                    EXPECT_EQ(expected.changedSystems[boneOf(0, i)->GetTransformAccess().index],
                              hierarchy.changedSystems[boneOf(t, i)->GetTransformAccess().index])
                        << "rotation " << i;
                }
                const auto marked = [&](size_t value) {
                    return hierarchy.changedSystems[boneOf(t, value)->GetTransformAccess().index] != 0;
                };
                // Value 8 is too short and stays the identity until it moves.
                if (c.shape != kChain)
                {
                    // Chains are left out because there bone 8 lies below bones 7, 6 and 0 and is
                    // marked through their rotations even when its own value is refused.
                    EXPECT_EQ(round == 2, marked(8));
                }
                // Value 0 changes the identity in the first round, repeats itself in the second
                // and is replaced in the third.
                EXPECT_EQ(round != 1, marked(0));
            }
            // The clear works from the dispatch's list, so each tree is queued first; bits left
            // over would otherwise count as marks of the next round.
            for (int t = 0; t < treeCount; ++t)
                dispatch.QueueHierarchy(HierarchyOf(*bones[t][0]));
            dispatch.ClearChangesForSystems(~uint64_t(0));
        }
    }
}

// A run of every rotation over a span of leaves, stored every frame, marks what the one-at-a-time setter marks
// while interests and change bits move between frames, where the rig keeps what the span's words hold and where
// it reads them each frame.
TEST_F(TransformChangeDispatchTest, RunMarksFollowInterestsAndClearedChangesBetweenFrames)
{
    // Seven bones make one group of four and a tail of three.
    constexpr size_t kBones = 7;
    using Act = std::function<void(TransformHierarchy&, const std::vector<Transform*>&)>;
    // Builds a step that switches one system's interest for the chosen bones. The returned
    // function outlives this call, so it holds copies of the list and the flag.
    const auto interested = [this](std::vector<size_t> which, bool on) -> Act {
        return [=, this](TransformHierarchy& hierarchy, const std::vector<Transform*>& bones) {
            for (size_t bone : which)
                dispatch.SetSystemInterested(hierarchy, bones[bone]->GetTransformAccess().index, m_OtherPosition, on);
        };
    };
    // Clears across the whole dispatch. The step runs once per tree before any tree writes, so the
    // first call already clears all three and the others find nothing more.
    const auto gathered = [this](uint64_t systems) -> Act {
        return [=, this](TransformHierarchy&, const std::vector<Transform*>&) {
            dispatch.ClearChangesForSystems(systems);
        };
    };
    // Clears the flag on the bones themselves, without going through the gathering of changes.
    const auto hasChangedCleared = [](std::vector<size_t> which) -> Act {
        return [=](TransformHierarchy&, const std::vector<Transform*>& bones) {
            for (size_t bone : which)
                bones[bone]->SetHasChanged(false);
        };
    };
    const std::vector<size_t> every = {0, 1, 2, 3, 4, 5, 6};
    struct Case
    {
        const char* name;
        // Done to every tree before it writes frame 2, and frame 4.
        Act second, fourth;
    };
    // Each case alters the words twice: once after two frames have been marked, and again two
    // frames later. A rig that keeps the span's words has to notice both, or it would go on
    // marking from what it remembered.
    const Case cases[] = {
        {"a system interested in one bone, then no longer", interested({3}, true), interested({3}, false)},
        {"a system interested in every bone, then one no longer", interested(every, true), interested({0}, false)},
        {"a bone's has-changed flag cleared, then every bone's", hasChangedCleared({5}), hasChangedCleared(every)},
        {"a system's changes gathered, then every system's", gathered(Bit(m_Position)), gathered(~uint64_t(0))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Tree 0 is written one rotation at a time; trees 1 and 2 as one run, with the span's words kept and not.
        TransformTree trees[3];
        std::vector<Transform*> bones[3];
        TransformPoseRig rigs[3];
        for (int t = 0; t < 3; ++t)
        {
            Transform* root = trees[t].Add();
            for (size_t i = 0; i < kBones; ++i)
                bones[t].push_back(trees[t].Add(root));
            BuildInterested(*root, {m_Position, m_HasChanged});
            dynamic_array<TransformPoseSlot> pairs(kMemTest);
            for (size_t i = 0; i < kBones; ++i)
                pairs.push_back({bones[t][i]->GetTransformAccess().index, uint32_t(i)});
            rigs[t].Find(HierarchyOf(*root), pairs);
        }
        const std::vector<char> written(kBones, 1);
        // The loop itself clears nothing, so change bits pile up from frame to frame except where
        // a case's step removes them.
        for (int frame = 0; frame < 6; ++frame)
        {
            SCOPED_TRACE(frame);
            std::vector<float> values;
            // The first component depends on the frame, 0.1 in frame 0 and 0.6 in frame 5, so
            // every bone's rotation changes in every frame.
            for (size_t i = 0; i < kBones; ++i)
                values.insert(values.end(), {0.1f * float(frame + 1), 0.05f * float(i), -0.3f, 0.9f});
            for (int t = 0; t < 3 && (frame == 2 || frame == 4); ++t)
                (frame == 2 ? c.second : c.fourth)(HierarchyOf(*bones[t][0]), bones[t]);
            for (int t = 0; t < 3; ++t)
            {
                TransformHierarchy& hierarchy = HierarchyOf(*bones[t][0]);
                // Both switches are static and are set before the batch of each tree: tree 0
                // stores singly, tree 1 stores in fours with kept words, tree 2 stores in fours
                // and reads the words each time. They are turned back on after the loop.
                TransformPoseBatch::SetFourAtATime(t != 0);
                TransformPoseBatch::SetSpanWordsKeptAllowed(t == 1);
                TransformPoseBatch batch(hierarchy, rigs[t]);
                batch.SetLocalRotations(values.data(), reinterpret_cast<const bool*>(written.data()));
                batch.Mark();
                // Lists the hierarchy, so that a later step that gathers changes finds it.
                dispatch.QueueHierarchy(hierarchy);
            }
            TransformPoseBatch::SetFourAtATime(true);
            TransformPoseBatch::SetSpanWordsKeptAllowed(true);
            const TransformHierarchy& expected = HierarchyOf(*bones[0][0]);
            for (int t = 1; t < 3; ++t)
            {
                SCOPED_TRACE(t == 1 ? "kept" : "read each frame");
                const TransformHierarchy& hierarchy = HierarchyOf(*bones[t][0]);
                EXPECT_EQ(expected.pendingSystems, hierarchy.pendingSystems);
                for (size_t i = 0; i < kBones; ++i)
                    EXPECT_EQ(expected.changedSystems[bones[0][i]->GetTransformAccess().index],
                              hierarchy.changedSystems[bones[t][i]->GetTransformAccess().index])
                        << "bone " << i;
            }
        }
    }
}

TEST_F(TransformChangeDispatchTest, OnlyTheHasChangedBitLeavesTheHierarchyUnlisted)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* child = tree.Add(root);
    BuildInterested(*root, {m_HasChanged});
    TransformHierarchy& hierarchy = HierarchyOf(*root);
    // Taken beforehand, so the check below is that marking adds no hierarchy to the list, whatever
    // the list held.
    const size_t listed = dispatch.GetDirtyListSize();

    dispatch.MarkSubtree(hierarchy, 0, dispatch.CombineInterestMasks(kTransformInterestPosition));
    EXPECT_EQ(TransformHierarchy::kNotInDirtyList, hierarchy.dirtyListSlot);
    EXPECT_EQ(listed, dispatch.GetDirtyListSize());
    EXPECT_TRUE(child->GetHasChanged());

    // Another system's change lists the hierarchy; its gathering drops the has-changed bit from the pending mask.
    dispatch.SetSystemInterested(hierarchy, 0, m_Scale, true);
    dispatch.MarkSubtree(hierarchy, 0, Bit(m_Scale));
    ASSERT_NE(TransformHierarchy::kNotInDirtyList, hierarchy.dirtyListSlot);
    EXPECT_TRUE(dispatch.ClearChangesForSystems(Bit(m_Scale)));
    EXPECT_EQ(TransformHierarchy::kNotInDirtyList, hierarchy.dirtyListSlot);
    // No bit is left pending, yet both has-changed flags still read true: the flag lives in each
    // transform's own word and lasts until SetHasChanged(false) clears it there.
    EXPECT_EQ(uint64_t(0), hierarchy.pendingSystems);
    EXPECT_TRUE(root->GetHasChanged());
    EXPECT_TRUE(child->GetHasChanged());
    child->SetHasChanged(false);
    EXPECT_FALSE(child->GetHasChanged());
}

// Collects what the visitor reports. The mutex guards counts, so batches may arrive from several
// threads; done is raised without it and relies on its callback running alone.
struct BatchLog
{
    std::mutex mutex;
    std::vector<int> counts;
    int done = 0;
};

void LogBatch(void* userData, int, const TransformAccess*, const uint64_t*, int count)
{
    BatchLog& log = *static_cast<BatchLog*>(userData);
    std::lock_guard<std::mutex> lock(log.mutex);
    log.counts.push_back(count);
}

void LogDone(void* userData)
{
    ++static_cast<BatchLog*>(userData)->done;
}

TEST_F(TransformChangeDispatchTest, SeventyChangesArriveInBatchesOf32)
{
    TransformTree tree;
    Transform* root = tree.Add();
    // The root and its 69 children make 70 transforms, which split into 32 + 32 + 6.
    tree.AddWide(root, 69, 0);
    BuildInterested(*root, {m_Position});
    dispatch.MarkSubtree(HierarchyOf(*root), 0, Bit(m_Position));
    BatchLog log;
    dispatch.VisitChangedTransforms(Bit(m_Position), &LogBatch, &log, &LogDone);
    EXPECT_EQ((std::vector<int>{32, 32, 6}), log.counts);
    EXPECT_EQ(1, log.done);
}

// The done callback marks the end of a visit, so a caller that waits for it must get it even when
// there was no batch at all.
TEST_F(TransformChangeDispatchTest, GatheringWithNothingPendingStillCallsDone)
{
    BatchLog log;
    dispatch.VisitChangedTransforms(Bit(m_Scale), &LogBatch, &log, &LogDone);
    EXPECT_TRUE(log.counts.empty());
    EXPECT_EQ(1, log.done);
}

TEST_F(TransformChangeDispatchTest, AnUnregisteredIdNeverReachesTheBits)
{
    TransformTree tree;
    Transform* root = tree.Add();
    BuildInterested(*root, {});
    TransformHierarchy& hierarchy = HierarchyOf(*root);
    // Compared after the call to show that a refused id of -1 leaves the interest word as it was.
    const uint64_t before = hierarchy.interestedSystems[0];
    int refused = -1;
    dispatch.SetSystemInterested(hierarchy, 0, refused, true);
    EXPECT_EQ(before, hierarchy.interestedSystems[0]);
    EXPECT_FALSE(dispatch.IsSystemInterested(hierarchy, 0, refused));
    // 64 is the first id past the top bit; like -1 it has to be turned away before it is used as a
    // shift.
    EXPECT_FALSE(dispatch.IsSystemInterested(hierarchy, 0, 64));
    dynamic_array<TransformAccess> changed(kMemTest);
    EXPECT_EQ(0u, dispatch.GetAndClearChangedTransforms(refused, changed));
}

class TransformChangeGatheringOnWorkersTest : public TransformChangeDispatchTest
{
protected:
    void SetUp() override
    {
        // The job system is started before the base fixture and stopped after it, so it is up for
        // as long as the test's systems are registered.
        InitializeJobSystems();
        TransformChangeDispatchTest::SetUp();
    }
    void TearDown() override
    {
        TransformChangeDispatchTest::TearDown();
        CleanupJobSystems();
    }
};

// Forty hierarchies, few transforms each (gathered on the calling thread) and
// enough for the gather to go to the workers.
TEST_F(TransformChangeGatheringOnWorkersTest, ManyHierarchiesAreGatheredAndTheKeptOnesCompacted)
{
    for (const int width : {4, 32})
    {
        SCOPED_TRACE(width);
        // The root, its children and one grandchild under each: 9 transforms for a width of 4 and
        // 65 for 32, so the forty hierarchies hold 360 and 2600.
        const size_t perHierarchy = 1 + 2 * static_cast<size_t>(width);
        TransformTree tree;
        std::vector<Transform*> roots;
        for (int i = 0; i < 40; ++i)
        {
            Transform* root = tree.Add();
            tree.AddWide(root, width, 1);
            // Each build also clears the whole dispatch, so the marks are made in a later loop,
            // once all forty hierarchies exist.
            BuildInterested(*root, {m_Position, m_Scale});
            roots.push_back(root);
        }
        ASSERT_EQ(perHierarchy, HierarchyOf(*roots[0]).subtreeSize[0]);
        // Every third hierarchy also has a scale change, which keeps it listed.
        for (size_t i = 0; i < roots.size(); ++i)
        {
            TransformHierarchy& hierarchy = HierarchyOf(*roots[i]);
            dispatch.MarkSubtree(hierarchy, 0, Bit(m_Position) | (i % 3 == 0 ? Bit(m_Scale) : 0));
        }
        dynamic_array<TransformAccess> changed(kMemTest);
        EXPECT_EQ(40u * perHierarchy, dispatch.GetAndClearChangedTransforms(m_Position, changed));
        // The order of the gathered transforms is not relied on. Sorting by hierarchy and slot
        // brings duplicates side by side, which is where adjacent_find looks for them.
        std::sort(changed.begin(), changed.end(), [](const TransformAccess& a, const TransformAccess& b) {
            return a.hierarchy != b.hierarchy ? a.hierarchy < b.hierarchy : a.index < b.index;
        });
        EXPECT_EQ(changed.end(), std::adjacent_find(changed.begin(), changed.end())) << "each transform once";

        size_t kept = 0;
        for (size_t i = 0; i < roots.size(); ++i)
        {
            const TransformHierarchy& hierarchy = HierarchyOf(*roots[i]);
            // Indices 0, 3 and so on up to 39 give 14 hierarchies that still have a scale change
            // pending; the other 26 must be off the list.
            if (i % 3 == 0)
            {
                EXPECT_GE(hierarchy.dirtyListSlot, 0);
                ++kept;
            }
            else
            {
                EXPECT_EQ(TransformHierarchy::kNotInDirtyList, hierarchy.dirtyListSlot);
            }
        }
        // The list has closed up to exactly the 14 kept entries. Gathering scale then finds all of
        // their transforms, 14 * 9 = 126 or 14 * 65 = 910, which shows that no entry was lost in
        // the move, and leaves the list empty.
        EXPECT_EQ(kept, dispatch.GetDirtyListSize());
        EXPECT_EQ(kept * perHierarchy, dispatch.GetAndClearChangedTransforms(m_Scale, changed));
        EXPECT_EQ(0u, dispatch.GetDirtyListSize());
    }
}
}
