// Evaluation memory copied as one relocatable blob: the layout of each
// record, the blocks that follow it, and the values read back from a copy
// moved to another address.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Director/EvaluationMemory.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra;

// Reads through memcpy, so the offset need not be aligned for T. The caller must keep offset +
// sizeof(T) within the blob, because nothing here checks it.
template<typename T>
T At(const uint8_t* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// Moves a blob to a new allocation (and frees the old one), as a recorder's buffer does.
uint8_t* Relocate(void* copy, size_t size, memory::Allocator& allocator)
{
    // The 16 extra bytes let the copy start 16 past the allocation's start, which keeps it
    // 16-aligned for the position block. The returned pointer is therefore not the allocation's
    // own start.
    auto* moved = static_cast<uint8_t*>(allocator.Allocate(size + 16, 16)) + 16;
    std::memcpy(moved, copy, size);
    // The source is overwritten after the copy, so a field that still reached into the old block
    // would read 0xCD bytes and fail the checks.
    std::memset(copy, 0xCD, size);
    return moved;
}

TEST(EvaluationMemoryBlobTest, AControllerMemoryCopyReadsTheSameAfterMoving)
{
    memory::ChainedAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = CreateValueArrayConstant(kValueTypeUnset, 10, allocator);
    const uint32_t types[] = {6, 6, 6, 1, 1, 3, 4, 4, 9, 4};
    for (uint32_t i = 0; i < 10; ++i)
        constant->m_ValueArray[i] = ValueConstant{i, types[i], 0};
    uint32_t perType[10] = {};
    // Each type has its own index counter, and type 9 draws from that of type 4. The four entries
    // of those two types get 0, 1, 2 (the 9) and 3, which makes one array of 4 bools.
    for (uint32_t i = 0; i < 10; ++i)
        constant->m_ValueArray[i].m_Index = perType[types[i] == 9 ? 4 : types[i]]++;

    ControllerMemory memory;
    memory.m_FirstEval = 0;
    memory.m_InPlayback = true;
    memory.m_Values.Set(CreateValueArray(*constant, allocator));
    memory.m_Values->m_PositionValues[2] = math::float3{1, 2, 3, 4};
    memory.m_Values->m_FloatValues[1] = 0.5f;
    memory.m_Values->m_IntValues[0] = -7;
    memory.m_Values->m_BoolValues[3] = true;
    // The weights, the machine and the slots live on the stack and are only pointed at, so they
    // must stay alive until CopyBlob has followed the pointers.
    float layerWeights[2] = {1.0f, 0.25f};
    memory.m_LayerCount = 2;
    memory.m_LayerWeights.Set(layerWeights);
    StateMachineMemory machine;
    machine.m_CurrentStateIndex = 3;
    machine.m_TransitionTime = 0.75f;
    machine.m_ResetPlayableGraph = true;
    float autoWeights[1] = {0.5f};
    machine.m_MotionSetCount = 1;
    machine.m_MotionSetAutoWeightArray.Set(autoWeights);
    BlobSlot<StateMachineMemory> slots[1];
    slots[0].Set(&machine);
    memory.m_StateMachineCount = 1;
    memory.m_StateMachineMemory.Set(slots);

    size_t size = 0;
    void* copy = CopyBlob(memory, allocator, size);
    ASSERT_NE(copy, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(copy);
    // Record, slot array, machine and its weights, layer weights, value array and its arrays.
    EXPECT_EQ(At<int64_t>(bytes, 8), 40) << "the slot array right after the record";
    // A pointer in the blob is the distance from its own field to its target. The field at 8 holds
    // 40, so the slot array is at 48; that slot holds 8, so the machine is at 56; the machine's
    // field at 64 holds 112, so its weights are at 176.
    EXPECT_EQ(At<int64_t>(bytes, 48), 8) << "the machine right after its slot";
    EXPECT_EQ(At<int64_t>(bytes, 56 + 8), 112) << "its weights after the machine";
    // The value array: 3 positions in a 48-byte block at 16, 2 floats, 1 int, 4 bools; no quaternions or scales.
    const size_t values = size_t(32 + At<int64_t>(bytes, 32));
    EXPECT_EQ(values % 8, 0u);
    // A distance of 0 stands for null, which is how an array without elements comes out.
    EXPECT_EQ(At<int64_t>(bytes, values + 24), 0);
    EXPECT_EQ(At<int64_t>(bytes, values + 40), 0);
    // The field's own offset is the base of its distance. Counted from the value record, positions
    // are at 96, floats at 96 + 48 = 144, ints at 152, bools at 156 and the end at 160.
    const size_t positions = values + 8 + size_t(At<int64_t>(bytes, values + 8));
    EXPECT_EQ(positions, values + 96) << "the first array right after the record, 16-aligned";
    const size_t floats = values + 56 + size_t(At<int64_t>(bytes, values + 56));
    EXPECT_EQ(floats, positions + 48);
    const size_t ints = values + 72 + size_t(At<int64_t>(bytes, values + 72));
    EXPECT_EQ(ints, floats + 8);
    const size_t bools = values + 88 + size_t(At<int64_t>(bytes, values + 88));
    EXPECT_EQ(bools, ints + 4);
    EXPECT_EQ(size, bools + 4);

    const auto* moved = reinterpret_cast<const ControllerMemory*>(Relocate(copy, size, allocator));
    EXPECT_EQ(moved->m_FirstEval, 0);
    EXPECT_TRUE(moved->m_InPlayback);
    EXPECT_EQ(moved->m_LayerWeights[1], 0.25f);
    const StateMachineMemory& movedMachine = *moved->m_StateMachineMemory[0].Get();
    EXPECT_EQ(movedMachine.m_CurrentStateIndex, 3u);
    EXPECT_EQ(movedMachine.m_TransitionTime, 0.75f);
    EXPECT_TRUE(movedMachine.m_ResetPlayableGraph);
    // The test does not assign this index, so -1 is what construction left, and the copy has to
    // carry it too.
    EXPECT_EQ(movedMachine.m_TransitionIndex, -1);
    EXPECT_EQ(movedMachine.m_MotionSetAutoWeightArray[0], 0.5f);
    const ValueArray& movedValues = *moved->m_Values;
    EXPECT_EQ(movedValues.m_PositionValues[2].unused, 4.0f) << "all four components";
    EXPECT_EQ(movedValues.m_FloatValues[1], 0.5f);
    EXPECT_EQ(movedValues.m_IntValues[0], -7);
    EXPECT_TRUE(movedValues.m_BoolValues[3]);
    EXPECT_FALSE(movedValues.m_BoolValues[2]);
}

TEST(EvaluationMemoryBlobTest, EmptyArraysAreWrittenAsNullPointers)
{
    memory::ChainedAllocator allocator(kMemAnimation);
    ControllerMemory memory;
    float stale[1] = {3.0f};
    // A count of 0 writes a null pointer whatever the pointer holds.
    memory.m_LayerWeights.Set(stale);
    size_t size = 0;
    const auto* bytes = static_cast<const uint8_t*>(CopyBlob(memory, allocator, size));
    // With no array to follow, the blob is the record alone. The fields at 8 and 32 are those that
    // lead to the slot array and the value array in the test above.
    EXPECT_EQ(size, sizeof(ControllerMemory));
    EXPECT_EQ(At<uint32_t>(bytes, 0), 0u);
    EXPECT_EQ(At<int64_t>(bytes, 8), 0);
    EXPECT_EQ(At<int64_t>(bytes, 24), 0);
    EXPECT_EQ(At<int64_t>(bytes, 32), 0);
    EXPECT_EQ(At<int32_t>(bytes, 40), 1);
}

TEST(EvaluationMemoryBlobTest, AnAvatarMemoryIsOneBlockOf176Bytes)
{
    memory::ChainedAllocator allocator(kMemAnimation);
    AvatarMemory memory;
    memory.m_LeftFootX.t = math::float3{1, 2, 3, 0};
    memory.m_Pivot = math::float4{0, 1, 0, 9};
    memory.m_PivotWeight = 0.5f;
    memory.m_SkeletonPoseOutputReady = true;
    size_t size = 0;
    void* copy = CopyBlob(memory, allocator, size);
    ASSERT_EQ(size, 176u);
    const auto* bytes = static_cast<const uint8_t*>(copy);
    // The last ten bytes must be zero rather than whatever the allocation held.
    for (size_t i = 166; i < 176; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    const auto* moved = reinterpret_cast<const AvatarMemory*>(Relocate(copy, size, allocator));
    EXPECT_EQ(moved->m_LeftFootX.t.y, 2.0f);
    EXPECT_EQ(moved->m_AvatarX.q.w, 1.0f);
    EXPECT_EQ(moved->m_Pivot.w, 9.0f);
    EXPECT_EQ(moved->m_PivotWeight, 0.5f);
    EXPECT_TRUE(moved->m_FirstEval);
    EXPECT_TRUE(moved->m_SkeletonPoseOutputReady);
}
}
}
