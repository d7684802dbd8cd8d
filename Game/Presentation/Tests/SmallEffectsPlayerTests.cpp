// The small effect components in a played scene: a renderer's own colour
// override in a captured frame, the class-wide switch of the gradient
// flicker, the proximity-triggered fall with its statistic and reset, the
// block-mean smoother and the UTF-8 string writer.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Presentation/SmallEffectComponents.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace small_effects_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// Find passes over inactive objects, so callers that use the result straight away need the object
// to be active in the scene.
GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// One scene serves every test here, so its objects are placed and configured not to disturb one
// another: the player starts far from the piece, and the scene's own enabler is inactive.
class SmallEffectsPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // The camera looks at the origin with a half height of 5. The blue clear colour differs
        // from both tints the frame test looks for, so a quad that was not drawn cannot pass as
        // red or white.
        scene.AddGameObject("Main Camera",
                            {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1,
                                "a": 1}, "orthographic": true, "orthographic size": 5}})"},
                            R"({"m_LocalPosition": )" + camera_test::Vector(0, 0, -10) + "}", true, camera_test::kMainCameraTag);
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        // About 22 units from the piece at (0, 20), far outside its radius of 1.5, so nothing
        // triggers before a test moves the player.
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")},
                            R"({"m_LocalPosition": )" + camera_test::Vector(-10, 0, 0) + "}");
        const auto linked = scene.AddGameObject("Linked", {SceneDocument::Script("ScreenTransitionAnchor")});
        // Ranges with equal ends leave one possible value, which fixes the fall at 10 units and
        // the spin at 90 degrees a second. The curve's last key lies at 0.5 seconds, well before
        // the fall ends.
        scene.AddGameObject("Piece", {SceneDocument::Script("ProximityTriggeredMotion", R"("fallSpeedRange": {"min": 10, "max": 10},
            "spinRange": {"min": 90, "max": 90}, "statCounter": {"scope": 0, "kind": 7}, "triggerRadius": 1.5,
            "fallCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": 0, "outSlope": 0},
                                      {"time": 0.5, "value": 1, "inSlope": 0, "outSlope": 0}]},
            "linkedObject": )" + SceneDocument::Reference(linked.components[0]))},
                            R"({"m_LocalPosition": )" + camera_test::Vector(0, 20, 0) + "}");
        // Ids run on in order within an object: its components start at the next id plus 2. The
        // mesh filter takes that one and the gradient plus 3, so this must be read directly before
        // the object is added, and the component order must stay.
        const int64_t gradient = scene.NextID() + 3;
        scene.AddGameObject("Flicker", {R"({"class": "MeshFilter", "fields": {}})", SceneDocument::Script("VertexGradient"),
                                        SceneDocument::Script("GradientFlicker", R"("gradient": )" + SceneDocument::Reference(gradient) +
                                                                                     R"(, "blendTarget": {"randomize": 0, "value": 0.8, "length": 0},
                                                                                     "blendHold": {"randomize": 0, "value": 0.5, "length": 0})")});
        // Added inactive, so it does not raise the enabler count and the flicker test can begin
        // from zero.
        scene.AddGameObject("Enabler", {SceneDocument::Script("GradientFlickerEnabler")}, "{}", false);
        // Same numbering as for the gradient: the slider is at plus 2 and the text at plus 3,
        // ahead of the label that refers to both.
        const int64_t labelled = scene.NextID();
        // The maximum of 10 lets the slider hold a value past the three labels, which the
        // out-of-range check needs.
        scene.AddGameObject("Labelled Slider",
                            {SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI.Slider", R"("m_MaxValue": 10)"),
                             SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI.Text"),
                             SceneDocument::Script("SliderValueLabel", R"("valueSlider": )" + SceneDocument::Reference(labelled + 2) +
                                                                           R"(, "labelText": )" + SceneDocument::Reference(labelled + 3) +
                                                                           R"(, "labelTexts": ["Low", "Mid", "High"])")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Player = Game::PlayerController::get_Instance();
        ASSERT_NE(m_Player, nullptr);
    }
    void TearDown() override
    {
        // The count belongs to the class and not to the scene, so a leftover would switch the
        // flicker on in the next test. TearDown also runs after a failed SetUp; the player is then
        // still null and the count is left alone.
        if (m_Player != nullptr)
            Game::GradientFlickerEnabler::GetStatics().enabledCount = 0;
        m_Game.Stop();
    }

    GameTestScene m_Game;
    // Stays null until the scene has been built and started, which TearDown uses as its sign that
    // setup got that far.
    Game::PlayerController* m_Player = nullptr;
};

TEST_F(SmallEffectsPlayerTest, APropertyBlockTintColoursItsOwnRendererAloneInTheCapturedFrame)
{
    auto* material = orrery::New<FenraEngine::Material>();
    material->Construct(FenraEngine::Shader::Find(orrery::String::New("Unlit/Color")));
    orrery::String* colorName = orrery::String::New("_Color");
    material->SetColor(colorName, FenraEngine::Color(1, 1, 1, 1));
    // Builds a 4 by 4 quad around the given x, so the two calls cover -6 to -2 and 2 to 6 without
    // touching. Both renderers hold the same material object, which leaves the property block as
    // the only possible source of a colour difference.
    const auto quad = [&](const char* name, float x) {
        GameObject* object = Game::NewCarrier(name);
        object->get_transform()->set_position(Vector3(x, 0, 0));
        object->get_transform()->set_localScale(Vector3(4, 4, 1));
        object->AddComponent<FenraEngine::MeshFilter>()->set_sharedMesh(
            FenraEngine::Resources::GetBuiltinResource<FenraEngine::Mesh>(orrery::String::New("Quad.fbx")));
        object->AddComponent<FenraEngine::MeshRenderer>()->set_sharedMaterial(material);
        return object->AddComponent<Game::PropertyBlockTint>();
    };
    Game::PropertyBlockTint* tinted = quad("Tinted", -4);
    // Set after the component is added but before any frame runs, so the captured frame already
    // has the tint.
    tinted->setColor = true;
    tinted->colorProperty = colorName;
    tinted->propertyColor = FenraEngine::Color(1, 0, 0, 1);
    Game::PropertyBlockTint* plain = quad("Plain", 4);  // every flag clear: its block goes back unchanged

    TemporaryFolder frames;
    camera_test::CapturedFrame frame;
    ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), frame));
    FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
    // Goes from a world x to a pixel column through the main camera. The middle row is world
    // height 0, where both quads are centred, and it is the same row whether rows count from the
    // top or the bottom.
    const auto pixelAt = [&](float x) {
        const Vector3 screen = camera->WorldToScreenPoint(Vector3(x, 0, 0));
        return frame.At(static_cast<int>(screen.x), frame.height / 2);
    };
    const uint8_t* red = pixelAt(-4);
    EXPECT_TRUE(red[0] > 245 && red[1] < 10 && red[2] < 10) << int(red[0]) << " " << int(red[1]) << " " << int(red[2]);
    const uint8_t* white = pixelAt(4);
    EXPECT_TRUE(white[0] > 245 && white[1] > 245 && white[2] > 245) << "the shared material is untouched";
    // A tint written into the material instead of the renderer's block would have left green at 0
    // here.
    EXPECT_EQ(material->GetColor(colorName).g, 1.0f);
    // The test never assigned a renderer, so the component found the one on its own object, even
    // with nothing to override.
    EXPECT_NE(plain->targetRenderer, nullptr);
}

TEST_F(SmallEffectsPlayerTest, TheGradientFlickerRunsOnlyWhileAnEnablerIsEnabledAnywhere)
{
    auto* flicker = Named("Flicker")->GetComponent<Game::GradientFlicker>();
    m_Game.RunFrames(30);
    EXPECT_EQ(flicker->gradient->get_Blend(), 0.0f) << "no enabler: the blend set at start stays";
    // The target is already chosen although the blend has not moved, so the 0 above comes from the
    // missing enabler and not from a missing target.
    EXPECT_FLOAT_EQ(flicker->currentTarget, 0.8f);

    GameObject* enabler = GameObject::Find(orrery::String::New("Enabler"));
    ASSERT_EQ(enabler, nullptr) << "inactive at start";
    // The carrier is active, so adding the component enables it at once and the count rises before
    // any frame runs.
    auto* second = Game::NewCarrier("Second Enabler")->AddComponent<Game::GradientFlickerEnabler>();
    EXPECT_EQ(Game::GradientFlickerEnabler::GetStatics().enabledCount, 1);
    float previous = 0.0f;
    // The target is not randomized, so picking it anew gives 0.8 again and the blend has no reason
    // to turn back during these frames.
    for (int i = 0; i < 20; ++i)
    {
        m_Game.RunFrames(1);
        const float blend = flicker->gradient->get_Blend();
        EXPECT_GT(blend, previous) << "gliding towards 0.8";
        EXPECT_LT(blend, 0.8f);
        previous = blend;
    }
    second->set_enabled(false);
    EXPECT_EQ(Game::GradientFlickerEnabler::GetStatics().enabledCount, 0);
    // No frame ran between the last reading and the disabling, so the blend can be compared
    // exactly.
    m_Game.RunFrames(10);
    EXPECT_EQ(flicker->gradient->get_Blend(), previous) << "held where it was";
}

TEST_F(SmallEffectsPlayerTest, TheRidingPlayerInsideTheRadiusDropsAndTurnsThePieceOnceUntilReset)
{
    auto* motion = Named("Piece")->GetComponent<Game::ProximityTriggeredMotion>();
    FenraEngine::Transform* piece = motion->get_transform();
    FenraEngine::Transform* rider = m_Player->get_transform();
    auto* linked = Named("Linked")->GetComponent<Game::ScreenTransitionAnchor>();
    // The first row sits exactly on the radius, which does not count as inside. The next two are
    // inside but in other states. The triggering row must come last, because the flag stays set
    // once raised.
    const struct
    {
        float distance;
        int32_t state;
        bool triggers;
    } cases[] = {{1.5f, 2, false}, {1.0f, 0, false}, {1.0f, 5, false}, {1.0f, 2, true}};
    for (const auto& c : cases)
    {
        m_Player->state = c.state;
        // With depth counted, the last row would be about 3.16 away (1 down, 3 deep) and outside
        // 1.5, so it triggers only if z is ignored.
        rider->set_position(piece->get_position() + Vector3(0.0f, -c.distance, 3.0f));  // depth plays no part
        m_Game.RunFrames(1);
        EXPECT_EQ(motion->triggered, c.triggers) << c.distance << " in state " << c.state;
    }
    EXPECT_EQ(motion->statCounter->GetRunValue(), 1);
    m_Game.RunFrames(1);
    EXPECT_FALSE(linked->get_enabled()) << "cleared while the piece moves";

    // 10 units a second for 3 seconds, the curve's last value (1) held past its end; a quarter turn a second.
    m_Game.RunFrames(240);
    // The 240 frames have to outlast the three-second fall. The tolerance of 0.4 units is 0.04
    // seconds of falling, room for the routine ending on a whole frame.
    EXPECT_NEAR(piece->get_position().y, 20.0f - 30.0f, 0.4f);
    EXPECT_NEAR(piece->get_localEulerAngles().z, 270.0f, 3.0f) << "three quarter turns";
    const float rest = piece->get_position().y;
    m_Game.RunFrames(10);
    EXPECT_EQ(piece->get_position().y, rest) << "the routine ended";
    // The piece fell away from the player, who is still in state 2. Putting the player back on it
    // meets every condition again, so only the raised flag holds off a second count.
    rider->set_position(piece->get_position());
    m_Game.RunFrames(5);
    EXPECT_EQ(motion->statCounter->GetRunValue(), 1) << "no second trigger before a reset";

    // The linked component comes back within the call, before a frame runs. The piece stays where
    // it fell: back at height 20 it would be 30 units from the player and could not trigger in the
    // next frame.
    motion->ResetTrigger();
    EXPECT_TRUE(linked->get_enabled());
    m_Game.RunFrames(1);
    EXPECT_TRUE(motion->triggered);
    EXPECT_EQ(motion->statCounter->GetRunValue(), 2);
}

TEST_F(SmallEffectsPlayerTest, TheMeanChangesOncePerBlockAndTheSmoothedValueGlidesTowardsIt)
{
    auto* smoother = orrery::New<Game::SmoothedVector2>();
    // Blocks of four samples, and a glide rate of 2 per second.
    smoother->Construct(4, 2.0f);
    for (const Vector2 sample : {Vector2(1, 0), Vector2(3, 4), Vector2(5, 8)})
        smoother->Add(sample);
    EXPECT_EQ(smoother->average.x, 0.0f) << "three of four samples: the old mean";
    // The fourth sample completes the block: x is (1 + 3 + 5 + 7) / 4 = 4 and y is (0 + 4 + 8 + 0)
    // / 4 = 3. The fill count then returns to 0 for the next block.
    smoother->Add(Vector2(7, 0));
    EXPECT_FLOAT_EQ(smoother->average.x, 4.0f);
    EXPECT_FLOAT_EQ(smoother->average.y, 3.0f);
    EXPECT_EQ(smoother->fillCount, 0);
    // The factor is 2 * 0.25 = 0.5, which takes x from 0 to 2 on its way to 4.
    const Vector2 half = smoother->Step(0.25f);
    EXPECT_FLOAT_EQ(half.x, 2.0f) << "half way at rate 2 over a quarter second";
    // The factor would be 2 * 1 = 2, and unclamped it would carry x from 2 past the mean to 6.
    EXPECT_FLOAT_EQ(smoother->Step(1.0f).x, 4.0f) << "the factor is clamped at 1";
}

TEST_F(SmallEffectsPlayerTest, ItReportsUtf8AndCollectsWhatIsWritten)
{
    auto* writer = orrery::New<Game::Utf8StringWriter>();
    writer->Construct();
    writer->Write(orrery::String::New("ride"));
    EXPECT_EQ(writer->get_Encoding(), orrery::Encoding::get_UTF8());
    EXPECT_EQ(writer->ToString()->ToUtf8(), "ride");
}

TEST_F(SmallEffectsPlayerTest, TheSliderLabelShowsTheTextOfTheTruncatedValue)
{
    auto* label = FenraEngine::GameObject::Find(orrery::String::New("Labelled Slider"))->GetComponent<Game::SliderValueLabel>();
    ASSERT_NE(label, nullptr);
    // Truncation gives index 2, the last label; rounding would give 3, which has none.
    label->valueSlider->set_value(2.9f);
    label->Refresh();
    EXPECT_EQ(label->currentIndex, 2);
    EXPECT_EQ(label->labelText->get_text()->ToUtf8(), "High");
    EXPECT_EQ(label->GetCurrentLabel()->ToUtf8(), "High");
    // A value beyond the labels is a configuration error: the label stays.
    LogCapture log;
    // Within the slider's range but past the last index, 2. The log capture starts after the first
    // refresh, so the message can only come from this one.
    label->valueSlider->set_value(7.0f);
    label->Refresh();
    EXPECT_EQ(label->labelText->get_text()->ToUtf8(), "High");
    EXPECT_TRUE(log.HasMessage("no label for the slider's value 7"));
}
}
}
