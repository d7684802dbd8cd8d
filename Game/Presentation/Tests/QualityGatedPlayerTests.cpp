// Quality-gated objects follow the tier's optional-objects flag from the
// moment they wake; the speed debug panel shows the tracked object's measured
// speed and the player's values, its number sampled twice a second.
#include <gtest/gtest.h>

#include <string>

#include "Game/Player/PlayerController.h"
#include "Game/Presentation/QualityGatedObjects.h"
#include "Game/Presentation/TransitionTexts.h"
#include "Game/Util/GameTexts.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace quality_gated_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;

GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// This player's platform (8) picks the one profile, which hides optional objects.
class QualityGatedPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // Tree stands before the tier in the scene and Bush after it, so registration is exercised
        // from both sides.
        scene.AddGameObject("Tree", {SceneDocument::Script("QualityOptionalObject")});
        scene.AddGameObject("Quality", {SceneDocument::Script("QualityTier", R"("profiles": [{"label": "Plain", "platforms": [8],
            "objectsActive": 0, "behavioursEnabled": 1, "terrainQuality": 2, "targetFrameRate": 60}])")});
        scene.AddGameObject("Bush", {SceneDocument::Script("QualityOptionalObject")});
        // The bars and the root are added before the panel because its fields need their ids;
        // components[0] is the bar on each object.
        const auto value = scene.AddGameObject("Value", {R"({"class": "ScriptBehaviour", "fields": {"m_Script": "FenraUI.dll:FenraUI.ProgressBar"}})"});
        const auto speed = scene.AddGameObject("Speed", {R"({"class": "ScriptBehaviour", "fields": {"m_Script": "FenraUI.dll:FenraUI.ProgressBar"}})"});
        const auto mode = scene.AddGameObject("Mode", {R"({"class": "ScriptBehaviour", "fields": {"m_Script": "FenraUI.dll:FenraUI.ProgressBar"}})"});
        const auto panelRoot = scene.AddGameObject("Panel Root", {});
        // The panel's fields hold no reference to this object. It carries the name the panel's
        // texts define, and the speed test checks that the panel is bound to it after start.
        scene.AddGameObject(Game::speed_panel_texts::kTrackedObject, {SceneDocument::Script("PlayerController")});
        scene.AddGameObject("Panel", {SceneDocument::Script("SpeedDebugPanel", R"("widgets": {"root": )" +
                                                                                 SceneDocument::Reference(panelRoot.gameObject) +
                                                                                 R"(, "valueBar": )" + SceneDocument::Reference(value.components[0]) +
                                                                                 R"(, "speedBar": )" + SceneDocument::Reference(speed.components[0]) +
                                                                                 R"(, "modeBar": )" + SceneDocument::Reference(mode.components[0]) + "}")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Read after Start, since the scene's own tier is the instance wanted here.
        m_Tier = Game::QualityTier::get_Instance();
        ASSERT_NE(m_Tier, nullptr);
    }

    GameTestScene m_Game;
    Game::QualityTier* m_Tier = nullptr;
};

TEST_F(QualityGatedPlayerTest, OptionalObjectsHideWithTheProfileFlagAndLeaveTheListWhenDestroyed)
{
    EXPECT_FALSE(m_Tier->activeProfile->objectsActive);
    ASSERT_EQ(m_Tier->optionalObjects->get_Count(), 2) << "both registered whichever woke first";
    GameObject* tree = nullptr;
    // Looked up by name, because the position in the list depends on the order of registration.
    for (GameObject* object : *m_Tier->optionalObjects)
        if (Game::Utf8Of(object->get_name()) == "Tree")
            tree = object;
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->get_activeSelf()) << "hidden from the start";

    // No frame runs between this call and the check, so the object has to switch itself off while
    // it is being enabled.
    tree->SetActive(true);
    EXPECT_FALSE(tree->get_activeSelf()) << "enabled while the flag is off: hidden again at once";

    // Each object's own check on being enabled must already see the flag on here, or it would hide
    // itself again as it did above.
    m_Tier->SetOptionalObjectsActive(true);
    for (GameObject* object : *m_Tier->optionalObjects)
        EXPECT_TRUE(object->get_activeSelf());
    // Immediate destruction lets the list be checked without running a frame. The switch after it
    // then has to work on the one entry left.
    FenraEngine::Object::DestroyImmediate(Named("Bush"));
    EXPECT_EQ(m_Tier->optionalObjects->get_Count(), 1);
    m_Tier->SetOptionalObjectsActive(false);
    EXPECT_FALSE(tree->get_activeSelf());
}

TEST_F(QualityGatedPlayerTest, TheSpeedPanelMeasuresTheTrackedObjectEveryFrameAndSamplesItsNumberTwiceASecond)
{
    auto* panel = Named("Panel")->GetComponent<Game::SpeedDebugPanel>();
    auto* player = Game::PlayerController::get_Instance();
    ASSERT_EQ(panel->player, player) << "bound at start";
    ASSERT_NE(panel->target, nullptr);
    EXPECT_TRUE(panel->widgets->root->get_activeSelf());

    int numberChanges = 0;
    // Starts from the number shown now, so only a real change is counted.
    float lastNumber = panel->shownValue;
    for (int frame = 0; frame < 120; ++frame)
    {
        // Runs from 10 to 129 without repeating, so two samples taken on different frames never
        // show the same number and each one counts as a change.
        player->speed = 10.0f + static_cast<float>(frame);
        // Cycles through 0.0 to 0.9. A bar that was sampled like the number would lag behind and
        // fail the per-frame check.
        player->speedFraction = static_cast<float>(frame % 10) / 10.0f;
        // Still on odd frames, moving on even ones: the measured-speed bar follows each frame.
        if (frame % 2 == 0)
            panel->target->set_position(panel->target->get_position() + Vector3(1.0f, 0.0f, 0.0f));
        m_Game.RunFrames(1);
        // A step of one unit reads as 1 and a frame without a step as 0, so the bar must not
        // average over frames.
        EXPECT_EQ(panel->widgets->speedBar->get_value(), frame % 2 == 0 ? 1.0f : 0.0f) << frame;
        EXPECT_FLOAT_EQ(panel->widgets->valueBar->get_value(), player->speedFraction) << frame;
        if (panel->shownValue != lastNumber)
        {
            ++numberChanges;
            lastNumber = panel->shownValue;
            // Equality with this frame's speed shows that the number was taken now, not held over
            // from an earlier frame.
            EXPECT_EQ(panel->shownValue, player->speed) << "the player's speed, whole";
        }
    }
    // 120 frames at 30 per sample make 4 changes; one more or one fewer is allowed for where the
    // first sample falls.
    EXPECT_GE(numberChanges, 3);
    EXPECT_LE(numberChanges, 5) << "two seconds of frames: a new number every half second";

    // The root is a separate object, not a child by this scene's set-up, so the panel has to hide
    // it itself, and does so without a frame being run.
    Named("Panel")->SetActive(false);
    EXPECT_FALSE(panel->widgets->root->get_activeSelf()) << "hidden with the panel";
}
}
}
