// Blend tree weights: 1D thresholds, direct parameters with and without
// normalisation, the three 2D schemes at and between their sample points,
// the records written for weighted leaves in leaf order (the durations they
// give with real clip lengths are checked by the controller player test).
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/BlendTreeEvaluation.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"

namespace controller_test
{
namespace
{
// Builds small blend trees or bare blend data, feeds them inputs and checks the weights that come
// out. Tree tests set parameters and call Evaluate, which writes into the fixture's one set of
// records; WeightOf and RecordCount then read those up to the first clip index of -1. Other tests
// call a single weight function with arrays filled by hand. The records are sized for the first
// tree a test evaluates, so a test that moves on to a larger tree must destroy them and set output
// to null first.
constexpr uint32_t kX = 11;
constexpr uint32_t kY = 12;
constexpr uint32_t kA = 13;
constexpr uint32_t kB = 14;
constexpr float kTolerance = 1e-5f;

class BlendTreeEvaluationTest : public ::testing::Test
{
protected:
    BlendTreeEvaluationTest()
    {
        for (uint32_t id : {kX, kY, kA, kB})
            parameters.Add(id, kValueTypeFloat);
        // Build has to follow the last Add and precede the two assignments below. The input is
        // filled just once, so values set later with SetFloat reach the evaluation through what it
        // holds here.
        parameters.Build();
        input.m_ParameterConstant = parameters.Constant();
        input.m_ParameterValues = parameters.Values();
    }
    ~BlendTreeEvaluationTest() override
    {
        // Both pointers are still null here in a test that never called Evaluate.
        DestroyBlendTreeOutput(output, heap);
        DestroyBlendTreeWorkspace(workspace, heap);
    }

    // Evaluates the tree with records and scratch for its node count.
    const BlendTreeOutput& Evaluate(const BlendTreeConstant& tree, const AnimationSet* set = nullptr)
    {
        // Only output is tested, and the workspace is replaced along with it, so setting output to
        // null is enough to get both anew. Trees of equal size can share them, as the three-node
        // trees of the direct weights test do.
        if (output == nullptr)
        {
            output = CreateBlendTreeOutput(tree.m_NodeCount, heap);
            workspace = CreateBlendTreeWorkspace(tree.m_NodeCount, heap);
        }
        EvaluateBlendTree(tree, input, *output, *workspace, set);
        return *output;
    }
    // The weight written for a clip, 0 when it got no record.
    float WeightOf(uint32_t clip) const
    {
        // The list ends at the first clip index of -1, or at the capacity when each record is in
        // use. The first match wins, so for a clip played by two leaves this gives only the first
        // leaf's weight.
        for (uint32_t k = 0; k < output->m_MaxBlendCount && output->m_OutputBlendArray[k].m_ClipIndex != -1; ++k)
            if (output->m_OutputBlendArray[k].m_ClipIndex == int32_t(clip))
                return output->m_OutputBlendArray[k].m_BlendValue;
        return 0.0f;
    }
    uint32_t RecordCount() const
    {
        uint32_t count = 0;
        while (count < output->m_MaxBlendCount && output->m_OutputBlendArray[count].m_ClipIndex != -1)
            ++count;
        return count;
    }

    memory::ChainedAllocator allocator{kMemAnimation};
    memory::KinetraAllocator heap{kMemAnimation};
    Parameters parameters{allocator};
    BlendTreeInput input;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;
};

// A tree of one 2D node over leaves 0..n-1 at the positions.
BlendTreeConstant* TwoDTree(TreeBuilder& builder, uint32_t type, const std::vector<Vector2f>& positions)
{
    std::vector<uint32_t> children;
    // The root is added first and is node 0, so leaf i becomes node i + 1: three positions give
    // the children 1, 2 and 3.
    for (uint32_t i = 0; i < positions.size(); ++i)
        children.push_back(i + 1);
    BlendTreeNodeConstant& root = builder.Blend(type, kX, kY, {});
    FillArray(root.m_ChildCount, root.m_ChildIndices, children, builder.Allocator());
    builder.Positions(root, positions);
    for (uint32_t i = 0; i < positions.size(); ++i)
        builder.Leaf(i);
    return builder.Build();
}

TEST_F(BlendTreeEvaluationTest, OneDimensionalWeightsFollowTheThresholds)
{
    TreeBuilder builder(allocator);
    BlendTreeNodeConstant& root = builder.Blend(kBlendTree1D, kX, kNoParameterID, {1, 2, 3});
    builder.Thresholds(root, {0.0f, 1.0f, 2.0f});
    builder.Leaf(0);
    builder.Leaf(1);
    builder.Leaf(2);
    const BlendTreeConstant& tree = *builder.Build();

    struct Case
    {
        float x;
        float weights[3];
    };
    // Inside the range the two neighbouring children share the weight by distance: 0.25 lies a
    // quarter of the way from 0 to 1, giving 0.75 and 0.25. Beyond either end, as at 5 and -1, the
    // end child takes all of it, and exactly on a threshold its child plays alone.
    for (const Case& c : {Case{1.5f, {0.0f, 0.5f, 0.5f}}, Case{5.0f, {0.0f, 0.0f, 1.0f}}, Case{-1.0f, {1.0f, 0.0f, 0.0f}},
                          Case{0.25f, {0.75f, 0.25f, 0.0f}}, Case{1.0f, {0.0f, 1.0f, 0.0f}}})
    {
        parameters.SetFloat(kX, c.x);
        Evaluate(tree);
        for (uint32_t clip = 0; clip < 3; ++clip)
            EXPECT_NEAR(WeightOf(clip), c.weights[clip], kTolerance) << "x " << c.x << ", clip " << clip;
    }
}

TEST_F(BlendTreeEvaluationTest, EqualThresholdsGiveBothChildrenTheFullWeight)
{
    Blend1dDataConstant data;
    // The interval between the two thresholds has no length, so interpolating across it would
    // divide by zero. Each child gets 1 instead, and the weights add up to 2.
    FillArray(data.m_ChildThresholdCount, data.m_ChildThresholdArray, {1.0f, 1.0f}, allocator);
    float weights[2] = {};
    GetWeights1d(data, weights, 1.0f);
    EXPECT_EQ(weights[0], 1.0f);
    EXPECT_EQ(weights[1], 1.0f);
}

TEST_F(BlendTreeEvaluationTest, DirectWeightsAreNormalisedOnlyWhenTheirRawSumPassesOne)
{
    struct Case
    {
        float a, b;
        bool normalized;
        float weightA, weightB;
    };
    // In the first case the raw sum is 1.4, so each weight is divided by it. In the last the
    // negative weight becomes 0 but still counts in the raw sum, -0.5 + 1.2 = 0.7, which is not
    // above 1. The 1.2 therefore stays as it is; a sum taken after clamping would have brought it
    // down to 1.
    for (const Case& c : {Case{0.8f, 0.6f, true, 0.8f / 1.4f, 0.6f / 1.4f}, Case{0.8f, 0.6f, false, 0.8f, 0.6f},
                          Case{-0.5f, 1.2f, true, 0.0f, 1.2f}})
    {
        TreeBuilder builder(allocator);
        BlendTreeNodeConstant& root = builder.Blend(kBlendTreeDirect, kNoParameterID, kNoParameterID, {1, 2});
        builder.Direct(root, {kA, kB}, c.normalized);
        builder.Leaf(0);
        builder.Leaf(1);
        const BlendTreeConstant& tree = *builder.Build();
        parameters.SetFloat(kA, c.a);
        parameters.SetFloat(kB, c.b);
        Evaluate(tree);
        EXPECT_NEAR(WeightOf(0), c.weightA, kTolerance) << c.a << ", " << c.b;
        EXPECT_NEAR(WeightOf(1), c.weightB, kTolerance) << c.a << ", " << c.b;
    }
}

TEST_F(BlendTreeEvaluationTest, FreeformTreesGiveEachSamplePointItsOwnMotionAlone)
{
    const std::vector<Vector2f> positions = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -2.0f}};
    for (uint32_t type : {kBlendTreeFreeformCartesian2D, kBlendTreeFreeformDirectional2D})
    {
        TreeBuilder builder(allocator);
        const BlendTreeConstant& tree = *TwoDTree(builder, type, positions);
        DestroyBlendTreeOutput(output, heap);
        DestroyBlendTreeWorkspace(workspace, heap);
        // Makes the next Evaluate create records and workspace again for this scheme's tree.
        output = nullptr;
        for (uint32_t sample = 0; sample < positions.size(); ++sample)
        {
            parameters.SetFloat(kX, positions[sample].x);
            parameters.SetFloat(kY, positions[sample].y);
            Evaluate(tree);
            // On a sample point the other leaves must get exactly no weight, since even a tiny one
            // would write a further record.
            ASSERT_EQ(RecordCount(), 1u) << "type " << type << ", sample " << sample;
            EXPECT_EQ(output->m_OutputBlendArray[0].m_ClipIndex, int32_t(sample));
            EXPECT_NEAR(output->m_OutputBlendArray[0].m_BlendValue, 1.0f, kTolerance);
        }
        // Between two samples both share the weight.
        parameters.SetFloat(kX, 0.5f);
        parameters.SetFloat(kY, 0.5f);
        Evaluate(tree);
        // The input lies midway between samples 0 and 1. The checks ask for a total of 1 and some
        // share for both, not for an equal split.
        EXPECT_NEAR(WeightOf(0) + WeightOf(1) + WeightOf(2) + WeightOf(3), 1.0f, kTolerance);
        EXPECT_GT(WeightOf(0), 0.0f);
        EXPECT_GT(WeightOf(1), 0.0f);
    }
}

TEST_F(BlendTreeEvaluationTest, FreeformDirectionalWithoutAnyWeightSpreadsItEvenly)
{
    Blend2dDataConstant data;
    const std::vector<Vector2f> positions = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    FillArray(data.m_ChildPositionCount, data.m_ChildPositionArray, positions, allocator);
    FillArray(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, {1.0f, 1.0f}, allocator);
    // Pair data holds an entry for each ordered pair of children, so two children need 2 * 2 = 4
    // here and in the inverse magnitudes below.
    const std::vector<Vector2f> pairs = {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}};
    FillArray(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray, pairs, allocator);
    FillArray(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, {1.0f, 1.0f, 1.0f, 1.0f}, allocator);
    data.m_ChildNeighborListCount = 2;
    MotionNeighborList* lists = NewBlobElements<MotionNeighborList>(2, allocator);
    // Each child names the other as its only neighbour.
    FillArray(lists[0].m_NeighborCount, lists[0].m_NeighborArray, {1u}, allocator);
    FillArray(lists[1].m_NeighborCount, lists[1].m_NeighborArray, {0u}, allocator);
    data.m_ChildNeighborListArray.Set(lists);

    // Far outside both magnitudes every pair weight is negative.
    float weights[2] = {};
    Vector2f vectors[2];
    // The input is about 4.24 long against child magnitudes of 1. With no positive weight left,
    // normalising would divide by 0, so the two children get 1/2 each.
    GetWeightsFreeformDirectional(data, weights, vectors, 3.0f, 3.0f);
    EXPECT_EQ(weights[0], 0.5f);
    EXPECT_EQ(weights[1], 0.5f);
}

TEST_F(BlendTreeEvaluationTest, SimpleDirectionalWeighsTheTwoChildrenAroundTheInput)
{
    Blend2dDataConstant data;
    const std::vector<Vector2f> cross = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    FillArray(data.m_ChildPositionCount, data.m_ChildPositionArray, cross, allocator);
    struct Case
    {
        float x, y;
        float weights[4];
        const char* what;
    };
    // In the third case the input gives 0.25 to each of the first two children. The missing 0.5 is
    // spread over all four as 0.125 each, which makes 0.375, 0.375, 0.125 and 0.125. At the origin
    // the whole weight is spread that way.
    for (const Case& c : {Case{2.0f, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f}, "beyond a child: clamped and renormalised"},
                          Case{0.5f, 0.5f, {0.5f, 0.5f, 0.0f, 0.0f}, "between two children"},
                          Case{0.25f, 0.25f, {0.375f, 0.375f, 0.125f, 0.125f}, "inside: the rest spread over all"},
                          Case{0.0f, 0.0f, {0.25f, 0.25f, 0.25f, 0.25f}, "no centre child at the origin"}})
    {
        float weights[4] = {};
        GetWeightsSimpleDirectional(data, weights, c.x, c.y);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(weights[i], c.weights[i], kTolerance) << c.what << ", child " << i;
    }

    Blend2dDataConstant centred;
    const std::vector<Vector2f> twoCentres = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    FillArray(centred.m_ChildPositionCount, centred.m_ChildPositionArray, twoCentres, allocator);
    // Starting from 7 shows that the function clears the weights itself and does not just return
    // early.
    float weights[3] = {7.0f, 7.0f, 7.0f};
    GetWeightsSimpleDirectional(centred, weights, 0.5f, 0.5f);
    EXPECT_EQ(weights[0] + weights[1] + weights[2], 0.0f) << "two children at the origin leave all weights 0";
}

TEST_F(BlendTreeEvaluationTest, SimpleDirectionalBetweenOppositeChildrenStaysFinite)
{
    // The input is perpendicular to two children pointing in opposite directions.
    Blend2dDataConstant data;
    // Expressing the input through these two directions has a determinant of 0 * -1 - 1 * 0 = 0,
    // so a plain solution would divide by zero. The weight is split evenly instead.
    const std::vector<Vector2f> opposite = {{0.0f, 1.0f}, {0.0f, -1.0f}};
    FillArray(data.m_ChildPositionCount, data.m_ChildPositionArray, opposite, allocator);
    float weights[2] = {};
    GetWeightsSimpleDirectional(data, weights, 1.0f, 0.0f);
    EXPECT_EQ(weights[0], 0.5f);
    EXPECT_EQ(weights[1], 0.5f);
}

TEST_F(BlendTreeEvaluationTest, LeafRecordsCarryTheLeafSettingsInLeafOrder)
{
    {
        TreeBuilder builder(allocator);
        // A leaf as the root is the whole tree, so it plays with a weight of 1.
        BlendTreeNodeConstant& leaf = builder.Leaf(0, 2.0f);
        leaf.m_Mirror = true;
        leaf.m_CycleOffset = 0.25f;
        const BlendTreeOutput& single = Evaluate(*builder.Build());
        ASSERT_EQ(RecordCount(), 1u);
        const BlendTreeLeafOutput& record = single.m_OutputBlendArray[0];
        EXPECT_EQ(record.m_LeafIndex, 0);
        EXPECT_EQ(record.m_BlendValue, 1.0f);
        // The leaf's 2.0 comes out as its reciprocal, 1 / 2.
        EXPECT_EQ(record.m_TimeScale, 0.5f);
        EXPECT_TRUE(record.m_Mirror);
        EXPECT_EQ(record.m_CycleOffset, 0.25f);
        // The records were made for a tree of one node, and the next tree has four, so they have
        // to be made again.
        DestroyBlendTreeOutput(output, heap);
        DestroyBlendTreeWorkspace(workspace, heap);
        output = nullptr;
    }

    TreeBuilder builder(allocator);
    BlendTreeNodeConstant& root = builder.Blend(kBlendTreeDirect, kNoParameterID, kNoParameterID, {1, 2, 3});
    // The middle child has no parameter and so gets no weight. It plays clip 0 like the first
    // leaf, which is why the records are told apart by leaf index and not by clip.
    builder.Direct(root, {kA, kNoParameterID, kB}, false);
    builder.Leaf(0);
    builder.Leaf(0);
    builder.Leaf(1);
    const BlendTreeConstant& tree = *builder.Build();
    parameters.SetFloat(kA, 0.25f);
    parameters.SetFloat(kB, 0.25f);
    Evaluate(tree);
    ASSERT_EQ(RecordCount(), 2u);
    EXPECT_EQ(output->m_OutputBlendArray[0].m_LeafIndex, 0);
    EXPECT_EQ(output->m_OutputBlendArray[1].m_LeafIndex, 2) << "the unweighted leaf still counts in the ordinals";
    // The record after the last one used must hold -1, since readers stop there.
    EXPECT_EQ(output->m_OutputBlendArray[2].m_ClipIndex, -1);

    // No weight at all: no records and a duration of 1.
    parameters.SetFloat(kA, 0.0f);
    // A negative parameter counts as no weight, just like the 0 of the other child.
    parameters.SetFloat(kB, -1.0f);
    Evaluate(tree);
    EXPECT_EQ(RecordCount(), 0u);
    EXPECT_EQ(output->m_BlendedDuration, 1.0f);
}

TEST_F(BlendTreeEvaluationTest, AnEmptyTreeOrAMissingParameterPlaysNothing)
{
    // The tree has no nodes, and the workspace and records were given no storage, so the
    // evaluation may set the duration but touch no element.
    BlendTreeConstant empty;
    BlendTreeWorkspace none;
    BlendTreeOutput records;
    EvaluateBlendTree(empty, input, records, none, nullptr);
    EXPECT_EQ(records.m_BlendedDuration, 1.0f);

    TreeBuilder builder(allocator);
    // The fixture adds no parameter with the ID 999. Reading it as 0 would land on the first
    // threshold and play clip 0 at full weight, so the missing parameter must be told apart from
    // one that is 0.
    BlendTreeNodeConstant& root = builder.Blend(kBlendTree1D, 999, kNoParameterID, {1, 2});
    builder.Thresholds(root, {0.0f, 1.0f});
    builder.Leaf(0);
    builder.Leaf(1);
    Evaluate(*builder.Build());
    EXPECT_EQ(RecordCount(), 0u);
    EXPECT_EQ(output->m_BlendedDuration, 1.0f);
}
}
}
