// The player's looks in the riding scene: the tint's layer claims, blend and
// easing into a material and a vertex gradient (seen in a captured frame);
// the boost gauge's rise, drain and level loss; the chain's links, sway,
// widths and ribbon points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/PlayerChain.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/World/RibbonMesh.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace look_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::Time;
using FenraEngine::Vector3;
using Game::BoostGauge;
using Game::PlayerChain;
using Game::PlayerTint;
using Game::TintLayer;

GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }

// Compares channel by channel within 1e-4, since the colours come out of float blends; the text
// tells which of a test's several colour checks failed.
void ExpectColor(Color actual, Color expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

// The riding scene with a tint of eight layers over one material and a
// gradient on a one-vertex mesh; a gauge with one fill display; a chain of
// 4 x 3 points at (40, 210) that does not sway, and one that sways.
std::string LookScene()
{
    // Each object is added before the one whose JSON refers to it, because the reference needs an
    // id that already exists: material and gradient before the tint, display before the gauge.
    return riding_test::SlopeScene(false, false, [](SceneDocument& scene) {
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t material = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Rider", "m_Shader": {"fileID": )" +
                                                 std::to_string(resources) + R"(, "pathID": 10758}}})");
        // The component order matters: the mesh filter is component 0 and the gradient component
        // 1, and the tint's reference below picks index 1.
        const auto gradient = scene.AddGameObject(
            "Shade", {R"({"class": "MeshFilter", "fields": {}})", SceneDocument::Script("VertexGradient")});
        // Eight empty entries give slots 0 to 7, so 8 is the first slot out of range.
        scene.AddGameObject("Tint", {SceneDocument::Script(
                                        "PlayerTint", R"("intensity": 1, "layers": [{}, {}, {}, {}, {}, {}, {}, {}], "materials": [)" +
                                                          SceneDocument::Reference(material) + R"(], "gradient": )" +
                                                          SceneDocument::Reference(gradient.components[1]))});
        const auto display = scene.AddGameObject("FillDisplay", {SceneDocument::Script("FenraUI.dll:FenraUI.AtlasSprite")});
        scene.AddGameObject("Gauge", {SceneDocument::Script("BoostGauge", R"("fillDisplays": [)" +
                                                                            SceneDocument::Reference(display.components[0]) + "]")});
        // Shared by all three chains: 4 points a unit over 3 units makes 12 points, so the loops
        // in the tests run over indices 0 to 11.
        const std::string chain = R"("pointsPerUnit": 4, "units": 3, "linkScale": 1, "startWidth": 0.4, "endWidth": 0.1)";
        scene.AddGameObject("EndMarker", {});
        scene.AddGameObject("Chain", {SceneDocument::Script("PlayerChain", chain + R"(, "chainName": "Cord", "sway": 0)")},
                            R"({"m_LocalPosition": {"x": 40, "y": 210, "z": 2}})");
        scene.AddGameObject("SwayChain", {SceneDocument::Script("PlayerChain", chain + R"(, "chainName": "Streamer",
            "swayAmplitude": 300, "swaySpeed": 1)")},
                            R"({"m_LocalPosition": {"x": 40, "y": 210, "z": 0}})");
        // Its segment length of 0.5 is given rather than computed, and the warning flag makes it
        // log while the scene starts, which SetUp counts.
        scene.AddGameObject("FixedChain", {SceneDocument::Script("PlayerChain", chain + R"(, "chainName": "Rope", "sway": 0,
            "fixedSegmentLength": 1, "warnIfFixed": 1, "segmentLength": 0.5, "droop": 1, "droopRate": 3)")},
                            R"({"m_LocalPosition": {"x": 20, "y": 210, "z": 0}})");
    });
}

// Builds and starts a fresh scene for each test, so a test may change layers, levels and chain
// settings freely. Only state that outlives the scene has to be put back by hand in the tear-down.
class PlayerLookPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        riding_test::RegisterRidingProbes();
        ASSERT_TRUE(m_Game.Build(LookScene()));
        // Opened before Start so that a warning raised during the start is caught. The count is
        // copied to a field because the capture ends with SetUp.
        LogCapture log(Game::player_texts::kChainLengthFixed);
        ASSERT_TRUE(m_Game.Start());
        m_FixedWarnings = static_cast<int>(log.GetEntries().size());
        m_Rider = riding_test::MakeRiderReady();
        ASSERT_NE(m_Rider.player, nullptr);
        m_Tint = PlayerTint::get_Instance();
        m_Gauge = BoostGauge::get_Instance();
        m_Chain = Named("Chain")->GetComponent<PlayerChain>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(m_Tint, nullptr);
        ASSERT_NE(m_Gauge, nullptr);
        ASSERT_NE(m_Chain, nullptr);
        // The riding scene hands the player its riding mode only now.
        m_Gauge->Initialise();
        // One frame after the gauge is initialised, so each test begins from a state that has been
        // through an update.
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        // The time scale is global. The sway test ends with it at 0, and a failed assertion can
        // leave a test before its own reset, so it is restored here.
        Time::set_timeScale(1.0f);
        // Static state too, which would otherwise carry this scene's surfaces into the next test.
        Game::SurfaceRegistry::GetStatics() = {};
        m_Game.Stop();
    }
    TintLayer* Layer(int index) { return (*m_Tint->layers)[index]; }
    FenraEngine::Material* Material() { return m_Tint->materials->get_Item(0); }
    Color GradientColour() { return m_Tint->gradient->get_Color(); }

    GameTestScene m_Game;
    riding_test::ReadyRider m_Rider;
    // Borrowed from the running scene, as are the gauge and the chain: valid until the tear-down
    // stops the game.
    PlayerTint* m_Tint = nullptr;
    BoostGauge* m_Gauge = nullptr;
    PlayerChain* m_Chain = nullptr;
    // Warnings about a fixed chain length logged during Start; one is expected, from the only
    // chain that sets the flag.
    int m_FixedWarnings = 0;
};

// Covers the ownership rule of the layers: a slot has at most one owner, an owner has at most one
// slot, and claiming a second slot gives up the first.
TEST_F(PlayerLookPlayerTest, TheGaugeAndThePlayerClaimTheirLayersAtStartAndClaimsKeepOneLayerAnOwner)
{
    EXPECT_EQ(m_Gauge->layer, Layer(3));
    EXPECT_EQ(Layer(3)->owner, Named("Gauge"));
    ExpectColor(Layer(3)->color, Color(1, 1, 1, 1), "the gauge's layer is white");
    // The player's reference to slot 4 outlives its claim: the release clears the layer's owner
    // but leaves the player pointing at the layer.
    EXPECT_EQ(m_Rider.player->chargeIndicator, Layer(4));
    EXPECT_EQ(m_Rider.player->rescueIndicator, Layer(5)) << "the character root is the player's own transform";
    EXPECT_EQ(Layer(5)->owner, Named("Player")) << "the root's object claims slot 5 after its slot 4 claim";
    EXPECT_EQ(Layer(4)->owner, nullptr) << "one owner holds one layer: the root's claim released slot 4";

    GameObject* owner = Named("Shade");
    TintLayer* six = m_Tint->ClaimLayer(owner, 6);
    // The claim returns the slot's own object and not a copy, so the colour and level written
    // through it are what the tint blends.
    ASSERT_EQ(six, Layer(6));
    six->color = Color(0, 1, 0, 1);
    six->level = 0.7f;
    EXPECT_EQ(m_Tint->ClaimLayer(owner, 6), six) << "its own layer again";
    EXPECT_FLOAT_EQ(six->level, 0.7f) << "claiming one's own layer keeps it as it is";
    // The same owner moves from slot 6 to slot 7. Slot 6 must come back fully reset, or its green
    // at 0.7 would be left for the next owner.
    EXPECT_EQ(m_Tint->ClaimLayer(owner, 7), Layer(7));
    ExpectColor(Layer(6)->color, Color::get_black(), "the old layer is released");
    EXPECT_EQ(Layer(6)->level, 0.0f);
    EXPECT_EQ(Layer(6)->owner, nullptr);

    // The slots tried and the holder named in the log. Slot 3 exists but belongs to the gauge; 8
    // and -1 lie just outside 0 to 7, so there is no holder to name.
    struct Refusal
    {
        int slot;
        const char* holder;
    };
    for (const Refusal& refusal : {Refusal{3, "Gauge"}, Refusal{8, "nothing"}, Refusal{-1, "nothing"}})
    {
        // A new capture for each row, so a message logged for one slot cannot satisfy the check
        // for another.
        LogCapture log;
        EXPECT_EQ(m_Tint->ClaimLayer(Named("Chain"), refusal.slot), nullptr) << refusal.slot;
        EXPECT_TRUE(log.HasMessage(std::string("Effect slot refused to Chain: index out of range or held by ") + refusal.holder))
            << refusal.slot;
    }
    EXPECT_EQ(Layer(3)->owner, Named("Gauge")) << "a refused claim changes no layer";
}

// Follows a colour through the whole tint: claimed layers make a target, the current tint eases
// towards it, and the result goes to the material and, scaled, to the gradient.
TEST_F(PlayerLookPlayerTest, ClaimedLayersBlendInOrderAndTheTintEasesIntoTheMaterialAndTheGradient)
{
    // Takes the gauge's white layer out of the blend, so the expected colour depends on red and
    // blue alone.
    m_Gauge->active = false;
    Layer(3)->Release();
    TintLayer* red = m_Tint->ClaimLayer(Named("Shade"), 6);
    TintLayer* blue = m_Tint->ClaimLayer(Named("Chain"), 7);
    red->color = Color(1, 0, 0, 1);
    red->level = 1.0f;
    blue->color = Color(0, 0, 1, 1);
    blue->level = 0.5f;
    // Full level but no claim: this shows that a layer needs an owner to count, not just a level.
    Layer(0)->color = Color(0, 1, 0, 1);
    Layer(0)->level = 1.0f;
    // Slots are blended in index order. Red at 1 gives (1, 0, 0); blue at 0.5 then moves that
    // halfway to (0, 0, 1), giving (0.5, 0, 0.5). The level stays at 1 and does not fall to blue's
    // 0.5.
    TintLayer* target = m_Tint->ComputeTarget();
    ExpectColor(target->color, Color(0.5f, 0, 0.5f, 1), "red at 1 then blue at 0.5; the unowned green is ignored");
    EXPECT_FLOAT_EQ(target->level, 1.0f);

    m_Tint->intensity = 0.5f;
    // Read before the frame runs, because one step of easing starts from these values.
    const Color before = m_Tint->current->color;
    const float level = m_Tint->current->level;
    m_Game.RunFrames(1);
    // Taken after the frame, so it is the delta time of the very frame whose easing is being
    // checked.
    const float step = Time::get_deltaTime() * m_Tint->easeRate;
    const Color eased = Color::Lerp(before, Color(0.5f, 0, 0.5f, 1), step);
    ExpectColor(m_Tint->current->color, eased, "one step of easing");
    EXPECT_NEAR(m_Tint->current->level, level + (1.0f - level) * step, 1e-5f);
    // The material gets the eased colour unscaled even though the intensity is 0.5; only the
    // gradient is dimmed. A red of 0.5 reaches the gradient as 0.5 x 0.6 x 0.5 = 0.15.
    ExpectColor(Material()->GetColor(orrery::String::New(Game::player_texts::kTintColorProperty)), eased, "the material's tint");
    ExpectColor(GradientColour(), eased * 0.6f * 0.5f, "the gradient's colour: times the factor and the intensity");

    // Each frame closes only a fraction of the remaining distance, so the blend is approached and
    // not hit exactly; 240 frames bring it within the tolerance.
    m_Game.RunFrames(240);
    ExpectColor(m_Tint->current->color, Color(0.5f, 0, 0.5f, 1), "settled on the blend");

    Time::set_timeScale(0.0f);
    // Dropping both levels changes the target while time stands still, so an unchanged material
    // shows that the pause holds the tint and not that it had nowhere to go.
    red->level = 0.0f;
    blue->level = 0.0f;
    m_Game.RunFrames(5);
    ExpectColor(Material()->GetColor(orrery::String::New(Game::player_texts::kTintColorProperty)), Color(0.5f, 0, 0.5f, 1),
                "paused: the material keeps its last tint");
    Time::set_timeScale(1.0f);

    // No frame runs before the material is read: the reset has to happen within the disabling call
    // itself.
    m_Tint->set_enabled(false);
    ExpectColor(Material()->GetColor(orrery::String::New(Game::player_texts::kTintColorProperty)), Color::get_black(),
                "disabled: the materials reset");
    m_Tint->set_enabled(true);
    m_Game.RunFrames(1);
    m_Tint->Clear();
    ExpectColor(Material()->GetColor(orrery::String::New(Game::player_texts::kTintColorProperty)), Color::get_black(), "cleared");
    ExpectColor(GradientColour(), Color::get_black(), "the gradient cleared");
}

// Checks the last stretch that the value tests cannot see, from the gradient's colour through the
// mesh's vertex colours to a pixel on screen.
TEST_F(PlayerLookPlayerTest, TheTintColoursTheGradientsMeshInTheCapturedFrame)
{
    // The gradient's mesh: a quad 4 wide in front of the camera, drawn in its vertex colours alone.
    FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
    ASSERT_NE(camera, nullptr);
    Game::VertexGradient* gradient = m_Tint->gradient;
    GameObject* shade = gradient->get_gameObject();
    const Vector3 eye = camera->get_transform()->get_position();
    // Placed on the camera's own x and y at z 0, so the quad lies around the sampled point; scaled
    // by 4, it reaches 2 units to each side.
    shade->get_transform()->set_position(Vector3(eye.x, eye.y, 0.0f));
    shade->get_transform()->set_localScale(Vector3(4.0f, 4.0f, 1.0f));
    shade->GetComponent<FenraEngine::MeshFilter>()->set_sharedMesh(
        FenraEngine::Resources::GetBuiltinResource<FenraEngine::Mesh>(orrery::String::New("Quad.fbx")));
    // The filter's mesh was replaced under the gradient, so the mesh it had been working on is
    // dropped and it has to start again from the quad.
    gradient->workingMesh = nullptr;
    auto* material = orrery::New<FenraEngine::Material>();
    material->Construct(FenraEngine::Shader::Find(orrery::String::New("Hidden/Internal-Colored")));
    // Source factor one and destination factor zero overwrite the background instead of mixing
    // with it, and without culling it does not matter which way the quad faces.
    material->SetInt(orrery::String::New("_SrcBlend"), 1);
    material->SetInt(orrery::String::New("_DstBlend"), 0);
    material->SetInt(orrery::String::New("_Cull"), 0);
    shade->AddComponent<FenraEngine::MeshRenderer>()->set_material(material);

    m_Gauge->active = false;
    TintLayer* red = m_Tint->ClaimLayer(Named("Chain"), 6);
    red->color = Color(1, 0, 0, 1);
    red->level = 1.0f;
    // Long enough for the easing to settle, since the pixel is compared with the final colour and
    // not with a step on the way.
    m_Game.RunFrames(300);
    TemporaryFolder frames;
    camera_test::CapturedFrame frame;
    ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), frame));
    const Vector3 screen = camera->WorldToScreenPoint(Vector3(eye.x, eye.y, 0.0f));
    // Screen y counts up from the bottom and the frame's rows count down from the top, hence the
    // flip: in a frame 100 high, a screen y of 30 is row 69.
    const int x = static_cast<int>(screen.x), y = frame.height - 1 - static_cast<int>(screen.y);
    // Fatal, because the pixel is read through a raw pointer straight after.
    ASSERT_TRUE(x >= 0 && x < frame.width && y >= 0 && y < frame.height) << x << ", " << y;
    // A full red channel is 255, and 255 x 0.6 = 153. The margin of 3 leaves room for rounding and
    // the last trace of easing.
    const uint8_t* pixel = frame.At(x, y);
    // Red x the gradient factor 0.6 x the intensity 1.
    EXPECT_NEAR(pixel[0], 153, 3);
    EXPECT_LE(pixel[1], 2);
    EXPECT_LE(pixel[2], 2);
}

// Walks the gauge through a gain, a steady drain and a loss. The target fill follows the level and
// then drains; falling below the drop threshold costs the board one level.
TEST_F(PlayerLookPlayerTest, AGainedLevelRisesTheFillWithTheTintThenTheFillDrainsAndLosesLevels)
{
    Game::BoardController* board = m_Rider.board;
    // Every fraction below is in twelfths, so a different maximum would make the expected numbers
    // meaningless.
    ASSERT_EQ(board->maxBoostLevel, 12);
    board->boostLevel = 3;
    m_Game.RunFrames(1);
    EXPECT_TRUE(m_Gauge->rising);
    // The limit of 600 frames turns a rise that never ends into a failure instead of a hang.
    // Waiting here lets the next gain start from a gauge at rest.
    for (int i = 0; i < 600 && m_Gauge->rising; ++i)
        m_Game.RunFrames(1);
    ASSERT_FALSE(m_Gauge->rising);

    board->boostLevel = 4;
    m_Game.RunFrames(1);
    EXPECT_TRUE(m_Gauge->rising);
    // Level 4 of 12 aims at 4/12, about 0.333, and the threshold sits one level lower at 3/12 =
    // 0.25: that is how far the target may drain before the level is lost.
    EXPECT_FLOAT_EQ(m_Gauge->targetFill, 4.0f / 12.0f);
    EXPECT_FLOAT_EQ(m_Gauge->dropThreshold, 3.0f / 12.0f);
    EXPECT_FLOAT_EQ(m_Gauge->layer->level, m_Gauge->fill) << "the layer shows the fill while it rises";
    float previous = m_Gauge->fill;
    int frames = 0;
    for (; frames < 600 && m_Gauge->rising; ++frames)
    {
        m_Game.RunFrames(1);
        // The frame that ends the rise is left out of the check, since from then on the fill need
        // no longer grow.
        if (m_Gauge->rising)
        {
            EXPECT_GE(m_Gauge->fill, previous) << "frame " << frames;
        }
        previous = m_Gauge->fill;
    }
    ASSERT_FALSE(m_Gauge->rising) << "the rise reaches its target";
    EXPECT_EQ(m_Gauge->layer->level, 0.0f) << "no tint once the rise has ended";
    auto* display = Named("FillDisplay")->GetComponent<FenraUI::AtlasSprite>();
    EXPECT_FLOAT_EQ(display->get_fillAmount(), m_Gauge->fill) << "the display mirrors the fill";

    // The drain per second, 0.02 x (2 x fill + 1), at a full and an empty fill.
    struct Drain
    {
        float fill;
        float perSecond;
    };
    for (const Drain& row : {Drain{1.0f, 0.06f}, Drain{0.0f, 0.02f}})
    {
        board->boostLevel = 12;
        // With the last level equal to the board's level there is no gain to react to, and the
        // threshold of 11/12, about 0.917, is well below 0.99, so the frame shows the drain alone.
        m_Gauge->lastLevel = 12;
        m_Gauge->dropThreshold = 11.0f / 12.0f;
        m_Gauge->fill = row.fill;
        m_Gauge->targetFill = 0.99f;
        m_Game.RunFrames(1);
        // Dividing by the frame's delta time turns the loss of one frame into a rate, so the check
        // does not depend on the frame length.
        EXPECT_NEAR((0.99f - m_Gauge->targetFill) / Time::get_deltaTime(), row.perSecond, 1e-3f) << row.fill;
    }

    // A drained target below the mark loses a level; the loss is no gain, so no tint.
    board->boostLevel = 5;
    m_Gauge->lastLevel = 5;
    m_Gauge->dropThreshold = 4.0f / 12.0f;
    m_Gauge->fill = 4.0f / 12.0f;
    // A hair above the threshold, so a single frame crosses it: at this fill the drain is 0.02 x
    // (2 x 0.333 + 1), about 0.033 a second, far more than 1e-5 in an ordinary frame.
    m_Gauge->targetFill = 4.0f / 12.0f + 1e-5f;
    m_Game.RunFrames(1);
    EXPECT_EQ(board->boostLevel, 4);
    // The first frame takes the level from the board; the second shows how the gauge answers a
    // level that has gone down.
    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Gauge->rising);
    EXPECT_FLOAT_EQ(m_Gauge->dropThreshold, 3.0f / 12.0f) << "the loss moved the mark one level down";
    EXPECT_EQ(m_Gauge->layer->level, 0.0f);

    board->boostLevel = 0;
    // Many frames, so a drain that went on at level 0 would show as a negative target or a
    // negative level.
    m_Game.RunFrames(400);
    EXPECT_EQ(m_Gauge->targetFill, 0.0f) << "at level 0 nothing drains further";
    EXPECT_EQ(board->boostLevel, 0);
}

// Level 9 would set off a rise in an active gauge. Here the fill must stay at the value written by
// hand, while the display still copies it.
TEST_F(PlayerLookPlayerTest, AnInactiveGaugeKeepsItsFillAndStillMirrorsIt)
{
    m_Gauge->active = false;
    m_Gauge->fill = 0.5f;
    m_Rider.board->boostLevel = 9;
    m_Game.RunFrames(10);
    EXPECT_EQ(m_Gauge->fill, 0.5f);
    EXPECT_EQ(m_Gauge->layer->level, 0.0f);
    EXPECT_FLOAT_EQ(Named("FillDisplay")->GetComponent<FenraUI::AtlasSprite>()->get_fillAmount(), 0.5f);
}

// Checks the chain's geometry at rest, collapsed and as mesh vertices, with the anchor carried by
// the rider.
TEST_F(PlayerLookPlayerTest, TheChainKeepsItsLinksFollowsItsAnchorAndDrawsItsPointsOnTheRibbon)
{
    EXPECT_EQ(m_Chain->pointCount, 12);
    EXPECT_FLOAT_EQ(m_Chain->segmentFactor, 0.2f);
    ASSERT_NE(m_Chain->ribbon, nullptr);
    EXPECT_EQ(m_Chain->ribbonObject->get_name()->ToUtf8(), "Cord");
    EXPECT_EQ(m_Chain->ribbonObject->get_transform()->get_parent()->get_name()->ToUtf8(), Game::player_texts::kChainContainerName);
    EXPECT_EQ(Named("SwayChain")->GetComponent<PlayerChain>()->ribbonObject->get_transform()->get_parent(),
              m_Chain->ribbonObject->get_transform()->get_parent())
        << "one container for every chain";

    // The chain rides on the rider: the rider (held still between moves) is moved, the anchor goes with it.
    m_Rider.board->set_enabled(false);
    m_Rider.player->body->set_velocity(FenraEngine::Vector2(0.0f, 0.0f));
    Named("Chain")->get_transform()->SetParent(m_Rider.player->get_transform(), true);
    // The anchor keeps its world position when it is parented, so it sits some way off the rider.
    // Subtracting that offset puts the anchor itself, and not the rider, at (45, 205, 2).
    const Vector3 offset = Named("Chain")->get_transform()->get_position() - m_Rider.player->get_transform()->get_position();
    m_Rider.player->get_transform()->set_position(Vector3(45.0f, 205.0f, 2.0f) - offset);
    // Gives the links time to follow the move before their lengths are measured.
    m_Game.RunFrames(30);
    EXPECT_FLOAT_EQ(m_Chain->segmentLength, 0.2f);
    const Vector3 anchor = m_Chain->ribbon->GetPoint(0);
    EXPECT_EQ(anchor, Vector3(45.0f, 205.0f, 2.0f)) << "point 0 is the anchor";
    for (int i = 1; i < 12; ++i)
    {
        const Vector3 point = m_Chain->ribbon->GetPoint(i);
        const Vector3 previous = m_Chain->ribbon->GetPoint(i - 1);
        EXPECT_NEAR(Vector3::Distance(point, previous), 0.2f, 1e-4f) << "link " << i;
        // Points share the anchor's z, so the link length above is a distance within the plane.
        EXPECT_FLOAT_EQ(point.z, 2.0f);
    }
    // The scale multiplies the link length, 0.2 x 0 = 0, so one frame is enough to bring all the
    // points onto the anchor.
    m_Chain->lengthScale = 0.0f;
    m_Game.RunFrames(1);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(Vector3::Distance(m_Chain->ribbon->GetPoint(i), anchor), 0.0f, 1e-5f) << "collapsed onto the anchor: " << i;

    // The ribbon's mesh, read back: each point's two vertices lie either side of it.
    m_Chain->lengthScale = 1.0f;
    m_Game.RunFrames(30);
    FenraEngine::Mesh* mesh = m_Chain->ribbon->mesh;
    orrery::ArrayOf<Vector3>* vertices = mesh->get_vertices();
    ASSERT_EQ(vertices->GetLength(), 24) << "two vertices a point";
    // Point i owns vertices 2i and 2i + 1, for example 10 and 11 for point 5. Their average must
    // be the point, or the ribbon would be drawn off its chain.
    for (int i = 0; i < 12; ++i)
    {
        const Vector3 middle = ((*vertices)[2 * i] + (*vertices)[2 * i + 1]) * 0.5f;
        EXPECT_NEAR(Vector3::Distance(middle, m_Chain->ribbon->GetPoint(i)), 0.0f, 1e-4f) << "point " << i;
    }
    EXPECT_NEAR(Vector3::Distance((*vertices)[0], (*vertices)[1]), 0.4f, 1e-4f) << "the start width";
}

// The counterpart of the computed chain: a given link length survives every update, and the droop
// lets the points sink below the anchor.
TEST_F(PlayerLookPlayerTest, AFixedDroopingChainKeepsItsLengthWarnsOnceAndHangsDown)
{
    EXPECT_EQ(m_FixedWarnings, 1);
    auto* rope = Named("FixedChain")->GetComponent<PlayerChain>();
    // Time to swing from the starting pose to hanging straight, which the checks below assume.
    m_Game.RunFrames(240);
    EXPECT_FLOAT_EQ(rope->segmentLength, 0.5f) << "a fixed length is never recomputed";
    const Vector3 anchor = rope->ribbon->GetPoint(0);
    const Vector3 end = rope->ribbon->GetPoint(11);
    EXPECT_NEAR(end.x, anchor.x, 0.1f) << "hanging straight down";
    // Eleven links of 0.5 reach 5.5 down when straight; the end must be at least nine tenths of
    // that, 4.95, below the anchor.
    EXPECT_LT(end.y, anchor.y - 0.9f * 11 * 0.5f);
    // Hanging straight, each point is pulled one segment below its predecessor, then droops a frame's worth.
    const float link = 0.5f + 3.0f * Time::get_deltaTime();
    // The droop comes after the pull and is not pulled back in the same frame, so the measured
    // link is longer than 0.5: with a frame of 0.02 s it is 0.5 + 3 x 0.02 = 0.56.
    for (int i = 1; i < 12; ++i)
        EXPECT_NEAR(Vector3::Distance(rope->ribbon->GetPoint(i), rope->ribbon->GetPoint(i - 1)), link, 1e-4f) << i;
}

// Places single points directly instead of running frames, so the lift can be compared with exact
// numbers.
TEST_F(PlayerLookPlayerTest, OnlyTheFirstUnitSwaysGrowingAlongItAndNothingSwaysWhilePaused)
{
    auto* chain = Named("SwayChain")->GetComponent<PlayerChain>();
    // Direction and offset are set by hand in place of the values the sway would reach over time;
    // a purely vertical direction means x must not move at all.
    chain->swayDirection = Vector3(0.0f, 1.0f, 0.0f);
    chain->swayOffset = 0.8f;
    struct Row
    {
        int index;
        float timeScale;
        float lift;
    };
    // w = i / (2 x 4) x 0.8 up to i = pointsPerUnit; none beyond, none paused.
    const Row rows[] = {{0, 1.0f, 0.0f}, {1, 1.0f, 0.1f}, {2, 1.0f, 0.2f}, {4, 1.0f, 0.4f},
                        {5, 1.0f, 0.0f}, {11, 1.0f, 0.0f}, {2, 0.0f, 0.0f}};
    // Index 2 gives 2 / 8 x 0.8 = 0.2 and index 4 gives 0.4, the largest lift. Index 5 is past the
    // first unit and drops back to 0, as does index 2 once time is stopped.
    for (const Row& row : rows)
    {
        Time::set_timeScale(row.timeScale);
        chain->PlacePoint(row.index, true, 3.0f, 4.0f);
        EXPECT_NEAR((*chain->ys)[row.index], 4.0f + row.lift, 1e-5f) << row.index << " at time scale " << row.timeScale;
        EXPECT_FLOAT_EQ((*chain->xs)[row.index], 3.0f);
    }
    Time::set_timeScale(0.0f);
    // Moved while time is still stopped: the pause suppresses the sway but must not leave the
    // chain behind its anchor.
    Named("SwayChain")->get_transform()->set_position(Vector3(50.0f, 200.0f, 0.0f));
    m_Game.RunFrames(1);
    EXPECT_EQ(chain->ribbon->GetPoint(0), Vector3(50.0f, 200.0f, 0.0f)) << "paused, the chain still follows its anchor";
}

// Covers what the chain passes on to its ribbon: widths, colours, the end object and visibility.
TEST_F(PlayerLookPlayerTest, WidthsTaperToTheEndAndHidingStopsTheTweenAndTheRibbon)
{
    Game::RibbonMesh* ribbon = m_Chain->ribbon;
    EXPECT_FLOAT_EQ(ribbon->points->get_Item(0)->width, 0.4f);
    EXPECT_FLOAT_EQ(ribbon->points->get_Item(11)->width, 0.0f) << "the end tapers to 0";
    m_Chain->SetWidth(0.3f);
    // Stops before point 11, which stays at 0 whatever width is set.
    for (int i = 0; i < 11; ++i)
        EXPECT_FLOAT_EQ(ribbon->points->get_Item(i)->width, 0.3f) << i;
    EXPECT_FLOAT_EQ(ribbon->points->get_Item(11)->width, 0.0f) << "tapered after every width change";
    m_Chain->SetColor(Color(1, 0, 0, 1));
    ExpectColor(ribbon->points->get_Item(5)->colour, Color(1, 0, 0, 1), "every point takes the colour");

    GameObject* marker = Named("EndMarker");
    m_Chain->endObject = marker->get_transform();
    // The marker is moved by the chain's update, so a frame has to run before its position is
    // read.
    m_Game.RunFrames(1);
    EXPECT_EQ(marker->get_transform()->get_position(), ribbon->GetPoint(11)) << "the end object rides the last point";

    m_Chain->TweenLengthScale(0.0f, 1.0f, 2.0f);
    m_Game.RunFrames(10);
    const float grown = m_Chain->lengthScale;
    // Both bounds matter: the tween must have begun and not yet ended, or an unchanged scale after
    // hiding would prove nothing.
    EXPECT_GT(grown, 0.0f);
    EXPECT_LT(grown, 1.0f);
    m_Chain->set_enabled(false);
    // The ribbon lives on an object of its own under the shared container, so disabling the chain
    // has to hide that object as well, at once and without a frame.
    EXPECT_FALSE(m_Chain->ribbonObject->get_activeSelf());
    // A tween still running would move the scale during these frames, so exact equality is the
    // right check.
    m_Game.RunFrames(10);
    EXPECT_EQ(m_Chain->lengthScale, grown) << "hiding cancelled the tween";
    m_Chain->set_enabled(true);
    EXPECT_TRUE(m_Chain->ribbonObject->get_activeSelf());
}
}
}
