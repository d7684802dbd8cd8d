// A forward frame of 1,000 quads on llvmpipe at 1280 x 720: the player's
// built data started as the player starts it, one player-loop frame whose
// camera draws the quads through the forward loop (culling, the node queue,
// the batcher, the device), beside the same 1,000 quads drawn straight
// through the OpenGL ES layer with one program (the "Standard" shader's text),
// the same vertices and the same uniforms. Both sides wait for the GPU.
// Goal: the frame of 1,000 sprite renderers within 1.2x (a ratio of at most
// 1.2). The same frame of 1,000 mesh renderers on the built-in quad measures
// the forward loop's own share; the sprite pair reports an error while
// sprite renderers do not draw. Each pair also reports the main thread's
// processor time per frame of both sides and their ratio (cpu_ratio; goal
// for the sprites: at most 1.2).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "Classes/Benchmarks/SpriteGrid.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
using namespace SpriteGrid;

// The player started on its built data and the llvmpipe device (no first
// scene), with a camera drawing into a 1280 x 720 target. Made once per process.
class ForwardFrameScene
{
public:
    static ForwardFrameScene* Get()
    {
        static ForwardFrameScene* s_Scene = [] {
            auto* scene = new ForwardFrameScene();
            if (!scene->m_Ready)
            {
                delete scene;
                return static_cast<ForwardFrameScene*>(nullptr);
            }
            return scene;
        }();
        return s_Scene;
    }

    GfxDeviceGLES& Device() { return *static_cast<GfxDeviceGLES*>(&GetGfxDevice()); }
    RenderTexture& Target() { return *m_Target; }
    Camera& GetCamera() { return *m_Camera; }

    static std::vector<GameObject*> MakeQuads(GameObject* (*make)(int, void*), void* context)
    {
        std::vector<GameObject*> quads;
        for (int i = 0; i < kQuads; ++i)
            quads.push_back(make(i, context));
        return quads;
    }

    void RenderFrame()
    {
        SetRenderingEnabledForFrame(true);
        PlayerLoop();
        Device().GetApi().gl.glFinish();
    }

    // The target's pixel at (x, y) after the last frame.
    ColorRGBA32 Pixel(int x, int y)
    {
        uint8_t texel[4] = {};
        ImageReference view(1, 1, 4, kTexFormatRGBA32, texel);
        GetGfxDevice().BeginFrame();
        RenderTexture::SetActive(m_Target);
        GetGfxDevice().ReadbackImage(view, x, y, 1, 1, 0, 0);
        RenderTexture::SetActive(nullptr);
        GetGfxDevice().EndFrame();
        return ColorRGBA32(texel[0], texel[1], texel[2], texel[3]);
    }

private:
    ForwardFrameScene()
    {
        InitializeRuntime();
        const std::filesystem::path data = FENRA_TEST_DATA_FOLDER;
        if (!PlayerInitEngineNoGraphics(core::string(data.string().c_str()),
                                        core::string(data.parent_path().string().c_str())))
            return;
        RegisterGfxDeviceGLES();
        const GfxDeviceStartInfo info = {3, true, true, false, 1};
        if (InitializeGfxDevice(info) == nullptr || !PlayerInitEngineGraphics())
            return;
        m_Target = static_cast<RenderTexture*>(Object::ProduceObject(
            RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
        m_Target->ResetToDefaults();
        m_Target->SetWidth(kWidth);
        m_Target->SetHeight(kHeight);
        m_Target->SetDepthFormat(2);
        m_Target->AwakeAfterLoad(kAwakeAfterScriptCreation);
        if (!m_Target->Create())
            return;
        m_Camera = CreateGridCamera();
        RenderTextureReference target;
        target.instanceID = m_Target->GetInstanceID();
        m_Camera->SetTargetTexture(target);
        m_Ready = true;
    }

    bool m_Ready = false;
    RenderTexture* m_Target = nullptr;
    Camera* m_Camera = nullptr;
};

// The quads drawn straight through the OpenGL ES layer: the "Standard"
// shader's text as one program, one quad's vertices and indices, a white
// texture, each quad's object-to-world matrix set before its draw.
class RawQuads
{
public:
    explicit RawQuads(ForwardFrameScene& scene) : m_Scene(scene), gl(scene.Device().GetApi().gl)
    {
        m_Program = CreateContentProgram(gl, "Shaders/Standard.glsl", {{0, "in_POSITION0"}, {1, "in_TEXCOORD0"}});
        m_ObjectToWorld = gl.glGetUniformLocation(m_Program, "fenra_ObjectToWorld");
        m_MatrixVP = gl.glGetUniformLocation(m_Program, "fenra_MatrixVP");
        m_MainTexST = gl.glGetUniformLocation(m_Program, "_MainTex_ST");
        m_Color = gl.glGetUniformLocation(m_Program, "_Color");
        m_MainTex = gl.glGetUniformLocation(m_Program, "_MainTex");

        // The built-in quad's corners and texture coordinates, counter-clockwise seen from -Z.
        const float vertices[] = {-0.5f, -0.5f, 0, 0, 0, 0.5f, -0.5f, 0, 1, 0, 0.5f, 0.5f, 0, 1, 1, -0.5f, 0.5f, 0, 0, 1};
        const uint16_t indices[] = {0, 3, 2, 0, 2, 1};
        gl.glGenVertexArrays(1, &m_VertexArray);
        gl.glBindVertexArray(m_VertexArray);
        gl.glGenBuffers(1, &m_Vertices);
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
        gl.glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        gl.glGenBuffers(1, &m_Indices);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                                 reinterpret_cast<const void*>(3 * sizeof(float)));
        gl.glBindVertexArray(0);
        m_Texture = CreateWhiteTexture(gl);
        for (int i = 0; i < kQuads; ++i)
        {
            Matrix4x4f matrix;
            matrix.SetTRS(QuadCentre(i), Quaternionf::identity,
                          Vector3f(kQuadSide, kQuadSide, 1.0f));
            m_ObjectToWorldMatrices.push_back(matrix);
        }
        // The target's framebuffer, as the camera binds it.
        scene.Device().BeginFrame();
        RenderTexture::SetActive(&scene.Target());
        scene.Device().GetContextState().ApplyPending();
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_Framebuffer);
        RenderTexture::SetActive(nullptr);
        scene.Device().EndFrame();
        scene.Device().InvalidateState();
    }
    ~RawQuads()
    {
        gl.glDeleteTextures(1, &m_Texture);
        gl.glDeleteBuffers(1, &m_Vertices);
        gl.glDeleteBuffers(1, &m_Indices);
        gl.glDeleteVertexArrays(1, &m_VertexArray);
        gl.glDeleteProgram(m_Program);
        m_Scene.Device().InvalidateState();
    }
    bool IsReady() const { return m_Program != 0 && m_Framebuffer != 0; }

    void Draw()
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_Framebuffer));
        gl.glViewport(0, 0, kWidth, kHeight);
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glDisable(GL_BLEND);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        gl.glDepthMask(GL_TRUE);
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClearDepthf(1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(m_Program);
        const Matrix4x4f& viewProjection = m_Scene.GetCamera().GetWorldToClipMatrix();
        gl.glUniformMatrix4fv(m_MatrixVP, 1, GL_FALSE, viewProjection.GetPtr());
        const float scaleOffset[4] = {1, 1, 0, 0};
        gl.glUniform4fv(m_MainTexST, 1, scaleOffset);
        const float color[4] = {kQuadColor.r, kQuadColor.g, kQuadColor.b, kQuadColor.a};
        gl.glUniform4fv(m_Color, 1, color);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, m_Texture);
        gl.glUniform1i(m_MainTex, 0);
        gl.glBindVertexArray(m_VertexArray);
        for (const Matrix4x4f& matrix : m_ObjectToWorldMatrices)
        {
            gl.glUniformMatrix4fv(m_ObjectToWorld, 1, GL_FALSE, matrix.GetPtr());
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glBindVertexArray(0);
        gl.glFinish();
        // The engine's frame finds the state it left changed.
        m_Scene.Device().InvalidateState();
    }

private:
    ForwardFrameScene& m_Scene;
    const GLESEntryPoints& gl;
    GLuint m_Program = 0, m_VertexArray = 0, m_Vertices = 0, m_Indices = 0, m_Texture = 0;
    GLint m_ObjectToWorld = -1, m_MatrixVP = -1, m_MainTexST = -1, m_Color = -1, m_MainTex = -1;
    GLint m_Framebuffer = 0;
    std::vector<Matrix4x4f> m_ObjectToWorldMatrices;
};

// Runs the pair on the quads the renderers of make give, after a frame that
// shows the first quad where it should be.
void RunForwardFramePair(benchmark::State& state, GameObject* (*make)(int, void*), void* context)
{
    ForwardFrameScene* scene = ForwardFrameScene::Get();
    if (scene == nullptr)
    {
        state.SkipWithError("the player's data cannot be started on an OpenGL ES device");
        return;
    }
    RawQuads raw(*scene);
    if (!raw.IsReady())
    {
        state.SkipWithError("the raw quads' program or target cannot be made");
        return;
    }
    const std::vector<GameObject*> quads = ForwardFrameScene::MakeQuads(make, context);
    scene->RenderFrame();
    const auto [x, y] = QuadCentrePixel(0);
    const ColorRGBA32 shown = scene->Pixel(x, y);
    if (shown.r == 0 && shown.g == 0 && shown.b == 0)
        state.SkipWithError("the renderers drew nothing: for sprite renderers, their draw path is missing");
    else
    {
        // llvmpipe draws on its own threads on both sides: the main thread's
        // processor time per frame shows each side's own cost beside the wall clock.
        int64_t projectCpu = 0, anchorCpu = 0;
        const auto onMainThread = [](int64_t& total, auto&& side) {
            const int64_t start = BenchmarkPairClock::Now<CLOCK_THREAD_CPUTIME_ID>();
            side();
            total += BenchmarkPairClock::Now<CLOCK_THREAD_CPUTIME_ID>() - start;
        };
        RunBenchmarkPairInRealTime(
            state, kQuads, [&] { onMainThread(projectCpu, [&] { scene->RenderFrame(); }); },
            [&] { onMainThread(anchorCpu, [&] { raw.Draw(); }); });
        const double frames = double(state.iterations());
        state.counters["project_cpu_us_per_frame"] = double(projectCpu) / frames / 1000.0;
        state.counters["anchor_cpu_us_per_frame"] = double(anchorCpu) / frames / 1000.0;
        state.counters["cpu_ratio"] = anchorCpu > 0 ? double(projectCpu) / double(anchorCpu) : 0.0;
    }
    for (GameObject* quad : quads)
        DestroyObjectImmediate(quad, false);
    scene->RenderFrame();
}

struct MeshQuads
{
    Mesh* mesh;
    Material* material;
};

GameObject* MakeMeshQuad(int i, void* context)
{
    const auto& quads = *static_cast<MeshQuads*>(context);
    GameObject* quad = CreateGameObject("Quad", {"Transform", "MeshFilter", "MeshRenderer"});
    auto* transform = static_cast<Transform*>(quad->QueryTransform());
    transform->SetLocalPosition(QuadCentre(i));
    transform->SetLocalScale(Vector3f(kQuadSide, kQuadSide, 1.0f));
    static_cast<MeshFilter*>(quad->QueryComponentByType(MeshFilter::s_ClassTypeRecord))
        ->SetSharedMesh(quads.mesh->GetInstanceID());
    static_cast<MeshRenderer*>(quad->QueryComponentByType(MeshRenderer::s_ClassTypeRecord))->SetMaterial(quads.material);
    return quad;
}

GameObject* MakeSpriteQuad(int i, void* sprite)
{
    return CreateSpriteQuad(i, *static_cast<const Sprite*>(sprite));
}

void BM_ForwardFrameOfMeshQuadsBesideRawGLES(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    if (ForwardFrameScene::Get() == nullptr)
    {
        state.SkipWithError("the player's data cannot be started on an OpenGL ES device");
        return;
    }
    Shader* standard = GetScriptMapper()->FindShader(core::string("Standard"));
    auto* mesh = static_cast<Mesh*>(GetBuiltinResourceManager()->GetResource(Mesh::s_ClassTypeRecord, "Quad.fbx"));
    if (standard == nullptr || mesh == nullptr)
    {
        state.SkipWithError("the built data lacks the Standard shader or the built-in quad");
        return;
    }
    MeshQuads quads{mesh, Material::CreateMaterial(standard, 0)};
    quads.material->SetColor(FastPropertyName::GetID("_Color"), kQuadColor);
    RunForwardFramePair(state, &MakeMeshQuad, &quads);
    DestroyAndFreeObject(quads.material);
}
FENRA_BENCHMARK_PAIR(BM_ForwardFrameOfMeshQuadsBesideRawGLES);

void BM_ForwardFrameOfSpritesBesideRawGLES(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    if (ForwardFrameScene::Get() == nullptr)
    {
        state.SkipWithError("the player's data cannot be started on an OpenGL ES device");
        return;
    }
    Sprite* sprite = CreateWhiteSprite();
    RunForwardFramePair(state, &MakeSpriteQuad, sprite);
    DestroyAndFreeObject(sprite);
}
FENRA_BENCHMARK_PAIR(BM_ForwardFrameOfSpritesBesideRawGLES);
} // namespace
