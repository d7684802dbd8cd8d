// The client's render-surface records, render targets, render passes and
// texture operations, on a recording device.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// Carries the fixture's log to MakeSurfaceDevice, whose signature has no room for it. It has to be
// set before CreateGfxDevice calls the factory.
std::vector<std::string>* s_SurfaceLog = nullptr;

GfxDevice* MakeSurfaceDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(RecordingGfxDevice, kMemGfxDevice)(*s_SurfaceLog);
}

// Native render passes for the scope, so that passes travel as commands.
class NativeRenderPasses
{
public:
    // The capability is shared by the whole process, so the earlier value is kept and put back by
    // the destructor. Otherwise a later test of the path without native passes would run with
    // them.
    NativeRenderPasses() : m_Before(GetGraphicsCaps().hasNativeRenderPass) { GetGraphicsCaps().hasNativeRenderPass = true; }
    ~NativeRenderPasses() { GetGraphicsCaps().hasNativeRenderPass = m_Before; }

private:
    bool m_Before;
};

// A client over a recording device; Hold keeps the render thread in BeginFrame.
class SurfaceClient : public ::testing::Test
{
protected:
    void TearDown() override { Destroy(); }

    // Clearing the log comes last, so that whatever creating the client logged does not count.
    // This also lets one test create a client several times, as long as Destroy runs in between.
    void Create(GfxThreadingMode mode)
    {
        s_SurfaceLog = &log;
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, &MakeSurfaceDevice);
        client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererMetal, mode));
        ASSERT_NE(nullptr, client);
        device = static_cast<RecordingGfxDevice*>(client->GetRealDevice());
        gate.Create();
        log.clear();
    }
    // May be called again after it has run: the null client makes the second call return at once.
    // Tests that loop over modes rely on this, since TearDown calls it once more.
    void Destroy()
    {
        if (client == nullptr)
            return;
        // A failed assertion can end a test while the render thread still waits in BeginFrame. The
        // gate is opened before the client is deleted, because that thread could not get past its
        // wait otherwise.
        if (held)
            Release();
        FENRA_DELETE(client, kMemGfxDevice);
        client = nullptr;
        SetGfxDevice(nullptr);
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
        gate.Destroy();
        s_SurfaceLog = nullptr;
    }
    // The gate has to be in place before BeginFrame is written, as the render thread looks for it
    // when it runs that command. Everything queued afterwards stays unread until Release, so a
    // call that needs the render thread's answer would never return in between.
    void Hold()
    {
        device->beginFrameGate = &gate;
        client->BeginFrame();
        held = true;
    }
    void Release()
    {
        gate.Signal();
        held = false;
        // The render thread may still be reading beginFrameGate after the signal. Only once all
        // commands have finished can the pointer be cleared, so that later frames do not wait.
        client->FinishCommands();
        device->beginFrameGate = nullptr;
    }
    // Meant for differences between two readings around a call. Under Hold the render thread takes
    // nothing from the stream, so the difference is exactly what the call wrote.
    uint32_t Written() const { return client->GetCurrentStream()->GetCurrentSize(); }
    // The search with position 0 matches at the start of a line only. As the render thread fills
    // the log, call this when that thread is held or has finished its commands.
    bool Logged(const std::string& prefix) const
    {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    std::vector<std::string> log;
    GfxDeviceClient* client = nullptr;
    RecordingGfxDevice* device = nullptr;
    PlatformSemaphore gate;
    bool held = false;
};

// Only the address is used, as a context handle that is recognisably not null.
int s_Context;

// One call of every surface, target, pass and texture operation, ending with a finish.
void CallEverySurfaceOperation(GfxDevice& device)
{
    // Everything goes through the GfxDevice interface, so the same sequence can run on a bare
    // recording device and on the client, and the two logs can be compared line by line.
    RenderSurfaceBase* color = device.CreateRenderColorSurface(21, 16, 8, 1, 1, 2, 5, kSurfaceMipmaps);
    RenderSurfaceBase* multisampled = device.CreateRenderColorSurface(22, 16, 8, 4, 1, 2, 5, 0);
    // A descriptor changes only once the commands using it have run.
    device.FinishCommands();
    multisampled->resolveSurface = color;
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(0, 16, 8, 1, 1, 2, 3, 0);
    RenderSurfaceBase* alias = device.AliasRenderSurface(23, color);
    device.ReuseColorSurfaceFromPool(color, 0, 1, false, 1.0f);
    device.ReuseDepthSurfaceFromPool(depth, true, 0, 1, false, 1.0f);
    device.ReleaseColorSurfaceToPool(color, false);
    device.ReleaseDepthSurfaceToPool(depth, true);
    device.ResizeScalableSurface(color, 0.5f, 0.25f);

    RenderTargetSetup setup = {};
    setup.color[0] = multisampled;
    setup.colorCount = 1;
    setup.depth = depth;
    setup.mipLevel = 1;
    setup.cubemapFace = -1;
    setup.colorLoadAction[0] = kGfxLoadActionClear;
    device.SetRenderTargets(setup);
    device.DiscardContents(color);
    device.ResolveColorSurface(multisampled, color);
    device.ResolveDepthIntoTexture(depth, nullptr);
    device.SetSurfaceResolveFlags(multisampled, 4);
    device.GenerateMips(color);
    device.SetBackBufferColorDepthSurface(color, depth);
    device.SetActiveDisplay(1);
    device.SetActiveContext(&s_Context);

    // The first subpass has no inputs.
    RenderPassSetup pass;
    pass.attachments.push_back({color, kGfxLoadActionClear, kGfxStoreActionStore, {0.25f, 0.5f, 0.75f, 1}, 1 << 20});
    pass.attachments.push_back({depth, kGfxLoadActionClear, kGfxStoreActionDontCare, {1, 0, 0, 0}, 0});
    // Subpasses name attachments by index: 0 is the colour surface and 1 the depth surface. The
    // second subpass reads attachment 0 as input and also draws to it, and the two subpasses need
    // one NextSubPass between begin and end.
    pass.subPasses.resize_fill(2);
    pass.subPasses[0].colors.push_back(0);
    pass.subPasses[1].inputs.push_back(0);
    pass.subPasses[1].colors.push_back(0);
    pass.subPasses[1].depthFlag = 1;
    pass.depthIndex = 1;
    device.BeginRenderPass(pass);
    device.NextSubPass();
    device.EndRenderPass();

    // Sized for the largest upload below: 2 cubes of 6 faces with 1024 bytes each make 12288. The
    // values vary with the position, so data taken from a wrong offset differs.
    uint8_t pixels[12288];
    for (size_t i = 0; i < sizeof(pixels); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    device.UploadTexture2D(31, 2, pixels, 64, 4, 4, 4, 1, 0);
    device.UploadTexture2D(32, 2, pixels, 64, 4, 4, 4, 1, 1);
    device.UploadTextureSubData2D(31, pixels, 16, 0, 1, 1, 2, 2, 4);
    device.UploadTextureCube(33, pixels, 96, 16, 2, 4, 1, 0);
    device.UploadTexture3D(34, pixels, 128, 2, 2, 8, 4, 1, 0);
    // Four 64-byte slices.
    device.UploadTexture2DArray(35, pixels, 64, 2, 2, 4, 4, 1, 1);
    // Two cubes of 1024-byte faces.
    device.UploadTextureCubeArray(36, pixels, 1024, 16, 2, 4, 1, 0);
    device.CopyTexture(31, 35);
    device.CopyTextureSlice(35, 1, 0, 36, 2, 0);
    device.CopyTextureRegion(31, 0, 0, {1, 1, 2, 2}, 32, 0, 0, 1, 1);
    // This call returns a value, so a client has to bring back the device's tile size, 64 by 32,
    // and cannot merely queue the command.
    SparseTextureInfo tile = device.CreateSparseTexture(37, 256, 256, 4, 1);
    EXPECT_EQ(64, tile.tileWidth);
    EXPECT_EQ(32, tile.tileHeight);
    device.UploadSparseTextureTile(37, 1, 2, 0, pixels, 64, 16);
    device.UploadSparseTextureTile(37, 0, 0, 0, nullptr, 0, 0);
    device.RegisterNativeTexture(38, 1234);
    device.UnregisterNativeTexture(38);
    device.DeleteTexture(31);

    // The alias and the multisampled surface, through its resolveSurface, both refer to color, so
    // color is destroyed last.
    device.DestroyRenderSurface(alias);
    device.DestroyRenderSurface(multisampled);
    device.DestroyRenderSurface(depth);
    device.DestroyRenderSurface(color);
    // After this wait the log is complete, and callers compare it without waiting again.
    device.FinishCommands();
}
}

TEST_F(SurfaceClient, EverySurfaceAndTextureCommandReachesTheRealDeviceAsTheDirectCall)
{
    // Declared first so that it covers the reference run as well as both clients; the logs could
    // not agree if the capability changed between them.
    NativeRenderPasses passes;
    std::vector<std::string> direct;
    {
        RecordingGfxDevice reference(direct);
        CallEverySurfaceOperation(reference);
    }
    // The reference device logs one more line when its scope ends. The client's device is still
    // alive at the comparison, so that line is dropped.
    direct.pop_back();
    for (GfxThreadingMode mode : {kGfxThreadingModeNonThreadedClient, kGfxThreadingModeThreaded})
    {
        Create(mode);
        CallEverySurfaceOperation(*client);
        // Surfaces the device did not make would show as foreign: records are replaced in every mode.
        EXPECT_EQ(direct, log) << "mode " << mode;
        Destroy();
    }
    const auto cubeArray = std::find_if(direct.begin(), direct.end(), [](const std::string& line) {
        return line.rfind("UploadTextureCubeArray(36,12288:", 0) == 0;
    });
    EXPECT_NE(direct.end(), cubeArray) << "the cube array moves 12288 bytes";
}

TEST_F(SurfaceClient, ActiveTargetsAreAnsweredOnTheMainThread)
{
    Create(kGfxThreadingModeThreaded);
    // With the render thread stopped, every answer below has to come from the client's own
    // records. A getter that waited for the device would hang the test here.
    Hold();
    RenderSurfaceBase* color = client->CreateRenderColorSurface(21, 16, 8, 1, 1, 2, 5, 0);
    RenderSurfaceBase* depth = client->CreateRenderDepthSurface(0, 16, 8, 1, 1, 2, 3, 0);
    RenderTargetSetup setup = {};
    setup.color[0] = color;
    setup.color[1] = color;
    setup.colorCount = 2;
    setup.depth = depth;
    client->SetRenderTargets(setup);
    EXPECT_EQ(color, client->GetActiveRenderColorSurface(1));
    EXPECT_EQ(16, client->GetActiveRenderTargetWidth());
    EXPECT_EQ(8, client->GetActiveRenderTargetHeight());

    // No colour target clears every entry.
    setup.colorCount = 0;
    client->SetRenderTargets(setup);
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        EXPECT_EQ(nullptr, client->GetActiveRenderColorSurface(i));
    EXPECT_EQ(0, client->GetActiveRenderTargetCount());
    EXPECT_EQ(depth, client->GetActiveRenderDepthSurface());
    EXPECT_FALSE(client->IsActiveRenderTargetBackBuffer());
    // The depth surface is still bound and is 16 by 8, yet the size is 0: the active size follows
    // the first colour target, not the depth.
    EXPECT_EQ(0, client->GetActiveRenderTargetWidth());
    EXPECT_EQ(0, client->GetActiveRenderTargetHeight());

    // The back buffer's record takes its size from the real back buffer.
    setup.color[0] = client->GetBackBufferColorSurface();
    setup.colorCount = 1;
    setup.depth = client->GetBackBufferDepthSurface();
    client->SetRenderTargets(setup);
    EXPECT_TRUE(client->IsActiveRenderTargetBackBuffer());
    EXPECT_EQ(device->GetBackBufferColorSurface(), RealSurfaceOf(client->GetBackBufferColorSurface()));
    EXPECT_EQ(device->GetBackBufferColorSurface()->width, client->GetActiveRenderTargetWidth());
    Release();
    client->DestroyRenderSurface(color);
    client->DestroyRenderSurface(depth);
}

TEST_F(SurfaceClient, ColorAndDepthOfDifferentSizesAreReportedUnlessTheColorIsTheBackBuffer)
{
    Create(kGfxThreadingModeThreaded);
    RenderSurfaceBase* color = client->CreateRenderColorSurface(21, 16, 8, 1, 1, 2, 5, 0);
    RenderSurfaceBase* depth = client->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 3, 0);
    const char* kMismatch = "Dimensions of color surface does not match dimensions of depth surface";
    RenderTargetSetup setup = {};
    // The depth surface is 8 by 8. The first round pairs it with the back buffer and expects
    // silence; the second pairs it with the 16 by 8 colour surface and expects the report. Each
    // round has its own capture, so a message cannot count for the other.
    setup.color[0] = client->GetBackBufferColorSurface();
    setup.colorCount = 1;
    setup.depth = depth;
    {
        LogCapture capture;
        client->SetRenderTargets(setup);
        EXPECT_FALSE(capture.HasMessage(kMismatch));
    }
    {
        LogCapture capture;
        setup.color[0] = color;
        client->SetRenderTargets(setup);
        EXPECT_TRUE(capture.HasMessage(kMismatch));
    }
    client->FinishCommands();
    EXPECT_EQ(2, std::count_if(log.begin(), log.end(), [](const std::string& line) {
                  return line.rfind("SetRenderTargetsImpl(1,", 0) == 0;
              })) << "the targets are set anyway";
    // The device numbers surfaces in the order they were made, so s1 is the colour surface and s2
    // the depth surface.
    EXPECT_TRUE(Logged("SetRenderTargetsImpl(1,s1>null ,s2,"));
    client->DestroyRenderSurface(color);
    client->DestroyRenderSurface(depth);
}

TEST_F(SurfaceClient, DirectNullTargetsAreTheRealBackBuffer)
{
    Create(kGfxThreadingModeNonThreadedClient);
    RenderTargetSetup setup = {};
    setup.colorCount = 1;
    // Colour and depth are both null here although colorCount is 1, and the device must receive
    // its own back buffer surfaces in their place. Without a render thread the call has run by the
    // time it returns, so no finish is needed before reading the log.
    client->SetRenderTargetsImpl(setup);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(0u, log.back().find("SetRenderTargetsImpl(1,bbc>null ,bbd,")) << log.back();
}

TEST_F(SurfaceClient, ScalableTargetsRoundTheirScaledSizeUp)
{
    // Half of 101 is 50.5, which becomes 51. A scale of 1 must leave 101 as it is and not round up
    // to 102.
    EXPECT_EQ(51, ScaleRenderTargetSize(101, 0.5f));
    EXPECT_EQ(101, ScaleRenderTargetSize(101, 1.0f));
    Create(kGfxThreadingModeNonThreadedClient);
    RenderSurfaceBase* color = client->CreateRenderColorSurface(21, 101, 7, 1, 1, 2, 5, kSurfaceScalable);
    RenderTargetSetup setup = {};
    setup.color[0] = color;
    setup.colorCount = 1;
    client->SetRenderTargets(setup);
    const RenderSurfaceScaleManager& scales = GetRenderSurfaceScaleManager();
    // The expected width is worked out from the manager's current scale, so the test does not
    // depend on which scale happens to be set.
    EXPECT_EQ(ScaleRenderTargetSize(101, scales.GetWidthScale()), client->GetActiveRenderTargetWidth());
    client->DestroyRenderSurface(color);
}

// Uploads whose flags allow the data by reference, the texture classes' every upload.
void UploadEveryTextureKind(GfxDevice& device, const uint8_t* pixels)
{
    // The callers pass 256 bytes, and the 2D array uses all of them with its four 64-byte slices.
    // A larger upload here needs a larger buffer in the test below.
    device.UploadTexture2D(32, 2, pixels, 64, 4, 4, 4, 1, 1);
    device.UploadTextureCube(33, pixels, 96, 16, 2, 4, 1, 1);
    device.UploadTexture3D(34, pixels, 128, 2, 2, 8, 4, 1, 1);
    device.UploadTexture2DArray(35, pixels, 64, 2, 2, 4, 4, 1, 1);
    device.UploadTextureCubeArray(36, pixels, 32, 2, 1, 4, 1, 1);
}

// A texture re-uploaded every frame from the same buffer: the render thread must upload the pixels as they
// were when the upload was made, not as the main thread has rewritten them for the next frame since.
TEST_F(SurfaceClient, TheRenderThreadUploadsThePixelsAsTheyWereWhenTheUploadWasMade)
{
    uint8_t pixels[256];
    std::fill(std::begin(pixels), std::end(pixels), uint8_t(1));
    std::vector<std::string> direct;
    {
        RecordingGfxDevice reference(direct);
        UploadEveryTextureKind(reference, pixels);
    }
    Create(kGfxThreadingModeThreaded);
    Hold();
    UploadEveryTextureKind(*client, pixels);
    // All five uploads are still waiting in the stream when the pixels change from 1 to 2. An
    // upload that had kept only the pointer would read the 2s after Release and log a different
    // line.
    std::fill(std::begin(pixels), std::end(pixels), uint8_t(2));
    Release();
    direct.pop_back();  // the reference device's end
    ASSERT_EQ(direct.size(), 5u);
    // The client's log also holds the frame's own calls, so each upload is looked up instead of
    // comparing the logs as a whole.
    for (const std::string& line : direct)
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
}

// A mesh hands its vertex memory over as staying valid, then rewrites it for
// its next upload: the render thread creates and updates the buffer with the
// bytes as they were when each call was made.
TEST_F(SurfaceClient, TheRenderThreadFillsBuffersWithTheBytesAsTheyWereWhenTheCallWasMade)
{
    uint8_t bytes[16];
    GfxBufferDesc desc = {};
    desc.size = sizeof(bytes);
    desc.target = kGfxBufferTargetVertex;
    desc.usage = kGfxBufferUsageDynamic;
    constexpr uint32_t kDataStaysValid = 1;
    // Fills the bytes with 1 for the creation and with 2 for the update. The threaded run writes 3
    // afterwards, so either call reading the memory late would show a value that belongs to
    // neither.
    auto createAndUpdate = [&](GfxDevice& target) {
        std::fill(std::begin(bytes), std::end(bytes), uint8_t(1));
        GfxBuffer* buffer = target.CreateBuffer(desc, bytes, kDataStaysValid);
        std::fill(std::begin(bytes), std::end(bytes), uint8_t(2));
        target.UpdateBuffer(buffer, bytes, kDataStaysValid);
        return buffer;
    };
    std::vector<std::string> direct;
    {
        RecordingGfxDevice reference(direct);
        reference.DeleteBuffer(createAndUpdate(reference));
    }
    Create(kGfxThreadingModeThreaded);
    Hold();
    GfxBuffer* buffer = createAndUpdate(*client);
    std::fill(std::begin(bytes), std::end(bytes), uint8_t(3));
    Release();
    client->DeleteBuffer(buffer);
    client->FinishCommands();
    for (const char* call : {"CreateBuffer", "UpdateBuffer"})
    {
        const auto expected = std::find_if(direct.begin(), direct.end(),
                                           [call](const std::string& line) { return line.rfind(call, 0) == 0; });
        // Stops before the iterator is dereferenced, as an end iterator points at no line.
        ASSERT_NE(expected, direct.end()) << call;
        EXPECT_NE(std::find(log.begin(), log.end(), *expected), log.end()) << *expected;
    }
}

TEST_F(SurfaceClient, SwitchingDisplaysDoesNotWaitWhileSwitchingContextsDoes)
{
    Create(kGfxThreadingModeThreaded);
    Hold();
    EXPECT_TRUE(client->SetActiveDisplay(2)) << "answered while the render thread is held";
    EXPECT_FALSE(Logged("SetActiveDisplay("));
    Release();
    EXPECT_TRUE(Logged("SetActiveDisplay(2)"));

    // Called only after Release: this switch waits for the render thread, so under Hold it would
    // never return.
    client->SetActiveContext(&s_Context);
    // Back before any finish: the render thread has switched and re-read the back buffer.
    EXPECT_TRUE(Logged("SetActiveContext("));
    EXPECT_EQ(device->GetBackBufferColorSurface(), RealSurfaceOf(client->GetBackBufferColorSurface()));
    EXPECT_EQ(device->GetBackBufferDepthSurface(), RealSurfaceOf(client->GetBackBufferDepthSurface()));
}

TEST_F(SurfaceClient, AFailedCreationMarksTheDeviceSurfaceAndTheRecord)
{
    Create(kGfxThreadingModeThreaded);
    // Set before the creation is written, as the render thread reads it when it makes the surface.
    device->createsSurfaceStorage = false;
    RenderSurfaceBase* color = client->CreateRenderColorSurface(21, 16, 8, 1, 1, 2, 5, 0);
    // The render thread marks the record when the creation runs, so the flag can be expected only
    // after this wait. A device surface exists even then; it is the storage that is lacking.
    client->FinishCommands();
    EXPECT_NE(0u, color->flags & kSurfaceNoStorage);
    ASSERT_NE(nullptr, RealSurfaceOf(color));
    EXPECT_NE(0u, RealSurfaceOf(color)->flags & kSurfaceNoStorage);
    device->createsSurfaceStorage = true;
    client->DestroyRenderSurface(color);
}

// The main thread changes a record (a binding takes its load and store
// actions) while its creation waits in the stream: the device surface is made
// from the descriptor as it was when the creation was written.
TEST_F(SurfaceClient, ASurfaceIsCreatedFromItsDescriptorAsTheCreationWasWritten)
{
    Create(kGfxThreadingModeThreaded);
    Hold();
    RenderSurfaceBase* color = client->CreateRenderColorSurface(21, 16, 8, 1, 1, 2, 5, 0);
    // The creation is already in the stream, unread. Changing loadAction by one and the width from
    // 16 to 99 makes a surface built from the live record differ from one built from the written
    // copy.
    const uint8_t written = color->loadAction;
    color->loadAction = uint8_t(written + 1);
    color->width = 99;
    Release();
    ASSERT_NE(nullptr, RealSurfaceOf(color));
    EXPECT_EQ(written, RealSurfaceOf(color)->loadAction);
    EXPECT_EQ(16, RealSurfaceOf(color)->width);
    client->DestroyRenderSurface(color);
}

TEST_F(SurfaceClient, DiscardingANullSurfaceWritesNothing)
{
    Create(kGfxThreadingModeThreaded);
    const uint32_t before = Written();
    client->DiscardContents(nullptr);
    EXPECT_EQ(before, Written());
}

TEST_F(SurfaceClient, WithoutNativePassesThePassIsTargetsAndClearsOfTheClient)
{
    // No NativeRenderPasses here: the test takes the capability as it stands, and therefore
    // depends on the other tests restoring it.
    Create(kGfxThreadingModeThreaded);
    RenderSurfaceBase* color = client->CreateRenderColorSurface(21, 16, 8, 1, 1, 2, 5, 0);
    RenderSurfaceBase* depth = client->CreateRenderDepthSurface(0, 16, 8, 1, 1, 2, 3, 0);
    RenderPassSetup pass;
    // The colour attachment asks for a clear and the depth attachment for a load, so the Clear
    // expected below comes from the colour attachment's load action.
    pass.attachments.push_back({color, kGfxLoadActionClear, kGfxStoreActionStore, {0.25f, 0.5f, 0.75f, 1}, 0});
    pass.attachments.push_back({depth, kGfxLoadActionLoad, kGfxStoreActionStore, {}, 0});
    pass.subPasses.resize_fill(1);
    pass.subPasses[0].colors.push_back(0);
    pass.depthIndex = 1;
    client->BeginRenderPass(pass);
    EXPECT_EQ(color, client->GetActiveRenderColorSurface(0)) << "the pass's attachment";
    EXPECT_EQ(depth, client->GetActiveRenderDepthSurface());
    EXPECT_EQ(1, client->GetActiveRenderTargetCount());
    client->EndRenderPass();
    client->FinishCommands();
    EXPECT_TRUE(Logged("SetRenderTargetsImpl(1,s1>null ,s2,"));
    EXPECT_TRUE(Logged("Clear("));
    EXPECT_FALSE(Logged("BeginRenderPassImpl("));
    client->DestroyRenderSurface(color);
    client->DestroyRenderSurface(depth);
}

// Textures ------------------------------------------------------------------------

TEST_F(SurfaceClient, UploadsCarryTheirPixelsWhateverTheirFlags)
{
    Create(kGfxThreadingModeThreaded);
    Hold();
    std::vector<uint8_t> pixels(1024, 3);
    // Flag 1 allows the data by reference and flag 0 does not, yet both must write the same
    // amount: 40 bytes of command plus 16 by 16 pixels of 4 bytes, 1064 in all.
    for (uint32_t flags : {1u, 0u})
    {
        const uint32_t before = Written();
        client->UploadTexture2D(31, 2, pixels.data(), 1024, 16, 16, 4, 1, flags);
        // The id, the nine 32-bit values and the pixels.
        EXPECT_EQ(40u + 1024u, Written() - before) << "flags " << flags;
    }
    Release();
}

TEST_F(SurfaceClient, SparseTilesWithoutDataCarryNoBlock)
{
    Create(kGfxThreadingModeThreaded);
    Hold();
    uint8_t tile[16] = {};
    uint32_t before = Written();
    // A null pointer with a size, and further down a pointer with size 0, both count as no data.
    // Neither adds a block, so both records take the same 28 bytes, and the second reaches the
    // device as null.
    client->UploadSparseTextureTile(37, 0, 0, 0, nullptr, 16, 4);
    EXPECT_EQ(28u, Written() - before);
    before = Written();
    client->UploadSparseTextureTile(37, 0, 0, 0, tile, 0, 4);
    EXPECT_EQ(28u, Written() - before);
    Release();
    EXPECT_TRUE(Logged("UploadSparseTextureTile(37,0,0,0,null,0,4)"));
}

TEST_F(SurfaceClient, WhileTheMainThreadOwnsTheDeviceUploadsAndCopiesStillQueue)
{
    Create(kGfxThreadingModeThreaded);
    RenderSurfaceBase* color = client->CreateRenderColorSurface(21, 16, 8, 1, 1, 2, 5, kSurfaceMipmaps);
    // The creation has to be finished and its lines cleared, because the comparison below expects
    // the exact contents of the log.
    client->FinishCommands();
    log.clear();
    const uint8_t pixels[64] = {};
    client->AcquireThreadOwnership();
    client->UploadTexture2D(31, 2, pixels, 64, 4, 4, 4, 1, 0);
    client->CopyTexture(31, 32);
    client->GenerateMips(color);
    client->DeleteTexture(33);
    // Mipmaps and deletion ran directly on the device, while the upload and the copy written
    // before them are still queued. During ownership, then, direct calls overtake earlier queued
    // ones, and the queued ones run only after the hand-back.
    EXPECT_EQ((std::vector<std::string>{"GenerateMips(s1)", "DeleteTexture(33)"}), log);
    client->ReleaseThreadOwnership();
    client->FinishCommands();
    EXPECT_TRUE(Logged("UploadTexture2D(31,"));
    EXPECT_TRUE(Logged("CopyTexture(31,32)"));
    client->DestroyRenderSurface(color);
}

TEST_F(SurfaceClient, CopiesSpoilARecordingWhileMipmapsDoNot)
{
    Create(kGfxThreadingModeThreaded);
    RenderSurfaceBase* color = client->CreateRenderColorSurface(21, 16, 8, 1, 1, 2, 5, kSurfaceMipmaps);
    // Checked before the copy, because the copy sets recordFailed and a later check could not tell
    // which call had done it.
    client->GenerateMips(color);
    EXPECT_FALSE(client->GetCurrentContext().recordFailed);
    client->CopyTexture(31, 32);
    EXPECT_TRUE(client->GetCurrentContext().recordFailed);
    client->DestroyRenderSurface(color);
    client->FinishCommands();
}

TEST(GfxDeviceClientRing, UploadsOfHalfTheRingGoInlineAndLargerOnesStreamThrough)
{
    std::vector<std::string> log;
    constexpr uint32_t kRing = 65536;
    // Built by hand instead of through CreateGfxDevice so that the ring can be 65536 bytes, small
    // enough to be exceeded by a modest upload.
    auto* client = FENRA_NEW(GfxDeviceClient, kMemGfxDevice)(kMemGfxDevice, 0, kRing, kGfxThreadingModeThreaded);
    auto* device = FENRA_NEW(RecordingGfxDevice, kMemGfxDevice)(log);
    // The worker and the client are both given the device before the thread starts, so the thread
    // never runs without one.
    client->GetWorker()->SetDevice(device);
    client->SetRealDevice(device);
    client->StartWorkerThread();
    PlatformSemaphore gate;
    gate.Create();
    device->beginFrameGate = &gate;
    client->BeginFrame();
    std::vector<uint8_t> pixels(3 * kRing);
    // As i * 13 repeats every 256 bytes, i / 256 shifts each block by one: byte 0 is 0 and byte
    // 256 is 1. Chunks delivered out of order would change the logged data.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 13 + i / 256);
    // Inline: written whole while the render thread is held.
    const uint32_t before = client->GetCurrentStream()->GetCurrentSize();
    // Half the ring is 32768 bytes, the largest size that still goes inline. The call returns
    // although the render thread is held, which a chunked upload could not do.
    client->UploadTexture2D(31, 2, pixels.data(), kRing / 2, 64, 128, 4, 1, 0);
    EXPECT_GE(client->GetCurrentStream()->GetCurrentSize() - before, kRing / 2);
    // The larger uploads need a reader at work: 196608 bytes pass through a ring of 65536 only as
    // the render thread empties it. So the gate opens before them.
    gate.Signal();
    client->FinishCommands();
    device->beginFrameGate = nullptr;
    // Chunked, also through a ring smaller than the block.
    client->UploadTexture2D(32, 2, pixels.data(), kRing / 2 + 1, 64, 128, 4, 1, 0);
    client->UploadTexture2D(33, 2, pixels.data(), 3 * kRing, 64, 128, 4, 1, 0);
    client->FinishCommands();

    std::vector<std::string> expected;
    {
        RecordingGfxDevice reference(expected);
        reference.UploadTexture2D(31, 2, pixels.data(), kRing / 2, 64, 128, 4, 1, 0);
        reference.UploadTexture2D(32, 2, pixels.data(), kRing / 2 + 1, 64, 128, 4, 1, 0);
        reference.UploadTexture2D(33, 2, pixels.data(), 3 * kRing, 64, 128, 4, 1, 0);
    }
    std::vector<std::string> uploads;
    for (const std::string& line : log)
        if (line.rfind("UploadTexture2D(", 0) == 0)
            uploads.push_back(line);
    // The reference device adds a line of its own when it ends, so only its first three lines, the
    // uploads, are compared.
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + 3), uploads);
    FENRA_DELETE(client, kMemGfxDevice);
    SetGfxDevice(nullptr);
    gate.Destroy();
}

TEST_F(SurfaceClient, AdoptingAnotherDevicesStateClearsTheActiveTargets)
{
    Create(kGfxThreadingModeNonThreadedClient);
    RenderTargetSetup setup = {};
    setup.color[0] = client->GetBackBufferColorSurface();
    setup.colorCount = 1;
    setup.depth = client->GetBackBufferDepthSurface();
    // Targets are bound first, so that the empty answers below come from the adoption and not from
    // a client that never had any.
    client->SetRenderTargets(setup);
    client->AdoptStateFromClient(*device);
    EXPECT_EQ(0, client->GetActiveRenderTargetCount());
    EXPECT_EQ(nullptr, client->GetActiveRenderColorSurface(0));
    EXPECT_EQ(nullptr, client->GetActiveRenderDepthSurface());
}
