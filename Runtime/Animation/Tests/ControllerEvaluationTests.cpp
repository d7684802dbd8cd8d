// The controller's evaluation records made from its constant: layer weights
// and values from the constant's defaults, scratch sized by the parameters
// and the largest state machine, and constants without machines or bools.
#include <gtest/gtest.h>

#include "Runtime/Animation/Director/ControllerEvaluation.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"

namespace controller_test
{
namespace
{
// Counts the blocks it has handed out and not got back.
class CountingAllocator final : public memory::Allocator
{
public:
    // The count goes up by one per block whatever its size. A positive remainder means a block was
    // kept, a negative one that a block was returned twice.
    void* Allocate(uint64_t size, size_t alignment) override
    {
        ++outstanding;
        return m_Heap.Allocate(size, alignment);
    }
    void Deallocate(void* address) override
    {
        // The count drops even for a null address, so the destroy functions balance only if they
        // do not pass null pointers on.
        --outstanding;
        m_Heap.Deallocate(address);
    }
    int outstanding = 0;

private:
    memory::KinetraAllocator m_Heap{kMemAnimation};
};

class ControllerEvaluationTest : public ::testing::Test
{
protected:
    // Builds a controller constant around the fixture's parameters, with one layer per weight. The
    // number of layers and of machines are independent. Call parameters.Build() first, because its
    // constant and values are null until then.
    ControllerConstant& Constant(std::vector<StateMachineConstant*> machines, std::vector<float> layerWeights)
    {
        auto* constant = allocator.Construct<ControllerConstant>();
        std::vector<LayerConstant*> layers;
        for (float weight : layerWeights)
        {
            layers.push_back(allocator.Construct<LayerConstant>());
            layers.back()->m_DefaultWeight = weight;
        }
        FillSlots(constant->m_LayerCount, constant->m_LayerArray, layers, allocator);
        FillSlots(constant->m_StateMachineCount, constant->m_StateMachineArray, machines, allocator);
        // Parameters returns its constant as read-only while the pointer field takes a mutable
        // one. The cast only bridges the types.
        constant->m_Values.Set(const_cast<ValueArrayConstant*>(parameters.Constant()));
        constant->m_DefaultValues.Set(parameters.Values());
        return *constant;
    }

    // Must be declared before parameters, which is constructed with a reference to it.
    memory::ChainedAllocator allocator{kMemAnimation};
    memory::KinetraAllocator heap{kMemAnimation};
    Parameters parameters{allocator};
};

TEST_F(ControllerEvaluationTest, TheMemoryStartsFromTheConstantsDefaults)
{
    // Triggers share storage with bools, so the float takes float slot 0, the trigger bool slot 0
    // and the bool bool slot 1. That is why m_BoolValues[1] is checked below.
    parameters.Add(1, kValueTypeFloat);
    parameters.Add(2, kValueTypeTrigger);
    parameters.Add(3, kValueTypeBool);
    parameters.Build();
    // Values can be set only after Build, which creates the array they are written to.
    parameters.SetFloat(1, 0.75f);
    parameters.SetBool(3, true);
    TreeBuilder big(allocator);
    // The children are named by index before they exist. The two leaves added next become nodes 1
    // and 2, which gives the tree three nodes in all.
    BlendTreeNodeConstant& root = big.Blend(kBlendTree1D, 1, kNoParameterID, {1, 2});
    big.Thresholds(root, {0.0f, 1.0f});
    big.Leaf(0);
    big.Leaf(1);
    // The machines have 1 and 3 motion sets, with the larger one second. Scratch sized from the
    // first machine alone would be too short for index 2.
    StateMachineConstant* first = MakeStateMachine({MakeState(1, {big.Build()}, {}, allocator)}, {}, 1, allocator);
    StateMachineConstant* second = MakeStateMachine({}, {}, 3, allocator);
    second->m_DefaultState = 0;
    const ControllerConstant& constant = Constant({first, second}, {1.0f, 0.25f});

    CountingAllocator counting;
    ControllerMemory* memory = CreateControllerMemory(constant, counting);
    ASSERT_EQ(memory->m_StateMachineCount, 2u);
    EXPECT_EQ(memory->m_StateMachineMemory[1]->m_MotionSetCount, 3u);
    EXPECT_EQ(memory->m_LayerWeights[1], 0.25f) << "the default weight, not 1";
    EXPECT_EQ(memory->m_Values->m_FloatValues[0], 0.75f);
    EXPECT_TRUE(memory->m_Values->m_BoolValues[1]);
    EXPECT_EQ(memory->m_FirstEval, 0);
    EXPECT_FALSE(memory->m_InPlayback);

    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, counting);
    ASSERT_NE(workspace->m_BoolScratch, nullptr);
    EXPECT_FALSE(workspace->m_BoolScratch[0] || workspace->m_BoolScratch[1]) << "a flag per bool and trigger";
    ASSERT_NE(workspace->m_MotionSetScratch, nullptr);
    EXPECT_EQ(workspace->m_MotionSetScratch[2], 0) << "sized by the machine with the most motion sets";
    EXPECT_EQ(workspace->m_StateMachineWorkspaces[0]->m_BlendCapacity, 3u) << "the largest tree's node count";
    EXPECT_EQ(workspace->m_StateMachineOutputs[0]->m_CurrentStateMessages, kNoStateMachineMessage);

    ControllerInput* input = CreateControllerInput(constant, counting);
    EXPECT_EQ(input->m_Speed, 1.0f);
    // Reading entry 1 relies on there being one request for each of the two state machines.
    EXPECT_EQ(input->m_GotoStateRequests[1].m_StateID, 0);

    DestroyControllerInput(input, counting);
    DestroyControllerWorkspace(workspace, counting);
    DestroyControllerMemory(memory, counting);
    // The constants come from the fixture's own allocator, so only the memory, workspace and input
    // are counted here.
    EXPECT_EQ(counting.outstanding, 0) << "every record and array is given back";
}

// With no machines and only a float parameter, the counts that size the scratch are zero. The
// pointers are then expected to be null, so code using them has to check the counts first.
TEST_F(ControllerEvaluationTest, AConstantWithoutMachinesOrBoolsGetsNoScratch)
{
    parameters.Add(1, kValueTypeFloat);
    parameters.Build();
    const ControllerConstant& constant = Constant({}, {});
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, heap);
    EXPECT_EQ(workspace->m_StateMachineWorkspaces, nullptr);
    EXPECT_EQ(workspace->m_MotionSetScratch, nullptr);
    EXPECT_EQ(workspace->m_BoolScratch, nullptr);
    ControllerMemory* memory = CreateControllerMemory(constant, heap);
    EXPECT_EQ(memory->m_StateMachineCount, 0u);
    EXPECT_TRUE(memory->m_StateMachineMemory.IsNull());
    DestroyControllerMemory(memory, heap);
    DestroyControllerWorkspace(workspace, heap);
}

TEST_F(ControllerEvaluationTest, ARunTimeTreeGivesEveryPartBackToItsAllocator)
{
    CountingAllocator counting;
    // The builder allocates from the counting allocator too, so nodes, data records and their
    // arrays are all included in the balance.
    TreeBuilder builder(counting);
    // The tree has one node of each kind: node 0 is 2D over nodes 1 and 2, node 1 is direct over
    // leaf 3, and node 2 is 1D without children. Each kind has its own data to free.
    BlendTreeNodeConstant& root = builder.Blend(kBlendTreeFreeformCartesian2D, 1, 2, {1, 2});
    builder.Positions(root, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    BlendTreeNodeConstant& direct = builder.Blend(kBlendTreeDirect, kNoParameterID, kNoParameterID, {3});
    builder.Direct(direct, {1}, true);
    BlendTreeNodeConstant& oneD = builder.Blend(kBlendTree1D, 1, kNoParameterID, {});
    builder.Thresholds(oneD, {0.0f});
    builder.Leaf(0);
    DestroyBlendTreeConstant(builder.Build(), counting);
    // A null tree is accepted and must leave the count at 0.
    DestroyBlendTreeConstant(nullptr, counting);
    EXPECT_EQ(counting.outstanding, 0);

    auto* constant = counting.Construct<ControllerConstant>();
    // The only layer slot is null and the other members were never set, so the destroy function
    // has to cope with missing parts and still free the slot array and the constant.
    FillSlots(constant->m_LayerCount, constant->m_LayerArray, std::vector<LayerConstant*>{nullptr}, counting);
    DestroyRuntimeControllerConstant(constant, counting);
    EXPECT_EQ(counting.outstanding, 0);
}
}
}
