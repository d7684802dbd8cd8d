/*
 * Checks how the graphics device starts, steps and ends, together with the services around it,
 * such as the texture id map, the display surfaces and the resource reload. The code under test
 * works on process-wide state: device factories by renderer, the current device, the player loop
 * slots, the screen manager and the service registry. Tests that put a factory, callback or
 * service in place therefore take it out again before they end, or the next test would start from
 * it. A FakeGfxDevice takes the place of a real one and counts calls by name, so effects on the
 * device are read from those counts and from its public state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/DisplayPresentService.h"
#include "Runtime/GfxDevice/GfxResourceReloadService.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RunTogether.h"

namespace
{
// Sets the process options for a test, and none afterwards.
class ScopedOptions
{
public:
    // "player" fills the program name's place, so the options start at index 1: one option gives a
    // count of 2. The threading mode is derived from the parsed line, so the parse has to come
    // first.
    explicit ScopedOptions(std::vector<const char*> options) : m_Arguments{"player"}
    {
        m_Arguments.insert(m_Arguments.end(), options.begin(), options.end());
        ParseCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
        SetGraphicsThreadingModeFromCommandLine();
    }
    // Parses an empty line and derives the mode again; without the second call the forced mode of
    // this test would stay for the next.
    ~ScopedOptions()
    {
        ParseCommandLine(0, nullptr);
        SetGraphicsThreadingModeFromCommandLine();
    }

private:
    // Holds pointers only, so the option strings must outlive this object. The tests pass string
    // literals, which do.
    std::vector<const char*> m_Arguments;
};

// Fills the start info by position, so the order must match the struct. The second and third
// members stay true here; a case that needs one of them false writes the whole aggregate out.
GfxDeviceStartInfo Interactive(int api, int processors = 4, bool multithreaded = true)
{
    return {api, true, true, multithreaded, processors};
}

// Ignores the renderer, so the same function can be registered for Metal and for OpenGL ES.
GfxDevice* MakeFakeDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(FakeGfxDevice, kMemGfxDevice)();
}
}

// The mode is settled in two steps: first from the options and the start info, then by what the
// renderer allows. Each row of the table gives the result after both.
TEST(GfxDeviceSetup, ThreadingModesFollowTheOptionsTheSessionAndTheRenderer)
{
    struct ModeCase
    {
        std::vector<const char*> options;
        GfxDeviceStartInfo info;
        // The mode before the renderer has its say; the next two are what is left of it on Metal
        // and on OpenGL ES 3.
        GfxThreadingMode chosen;
        GfxThreadingMode metal;
        GfxThreadingMode gles3;
    };
    // One processor gives the direct mode. The fourth member turns threading off only together
    // with a true third one: {4, true, true, false, 4} is direct, {4, true, false, false, 4} is
    // threaded. A false second member gives the non-threaded client. With both -force-gfx-mt and
    // -force-gfx-direct on the line, direct wins.
    const ModeCase cases[] = {
        {{}, Interactive(4), kGfxThreadingModeThreaded, kGfxThreadingModeThreaded, kGfxThreadingModeDirect},
        {{}, Interactive(4, 1), kGfxThreadingModeDirect, kGfxThreadingModeDirect, kGfxThreadingModeDirect},
        {{}, Interactive(4, 4, false), kGfxThreadingModeDirect, kGfxThreadingModeDirect, kGfxThreadingModeDirect},
        {{}, {4, true, false, false, 4}, kGfxThreadingModeThreaded, kGfxThreadingModeThreaded, kGfxThreadingModeDirect},
        {{}, {4, false, true, true, 4}, kGfxThreadingModeNonThreadedClient, kGfxThreadingModeNonThreadedClient,
         kGfxThreadingModeDirect},
        {{"-force-gfx-st"}, Interactive(3), kGfxThreadingModeNonThreadedClient, kGfxThreadingModeNonThreadedClient,
         kGfxThreadingModeDirect},
        {{"-force-gfx-mt", "-force-gfx-direct"}, Interactive(4), kGfxThreadingModeDirect, kGfxThreadingModeDirect,
         kGfxThreadingModeDirect},
        // Forced, the OpenGL ES device runs on the render thread too.
        {{"-force-gfx-mt"}, Interactive(4, 1), kGfxThreadingModeThreaded, kGfxThreadingModeThreaded,
         kGfxThreadingModeThreaded},
    };
    for (const ModeCase& test : cases)
    {
        // Lives for one pass of the loop, so each row starts without the options of the row
        // before. It must exist before the mode is chosen.
        ScopedOptions options(test.options);
        GfxThreadingMode chosen = ChooseGfxThreadingMode(test.info);
        EXPECT_EQ(test.chosen, chosen);
        EXPECT_EQ(test.metal, AdjustThreadingModeForRenderer(chosen, kGfxRendererMetal));
        EXPECT_EQ(test.gles3, AdjustThreadingModeForRenderer(chosen, kGfxRendererOpenGLES3x));
        // OpenGL ES 2 is expected to follow ES 3. Only the row with -force-gfx-mt alone has a
        // gles3 mode other than direct, so only there is the chosen threaded mode kept.
        EXPECT_EQ(test.gles3 == kGfxThreadingModeDirect ? kGfxThreadingModeDirect : chosen,
                  AdjustThreadingModeForRenderer(chosen, kGfxRendererOpenGLES20));
    }
    // The last ScopedOptions is gone by now, so nothing may be forced any more.
    EXPECT_EQ(kGfxThreadingModeAutomatic, GetForcedGfxThreadingMode());
}

TEST(GfxDeviceSetup, RenderingApisPickTheirRenderers)
{
    EXPECT_EQ(kGfxRendererOpenGLES20, GetRendererFromRenderingAPI(2));
    EXPECT_EQ(kGfxRendererOpenGLES3x, GetRendererFromRenderingAPI(3));
    EXPECT_EQ(kGfxRendererMetal, GetRendererFromRenderingAPI(4));
    // Number 1 gives the null renderer, not an error.
    EXPECT_EQ(kGfxRendererNull, GetRendererFromRenderingAPI(1));
}

// Runs three starts in a row: one that fails, one threaded and one direct. Each must leave no
// device, id map or declaration cache behind, as the next one relies on a clean start.
TEST(GfxDeviceSetup, InitializationCreatesADirectDeviceOrRestoresTheMode)
{
    GfxThreadingMode before = GetGfxThreadingMode();
    // Interactive(1) asks for the null renderer, for which this test registers no factory. The
    // failed start must undo what it had set up, including the threading mode, which is compared
    // with the one read before.
    EXPECT_EQ(nullptr, InitializeGfxDevice(Interactive(1)));
    EXPECT_EQ(before, GetGfxThreadingMode());
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_FALSE(TextureIdMap::IsInitialized());
    EXPECT_EQ(ThreadedVertexDeclarationCache::Get(), nullptr);

    // A threaded mode puts the client in front of the real device; its end
    // ends the real device too. The client's declarations live in the cache
    // that the start made, which the end destroys.
    RegisterRealGfxDeviceFactory(kGfxRendererMetal, &MakeFakeDevice);
    // Api 4 is Metal, and with four processors the threaded mode survives the renderer's
    // adjustment.
    GfxDevice* client = InitializeGfxDevice(Interactive(4));
    ASSERT_NE(nullptr, client);
    EXPECT_EQ(kGfxThreadingModeThreaded, GetGfxThreadingMode());
    EXPECT_EQ(client, &GetGfxDevice());
    EXPECT_NE(client, &GetRealGfxDevice());
    // Fetched while the device is alive. The pointer is dead after DestroyGfxDevice, so the
    // pending count has to be read before that.
    ThreadedVertexDeclarationCache* cache = ThreadedVertexDeclarationCache::Get();
    ASSERT_NE(cache, nullptr);
    client->GetVertexDeclaration(VertexChannelsLayout());
    // One pending entry shows that the client's request went into this cache.
    EXPECT_EQ(cache->GetPendingCount(), 1u);
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_FALSE(IsRealGfxDeviceCreated());
    EXPECT_EQ(ThreadedVertexDeclarationCache::Get(), nullptr);

    RegisterRealGfxDeviceFactory(kGfxRendererOpenGLES3x, &MakeFakeDevice);
    // The start info asks for threading here as well, but without a forcing option OpenGL ES 3
    // takes it back to direct. There is then no client: both getters return the same object, and
    // the calling thread is the real device's thread.
    GfxDevice* device = InitializeGfxDevice(Interactive(3));
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode());
    EXPECT_EQ(device, &GetGfxDevice());
    EXPECT_EQ(device, &GetRealGfxDevice());
    EXPECT_TRUE(IsRealGfxDeviceThread());
    EXPECT_TRUE(TextureIdMap::IsInitialized());
    EXPECT_NE(ThreadedVertexDeclarationCache::Get(), nullptr);

    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_FALSE(IsRealGfxDeviceCreated());
    EXPECT_FALSE(TextureIdMap::IsInitialized());
    EXPECT_EQ(ThreadedVertexDeclarationCache::Get(), nullptr);
    // A null factory takes the registration out, so that later tests find the renderers as this
    // one did.
    RegisterRealGfxDeviceFactory(kGfxRendererOpenGLES3x, nullptr);
    RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
}

TEST(GfxDeviceSetup, TheFrameStepReleasesFencesAndStepsBuffersForDevicesThatDoNotStepThemselves)
{
    RegisterRealGfxDeviceFactory(kGfxRendererOpenGLES3x, &MakeFakeDevice);
    FakeGfxDevice& device = static_cast<FakeGfxDevice&>(*InitializeGfxDevice(Interactive(3)));
    // Taken from the player loop's slot after the start, so the test also covers that the step is
    // hooked in there.
    PlayerLoopFunction step = GetPlayerLoopCallbacks().slots[kPlayerLoopGraphicsFrameStep];
    ASSERT_EQ(step, &DeviceFrameCallback);
    // Static, so that the lambda needs no capture and can turn into a plain function pointer. A
    // static keeps its value when the test is repeated, hence the reset.
    static int s_AsyncUpdates;
    s_AsyncUpdates = 0;
    SetGfxAsyncRequestUpdate([] { ++s_AsyncUpdates; });

    // The fake starts out as a device that steps its geometry frames itself, so this first step
    // must leave both calls alone.
    step();
    EXPECT_EQ(device.GetCallCount("ReleaseGeometryJobFences"), 0);
    EXPECT_EQ(device.GetCallCount("DynamicVBOFrameStep"), 0);
    device.stepsGeometryFramesItself = false;
    step();
    EXPECT_EQ(device.GetCallCount("ReleaseGeometryJobFences"), 1);
    EXPECT_EQ(device.GetCallCount("DynamicVBOFrameStep"), 1);
    // Once by the fence release and once by the frame step.
    EXPECT_EQ(s_AsyncUpdates, 2);

    SetGfxAsyncRequestUpdate(nullptr);
    DestroyGfxDevice();
    // The slot's function is called once more without a device and has to cope with that. The
    // reference taken above is dead by now, so no counts are read.
    step();
    RegisterRealGfxDeviceFactory(kGfxRendererOpenGLES3x, nullptr);
}

TEST(GfxDeviceSetup, ShaderLevelsFromRequirementMasks)
{
    struct LevelCase
    {
        uint32_t mask;
        int level;
    };
    // The level is more than the maximum over single bits: 0x4000 alone gives 45 and 0x20000 alone
    // 46, but 0x24000, which has both, gives 50. An empty mask gives 30, above the 20 of mask 0x1.
    // Lower bits may be absent: 0x400 gives 35 just as 0xFF7 does.
    const LevelCase cases[] = {
        {0, 30},       {0x1, 20},     {0x21, 25},    {0xE3, 30},     {0xFF7, 35},   {0x1FF7, 40},
        {0xCFF7, 45},  {0x31FF7, 46}, {0x3DFF7, 50}, {0x10, 30},     {0x400, 35},   {0x1001, 40},
        {0x4000, 45},  {0x20000, 46}, {0x40000, 50}, {0x24000, 50},  {0x1FF7 | 0x4000, 45},
    };
    for (const LevelCase& test : cases)
        EXPECT_EQ(test.level, ShaderLevelFromRequirements(test.mask)) << std::hex << test.mask;
}

TEST(GfxDeviceSetup, FitRectCenteredKeepsTheAspect)
{
    // The width limits: 400 / 1280 = 0.3125, so the height is 576 * 0.3125 = 180 and the bars
    // above and below are (300 - 180) / 2 = 60 each.
    EXPECT_EQ((RectInt{0, 60, 400, 180}), FitRectCentered(1280, 576, 400, 300));
    // The height limits and the source is scaled up: 300 by 300, with (400 - 300) / 2 = 50 at each
    // side.
    EXPECT_EQ((RectInt{50, 0, 300, 300}), FitRectCentered(100, 100, 400, 300));
    EXPECT_EQ((RectInt{0, 0, 400, 300}), FitRectCentered(800, 600, 400, 300));
    // A source without width or height must not end in a division by zero: the empty side stays 0
    // and sits in the middle, at 400 / 2 = 200 here and at 300 / 2 = 150 below.
    EXPECT_EQ((RectInt{200, 0, 0, 300}), FitRectCentered(0, 100, 400, 300));
    EXPECT_EQ((RectInt{0, 150, 400, 0}), FitRectCentered(100, 0, 400, 300));
}

TEST(TextureIdMap, KeepsTheFirstRegistrationAndForgetsRemovedIds)
{
    TextureIdMap::Initialize();
    // The second argument is the answer for an id that is not in the map.
    EXPECT_EQ(5, TextureIdMap::QueryNativeTexture(11, 5));
    EXPECT_EQ(100, TextureIdMap::Update(11, 100));
    // Update returns what the map holds after the call, so a caller whose value came second learns
    // the first one: 100, not 200.
    EXPECT_EQ(100, TextureIdMap::Update(11, 200));
    EXPECT_EQ(100, TextureIdMap::QueryNativeTexture(11));
    TextureIdMap::Update(12, 0);
    EXPECT_EQ(-1, TextureIdMap::QueryNativeTexture(12, -1)) << "a null record counts as absent";

    FakeGfxDevice device;
    device.RegisterNativeTexture(13, 300);
    // The device's call has to reach the global map, because the query below does not go through
    // the device.
    device.UnregisterNativeTexture(13);
    EXPECT_EQ(-1, TextureIdMap::QueryNativeTexture(13, -1));
    // Removing an id that was never registered has to be accepted.
    TextureIdMap::Remove(99);
    TextureIdMap::Uninitialize();
    // Queries stay legal after the end. Id 11 was 100 a moment ago, but the given default is
    // returned now.
    EXPECT_EQ(7, TextureIdMap::QueryNativeTexture(11, 7));
}

TEST(TextureIdMap, ReadersRaceAWriterThatGrowsTheTable)
{
    TextureIdMap::Initialize();
    constexpr int kPreset = 16;
    constexpr int kAdded = 600;
    // Registered before any thread starts, so the readers may expect these ids at every moment,
    // also while the table grows.
    for (int id = 1; id <= kPreset; ++id)
        TextureIdMap::Update(id, id * 10);
    std::atomic<bool> writing{true};
    std::atomic<int> wrongAnswers{0};
    // Thread 0 writes; threads 1 and 2 read until it is done. Wrong answers are counted in an
    // atomic and checked once after the run.
    RunTogetherOnThreads(3, [&](int thread) {
        if (thread == 0)
        {
            for (int id = 1000; id < 1000 + kAdded; ++id)
                TextureIdMap::Update(id, id * 10);
            writing = false;
            return;
        }
        // The body comes before the test of the flag, so each reader makes at least one pass even
        // when the writer has already finished.
        do
        {
            for (int id = 1; id <= kPreset; ++id)
            {
                if (TextureIdMap::QueryNativeTexture(id) != id * 10)
                    ++wrongAnswers;
            }
            // Each reader also watches one id that is being added, 1001 or 1002. Absent (-1) and
            // complete (10010 or 10020) are both right answers; anything else would be a
            // half-written record.
            intptr_t added = TextureIdMap::QueryNativeTexture(1000 + thread, -1);
            if (added != -1 && added != (1000 + thread) * 10)
                ++wrongAnswers;
        } while (writing);
    });
    EXPECT_EQ(0, wrongAnswers.load());
    // No addition may have been lost while the table grew.
    for (int id = 1000; id < 1000 + kAdded; ++id)
        ASSERT_EQ(id * 10, TextureIdMap::QueryNativeTexture(id));
    TextureIdMap::Uninitialize();
}

TEST(FrameTimingManager, ExistsBetweenCreationAndDestructionAndAnswersZero)
{
    EXPECT_EQ(nullptr, GetFrameTimingManager());
    CreateFrameTimingManager();
    FrameTimingManager* manager = GetFrameTimingManager();
    ASSERT_NE(nullptr, manager);
    // The hooks run first, so the zeros below hold after them and not only for a new manager.
    manager->FrameTimingHookA();
    manager->FrameTimingHookB();
    FrameTimingValue value = manager->GetFrameTimingValue();
    // The OR is zero only when both values are.
    EXPECT_EQ(0u, value.values[0] | value.values[1]);
    EXPECT_EQ(0u, manager->GetFrameTimingCountA() + manager->GetFrameTimingCountB());
    DestroyFrameTimingManager();
    EXPECT_EQ(nullptr, GetFrameTimingManager());
}

TEST(RenderSurfaceScaleManager, RegistersOnceAndUnregistersOnlyWhatItHolds)
{
    RenderSurfaceScaleManager& manager = GetRenderSurfaceScaleManager();
    // The manager is shared by the process and this surface lives on the stack, so it has to be
    // unregistered before the test returns.
    RenderSurfaceBase surface = {};
    EXPECT_FALSE(manager.UnregisterScalableSurface(&surface, true));
    manager.RegisterScalableSurface(&surface);
    // The second registration must not add a second entry: a single unregister below is enough to
    // leave none.
    manager.RegisterScalableSurface(&surface);
    EXPECT_TRUE(manager.UnregisterScalableSurface(&surface, true));
    EXPECT_FALSE(manager.IsRegistered(&surface));
    EXPECT_EQ(1.0f, manager.GetWidthScale());
    EXPECT_EQ(1.0f, manager.GetHeightScale());
}

TEST(DisplaySurfaces, ResetGivesASurfaceWithoutStorageAndDeletesItsTexture)
{
    // The surface functions take no device argument, yet their calls are counted on this fake:
    // constructing it is what makes it the current device.
    FakeGfxDevice device;
    RenderSurfaceBase* surface = device.AllocRenderSurface(false);
    // Gives the reset something to clear: a texture to delete and a sample count to bring back to
    // 1.
    surface->textureID = 55;
    surface->samples = 4;
    // The descriptor is reused, so the same pointer comes back. Its fields are set anew from the
    // arguments: true makes it a colour surface, and the last member of the braces marks it as a
    // back buffer.
    EXPECT_EQ(surface, ResetDisplaySurface(surface, true, {640, 480, true}));
    EXPECT_EQ(1, device.GetCallCount("DeleteTexture"));
    EXPECT_EQ(0, surface->textureID);
    EXPECT_EQ(640, surface->width);
    EXPECT_EQ(1, surface->samples);
    EXPECT_EQ(kSurfaceNoStorage, surface->flags);
    EXPECT_EQ(2, surface->dimension);
    EXPECT_EQ(1, surface->isColor);
    EXPECT_EQ(1, surface->isBackBuffer);
    RenderSurfaceBase* made = ResetDisplaySurface(nullptr, false, {8, 4, false});
    ASSERT_NE(nullptr, made) << "a new descriptor from the device";
    EXPECT_EQ(8, made->width);
    EXPECT_EQ(kSurfaceNoStorage, made->flags);
    EXPECT_EQ(0, made->isColor);
    DestroyDisplaySurface(made);

    // Depth may be null; the colour surface alone is bound, in a single call to the device.
    BindDisplaySurfaceDirect(surface, nullptr);
    EXPECT_EQ(1, device.GetCallCount("SetRenderTargetsImpl"));
    EXPECT_EQ(surface, device.activeTargets.color[0]);
    EXPECT_EQ(-1, device.activeTargets.cubemapFace);

    DestroyDisplaySurface(surface);
    EXPECT_EQ(1, device.GetCallCount("DeleteTexture")) << "the reset surface holds no texture";
    EXPECT_TRUE(IsDisplayFormatSupported(0));
    EXPECT_FALSE(IsDisplayFormatSupported(3));
    EXPECT_FALSE(IsDisplayFormatSupported(1));
    EXPECT_EQ(0, ExternalPresentBegin());
}

namespace
{
struct PresentRecord
{
    std::vector<TextureID> boundIds;
    std::vector<FenraDisplaySurfaceBase*> presented;
    // A copy made during Present, so the test sees the targets as they were at that moment.
    RenderTargetSetup targetsAtPresent = {};
};
PresentRecord s_Present;
// Present reads the targets through this pointer, so the test sets it before the back end is
// installed and clears it at the end.
FakeGfxDevice* s_PresentDevice = nullptr;

// A back end that records each present in s_Present.
class RecordingPresent final : public DisplayPresentService
{
public:
    void BindBackBufferTexture(TextureID id, RenderSurfaceBase*) override { s_Present.boundIds.push_back(id); }
    void Present(FenraDisplaySurfaceBase* display) override
    {
        s_Present.presented.push_back(display);
        s_Present.targetsAtPresent = s_PresentDevice->activeTargets;
    }
    bool TopDownRows() const override { return topDownRows; }

    // Changed by the test between two presents; true turns the sign of the back buffer's
    // invHeight.
    bool topDownRows = false;
};

// One by one pixel, so a back buffer of 640 by 480 can only have its size from the colour surface.
class FixedScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 1; }
    int GetHeight() const override { return 1; }
};
ScreenManager* MakeFixedScreen()
{
    return FENRA_NEW(FixedScreen, kMemManager)();
}
} // namespace

TEST(DisplaySurfaces, PresentRecordsTheBackBufferTargetsThePairAndPresentsThroughTheBackEnd)
{
    FakeGfxDevice device;
    s_PresentDevice = &device;
    s_Present = {};
    SetScreenManagerFactory(&MakeFixedScreen);
    InitializeScreenManager();
    RecordingPresent backEnd;
    RenderSurfaceBase* color = ResetDisplaySurface(nullptr, true, {640, 480, true});
    RenderSurfaceBase* depth = ResetDisplaySurface(nullptr, false, {640, 480, true});
    // Any distinct address will do as the display: here it is only handed through and compared.
    auto* display = reinterpret_cast<FenraDisplaySurfaceBase*>(&s_Present);

    PresentDisplaySurfaces(display, color, depth);
    EXPECT_TRUE(s_Present.presented.empty()) << "without a back end nothing is presented";

    ServiceRegistry::Install<DisplayPresentService>(backEnd);
    PresentDisplaySurfaces(display, color, depth);
    // A reference, so the checks further down see what later presents write into the same back
    // buffer.
    const ScreenBackBuffer& backBuffer = GetScreenManager()->GetBackBuffer();
    ASSERT_EQ(1u, s_Present.presented.size());
    EXPECT_EQ(display, s_Present.presented[0]);
    EXPECT_NE(0, backBuffer.textureID) << "allocated at the first present";
    EXPECT_EQ(std::vector<TextureID>{backBuffer.textureID}, s_Present.boundIds);
    EXPECT_EQ(640, backBuffer.width);
    EXPECT_EQ(480, backBuffer.height);
    EXPECT_FLOAT_EQ(1.0f / 640.0f, backBuffer.invWidth);
    EXPECT_FLOAT_EQ(1.0f / 480.0f, backBuffer.invHeight);
    const RenderTargetSetup& targets = s_Present.targetsAtPresent;
    EXPECT_EQ(1, targets.colorCount);
    EXPECT_EQ(color, targets.color[0]);
    EXPECT_EQ(depth, targets.depth);
    EXPECT_EQ(-1, targets.cubemapFace);
    EXPECT_EQ(kGfxLoadActionDontCare, targets.colorLoadAction[0]);
    EXPECT_EQ(kGfxLoadActionDontCare, targets.depthLoadAction);

    // Top-down rows and a new size: the same id, a negative 1 / height; a surface without size gives zeros.
    backEnd.topDownRows = true;
    // The size is read from the colour surface at each present, so changing the fields is enough:
    // 1 / 320 and, with rows running top-down, -1 / 200.
    color->width = 320;
    color->height = 200;
    PresentDisplaySurfaces(display, color, nullptr);
    EXPECT_EQ(s_Present.boundIds[0], s_Present.boundIds.at(1)) << "the id is kept";
    EXPECT_FLOAT_EQ(1.0f / 320.0f, backBuffer.invWidth);
    EXPECT_FLOAT_EQ(-1.0f / 200.0f, backBuffer.invHeight);
    EXPECT_EQ(nullptr, s_Present.targetsAtPresent.depth);
    // The inverses are set to 0 here, as 1 / 0 would give infinity. The present itself still takes
    // place.
    color->width = color->height = 0;
    PresentDisplaySurfaces(display, color, depth);
    EXPECT_EQ(0.0f, backBuffer.invWidth);
    EXPECT_EQ(0.0f, backBuffer.invHeight);

    PresentDisplaySurfaces(display, nullptr, depth);
    // Three are counted so far: at 640 by 480, at 320 by 200 and without size. The very first call
    // had no back end and the last one no colour surface.
    EXPECT_EQ(3u, s_Present.presented.size()) << "no colour surface: nothing";

    // The registry refers to a local object, so it is taken out before the scope ends. The
    // surfaces go while the fake device still exists.
    ServiceRegistry::Uninstall<DisplayPresentService>(backEnd);
    DestroyDisplaySurface(color);
    DestroyDisplaySurface(depth);
    CleanupScreenManager();
    SetScreenManagerFactory(nullptr);
    s_PresentDevice = nullptr;
}

namespace
{
// Records the steps it is asked for; the generated textures' step is left to the interface.
class RecordingReload final : public GfxResourceReloadService
{
public:
    void ReloadTextures() override { steps.push_back("textures"); }
    void RegenerateProceduralTextures() override { steps.push_back("procedural"); }
    void BindBackBuffer() override { steps.push_back("back buffer"); }
    void RecreateRenderTextures() override { steps.push_back("render textures"); }

    std::vector<std::string> steps;
};
}

TEST(GfxDeviceSetup, ReloadingResourcesRunsTheStepsOfEachFlagInOrder)
{
    RecordingReload resources;
    ServiceRegistry::Install<GfxResourceReloadService>(resources);
    LogCapture log("reload shaders");
    // Three flags in, four recorded steps out: a flag may stand for more than one step. Reloading
    // shaders reaches no recorded step and leaves a single log entry instead.
    ReloadGraphicsResources(kReloadTextures | kReloadShaders | kReloadRenderTextures);
    ServiceRegistry::Uninstall<GfxResourceReloadService>(resources);
    EXPECT_EQ((std::vector<std::string>{"textures", "procedural", "back buffer", "render textures"}), resources.steps);
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ("Cannot reload shaders on this platform", log.GetEntries()[0].message);
    // With the service uninstalled the call must do nothing to it, so the count stays at 4.
    ReloadGraphicsResources(kReloadTextures);
    EXPECT_EQ(4u, resources.steps.size());
}
