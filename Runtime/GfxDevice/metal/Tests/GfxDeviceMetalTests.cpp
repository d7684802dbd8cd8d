/*
 * Checks the Metal graphics device from its creation to the work done before a draw: frame pacing,
 * present order, rectangle flipping, dirty flags and constant buffer contents. The creation tests
 * call CreateGfxDeviceMetal themselves, while the rest drive the device and platform that come
 * with the MetalDeviceTest fixture. A frame runs BeginFrame, EndFrame and PresentFrameImpl, and
 * the present moves on to the next frame's command buffer. The constant buffer tests first set
 * shaders with a parameter table describing the buffers, then read the written bytes back through
 * MetalConstantBufferManager.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Adds nothing to MetalDeviceTest; it gives these tests their own suite name.
class GfxDeviceMetalTest : public MetalDeviceTest
{
};
}

// A plain TEST, not the fixture, because the test has to see the log and the global caps of a
// device it creates and deletes itself.
TEST(GfxDeviceMetalCreation, ReportsItsCapabilitiesOnLavapipe)
{
    // The capture must exist before the device does, since the caps message is logged during
    // creation; exactly one entry is expected.
    LogCapture log("Initializing Metal device caps");
    GfxDevice* device = CreateGfxDeviceMetal(kGfxRendererMetal);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererMetal);
    EXPECT_EQ(std::string(GetGraphicsCaps().vendorString.c_str()), "Apple");
    EXPECT_TRUE(GetGraphicsCaps().hasNativeRenderPass);
    EXPECT_NE(static_cast<GfxDeviceMetal*>(device)->GetOnesBuffer(), nullptr);
    FENRA_DELETE(device, kMemGfxDevice);
}

TEST(GfxDeviceMetalCreation, NoMetalDeviceMeansNoGfxDevice)
{
    // Overrides the one query that device creation depends on here, so creation has to return null
    // rather than a device without a Metal object behind it.
    class WithoutMetalDevice final : public MetalPlatformService
    {
    public:
        std::shared_ptr<MTLDevice> MetalDevice() override { return nullptr; }
    } platform;
    ServiceRegistry::Install<MetalPlatformService>(platform);
    EXPECT_EQ(CreateGfxDeviceMetal(kGfxRendererMetal), nullptr);
    // The registry was given a local object, so it has to be uninstalled before the end of this
    // scope destroys it.
    ServiceRegistry::Uninstall<MetalPlatformService>(platform);
}

// Six frames are more than the semaphore's count of 4, so the loop relies on completed frames
// handing their counts back. Frame numbers start at 1, so six presents leave frame 7 open, and
// after FinishCommands the last completed frame is 6.
TEST_F(GfxDeviceMetalTest, PresentsPaceFramesAndRecordTheCompletedFrame)
{
    EXPECT_EQ(device->GetFrameSemaphore().GetCount(), 4);
    EXPECT_EQ(GetMetalCurrentFrameNumber(), 1u);
    for (int frame = 1; frame <= 6; ++frame)
    {
        device->BeginFrame();
        EXPECT_TRUE(device->IsInsideFrame());
        device->EndFrame();
        device->PresentFrameImpl();
    }
    EXPECT_EQ(GetMetalCurrentFrameNumber(), 7u);
    // The seventh frame's buffer is open; finishing it waits for the GPU, in order.
    MTLCommandBuffer* open = device->GetCurrentCommandBuffer();
    ASSERT_NE(open, nullptr);
    device->FinishCommands();
    EXPECT_EQ(GetMetalCompletedFrameNumber(), 6u);
    EXPECT_EQ(device->GetFrameSemaphore().GetCount(), 4) << "every completion gave its frame back";
    EXPECT_NE(device->GetCurrentCommandBuffer(), nullptr) << "finishing starts a new buffer";
}

// The present ends the frame's open pass before the platform's present callback and end of frame rendering see
// the frame, then starts the next frame after them.
TEST_F(GfxDeviceMetalTest, APresentEndsThePassBeforeThePlatformSeesTheFrame)
{
    // Each callback records whether the pass was still open in the text it pushes, so the single
    // comparison at the end checks both the order of the calls and the pass state.
    std::vector<std::string> steps;
    platform.onPresent = [&](const GfxDeviceStats&) {
        steps.push_back(device->IsPassOpen() ? "present with the pass open" : "present");
    };
    platform.onEndFrame = [&] { steps.push_back(device->IsPassOpen() ? "end with the pass open" : "end"); };
    platform.onStartFrame = [&] { steps.push_back("start"); };
    device->BeginFrame();
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    device->Clear(kGfxClearColor, grey, 1.0f, 0);
    EXPECT_TRUE(device->IsPassOpen()) << "the clear opened the back buffer's pass";
    device->EndFrame();
    device->PresentFrameImpl();
    // The callbacks capture the local steps vector by reference and the platform outlives this
    // test body, so they are cleared before the vector goes away.
    platform.onPresent = nullptr;
    platform.onEndFrame = nullptr;
    platform.onStartFrame = nullptr;
    EXPECT_EQ(steps, (std::vector<std::string>{"present", "end", "start"}));
}

TEST_F(GfxDeviceMetalTest, APresentWithoutCommandBufferKeepsTheSemaphore)
{
    // Flushing submits the open buffer without starting another, which is how the present below
    // comes to find none. That present must leave the count at 4, as there is no buffer whose
    // completion could give a frame back, and must still open a new buffer.
    device->FlushCommands();
    EXPECT_EQ(device->GetCurrentCommandBuffer(), nullptr);
    device->PresentFrameImpl();
    EXPECT_EQ(device->GetFrameSemaphore().GetCount(), 4);
    EXPECT_NE(device->GetCurrentCommandBuffer(), nullptr);
}

// The getters return the caller's rectangle and the applied values hold the flipped one. On the
// 600 high back buffer the applied y is 600 - y - height: 600 - 0 - 50 = 550 for the viewport and
// 600 - 20 - 40 = 540 for the scissor.
TEST_F(GfxDeviceMetalTest, ViewportAndScissorAreFlippedForTheBackBuffer)
{
    device->SetViewport({0, 0, 100, 50});
    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 100, 50}));
    EXPECT_EQ(device->GetAppliedViewport(), (RectInt{0, 550, 100, 50}));
    device->SetScissorRect({10, 20, 30, 40});
    EXPECT_TRUE(device->IsScissorEnabled());
    EXPECT_EQ(device->GetScissorRect(), (RectInt{10, 20, 30, 40}));
    EXPECT_EQ(device->GetAppliedScissor(), (RectInt{10, 540, 30, 40}));
    device->DisableScissor();
    EXPECT_FALSE(device->IsScissorEnabled());
    // With the scissor off, the applied rectangle is the whole 800 by 600 target, not the last one
    // set.
    EXPECT_EQ(device->GetAppliedScissor(), (RectInt{0, 0, 800, 600}));
}

TEST_F(GfxDeviceMetalTest, StateSettersMarkOnlyRealChanges)
{
    // One row per setter, with the two dirty flags it must raise. The changes are plain function
    // pointers, so the lambdas can't capture and take the device as an argument.
    struct Case
    {
        const char* name;
        void (*change)(GfxDeviceMetal&);
        bool raster;
        bool depthStencil;
    };
    const Case cases[] = {
        {"invert culling", [](GfxDeviceMetal& d) { d.SetInvertCulling(true); }, true, false},
        {"force cull", [](GfxDeviceMetal& d) { d.SetForceCullMode(2); }, true, false},
        {"wireframe", [](GfxDeviceMetal& d) { d.SetWireframe(true); }, true, false},
        {"front face", [](GfxDeviceMetal& d) { d.SetFrontFaceFlip(true); }, true, false},
        {"depth bias", [](GfxDeviceMetal& d) { d.SetUserDepthBias(1.0f, 2.0f); }, true, false},
        {"invert projection", [](GfxDeviceMetal& d) { d.SetInvertProjectionMatrix(true); }, true, true},
        {"depth", [](GfxDeviceMetal& d) { d.SetDepthState(d.CreateDepthState({1, 4})); }, false, true},
        {"stencil", [](GfxDeviceMetal& d) { d.SetStencilState(d.CreateStencilState({}), 3); }, false, true},
        {"raster", [](GfxDeviceMetal& d) { d.SetRasterState(d.CreateRasterState({2, 0, 0.0f, 1, {}})); }, true, false},
        {"blend", [](GfxDeviceMetal& d) { d.SetBlendState(d.CreateBlendState({})); }, false, false},
    };
    // The rows share one device and their state piles up, which is why wireframe and the stencil
    // reference 3 can still be checked after the loop.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->ClearStateDirtyFlags();
        c.change(*device);
        EXPECT_EQ(device->IsRasterDirty(), c.raster);
        EXPECT_EQ(device->IsDepthStencilDirty(), c.depthStencil);
        device->ClearStateDirtyFlags();
        // Depth bias is left out of the repeat check. For the other rows the same call must raise
        // no flag, even where it creates its state object again from an equal description.
        if (std::string(c.name) != "depth bias")
        {
            c.change(*device);
            EXPECT_FALSE(device->IsRasterDirty()) << "the same value again";
            EXPECT_FALSE(device->IsDepthStencilDirty());
        }
    }
    EXPECT_TRUE(device->GetWireframe());
    EXPECT_EQ(device->GetMetalStencilRef(), 3);
    // Invalidating forgets the stencil reference, shown by -1, and marks raster state dirty
    // although no setter ran.
    device->InvalidateState();
    EXPECT_EQ(device->GetMetalStencilRef(), -1);
    EXPECT_TRUE(device->IsRasterDirty());
}

TEST_F(GfxDeviceMetalTest, BeforeDrawCallWritesTheBuiltinMatrices)
{
    GpuProgramParamTable* table = FENRA_NEW(GpuProgramParamTable, kMemGfxDevice)();
    const int globalsId = FastPropertyName::GetID("VGlobals");
    // The buffer has room for three 64-byte matrices. The two entries below place one at offset 0
    // and one at offset 128, and their name id and size of 192 must match the key used to find the
    // binding later.
    table->AddConstantBuffer("VGlobals", 192, 0, 0, nullptr);
    table->builtinMatrices[0] = {0, 4, 4, globalsId, 192, 0};
    table->builtinMatrices[5] = {128, 4, 4, globalsId, 192, 0};
    GpuProgramMetal* program = FENRA_NEW(GpuProgramMetal, kMemGfxDevice)(nullptr);
    // The program sits at stage index 1; the other slots are null, so stage 2 must report
    // inactive. The expected stage mask for index 1 is 1, the lowest bit.
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, table};
    const uint8_t* data[kShaderStageCount] = {};
    device->SetShadersThreadable(programs, tables, data);
    EXPECT_TRUE(device->IsShaderStageActive(1));
    EXPECT_FALSE(device->IsShaderStageActive(2));
    EXPECT_EQ(device->GetBuiltinMatrixBinding(0).stageMask, 1u);

    Matrix4x4f world = Matrix4x4f::identity;
    // Elements 12 and 13 are the x and y translation of a column-major matrix, so world and view
    // differ from identity and from each other.
    world.GetPtr()[12] = 5.0f;
    Matrix4x4f view = Matrix4x4f::identity;
    view.GetPtr()[13] = -2.0f;
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
    device->BeforeDrawCall();
    MetalConstantBufferManager& buffers = device->GetConstantBuffers();
    const int binding = buffers.Find(MakeConstantBufferKey(globalsId, 192));
    ASSERT_GE(binding, 0);
    const float* written = reinterpret_cast<const float*>(buffers.GetBindingData(binding));
    EXPECT_EQ(written[12], 5.0f) << "the world matrix at offset 0";
    const Matrix4x4f& vp = device->GetBuiltinParamValues().matrices[kShaderMatViewProj];
    // Offset 128 is 32 floats into the buffer, and the comparison covers one 64-byte matrix.
    EXPECT_EQ(std::memcmp(written + 32, vp.GetPtr(), 64), 0) << "the view-projection at offset 128";
    // Writing the matrices clears the change mask, so nothing is left pending for the next draw.
    EXPECT_EQ(device->GetMatricesChanged(), 0u);

    // This call comes before the lookup because GetBoundBuffer reports what has been bound to a
    // stage, not what has been written to the manager's copy.
    device->BindStereoConstantBuffers(0, false);
    uint32_t offset = 0;
    EXPECT_NE(device->GetBoundBuffer(1, 0, &offset), nullptr);

    // The program goes first and must drop out of its stage, so the device doesn't keep a pointer
    // to it; the table is destroyed separately.
    device->DestroyGpuProgram(program);
    EXPECT_FALSE(device->IsShaderStageActive(1));
    device->DestroyGpuProgramParameters(table);
}

TEST_F(GfxDeviceMetalTest, StereoBuffersTakeTheEyeAndTheStereoBlock)
{
    GpuProgramParamTable* table = FENRA_NEW(GpuProgramParamTable, kMemGfxDevice)();
    // The device finds these buffers through dedicated stereo indices, and the table puts them at
    // bind points 3 and 4.
    table->AddConstantBuffer("FenraStereoGlobals", 1088, 3, 0, nullptr);
    table->AddConstantBuffer("FenraStereoEyeIndex", 16, 4, 0, nullptr);
    GpuProgramMetal* program = FENRA_NEW(GpuProgramMetal, kMemGfxDevice)(nullptr);
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, table};
    const uint8_t* data[kShaderStageCount] = {};
    device->SetShadersThreadable(programs, tables, data);

    Matrix4x4f view = Matrix4x4f::identity;
    // Gives the stereo block a value that differs from identity before it is copied, so the byte
    // comparison covers a matrix set by the caller.
    view.GetPtr()[14] = -7.0f;
    device->SetStereoMatrix(1, kStereoMatrixView, view);
    device->BindStereoConstantBuffers(1, false);
    MetalConstantBufferManager& buffers = device->GetConstantBuffers();
    const int32_t* eye = reinterpret_cast<const int32_t*>(buffers.GetBindingData(buffers.GetStereoEyeIndexIndex()));
    EXPECT_EQ(*eye, 1);
    const uint8_t* globals = buffers.GetBindingData(buffers.GetStereoGlobalsIndex());
    const StereoGlobals& block = device->GetStereoSupport().GetBlock(kStereoBlockFullTarget);
    EXPECT_EQ(std::memcmp(globals, &block, sizeof(block)), 0);
    uint32_t offset = 0;
    EXPECT_NE(device->GetBoundBuffer(1, 3, &offset), nullptr);

    // Eye 1 was written just before, so reading 0 here shows that the buffer was written again and
    // not left as it was.
    device->BindStereoConstantBuffers(2, true);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(buffers.GetBindingData(buffers.GetStereoEyeIndexIndex())), 0)
        << "eye 2 is written as 0";
    device->DestroyGpuProgram(program);
    device->DestroyGpuProgramParameters(table);
}
