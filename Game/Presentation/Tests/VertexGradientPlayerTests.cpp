// The vertex gradient on a mesh in a played scene: each colouring mode, the
// alpha pass with its fade factor and hiding, the kept colours' repeated
// alpha pass, and a changed tint recolouring the mesh on the next frame.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Presentation/VertexGradient.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Tests/Support/GameTestScene.h"

namespace gradient_test
{
namespace
{
using FenraEngine::Color;
using Game::VertexGradient;

// A mesh of vertices at the heights given (x 0), on the gradient's object.
class VertexGradientPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Sky", {R"({"class": "MeshFilter", "fields": {}})", SceneDocument::Script("VertexGradient")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Gradient = FenraEngine::GameObject::Find(orrery::String::New("Sky"))->GetComponent<VertexGradient>();
        ASSERT_NE(m_Gradient, nullptr);
    }

    FenraEngine::Mesh* UseMesh(const std::vector<float>& heights)
    {
        auto* mesh = orrery::New<FenraEngine::Mesh>();
        mesh->Construct();
        auto* vertices = orrery::ArrayOf<FenraEngine::Vector3>::New(int32_t(heights.size()));
        for (size_t i = 0; i < heights.size(); ++i)
            (*vertices)[int32_t(i)] = FenraEngine::Vector3(float(i), heights[i], 0.0f);
        mesh->set_vertices(vertices);
        mesh->RecalculateBounds();
        m_Gradient->GetComponent<FenraEngine::MeshFilter>()->set_sharedMesh(mesh);
        m_Gradient->workingMesh = nullptr;
        m_Gradient->vertices = nullptr;
        return mesh;
    }
    static Color At(FenraEngine::Mesh* mesh, int32_t i) { return (*mesh->get_colors())[i]; }
    static void ExpectColor(Color actual, Color expected)
    {
        EXPECT_NEAR(actual.r, expected.r, 1e-4f);
        EXPECT_NEAR(actual.g, expected.g, 1e-4f);
        EXPECT_NEAR(actual.b, expected.b, 1e-4f);
        EXPECT_NEAR(actual.a, expected.a, 1e-4f);
    }

    GameTestScene m_Game;
    VertexGradient* m_Gradient = nullptr;
};

TEST_F(VertexGradientPlayerTest, EachModeColoursTheMeshsVertices)
{
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1), green(0, 1, 0, 1);
    m_Gradient->topColor = red;
    m_Gradient->bottomColor = blue;

    // A mesh centred on its origin, half height 2: bottom, middle and top.
    m_Gradient->mode = VertexGradient::kVerticalGradient;
    FenraEngine::Mesh* centred = UseMesh({-2, 0, 2});
    m_Gradient->Apply();
    ExpectColor(At(centred, 0), blue);
    ExpectColor(At(centred, 1), Color(0.5f, 0, 0.5f, 1));
    ExpectColor(At(centred, 2), red);
    // Off centre (heights -1..3, half height 2): the top vertex runs past 1 and clamps.
    FenraEngine::Mesh* shifted = UseMesh({-1, 3});
    m_Gradient->Apply();
    ExpectColor(At(shifted, 1), red);

    // The tint with overrides: later overrides win, indices past the mesh are skipped.
    FenraEngine::Mesh* quad = UseMesh({0, 0, 0, 0});
    m_Gradient->mode = VertexGradient::kTintWithOverrides;
    m_Gradient->color = green;
    m_Gradient->overrides = orrery::List<Game::VertexColorOverride*>::New();
    for (const auto& [tint, indices] : std::vector<std::pair<Color, std::vector<int32_t>>>{{red, {1, 2}}, {blue, {2, 9}}})
    {
        auto* entry = orrery::New<Game::VertexColorOverride>();
        entry->color = tint;
        entry->vertexIndices = orrery::ArrayOf<int32_t>::New(int32_t(indices.size()));
        for (size_t i = 0; i < indices.size(); ++i)
            (*entry->vertexIndices)[int32_t(i)] = indices[i];
        m_Gradient->overrides->Add(entry);
    }
    m_Gradient->Apply();
    ExpectColor(At(quad, 0), green);
    ExpectColor(At(quad, 1), red);
    ExpectColor(At(quad, 2), blue);
    m_Gradient->fillWithColor = true;
    m_Gradient->Apply();
    ExpectColor(At(quad, 2), green);  // filled: the plain tint
}

TEST_F(VertexGradientPlayerTest, TheAlphaPassScalesHidesAndRepeatsOnKeptColours)
{
    FenraEngine::Mesh* mesh = UseMesh({0, 1});
    m_Gradient->alphaMultiplier = 0.5f;
    m_Gradient->SetColors(1, 1, 1, 1);
    m_Gradient->SetBlend(0.5f);
    EXPECT_NEAR(At(mesh, 0).a, 0.25f, 1e-4f);
    m_Gradient->Apply();
    EXPECT_NEAR(At(mesh, 0).a, 0.25f, 1e-4f) << "a tint applies the same twice";
    m_Gradient->hideAlpha = true;
    m_Gradient->Apply();
    EXPECT_EQ(At(mesh, 1).a, 0.0f);

    // Kept colours of a mesh without its own: white, the alpha halved at each apply.
    m_Gradient->hideAlpha = false;
    m_Gradient->mode = VertexGradient::kKeep;
    FenraEngine::Mesh* plain = UseMesh({0, 1, 2});  // a new vertex count rebuilds the list
    m_Gradient->Apply();
    ExpectColor(At(plain, 0), Color(1, 1, 1, 0.5f));
    m_Gradient->Apply();
    EXPECT_NEAR(At(plain, 0).a, 0.25f, 1e-4f);
}

TEST_F(VertexGradientPlayerTest, AChangedTintRecoloursTheMeshOnTheNextFrameOnly)
{
    FenraEngine::Mesh* mesh = UseMesh({0, 1});
    m_Gradient->Apply();
    m_Game.RunFrames(1);
    m_Gradient->color = Color(0, 0, 1, 1);
    EXPECT_EQ(At(mesh, 0).b, 0.0f) << "not before the frame";
    m_Game.RunFrames(1);
    ExpectColor(At(mesh, 0), Color(0, 0, 1, 1));
    ExpectColor(m_Gradient->lastColor, Color(0, 0, 1, 1));
}
}
}
