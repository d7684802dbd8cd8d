// The hand-placed meshes of the title's world, through the real start-up and the player's frame, read back from the
// meshes the engine draws: the windsock's strip runs through its nodes and follows its fluttering tail; each sky
// lantern is a hexagon of paper coloured top to bottom, its glow a fan lit at its centre while the title shows and
// put out once a run starts, its tassel hanging down and trailing the lantern's drift; the wind's ribbons lie along
// their curves, pointed at both ends.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Flow/RunStats.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Util/TransformComponents.h"
#include "Game/World/Bezier.h"
#include "Game/World/CurveStripMesh.h"
#include "Game/World/RibbonMesh.h"
#include "Game/World/SharedMeshBuilder.h"
#include "Game/World/SmallMovers.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
namespace
{
using FenraEngine::Color;
using FenraEngine::Object;
using FenraEngine::Vector3;

// Vertex colours are stored in bytes.
constexpr float kColourStep = 1.5f / 255.0f;

template<class T>
std::vector<T*> ComponentsOnObjectsNamed(const char* name)
{
    std::vector<T*> found;
    for (T* component : *Object::FindObjectsOfType<T>())
        if (component->get_gameObject()->get_name()->ToUtf8() == name)
            found.push_back(component);
    return found;
}

FenraEngine::Mesh* DrawnMesh(FenraEngine::Component* owner)
{
    return owner->GetComponent<FenraEngine::MeshFilter>()->get_sharedMesh();
}

void ExpectNear(Vector3 actual, Vector3 expected, const char* what, int index)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what << " " << index;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what << " " << index;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what << " " << index;
}

void ExpectColour(Color actual, Color expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, kColourStep) << what;
    EXPECT_NEAR(actual.g, expected.g, kColourStep) << what;
    EXPECT_NEAR(actual.b, expected.b, kColourStep) << what;
    EXPECT_NEAR(actual.a, expected.a, kColourStep) << what;
}

// The strip's pairs as its nodes stand now: each node's centre less and plus half its width along its right axis,
// in the strip's space.
void ExpectStripThroughItsNodes(CurveStripMesh* strip)
{
    FenraEngine::Mesh* mesh = DrawnMesh(strip);
    orrery::ArrayOf<Vector3>* vertices = mesh->get_vertices();
    const int32_t n = strip->nodes->GetLength();
    ASSERT_EQ(vertices->GetLength(), 2 * n) << "a pair for each node, none subdivided";
    for (int32_t i = 0; i < n; ++i)
    {
        CurveStripNode* node = (*strip->nodes)[i];
        const Vector3 right = node->orientation->get_right(), centre = node->get_transform()->get_position();
        const float half = node->width * strip->widthScale / 2.0f;
        ExpectNear((*vertices)[2 * i], strip->get_transform()->InverseTransformPoint(centre - right * half), "left", i);
        ExpectNear((*vertices)[2 * i + 1], strip->get_transform()->InverseTransformPoint(centre + right * half), "right",
                   i);
    }
}

class GameTitlePiecesPlayerTest : public PlayedGameTest
{
};

TEST_F(GameTitlePiecesPlayerTest, TheWindsockIsAStripThroughItsNodesThatFollowsItsFlutteringTail)
{
    ASSERT_TRUE(StartToTheMenu());
    std::vector<CurveStripMesh*> socks = ComponentsOnObjectsNamed<CurveStripMesh>("Windsock");
    ASSERT_EQ(socks.size(), 1u);
    CurveStripMesh* sock = socks[0];
    const int32_t n = sock->nodes->GetLength();
    ASSERT_EQ(n, 8) << "four bands of two nodes each";
    ExpectStripThroughItsNodes(sock);

    FenraEngine::Mesh* mesh = DrawnMesh(sock);
    orrery::ArrayOf<int32_t>* triangles = mesh->get_triangles();
    ASSERT_EQ(triangles->GetLength(), 3 * (2 * n - 2));
    const int32_t firstTwo[] = {0, 1, 2, 2, 1, 3};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ((*triangles)[i], firstTwo[i]) << "index " << i;
    orrery::ArrayOf<Color>* colours = mesh->get_colors();
    orrery::ArrayOf<FenraEngine::Vector2>* uvs = mesh->get_uv();
    for (int32_t i = 0; i < n; ++i)
    {
        ExpectColour((*colours)[2 * i], (*sock->nodes)[i]->color, "a node's colour");
        EXPECT_FLOAT_EQ((*uvs)[2 * i].y, 1.0f - static_cast<float>(i) / n) << "node " << i;
        EXPECT_EQ((*uvs)[2 * i].x, 0.0f);
        EXPECT_EQ((*uvs)[2 * i + 1].x, 1.0f);
    }
    EXPECT_NE((*colours)[0].g, (*colours)[4].g) << "red and white bands";

    // The tail's nodes ride on a holder that flutters up and down; the strip is rebuilt to them each frame.
    FenraEngine::Transform* tail = (*sock->nodes)[n - 1]->get_transform()->get_parent();
    ASSERT_NE(tail->GetComponent<CurvePositionAnimator>(), nullptr);
    const float before = (*mesh->get_vertices())[2 * n - 1].y;
    m_Game.RunFrames(20);
    EXPECT_NE((*DrawnMesh(sock)->get_vertices())[2 * n - 1].y, before) << "the tail's corner moved";
    ExpectStripThroughItsNodes(sock);
}

TEST_F(GameTitlePiecesPlayerTest, SkyLanternsGlowOverTheTitleUntilARunStartsTheirTasselsTrailingTheirDrift)
{
    ASSERT_TRUE(StartToTheMenu());
    std::vector<CurvePositionAnimator*> lanterns = ComponentsOnObjectsNamed<CurvePositionAnimator>("Sky Lantern");
    ASSERT_EQ(lanterns.size(), 3u);
    for (CurvePositionAnimator* lantern : lanterns)
    {
        FenraEngine::Transform* holder = lantern->get_transform();
        SharedMeshBuilder* paper = holder->Find(orrery::String::New("Lantern Paper"))->GetComponent<SharedMeshBuilder>();
        orrery::ArrayOf<Vector3>* corners = DrawnMesh(paper)->get_vertices();
        ASSERT_EQ(corners->GetLength(), 6);
        EXPECT_EQ(DrawnMesh(paper)->get_triangles()->GetLength(), 12) << "four triangles";
        for (int32_t i = 0; i < 6; ++i)
        {
            const float angle = (60.0f * i + paper->rotation) * 3.14159265f / 180.0f;
            ExpectNear((*corners)[i], Vector3(-paper->radius * std::sin(angle), paper->radius * std::cos(angle), 0.0f),
                       "corner", i);
        }
        // The flat top (corners 0 and 5) takes the gradient's top colour, the flat foot (2 and 3) its bottom one.
        VertexGradient* paint = paper->GetComponent<VertexGradient>();
        orrery::ArrayOf<Color>* paperColours = DrawnMesh(paper)->get_colors();
        ExpectColour((*paperColours)[0], paint->topColor, "the paper's top");
        ExpectColour((*paperColours)[3], paint->bottomColor, "the paper's foot");

        // The drift switched the glow on: a fan about its centre vertex, lit there and clear at the rim.
        ASSERT_NE(lantern->gradient, nullptr);
        FenraEngine::GameObject* glow = lantern->gradient->get_gameObject();
        ASSERT_TRUE(glow->get_activeInHierarchy());
        FenraEngine::Mesh* fan = glow->GetComponent<FenraEngine::MeshFilter>()->get_sharedMesh();
        ASSERT_EQ(fan->get_vertexCount(), glow->GetComponent<SharedMeshBuilder>()->sides + 1);
        ExpectNear((*fan->get_vertices())[0], Vector3(0.0f, 0.0f, 0.0f), "the glow's centre", 0);
        orrery::ArrayOf<Color>* glowColours = fan->get_colors();
        EXPECT_GT((*glowColours)[0].a, 0.5f) << "lit while the title shows";
        EXPECT_NEAR((*glowColours)[0].r, lantern->firstColor.x, kColourStep);
        for (int32_t i = 1; i < glowColours->GetLength(); ++i)
            EXPECT_EQ((*glowColours)[i].a, 0.0f) << "rim " << i;
    }

    // The tassel hangs down from the lantern's foot; it swings against the drift: further left while the lantern
    // moves right than while it moves left.
    CurvePositionAnimator* lantern = lanterns[0];
    TrailingLine* tassel = lantern->get_transform()->Find(orrery::String::New("Lantern Tassel"))->GetComponent<TrailingLine>();
    FenraEngine::LineRenderer* line = tassel->lineRenderer;
    ASSERT_EQ(line->get_positionCount(), tassel->pointCount);
    float swingMovingRight = 0.0f, swingMovingLeft = 0.0f;
    int framesRight = 0, framesLeft = 0;
    float lastX = lantern->get_transform()->get_position().x;
    const int driftFrames = static_cast<int>(lantern->period * 60.0f);
    for (int frame = 0; frame < driftFrames; ++frame)
    {
        m_Game.RunFrames(1);
        const Vector3 top = line->GetPosition(0), bottom = line->GetPosition(tassel->pointCount - 1);
        ExpectNear(top, tassel->get_transform()->get_position(), "the tassel's knot", frame);
        ASSERT_LT(bottom.y, top.y - tassel->length * 0.6f) << "it hangs down";
        const float x = lantern->get_transform()->get_position().x;
        (x > lastX ? swingMovingRight : swingMovingLeft) += bottom.x - top.x;
        (x > lastX ? framesRight : framesLeft) += 1;
        lastX = x;
    }
    ASSERT_GT(framesRight, 0);
    ASSERT_GT(framesLeft, 0);
    EXPECT_LT(swingMovingRight / framesRight, swingMovingLeft / framesLeft);

    // A run's first moments (its clock starts after the intro's glide) put every glow out.
    Play("1 touch began 0 640 510\n2 touch ended 0 640 510\n", 3);
    ASSERT_TRUE(RunUntilState(GameController::kPlaying, 300));
    const auto runTime = [] { return RunStats::get_Instance()->run->time; };
    for (int frame = 0; frame < 600 && runTime() <= 0.014f; ++frame)
        RunFrame();
    ASSERT_GT(runTime(), 0.014f) << "the run's clock runs";
    RunFrame();
    for (CurvePositionAnimator* each : lanterns)
    {
        FenraEngine::GameObject* glow = each->gradient->get_gameObject();
        EXPECT_EQ((*glow->GetComponent<FenraEngine::MeshFilter>()->get_sharedMesh()->get_colors())[0].a, 0.0f);
    }
}

TEST_F(GameTitlePiecesPlayerTest, TheWindsRibbonsLieAlongTheirCurvesPointedAtBothEnds)
{
    ASSERT_TRUE(StartToTheMenu());
    std::vector<RibbonMesh*> ribbons = ComponentsOnObjectsNamed<RibbonMesh>("Wind Ribbon");
    ASSERT_EQ(ribbons.size(), 2u);
    for (RibbonMesh* ribbon : ribbons)
    {
        BezierPath* path = ribbon->GetComponent<BezierPath>();
        ASSERT_EQ(path->ribbon, ribbon);
        const int32_t n = path->get_SegmentCount() * path->resolution + 1;
        FenraEngine::Mesh* mesh = DrawnMesh(ribbon);
        orrery::ArrayOf<Vector3>* vertices = mesh->get_vertices();
        ASSERT_EQ(vertices->GetLength(), 2 * n) << "two vertices for each of the path's samples";
        EXPECT_EQ(mesh->get_triangles()->GetLength(), 3 * (2 * n) - 6);
        orrery::ArrayOf<Color>* colours = mesh->get_colors();
        for (int32_t i = 0; i < n; ++i)
        {
            const Vector3 left = (*vertices)[2 * i], right = (*vertices)[2 * i + 1];
            const Vector3 onCurve = ribbon->get_transform()->InverseTransformPoint(
                path->GetPoint(static_cast<float>(i) / static_cast<float>(n - 1)));
            ExpectNear((left + right) * 0.5f, onCurve, "a pair's middle", i);
            const bool end = i == 0 || i == n - 1;
            const float width = end ? 0.0f : path->startWidth + (path->endWidth - path->startWidth) * i / (n - 1);
            EXPECT_NEAR(Vector3::Distance(left, right), width, 1e-4f) << "pair " << i;
        }
        EXPECT_LT((*colours)[0].a, (*colours)[2 * n - 1].a) << "clear at its start, paler at its end";
    }
}
}
}
