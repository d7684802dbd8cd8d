// The 1,000-sprite frame in a window: the player started as its program entry
// starts it, on its built data, in an SDL2 window of 1280 x 720 on an Xvfb
// display of the process's own, with a camera drawing to the screen. A frame
// is one player loop with the display's present (the swap), then a wait for
// the GPU. Beside it, in the same window and context, raw OpenGL ES draws the
// same sprites as well as one can batch them, then swaps. Xvfb copies each
// swapped frame in its own process: every frame of either side ends once the
// server has taken it (a round trip after the GPU's wait), so that no frame
// pays for the copy of the one before.
//
// BM_WindowSpriteFrameBesideRawGLES: its iterations take turns at the
// sprites and the empty frame, each an engine frame and a raw one: the
// engine's with the 1,000 sprite renderers or with them deactivated (the
// camera's clear), the raw sprites or the raw clear and swap. A frame after
// each change, untimed, takes what the change costs once. Goals: the
// sprites' cost above the empty frame, "sprites_ns", at most 5 ms on four
// cores of llvmpipe (`LP_NUM_THREADS=4 taskset -c N-N+3`); and at most 1.5x
// the raw sprites' cost above theirs ("sprites_ratio"). Both sides rasterise
// the same 1,000 blended quads of 22 x 22 pixels in one draw, 1.4 to 1.7 ms
// of llvmpipe's work. The raw side is handed its quads placed; the engine
// finds them each frame: culling against the view, a render node per sprite
// (its material, transform and sorting data), the transparent queue's sort
// and the batch's vertex fill from each sprite's mesh, 0.4 to 0.5 us a sprite
// on the main thread (measured 1.25 to 1.46x).
//
// BM_WindowEmptyFrameBesideRawPresent: the engine's empty frame beside the raw
// clear and swap, "the present itself". Goal: at most 1.1x ("empty_of_present").
// The empty player loop costs the main thread some tens of microseconds
// beside a present of 1280 x 720 that costs a millisecond or more on
// llvmpipe and Xvfb, so 1.0x would ask the loop to cost nothing, and a copy
// of the frame that the present does not need (some 3 ms) fails 1.1x.
//
// Each side is timed by the wall clock; "*_main_cpu_ns" is the main thread's
// processor time of the same frames. The sprites are checked to show after a
// frame of each side, and the empty frames to show none; a side that does not
// draw skips its benchmark with an error.
// The window and the player own the process: run these in a process of their
// own (`--benchmark_filter=Window`); a process whose engine another benchmark
// started skips them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Benchmarks/SpriteGrid.h"
#include "Classes/FenraAppController.h"
#include "Classes/GLESContexts.h"
#include "Classes/PlatformStartup.h"
#include "Classes/UI/FenraView.h"
#include "Platform/EGL/EGLContexts.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/PlatformFolders.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/TemporaryFolder.h"
// Last: its macros (None, Status, Bool) would rename what the headers above declare.
#include <X11/Xlib.h>

namespace
{
using namespace SpriteGrid;

// The splash screen shows for 2.5 s of the virtual clock's 60 frames a second.
constexpr int kFramesIntoTheFirstScene = 200;
constexpr double kSpritesGoalNs = 5000000;
constexpr double kSpritesRatioGoal = 1.5;
constexpr double kEmptyOfPresentGoal = 1.1;

ColorRGBA32 Black()
{
    return ColorRGBA32(0, 0, 0, 255);
}

// The sprite's tint over white, premultiplied by its alpha of 1.
ColorRGBA32 Tinted()
{
    return ColorRGBA32(255, 128, 191, 255);
}

bool Near(ColorRGBA32 a, ColorRGBA32 b)
{
    const auto close = [](int x, int y) { return x - y <= 2 && y - x <= 2; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// The player launched in a window on the default scene's built data, the
// scene's own objects put away, with the grid camera and the 1,000 sprite
// renderers. Made once per process and never shut down.
class WindowedSprites
{
public:
    // Null, with the reason, when the player cannot start so.
    static WindowedSprites* Get(std::string& reason)
    {
        static std::string s_Reason;
        static WindowedSprites* s_Scene = [] {
            auto* scene = new WindowedSprites();
            return scene->Start(s_Reason) ? scene : nullptr;
        }();
        reason = s_Reason;
        return s_Scene;
    }

    GfxDeviceGLES& Device() { return *static_cast<GfxDeviceGLES*>(&GetGfxDevice()); }
    const GLESEntryPoints& GL() { return Device().GetApi().gl; }
    Camera& GetCamera() { return *m_Camera; }

    // One frame of the player.
    void RunFrame()
    {
        SetRenderingEnabledForFrame(true);
        PlayerLoop();
        WaitForFrameShown();
    }

    // Until the GPU has drawn and the X server has taken every frame presented so far.
    void WaitForFrameShown()
    {
        GL().glFinish();
        XSync(m_Display, False);
    }

    // The sprites activated, or deactivated for the camera's clear alone,
    // then a frame that takes what a change costs once (the renderers join
    // or leave the scene, became-visible or -invisible messages), so that the
    // next frame shows what every frame of that scene costs.
    void ShowSprites(bool shown)
    {
        if (shown == m_SpritesShown)
            return;
        m_SpritesShown = shown;
        for (GameObject* quad : m_Sprites)
            quad->SetActive(shown);
        RunFrame();
    }

    // The presented frame's pixel at the centre of the first quad.
    ColorRGBA32 RunFrameAndReadPixel()
    {
        SetScreenCaptureCallback(&KeepProbe, this);
        m_Probe = ColorRGBA32(0, 0, 0, 0);
        RunFrame();
        SetScreenCaptureCallback(nullptr, nullptr);
        return m_Probe;
    }

private:
    bool Start(std::string& reason)
    {
        if (IsEngineStarted())
        {
            reason = "another benchmark started the player in this process: the windowed frames need a process of "
                     "their own (--benchmark_filter=Window)";
            return false;
        }
        // Ended at the process's exit, with the window still on it.
        static ScopedXvfb s_Xvfb;
        if (!s_Xvfb.found)
        {
            reason = kXvfbMissing;
            return false;
        }
        if (s_Xvfb.display.empty())
        {
            reason = "Xvfb did not start";
            return false;
        }
        setenv("DISPLAY", s_Xvfb.display.c_str(), 1);
        static const char* const arguments[] = {"FenraPlayer", nullptr};
        if (!PlatformHost::StartHostWindowing(1, arguments))
        {
            reason = "no SDL2 window on the Xvfb display";
            return false;
        }
        // The bundle: a copy of the default scene's built data, removed at the process's exit.
        static TemporaryFolder s_Root;
        std::error_code error;
        std::filesystem::create_directories(s_Root / "Bundle", error);
        if (!error)
            std::filesystem::copy(FENRA_TEST_DATA_FOLDER, s_Root / "Bundle/Data",
                                  std::filesystem::copy_options::recursive, error);
        if (error)
        {
            reason = "the built data cannot be copied: " + error.message();
            return false;
        }
        PlatformHost::SetFolderRoot(s_Root.Path().c_str());
        PlatformHost::GetTimeSinceStartup();
        SetUpPlatformLayer();
        RegisterGfxDeviceGLES();
        InitEngineRuntime(1, arguments);
        SetPlatformFeatureFlags();
        PlatformHost::SetVirtualClock(PlatformHost::GetTimeSinceStartup());
        if (!m_Controller.applicationWillFinishLaunching() || !m_Controller.applicationDidFinishLaunching())
        {
            reason = "the player does not launch on its built data";
            return false;
        }
        PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kDidBecomeActive);
        for (int i = 0; i < kFramesIntoTheFirstScene; ++i)
            if (!PlatformHost::RunApplicationLoopPass(m_Controller))
                break;
        const FenraView* view = m_Controller.fenraView();
        if (!IsEngineStarted() || view == nullptr || view->hostWindow() == nullptr)
        {
            reason = "the player does not start into its first scene in a window";
            return false;
        }
        m_Display = static_cast<Display*>(PlatformHost::GetHostWindowNativeDisplay(view->hostWindow()));
        if (m_Display == nullptr)
        {
            reason = "the player's window has no X11 display connection";
            return false;
        }
        if (!IsRealGfxDeviceThread() || &GetGfxDevice() != &GetRealGfxDevice() ||
            GetGfxDevice().GetRenderer() != kGfxRendererOpenGLES3x)
        {
            reason = "the player's device is not the OpenGL ES 3 device driven from the main thread";
            return false;
        }
        // The scene's own objects draw nothing more.
        dynamic_array<Object*> sceneObjects;
        Object::FindObjectsOfClass(GameObject::s_ClassTypeRecord, sceneObjects, false);
        for (Object* object : sceneObjects)
            static_cast<GameObject*>(object)->SetActive(false);
        m_Camera = CreateGridCamera();
        const Sprite* sprite = CreateWhiteSprite();
        for (int i = 0; i < kQuads; ++i)
            m_Sprites.push_back(CreateSpriteQuad(i, *sprite));
        return true;
    }

    static void KeepProbe(const uint8_t* rgba, int width, int height, bool bottomUp, void* userData)
    {
        auto& scene = *static_cast<WindowedSprites*>(userData);
        const auto [x, y] = QuadCentrePixel(0);
        if (width != kWidth || height != kHeight)
            return;
        const uint8_t* texel = rgba + (size_t(bottomUp ? y : height - 1 - y) * size_t(width) + size_t(x)) * 4;
        scene.m_Probe = ColorRGBA32(texel[0], texel[1], texel[2], texel[3]);
    }

    FenraAppController m_Controller;
    Display* m_Display = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<GameObject*> m_Sprites;
    bool m_SpritesShown = true;
    ColorRGBA32 m_Probe;
};

// The same sprites drawn by raw OpenGL ES into the window's framebuffer 0 as
// a 2D batcher at its best draws them: each frame writes all the quads'
// vertices (position, colour, texture coordinates) into one buffer and draws
// them with one call over a static index buffer, with the sprite shader's
// text, the white texture and premultiplied-alpha blending; then the swap.
class BatchedRawSprites
{
public:
    explicit BatchedRawSprites(WindowedSprites& scene) : m_Scene(scene), gl(scene.GL())
    {
        m_Program = CreateContentProgram(gl, "Shaders/Sprite.glsl",
                                         {{0, "in_POSITION0"}, {1, "in_COLOR0"}, {2, "in_TEXCOORD0"}});
        std::vector<uint16_t> indices;
        for (int i = 0; i < kQuads; ++i)
            for (int corner : {0, 1, 2, 0, 2, 3})
                indices.push_back(uint16_t(i * 4 + corner));
        m_Vertices.resize(size_t(kQuads) * 4);
        gl.glGenVertexArrays(1, &m_VertexArray);
        gl.glBindVertexArray(m_VertexArray);
        gl.glGenBuffers(1, &m_VertexBuffer);
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Vertices.size() * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
        gl.glGenBuffers(1, &m_IndexBuffer);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                        GL_STATIC_DRAW);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(0));
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                 reinterpret_cast<const void*>(offsetof(Vertex, color)));
        gl.glEnableVertexAttribArray(2);
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                 reinterpret_cast<const void*>(offsetof(Vertex, u)));
        gl.glBindVertexArray(0);
        m_Texture = CreateWhiteTexture(gl);
        scene.Device().InvalidateState();
    }
    ~BatchedRawSprites()
    {
        gl.glDeleteTextures(1, &m_Texture);
        gl.glDeleteBuffers(1, &m_VertexBuffer);
        gl.glDeleteBuffers(1, &m_IndexBuffer);
        gl.glDeleteVertexArrays(1, &m_VertexArray);
        gl.glDeleteProgram(m_Program);
        m_Scene.Device().InvalidateState();
    }
    bool IsReady() const { return m_Program != 0; }

    // A frame of the sprites or the clear alone, swapped; probe, when given,
    // gets the pixel at the centre of the first quad before the swap.
    void RunFrame(bool sprites, ColorRGBA32* probe = nullptr)
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glViewport(0, 0, kWidth, kHeight);
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDisable(GL_STENCIL_TEST);
        gl.glDisable(GL_CULL_FACE);
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glDepthMask(GL_TRUE);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClearDepthf(1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (sprites)
            DrawSprites();
        if (probe != nullptr)
        {
            const auto [x, y] = QuadCentrePixel(0);
            uint8_t texel[4] = {};
            gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
            *probe = ColorRGBA32(texel[0], texel[1], texel[2], texel[3]);
        }
        egl::SwapDrawable(GetMainGLESContext());
        m_Scene.WaitForFrameShown();
        // The engine's frame finds the state it left changed.
        m_Scene.Device().InvalidateState();
    }

private:
    struct Vertex
    {
        float x, y, z;
        uint8_t color[4];
        float u, v;
    };

    void DrawSprites()
    {
        const ColorRGBA32 tint = ColorRGBAfToRGBA32(kQuadColor);
        const float half = kQuadSide / 2;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        Vertex* vertex = m_Vertices.data();
        for (int i = 0; i < kQuads; ++i)
        {
            const Vector3f centre = QuadCentre(i);
            for (const auto& corner : corners)
                *vertex++ = {centre.x + corner[0] * half, centre.y + corner[1] * half, centre.z,
                             {tint.r, tint.g, tint.b, tint.a}, (corner[0] + 1) / 2, (corner[1] + 1) / 2};
        }
        gl.glEnable(GL_BLEND);
        gl.glBlendEquation(GL_FUNC_ADD);
        gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.glUseProgram(m_Program);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float ones[4] = {1, 1, 1, 1};
        gl.glUniformMatrix4fv(gl.glGetUniformLocation(m_Program, "fenra_ObjectToWorld"), 1, GL_FALSE, identity);
        gl.glUniformMatrix4fv(gl.glGetUniformLocation(m_Program, "fenra_MatrixVP"), 1, GL_FALSE,
                              m_Scene.GetCamera().GetWorldToClipMatrix().GetPtr());
        gl.glUniform4fv(gl.glGetUniformLocation(m_Program, "_Color"), 1, ones);
        gl.glUniform4fv(gl.glGetUniformLocation(m_Program, "_RendererColor"), 1, ones);
        gl.glUniform4fv(gl.glGetUniformLocation(m_Program, "_Flip"), 1, ones);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, m_Texture);
        gl.glUniform1i(gl.glGetUniformLocation(m_Program, "_MainTex"), 0);
        gl.glBindVertexArray(m_VertexArray);
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        const GLsizeiptr bytes = GLsizeiptr(m_Vertices.size() * sizeof(Vertex));
        // A fresh store each frame, so that the GPU's reads of the last one never hold the write up.
        gl.glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_Vertices.data());
        gl.glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
        gl.glBindVertexArray(0);
        gl.glDisable(GL_BLEND);
    }

    WindowedSprites& m_Scene;
    const GLESEntryPoints& gl;
    GLuint m_Program = 0, m_VertexArray = 0, m_VertexBuffer = 0, m_IndexBuffer = 0, m_Texture = 0;
    std::vector<Vertex> m_Vertices;
};

// A frame's wall-clock and main-thread processor time.
using FrameTimes = ClockTotals<CLOCK_MONOTONIC, CLOCK_THREAD_CPUTIME_ID>;
constexpr clockid_t kWall = CLOCK_MONOTONIC, kMainThread = CLOCK_THREAD_CPUTIME_ID;

// The scene and the raw sprites once both show the sprites after a frame and nothing after an empty one; null
// after the benchmark was skipped with the reason.
WindowedSprites* DrawingScene(benchmark::State& state, BatchedRawSprites*& raw)
{
    std::string reason;
    WindowedSprites* scene = WindowedSprites::Get(reason);
    if (scene == nullptr)
    {
        state.SkipWithError(reason.c_str());
        return nullptr;
    }
    static BatchedRawSprites s_Raw(*scene);
    if (!s_Raw.IsReady())
    {
        state.SkipWithError("the sprite shader's text does not link as the raw program");
        return nullptr;
    }
    raw = &s_Raw;
    ColorRGBA32 rawSprites, rawEmpty;
    s_Raw.RunFrame(true, &rawSprites);
    s_Raw.RunFrame(false, &rawEmpty);
    scene->ShowSprites(true);
    const ColorRGBA32 engineSprites = scene->RunFrameAndReadPixel();
    scene->ShowSprites(false);
    const ColorRGBA32 engineEmpty = scene->RunFrameAndReadPixel();
    if (!Near(engineSprites, Tinted()) || !Near(engineEmpty, Black()))
    {
        state.SkipWithError("the player's window does not show the sprites after a frame of them, or shows them "
                            "after an empty one");
        return nullptr;
    }
    if (!Near(rawSprites, Tinted()) || !Near(rawEmpty, Black()))
    {
        state.SkipWithError("the raw frame does not show the sprites as the player draws them");
        return nullptr;
    }
    return scene;
}

void BM_WindowSpriteFrameBesideRawGLES(benchmark::State& state)
{
    BatchedRawSprites* raw = nullptr;
    WindowedSprites* scene = DrawingScene(state, raw);
    if (scene == nullptr)
        return;
    // Iterations take turns at the sprites and the empty frame, the change made before the engine's side.
    FrameTimes engineSprites, engineEmpty, rawSprites, rawEmpty;
    bool sprites = false;
    RunBenchmarkPairInRealTime(
        state, 1, [&] { (sprites ? engineSprites : engineEmpty).Run([&] { scene->RunFrame(); }); },
        [&] { (sprites ? rawSprites : rawEmpty).Run([&] { raw->RunFrame(sprites); }); },
        [&](bool engineSide) {
            if (engineSide)
                scene->ShowSprites(sprites = !sprites);
        });
    const double spritesNs = engineSprites.PerRun<kWall>() - engineEmpty.PerRun<kWall>();
    const double rawSpritesNs = rawSprites.PerRun<kWall>() - rawEmpty.PerRun<kWall>();
    ReportBesideGoal(state, "sprites_ns", spritesNs, kSpritesGoalNs);
    state.counters["raw_sprites_ns"] = rawSpritesNs;
    ReportBesideGoal(state, "sprites_ratio", rawSpritesNs > 0 ? spritesNs / rawSpritesNs : 0, kSpritesRatioGoal);
    state.counters["sprites_main_cpu_ns"] = engineSprites.PerRun<kMainThread>() - engineEmpty.PerRun<kMainThread>();
    state.counters["raw_sprites_main_cpu_ns"] = rawSprites.PerRun<kMainThread>() - rawEmpty.PerRun<kMainThread>();
    state.counters["empty_ns"] = engineEmpty.PerRun<kWall>();
    state.counters["raw_empty_ns"] = rawEmpty.PerRun<kWall>();
}
FENRA_BENCHMARK_PAIR(BM_WindowSpriteFrameBesideRawGLES)->Unit(benchmark::kMillisecond);

void BM_WindowEmptyFrameBesideRawPresent(benchmark::State& state)
{
    BatchedRawSprites* raw = nullptr;
    WindowedSprites* scene = DrawingScene(state, raw);
    if (scene == nullptr)
        return;
    scene->ShowSprites(false);
    FrameTimes engineEmpty, rawEmpty;
    RunBenchmarkPairInRealTime(
        state, 1, [&] { engineEmpty.Run([&] { scene->RunFrame(); }); },
        [&] { rawEmpty.Run([&] { raw->RunFrame(false); }); });
    const double emptyNs = engineEmpty.PerRun<kWall>(), presentNs = rawEmpty.PerRun<kWall>();
    ReportBesideGoal(state, "empty_of_present", presentNs > 0 ? emptyNs / presentNs : 0, kEmptyOfPresentGoal);
    state.counters["empty_main_cpu_ns"] = engineEmpty.PerRun<kMainThread>();
    state.counters["raw_empty_main_cpu_ns"] = rawEmpty.PerRun<kMainThread>();
}
FENRA_BENCHMARK_PAIR(BM_WindowEmptyFrameBesideRawPresent)->Unit(benchmark::kMillisecond);
} // namespace
