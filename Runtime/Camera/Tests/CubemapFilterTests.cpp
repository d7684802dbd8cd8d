// Cubemap blend and convolution on a device that records every face quad:
// the factor's clamp, the mip walk of each filter, the ping-pong of the
// probes' two convolution steps, the roughness level of the last mip, and
// the refusals (null texture, missing shader, partner smaller than source).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One finished quad: the binding and level in force when it began, and what its vertices added
// before it ended.
struct FaceDraw
{
    RenderTexture* target;
    int mip;
    int face;
    float level;
    int vertexCount;
    float firstDirection[3];
};

// Records each immediate quad with the target, mip and face it went to and the "_Level" it was drawn with.
class FaceRecordingDevice : public FakeGfxDevice
{
public:
    // ImmediateBegin is not told where it draws, so the binding is remembered here. The base call
    // stays last to keep the fake device's own records going.
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override
    {
        // A setup without colour targets leaves a null target, so a draw made under it cannot pass
        // for one into a cube.
        m_Target = setup.colorCount > 0 ? RenderTexture::FindSurfaceOwner(setup.color[0]) : nullptr;
        m_Mip = setup.mipLevel;
        m_Face = setup.cubemapFace;
        ++targetBinds;
        FakeGfxDevice::SetRenderTargetsImpl(setup);
    }
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override
    {
        // A draw whose sheet lacks "_Level" records NaN. NaN equals nothing, so a missing level
        // fails the level checks instead of repeating the value of the draw before.
        const int index = sheet != nullptr ? sheet->FindFloatIndex(CameraShaderProperties::level.index) : -1;
        m_Level = index >= 0 ? sheet->GetFloat(index) : std::numeric_limits<float>::quiet_NaN();
    }
    // Copies the current binding and level into a fresh quad, so target and programs must be set
    // before the quad begins; a change after this point would not show in the record.
    void ImmediateBegin(int, int) override { m_Current = {m_Target, m_Mip, m_Face, m_Level, 0, {}}; }
    void ImmediateTexCoordAll(float x, float y, float z) override
    {
        // The count is still zero until the first ImmediateVertex, so this keeps the direction
        // given for the first corner and ignores those of the other three.
        if (m_Current.vertexCount == 0)
        {
            m_Current.firstDirection[0] = x;
            m_Current.firstDirection[1] = y;
            m_Current.firstDirection[2] = z;
        }
    }
    void ImmediateVertex(float, float, float) override { ++m_Current.vertexCount; }
    void ImmediateEnd() override { draws.push_back(m_Current); }

    std::vector<FaceDraw> draws;
    int targetBinds = 0;

private:
    RenderTexture* m_Target = nullptr;
    int m_Mip = 0;
    int m_Face = 0;
    float m_Level = 0.0f;
    FaceDraw m_Current{};
};

// Provides a device able to render to cubemap faces and mips, the three filter shaders findable by
// name, and helpers to make cubes and look into the blend material.
class CubemapFilterTest : public CameraDeviceFixture
{
protected:
    CubemapFilterTest()
    {
        InitializeCameraShaderProperties();
        Caps().hasRenderToCubemap = true;
        Caps().hasMipmappedRenderTargets = true;
        // The destructor destroys this fixture's shaders, so filter materials are dropped before
        // and after a test; none may carry over a shader from another one.
        ReleaseCubemapFilterMaterials();
        for (const char* name : {"Hidden/CubeBlend", "Hidden/CubeCopy", "Hidden/CubeBlur"})
            AddShader(name);
    }
    ~CubemapFilterTest() override
    {
        // Materials go before the shaders they were made from. The mapper and the recorder are
        // members, so they are still alive while this body runs.
        ReleaseCubemapFilterMaterials();
        DestroyFixtureTextures();
        for (Shader* shader : m_Shaders)
            DestroyAndFreeObject(shader);
    }

    // Registers a one-pass shader under its name in the script mapper. The filters depend on that
    // entry: with an emptied map they refuse to run.
    void AddShader(const char* name)
    {
        Shader* shader = MakeShaderObject(name);
        m_Shaders.push_back(shader);
        shader->SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
        mapper->GetShaders().Add(shader->GetInstanceID(), core::string(name));
    }

    // The one material made from the blend shader.
    Material& BlendMaterial()
    {
        // The filters do not hand out their material, so it is found among the live Material
        // objects by its shader's name. A blend must have run first, or there is none to find.
        dynamic_array<Object*> materials(kMemTempAlloc);
        Object::FindObjectsOfClass(Material::s_ClassTypeRecord, materials, true);
        Material* found = nullptr;
        for (Object* object : materials)
            if (std::string(static_cast<Material*>(object)->GetShader()->GetName()) == "Hidden/CubeBlend")
                found = static_cast<Material*>(object);
        EXPECT_NE(nullptr, found);
        return *found;
    }

    // Dimension and mip settings are made before Create. Automatic mip generation is off, so the
    // mips hold just what the filters draw.
    RenderTexture& MakeCube(int size, bool mipmapped)
    {
        RenderTexture& cube = MakeRenderTexture(size, size);
        cube.SetDimension(kTexDimCube);
        cube.SetMipMap(mipmapped);
        cube.SetAutoGenerateMips(false);
        EXPECT_TRUE(cube.Create());
        return cube;
    }

    ScopedManager<ScriptMapper> mapper{kScriptMapperSlot};
    std::vector<Shader*> m_Shaders;
    FaceRecordingDevice recorder;
};

TEST_F(CubemapFilterTest, BlendClampsTheFactorAndDrawsSixFacesWithoutMips)
{
    RenderTexture& a = MakeCube(16, false);
    RenderTexture& b = MakeCube(16, false);
    RenderTexture& destination = MakeCube(16, false);
    // -0.5 is raised to 0, 3 is cut to 1, and 0.25 passes unchanged; all three results are exact
    // floats, so plain equality works.
    for (auto [factor, expected] : {std::pair{-0.5f, 0.0f}, std::pair{3.0f, 1.0f}, std::pair{0.25f, 0.25f}})
    {
        // The indices below count from the first draw of this blend, so the draws of the factor
        // before must go.
        recorder.draws.clear();
        ASSERT_TRUE(CubemapBlend(&a, &b, &destination, factor));
        EXPECT_EQ(expected, BlendMaterial().GetFloat(CameraShaderProperties::value.index)) << factor;
        ASSERT_EQ(6u, recorder.draws.size());
        for (int face = 0; face < 6; ++face)
        {
            EXPECT_EQ(&destination, recorder.draws[size_t(face)].target);
            EXPECT_EQ(0, recorder.draws[size_t(face)].mip);
            EXPECT_EQ(face, recorder.draws[size_t(face)].face);
            EXPECT_EQ(4, recorder.draws[size_t(face)].vertexCount);
        }
    }
    // Face 1's first corner samples (-1, 1, -1).
    EXPECT_EQ(-1.0f, recorder.draws[1].firstDirection[0]);
    EXPECT_EQ(1.0f, recorder.draws[1].firstDirection[1]);
    EXPECT_EQ(-1.0f, recorder.draws[1].firstDirection[2]);
}

TEST_F(CubemapFilterTest, BlendWalksEveryMipOfAMipmappedDestination)
{
    RenderTexture& source = MakeCube(16, true);
    RenderTexture& destination = MakeCube(16, true);
    // One cube may serve as both sources. Level follows the mip being written, so the last draw
    // has mip 4 and level 4.
    ASSERT_TRUE(CubemapBlend(&source, &source, &destination, 1.0f));
    ASSERT_EQ(5u * 6u, recorder.draws.size()) << "mips 16, 8, 4, 2, 1";
    EXPECT_EQ(4, recorder.draws.back().mip);
    EXPECT_EQ(4.0f, recorder.draws.back().level);
}

// The mask 0b000011 selects faces 0 and 1, and the step covers mip 1 alone: two blurs into b and
// two copies back into a make four draws.
TEST_F(CubemapFilterTest, FirstProbeStepBlursMipOneIntoThePartnerAndCopiesItBack)
{
    RenderTexture& a = MakeCube(16, true);
    RenderTexture& b = MakeCube(16, true);
    EXPECT_EQ(0u, CubemapConvolve(&a, &b, 0b000011, 1, 1, false));
    ASSERT_EQ(4u, recorder.draws.size());
    const RenderTexture* targets[] = {&b, &b, &a, &a};
    const int faces[] = {0, 1, 0, 1};
    // The blur of mip 1 reads the larger mip 0 of the source; the copy back reads the same mip it
    // writes, hence level 1.
    const float levels[] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(targets[i], recorder.draws[i].target) << i;
        EXPECT_EQ(1, recorder.draws[i].mip) << i;
        EXPECT_EQ(faces[i], recorder.draws[i].face) << i;
        EXPECT_EQ(levels[i], recorder.draws[i].level) << i;
    }
}

// A 128-pixel cube has eight mips, 0 to 7. Six blurred, five copied and seven roughness mips at
// six faces each make 36 + 30 + 42 = 108 draws, in that order.
TEST_F(CubemapFilterTest, FinishingStepWritesTheRoughnessMipsAndCompletesFaceFive)
{
    RenderTexture& a = MakeCube(128, true);
    RenderTexture& b = MakeCube(128, true);
    EXPECT_EQ(1u, CubemapConvolve(&a, &b, 63, 2, kCubemapAllMips, true));
    // The finishing step sets the filter mode on both cubes, not just on the one that receives the
    // roughness mips.
    EXPECT_EQ(2, a.GetSettings().m_FilterMode);
    EXPECT_EQ(2, b.GetSettings().m_FilterMode);
    // Blur of mips 2..7, copy of mips 0, 1, 2, 4, 6 into b, roughness of mips 1..7 into a.
    ASSERT_EQ(size_t(6 * 6 + 5 * 6 + 7 * 6), recorder.draws.size());
    const FaceDraw& last = recorder.draws.back();
    EXPECT_EQ(&a, last.target);
    EXPECT_EQ(7, last.mip);
    EXPECT_EQ(5, last.face);
    EXPECT_EQ(7.0f, last.level) << "the 1-pixel mip";
    // Mip 1: r = 1/6, I = r^1.9 * 256 = 8.56..., L = 3: level 2 + (I - 8) / 8.
    const FaceDraw& firstRoughness = recorder.draws[size_t(6 * 6 + 5 * 6)];
    EXPECT_EQ(&a, firstRoughness.target);
    EXPECT_EQ(1, firstRoughness.mip);
    const float importance = float(double(std::pow(1.0f / 6.0f, 1.9f)) * 256.0);
    // 8 is the power of two just below the importance, and the remainder over 8 is the fraction
    // towards the next level, so mip 1 reads a little above level 2.
    EXPECT_FLOAT_EQ(2.0f + (importance - 8.0f) / 8.0f, firstRoughness.level);
}

TEST_F(CubemapFilterTest, RefusalsLeaveTheDeviceUntouched)
{
    RenderTexture& a = MakeCube(32, true);
    RenderTexture& small = MakeCube(16, true);
    // Taken after both cubes exist, so that binds made while creating them do not count against
    // the refusals.
    const int bindsBefore = recorder.targetBinds;
    EXPECT_EQ(kCubemapConvolveFailed, CubemapConvolve(nullptr, &a, 63, 1, 1, false));
    EXPECT_EQ(kCubemapConvolveFailed, CubemapConvolve(&a, nullptr, 63, 1, 1, false));
    {
        LogCapture log("Cubemap convolution");
        // The partner has 16 pixels against the source's 32. Unlike the null textures, this
        // refusal is checked to log exactly one message.
        EXPECT_EQ(kCubemapConvolveFailed, CubemapConvolve(&a, &small, 63, 1, 1, false));
        EXPECT_EQ(1u, log.GetEntries().size());
    }
    EXPECT_TRUE(recorder.draws.empty());
    EXPECT_EQ(bindsBefore, recorder.targetBinds);
    // The refusals come before a frame is opened, so there is none left to close.
    EXPECT_EQ(0, recorder.GetCallCount("BeginFrame"));
}

TEST_F(CubemapFilterTest, MissingShadersFailBothFilters)
{
    // A material made earlier would keep its shader and hide the empty map; without it the filters
    // have to look the shaders up again.
    ReleaseCubemapFilterMaterials();
    mapper->GetShaders() = NameToObjectMap();
    RenderTexture& a = MakeCube(16, true);
    RenderTexture& b = MakeCube(16, true);
    EXPECT_FALSE(CubemapBlend(&a, &a, &b, 0.5f));
    EXPECT_EQ(kCubemapConvolveFailed, CubemapConvolve(&a, &b, 63, 1, 1, false));
    EXPECT_TRUE(recorder.draws.empty());
}

TEST_F(CubemapFilterTest, TheProbeStepsReachTheFilters)
{
    InstallCubemapFilterService();
    RenderTexture& a = MakeCube(16, true);
    RenderTexture& b = MakeCube(16, true);
    // Mask 1 is face 0 alone, with one mip: one blur and one copy back, so two draws.
    ServiceRegistry::Get<CubemapFilterService>().Convolve(a, b, 1, 1, 1, false);
    EXPECT_EQ(2u, recorder.draws.size());
    ServiceRegistry::Get<CubemapFilterService>().BlendCubemap(a, b, 1.0f);
    EXPECT_EQ(2u + 5u * 6u, recorder.draws.size());
    // The registry outlives the test, so the service is taken out again for the tests that follow.
    UninstallCubemapFilterService();
    EXPECT_FALSE(ServiceRegistry::IsInstalled<CubemapFilterService>());
}
} // namespace
