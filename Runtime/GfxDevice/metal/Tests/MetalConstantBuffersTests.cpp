#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/MetalKit/MTLDevice.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"

namespace
{
struct Bind
{
    int stage;
    MTLBuffer* buffer;
    uint32_t offset;
    int index;
};

void Record(void* binds, int stage, MTLBuffer* buffer, uint32_t offset, int index)
{
    static_cast<std::vector<Bind>*>(binds)->push_back({stage, buffer, offset, index});
}

class MetalConstantBuffersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetMetalFrameNumbers();
        device = MTLDevice::CreateSystemDefaultDevice();
        ASSERT_NE(device, nullptr);
        scratch = std::make_unique<MetalScratchBuffer>(device, kMetalScratchShared, 4194304, 16, 4);
        manager.SetScratchBuffer(scratch.get());
        manager.FrameStart();
        globals = MakeConstantBufferKey(FastPropertyName::GetID("VGlobals"), 128);
        locals = MakeConstantBufferKey(FastPropertyName::GetID("PGlobals"), 64);
        manager.AddBinding(globals, 128, 0, 1, 0);
        manager.AddBinding(globals, 128, 0, 2, 1);
        manager.AddBinding(locals, 64, 0, 2, 2);
    }

    std::shared_ptr<MTLDevice> device;
    std::unique_ptr<MetalScratchBuffer> scratch;
    MetalConstantBufferManager manager;
    uint64_t globals = 0;
    uint64_t locals = 0;
    std::vector<Bind> binds;
};

struct Matrix
{
    float values[16];
};

Matrix Filled(float value)
{
    Matrix matrix;
    for (float& v : matrix.values)
        v = value;
    return matrix;
}
}

TEST_F(MetalConstantBuffersTest, BindingsLayOutOnSixtyFourByteSteps)
{
    const int first = manager.Find(globals);
    const int second = manager.Find(locals);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 1);
    EXPECT_EQ(manager.Find(MakeConstantBufferKey(7, 16)), -1);
    EXPECT_EQ(manager.GetBinding(first).bindIndex[1], 0);
    EXPECT_EQ(manager.GetBinding(first).bindIndex[2], 1);
    EXPECT_EQ(manager.GetGroup(0).state, kMetalGroupLayoutPending);
    const Matrix m = Filled(1.0f);
    EXPECT_TRUE(manager.Write(second, 0, &m, sizeof(m)));
    EXPECT_EQ(manager.GetBinding(second).offset, 128);
    EXPECT_EQ(manager.GetGroup(0).blockSize, 192u);
    EXPECT_EQ(manager.GetGroup(0).state, kMetalGroupWritten);

    manager.BindAll(&Record, &binds);
    ASSERT_EQ(binds.size(), 3u);
    EXPECT_EQ(binds[0].stage, 1);
    EXPECT_EQ(binds[1].stage, 2);
    EXPECT_EQ(binds[2].offset - binds[0].offset, 128u);
    EXPECT_EQ(manager.GetGroup(0).state, kMetalGroupBound);
}

TEST_F(MetalConstantBuffersTest, ABoundBlockIsCopiedBeforeAChange)
{
    const int binding = manager.Find(globals);
    Matrix a = Filled(1.0f);
    manager.Write(binding, 64, &a, sizeof(a));
    manager.BindAll(&Record, &binds);
    const uint32_t cursor = manager.GetGroup(0).cursor;
    const uint8_t* boundData = manager.GetBindingData(binding);

    EXPECT_FALSE(manager.Write(binding, 64, &a, sizeof(a))) << "the same bytes make no new version";
    EXPECT_EQ(manager.GetGroup(0).cursor, cursor);

    Matrix b = Filled(2.0f);
    EXPECT_TRUE(manager.Write(binding, 0, &b, sizeof(b)));
    EXPECT_EQ(manager.GetGroup(0).cursor, cursor + manager.GetGroup(0).blockSize);
    const uint8_t* newData = manager.GetBindingData(binding);
    EXPECT_EQ(std::memcmp(newData + 64, &a, sizeof(a)), 0) << "the block was copied";
    EXPECT_EQ(std::memcmp(newData, &b, sizeof(b)), 0);
    EXPECT_NE(std::memcmp(boundData, &b, sizeof(b)), 0) << "the bound version is untouched";
}

TEST_F(MetalConstantBuffersTest, AfterACommitTheNextWriteTakesNewMemory)
{
    const int binding = manager.Find(globals);
    Matrix a = Filled(1.0f);
    manager.Write(binding, 0, &a, sizeof(a));
    manager.BindAll(&Record, &binds);
    const MetalBufferSlice before = manager.GetGroup(0).slice;
    manager.OnCommit();
    Matrix b = Filled(3.0f);
    EXPECT_TRUE(manager.Write(binding, 0, &b, sizeof(b)));
    const MetalBufferSlice after = manager.GetGroup(0).slice;
    EXPECT_TRUE(after.buffer != before.buffer || after.offset != before.offset);
    EXPECT_EQ(manager.GetGroup(0).cursor, 0u);
}

TEST_F(MetalConstantBuffersTest, AGrownBufferMovesTheOnesAfterIt)
{
    const Matrix m = Filled(1.0f);
    manager.Write(manager.Find(locals), 0, &m, sizeof(m));
    EXPECT_EQ(manager.GetBinding(manager.Find(locals)).offset, 128);
    manager.Resize(manager.Find(globals), 200);
    EXPECT_EQ(manager.GetBinding(0).key >> 32, 200u);
    manager.Write(manager.Find(locals), 0, &m, sizeof(m));
    EXPECT_EQ(manager.GetBinding(manager.Find(locals)).offset, 256);
}

TEST_F(MetalConstantBuffersTest, WritesOutsideABufferAreRefused)
{
    const Matrix m = Filled(1.0f);
    const int binding = manager.Find(locals);
    EXPECT_FALSE(manager.Write(binding, 16, &m, sizeof(m)));
    EXPECT_FALSE(manager.Write(-1, 0, &m, sizeof(m)));
    EXPECT_FALSE(manager.Write(99, 0, &m, sizeof(m)));
    manager.ResetBindings();
    EXPECT_FALSE(manager.Write(0, 0, &m, sizeof(m)));
}

TEST_F(MetalConstantBuffersTest, SpecialBuffersAndTheirGroups)
{
    manager.ResetBindings();
    const uint64_t drawCall = MakeConstantBufferKey(FastPropertyName::GetID("FenraDrawCallInfo"), 16);
    const uint64_t eyeIndex = MakeConstantBufferKey(FastPropertyName::GetID("FenraStereoEyeIndex"), 16);
    const uint64_t stereo = MakeConstantBufferKey(FastPropertyName::GetID("FenraStereoGlobals"), 1088);
    manager.AddBinding(drawCall, 16, 0, 1, 3);
    manager.AddBinding(stereo, 1088, 0, 1, 4);
    manager.AddBinding(eyeIndex, 16, 0, 2, 5);
    manager.AddBinding(globals, 128, 1, 1, 6);
    EXPECT_EQ(manager.GetDrawCallInfoIndex(), 0);
    EXPECT_EQ(manager.GetStereoGlobalsIndex(), 1);
    EXPECT_EQ(manager.GetStereoEyeIndexIndex(), 2);
    EXPECT_EQ(manager.GetBinding(0).group, 2);
    EXPECT_EQ(manager.GetBinding(1).group, 0);
    EXPECT_EQ(manager.GetBinding(2).group, 2);
    EXPECT_EQ(manager.GetBinding(3).group, 1) << "per-instance buffers";

    manager.BindPerDraw(&Record, &binds);
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[0].index, 3);
    EXPECT_EQ(binds[1].index, 5);
    EXPECT_EQ(manager.GetGroup(2).state, kMetalGroupBound);
    binds.clear();
    manager.BindPerDraw(&Record, &binds);
    EXPECT_TRUE(binds.empty());
    manager.MarkRebind();
    EXPECT_EQ(manager.GetGroup(2).state, kMetalGroupRebind);
}

TEST_F(MetalConstantBuffersTest, AGroupNeverWrittenStillBindsMemory)
{
    manager.BindAll(&Record, &binds);
    ASSERT_EQ(binds.size(), 3u);
    EXPECT_NE(binds[0].buffer, nullptr);
}

