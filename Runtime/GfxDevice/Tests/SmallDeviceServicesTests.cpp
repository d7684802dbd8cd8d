// The render-surface scale manager's history and device calls, and the bone
// buffers of GPU skinning, against a device that counts what reaches it.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/GfxDevice/SkinBoneBuffer.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
// Replaces three device calls with recorders, so the tests see when the scale manager and the bone
// buffer code reach the device. Buffer creation and deletion are still counted by the base class.
class CountingDevice final : public FakeGfxDevice
{
public:
    void SetRenderSurfaceScale(const RenderSurfaceScale& scale) override
    {
        ++scaleCalls;
        lastScale = scale;
    }
    void ResizeScalableSurface(RenderSurfaceBase*, float, float) override { ++resizeCalls; }
    void UpdateComputeBuffer(GfxBuffer* buffer, const void*, size_t, size_t size) override
    {
        computeUpdates.push_back({buffer, size});
    }

    struct ComputeUpdate
    {
        GfxBuffer* buffer;
        size_t size;
    };
    std::vector<ComputeUpdate> computeUpdates;
    int scaleCalls = 0;
    int resizeCalls = 0;
    RenderSurfaceScale lastScale = {};
};

// The counting device is the engine's device while the fixture lives.
class SmallDeviceServices : public testing::Test
{
protected:
    CountingDevice device;
};
} // namespace

TEST_F(SmallDeviceServices, ScaleManagerStartsAtScaleOneAndKeepsItsScalableSurfaces)
{
    {
        // The inner scope ends this manager before another one is created on the same device.
        RenderSurfaceScaleManager manager;
        // Position 1 means that the constructor has already written record 0, and the same step
        // sent the scale to the device once.
        EXPECT_EQ(manager.GetHistoryPosition(), 1u);
        const RenderSurfaceScale& record = manager.GetHistoryRecord(0);
        EXPECT_EQ(record.widthScale, 1.0f);
        EXPECT_EQ(record.heightScale, 1.0f);
        EXPECT_EQ(device.scaleCalls, 1);

        RenderSurfaceBase surface = {};
        RenderSurfaceBase unknown = {};
        manager.RegisterScalableSurface(&surface);
        EXPECT_EQ(device.resizeCalls, 0) << "nothing to resize at scale 1";
        // The return value tells whether the surface was registered, so an unknown one gives false
        // and changes nothing.
        EXPECT_FALSE(manager.UnregisterScalableSurface(&unknown, true));
        EXPECT_TRUE(manager.UnregisterScalableSurface(&surface, true));
        EXPECT_EQ(device.resizeCalls, 0);
    }

    RenderSurfaceScaleManager withoutQuality;
    EXPECT_EQ(withoutQuality.GetHistoryRecord(0).vSyncCount, 0);
}

TEST_F(SmallDeviceServices, BoneBufferIsReplacedWhenTheBoneCountChangesAndKeptOtherwise)
{
    // Sized for the larger of the two bone counts, as both updates read from the same array. The
    // data objects point into it, so it has to stay alive and unresized while they are used.
    std::vector<Matrix4x4f> poses(24, Matrix4x4f::identity);
    SkinBoneBuffer holder;
    auto update = [&](int boneCount) {
        // Each update gets a new heap object, which the lambda does not touch again after handing
        // it over.
        GPUSkinBoneData* data = FENRA_NEW(GPUSkinBoneData, kMemGfxDevice)(kMemGfxDevice);
        data->poses = poses.data();
        data->boneCount = boneCount;
        UpdateSkinBoneBuffer(holder, data);
        return holder.buffer;
    };
    GfxBuffer* first = update(20);
    ASSERT_NE(first, nullptr);
    // One 64-byte matrix per bone: 20 * 64 = 1280 bytes.
    EXPECT_EQ(first->GetDesc().size, 20u * 64u);
    EXPECT_EQ(update(20), first) << "the same count keeps the buffer";
    EXPECT_EQ(device.GetCallCount("CreateBuffer"), 1);

    // A different count cannot reuse the buffer: the old one is deleted and one of 24 * 64 = 1536
    // bytes takes its place.
    GfxBuffer* second = update(24);
    EXPECT_EQ(device.GetCallCount("DeleteBuffer"), 1);
    EXPECT_EQ(device.GetCallCount("CreateBuffer"), 2);
    EXPECT_EQ(second->GetDesc().size, 1536u);
    EXPECT_EQ(second->GetDesc().stride, 64u);
    EXPECT_EQ(second->GetDesc().target, uint32_t(kGfxBufferTargetStructured));
    EXPECT_NE(second->GetDesc().id, 0);
    EXPECT_EQ(holder.boneCount, 24u);
    // The counts were 20, 20 and 24, so the update that kept its buffer uploaded too, and entry 2
    // belongs to the new buffer.
    ASSERT_EQ(device.computeUpdates.size(), 3u) << "every update hands the poses to the device";
    EXPECT_EQ(device.computeUpdates[2].buffer, second);
    EXPECT_EQ(device.computeUpdates[2].size, 1536u);

    // Null data uploads nothing and leaves the buffer in place, as the release below still finds
    // one to delete.
    UpdateSkinBoneBuffer(holder, nullptr);
    EXPECT_EQ(device.computeUpdates.size(), 3u);
    ReleaseSkinBoneBuffer(holder);
    EXPECT_EQ(holder.buffer, nullptr);
    EXPECT_EQ(device.GetCallCount("DeleteBuffer"), 2);
    // The first release nulled the holder's buffer, so a repeated one deletes nothing.
    ReleaseSkinBoneBuffer(holder);
    EXPECT_EQ(device.GetCallCount("DeleteBuffer"), 2);
}
