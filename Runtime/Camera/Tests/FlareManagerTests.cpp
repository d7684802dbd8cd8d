#include "Runtime/Camera/FlareManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Camera/Tests/GeometryJobTestDevice.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IPhysics.h"

namespace
{
Transform* TransformOf(GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.QueryComponentByType(Transform::s_ClassTypeRecord));
}

class CountingPhysics : public IPhysics
{
public:
    bool Raycast(const Ray&, float, uint32_t layerMask) override
    {
        ++casts;
        lastMask = layerMask;
        return blocked;
    }

    int casts = 0;
    uint32_t lastMask = 0;
    bool blocked = false;
};

class FlareManagerTest : public CameraFixture
{
protected:
    FlareManagerTest()
    {
        SetIPhysics(&m_Physics);
        m_Camera = &MakeCamera(0.0f);
        Manager().SetCurrentCamera(m_Camera);
    }
    ~FlareManagerTest() override { SetIPhysics(nullptr); }

    FlareManager& Flares() { return *GetFlareManagerPtr(); }

    // A point flare on its own transform at the position, fading at the speed.
    int AddPointFlare(const Vector3f& position, float fadeSpeed = 3.0f)
    {
        const int index = Flares().AddFlare(1);
        Transform* transform = TransformOf(MakeGameObject(position));
        Flares().UpdateFlare(index, 0, transform, false, ColorRGBAf(1, 1, 1, 1), 1u, 6u, 1.0f, fadeSpeed);
        return index;
    }

    float Visibility(int index) { return (*Flares().GetVisibilities(m_Camera))[index]; }

    CountingPhysics m_Physics;
    Camera* m_Camera = nullptr;
};
}

TEST_F(FlareManagerTest, AnUnoccludedFlareFadesInAndAnOccludedOneOutAtHalfSpeed)
{
    Flares().AddCamera(m_Camera);
    // Outside play each update moves by the whole fade speed; 1/20 per step is 3 per second at 60 frames.
    const int flare = AddPointFlare(Vector3f(0.0f, 0.0f, 10.0f), 3.0f / 60.0f);
    int frames = 0;
    while (Visibility(flare) < 1.0f && frames < 100)
    {
        Flares().Update();
        ++frames;
    }
    EXPECT_EQ(20, frames);
    EXPECT_EQ(~6u, m_Physics.lastMask);

    // Twice as long out: 40 steps of 1/40, down to float rounding.
    m_Physics.blocked = true;
    for (int frame = 0; frame < 39; ++frame)
        Flares().Update();
    EXPECT_NEAR(0.025f, Visibility(flare), 1e-5f);
    Flares().Update();
    EXPECT_NEAR(0.0f, Visibility(flare), 1e-5f);
}

TEST_F(FlareManagerTest, FlaresOutsideTheViewFadeOutAndPastTheFarPlaneWithoutARay)
{
    Flares().AddCamera(m_Camera);
    const int inside = AddPointFlare(Vector3f(0.0f, 0.0f, 10.0f));
    Flares().Update();
    ASSERT_EQ(1.0f, Visibility(inside));
    ASSERT_EQ(1, m_Physics.casts);

    // Past the far plane: no ray, and a full step of 1.5 down.
    GameObject& far = *Flares().GetFlare(inside).transform->GetGameObjectPtr();
    TransformOf(far)->SetPosition(Vector3f(0.0f, 0.0f, m_Camera->GetFar() + 1.0f));
    Flares().Update();
    EXPECT_EQ(0.0f, Visibility(inside));
    EXPECT_EQ(1, m_Physics.casts);

    // Far off to the side of the view: fades out, no ray.
    const int aside = AddPointFlare(Vector3f(1000.0f, 0.0f, 10.0f));
    Flares().Update();
    EXPECT_EQ(0.0f, Visibility(aside));
    EXPECT_EQ(1, m_Physics.casts);
}

TEST_F(FlareManagerTest, ViewportEdgeCountsAsOutside)
{
    // Only a viewport x strictly between 0 and 1 is inside. Points a few steps either side of each edge: whichever
    // viewport x the camera gives them (the edge itself, exactly, or either side), the flare follows that rule.
    Flares().AddCamera(m_Camera);
    for (float edge : {0.0f, 1.0f})
    {
        const Vector3f onEdge = m_Camera->ViewportToWorldPoint(Vector3f(edge, 0.5f, 10.0f));
        int inside = 0, outside = 0;
        for (int step = -4; step <= 4; ++step)
        {
            const Vector3f world = onEdge + Vector3f(step * 1e-5f, 0.0f, 0.0f);
            const float viewportX = m_Camera->WorldToViewportPoint(world).x;
            const bool strictlyInside = viewportX > 0.0f && viewportX < 1.0f;
            const int flare = AddPointFlare(world, 1.0f);
            Flares().Update();
            EXPECT_EQ(strictlyInside ? 1.0f : 0.0f, Visibility(flare)) << "viewport x " << viewportX;
            (strictlyInside ? inside : outside)++;
            Flares().ReleaseFlare(flare);
        }
        EXPECT_GT(inside, 0) << edge;
        EXPECT_GT(outside, 0) << edge;
    }
}

TEST_F(FlareManagerTest, AReusedSlotStartsAtZeroForEveryCamera)
{
    Camera& other = MakeCamera(1.0f);
    Flares().AddCamera(m_Camera);
    Flares().AddCamera(&other);
    const int first = AddPointFlare(Vector3f(0.0f, 0.0f, 10.0f));
    Flares().Update();
    ASSERT_EQ(1.0f, Visibility(first));

    Flares().ReleaseFlare(first);
    EXPECT_EQ(nullptr, Flares().GetFlare(first).transform);
    EXPECT_EQ(first, Flares().AddFlare(1));
    EXPECT_EQ(0.0f, Visibility(first));
    EXPECT_EQ(1u, Flares().GetVisibilities(&other)->size());
    EXPECT_EQ(1, Flares().GetFlareCount());

    // A camera without an entry never tests its flares; registering again starts at 0.
    Flares().RemoveCamera(m_Camera);
    Flares().Update();
    EXPECT_EQ(nullptr, Flares().GetVisibilities(m_Camera));
    Flares().AddCamera(m_Camera);
    EXPECT_EQ(0.0f, Visibility(first));
}

TEST(FlareQuadTest, CellsOfTheLayoutsAndQuadCorners)
{
    const FlareCell grid = GetFlareCell(3, 3, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(0.5f, grid.ulo);
    EXPECT_FLOAT_EQ(0.5f, grid.vlo);
    EXPECT_FLOAT_EQ(1.0f, grid.uhi);
    const FlareCell first = GetFlareCell(0, 2, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(0.5f, first.ulo);
    EXPECT_FLOAT_EQ(0.5f, first.vlo);
    EXPECT_FLOAT_EQ(0.75f, first.vhi);

    FlareElement element;
    element.size = 100.0f;
    element.position = 1.0f;
    FlareDrawRecord record{1.0f, ColorRGBAf(1, 1, 1, 1), 2, false, 0.0f, 0.6f, false,
                           Vector3f(3.0f, 4.0f, 10.0f), 0.0f, 0.0f, &element, 1, Matrix4x4f::identity};
    FlareVertex quad[4];
    ASSERT_EQ(4, WriteFlareQuads(record, quad));
    // Position 1 puts the element at the view's centre; half size 10 x 100 x 0.01.
    EXPECT_FLOAT_EQ(-10.0f, quad[0].position.x);
    EXPECT_FLOAT_EQ(-10.0f, quad[0].position.y);
    EXPECT_FLOAT_EQ(10.0f, quad[2].position.x);
    EXPECT_FLOAT_EQ(10.0f, quad[0].position.z);
    EXPECT_EQ(255, quad[0].color.r);
    EXPECT_FLOAT_EQ(1.0f, quad[0].u);
    EXPECT_FLOAT_EQ(0.0f, quad[1].u);

    // Rotated: the offset follows the screen direction (0.6, 0.8), times 1.4.
    element.rotate = true;
    WriteFlareQuads(record, quad);
    EXPECT_NEAR(-1.4f * 10.0f * 0.6f, quad[0].position.x, 1e-4f);
    EXPECT_NEAR(-1.4f * 10.0f * 0.8f, quad[0].position.y, 1e-4f);
}

namespace
{
// Flares drawn on a device that runs the vertex jobs at once, with the lens-flare shader named.
class FlareRenderTest : public CameraDeviceFixture
{
protected:
    FlareRenderTest()
    {
        m_Device = std::make_unique<GeometryJobTestDevice>();
        m_Shader = MakeShaderObject("Test/Flare");
        m_Shader->SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
        const_cast<BuiltinShaderSettings&>(Graphics().GetBuiltinShaderSetting(kBuiltinShaderLensFlare))
            .shader.instanceID = m_Shader->GetInstanceID();
        StaticVertexFormat::ResolveAll();
        m_Camera = &MakeCamera(0.0f);
        Manager().SetCurrentCamera(m_Camera);
        GetFlareManagerPtr()->AddCamera(m_Camera);
        FlareManager::SetAssetResolver(&ResolveAsset);
    }
    ~FlareRenderTest() override
    {
        FlareManager::SetAssetResolver(nullptr);
        SetRenderSettings(nullptr);
        StaticVertexFormat::ClearAll();
        GetFlareManagerPtr()->ReleaseMaterial();
        DestroyAndFreeObject(m_Shader);
        m_Device.reset();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }

    // Asset ids name their element count; even ids use fog.
    static const FlareAssetData* ResolveAsset(int32_t id)
    {
        static FlareAssetData assets[4];
        FlareAssetData& asset = assets[id];
        asset.texture = s_Texture;
        asset.textureLayout = 2;
        asset.useFog = id % 2 == 0;
        asset.elements.clear();
        for (int32_t i = 0; i < id; ++i)
            asset.elements.push_back(FlareElement{0, 0.0f, 10.0f});
        return &asset;
    }

    void AddFlare(int32_t asset, const Vector3f& position)
    {
        FlareManager& flares = *GetFlareManagerPtr();
        const int index = flares.AddFlare(1);
        GameObject& source = MakeGameObject(position);
        flares.UpdateFlare(index, asset, TransformOf(source), false, ColorRGBAf(1, 1, 1, 1), 1u, 6u, 1.0f, 3.0f);
    }

    std::unique_ptr<GeometryJobTestDevice> m_Device;
    Shader* m_Shader = nullptr;
    Camera* m_Camera = nullptr;
    static inline Texture* s_Texture = nullptr;
};

TEST_F(FlareRenderTest, VerticesAreWrittenByOneDeviceJobPerFlareWithTheSceneFog)
{
    s_Texture = &Target();
    AddFlare(1, Vector3f(0.0f, 0.0f, 10.0f));
    AddFlare(2, Vector3f(0.0f, 0.0f, 10.0f));
    GetFlareManagerPtr()->Render(Matrix4x4f::identity);
    EXPECT_EQ((std::vector<uint32_t>{4, 8}), m_Device->jobVertexCounts);
    // No render settings: no fog, full brightness.
    EXPECT_EQ(255, m_Device->Vertices<FlareVertex>()[4].color.r);
    // The second element's quad follows the first's.
    EXPECT_FLOAT_EQ(10.0f, m_Device->Vertices<FlareVertex>()[11].position.z);

    // The settings' density applies only while fog is on, and only to assets that use fog.
    RenderSettings settings;
    settings.SetFogDensity(0.05f);
    SetRenderSettings(&settings);
    const float fogged = std::exp(-(0.05f * 10.0f) * (0.05f * 10.0f));
    const int foggedByte = int(std::clamp(LinearToGammaSpace(fogged), 0.0f, 1.0f) * 255.0f + 0.5f);
    const struct
    {
        bool fogOn;
        int unfoggedAsset;
        int foggedAsset;
    } cases[] = {{false, 255, 255}, {true, 255, foggedByte}};
    for (const auto& c : cases)
    {
        settings.SetFogEnabled(c.fogOn);
        m_Device->jobVertexCounts.clear();
        GetFlareManagerPtr()->Render(Matrix4x4f::identity);
        ASSERT_EQ(2u, m_Device->jobVertexCounts.size());
        EXPECT_EQ(c.unfoggedAsset, m_Device->Vertices<FlareVertex>()[0].color.r) << c.fogOn;
        EXPECT_EQ(c.foggedAsset, m_Device->Vertices<FlareVertex>()[4].color.r) << c.fogOn;
    }
    EXPECT_LT(foggedByte, 255);
}
}
