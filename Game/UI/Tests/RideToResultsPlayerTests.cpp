// A run's end as the rider plays it: a bad landing on the slope crashes the
// rider, the crash page shows the game-over controls once the rider has come
// to rest, and pressing them ends the run on the results page with the run's
// score and distance.

#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/UI/CrashPanel.h"
#include "Game/UI/Tests/RunEndPages.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Tests/Support/InterfaceAssets.h"

namespace ride_to_results_test
{
namespace
{
using Game::GameController;
using riding_test::TapAfter;

// Passed to SlopeScene, which lets it add the run-end objects to the riding scene. The font and
// the root's transform come before the two pages because both are built from them.
void AddRunEnd(SceneDocument& scene)
{
    scene.AddGameObject("Flow", {SceneDocument::Script("GameController"), SceneDocument::Script("ScoreManager"),
                                 SceneDocument::Script("RunStats")});
    scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t font = test_support::AddInterfaceAsset(scene, resources, "font", "UI/DefaultFont.json", "BitmapFont");
    const int64_t root = scene.AddGameObject("UI Root", {SceneDocument::Script("FenraUI.dll:FenraUI.Root")}).transform;
    run_end_test::AddCrashPanel(scene, root, font);
    run_end_test::AddResults(scene, root, font);
}

// Gives "(hidden)" for an object that cannot be found, so a hidden line is not mistaken for an
// empty one. An object that is found must carry a Label.
std::string TextOf(const char* name)
{
    FenraEngine::GameObject* object = FenraEngine::GameObject::Find(orrery::String::New(name));
    return object != nullptr ? object->GetComponent<FenraUI::Label>()->get_text()->ToUtf8() : "(hidden)";
}

class RideToResultsPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        riding_test::RegisterRidingProbes();
        SoundMixer::SoundSystem::SetManualMixing(true);
    }
    void TearDown() override
    {
        // Statics outlive the game and would carry the ended run's state into the next test. The
        // game is then stopped before the sound system is shut down.
        GameController::GetStatics().state = 0;
        GameController::GetStatics().previousState = 0;
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }

    GameTestScene m_Game{{riding_test::kRidingProbeAssemblyFile}};
};

TEST_F(RideToResultsPlayerTest, ABadLandingEndsOnTheResultsPageWithTheRunsScoreAndDistance)
{
    ASSERT_TRUE(m_Game.Build(riding_test::SlopeScene(true, false, AddRunEnd)));
    ASSERT_TRUE(m_Game.Start());
    const riding_test::ReadyRider rider = riding_test::MakeRiderReady();
    ASSERT_NE(rider.player, nullptr);
    // Started before the push-off, so that the ride itself is counted in the run's figures.
    Game::RunStats::get_Instance()->StartSampling();
    m_Game.RunFrames(2);

    // Push off, ride, then jump and come down with the board held far nose-up.
    InputScript push = TapAfter(m_Game.FrameCount());
    m_Game.RunFrames(3, push);
    // The frame limits here and below keep a ride that goes wrong from looping forever; the
    // assertions after the loops then report it.
    for (int i = 0; i < 120 && rider.player->state != Game::BoardState::Riding; ++i)
        m_Game.RunFrames(1);
    m_Game.RunFrames(60);
    InputScript jump = TapAfter(m_Game.FrameCount());
    m_Game.RunFrames(3, jump);
    for (int i = 0; i < 300 && Game::BoardState::IsAir(rider.player->state); ++i)
    {
        // Set again before each frame, so that whatever turns the rider during a frame cannot
        // level the board before it lands.
        rider.player->characterRoot->set_rotation(FenraEngine::Quaternion::Euler(0.0f, 0.0f, 100.0f));
        m_Game.RunFrames(1);
    }
    ASSERT_EQ(GameController::GetStatics().state, GameController::kCrashed);
    m_Game.RunFrames(2);
    Game::CrashPanel* panel = Game::CrashPanel::get_Instance();
    ASSERT_NE(panel, nullptr) << "the crash page shows its panel";
    // The controls appear only once the rider has come to rest, so the wait is open-ended up to
    // its limit.
    for (int i = 0; i < 400 && FenraEngine::GameObject::Find(orrery::String::New("Game Over")) == nullptr; ++i)
        m_Game.RunFrames(1);
    FenraEngine::GameObject* gameOver = FenraEngine::GameObject::Find(orrery::String::New("Game Over"));
    ASSERT_NE(gameOver, nullptr) << "no second chance: the game-over controls";
    EXPECT_EQ(panel->offerKind, Game::CrashPanel::kNoOffer);
    // The results must stay hidden until the button is pressed, or the check at the end would
    // prove nothing.
    EXPECT_EQ(TextOf("Result Line"), "(hidden)");

    // The results page shows at once; the run's figures as they stand then (the rider may still slide on).
    gameOver->GetComponent<Game::StateChangeButton>()->OnClick();
    Game::RunRecord* run = Game::RunStats::get_Instance()->run;
    // Both figures are copied before more frames run, because a rider still sliding would raise
    // them above what the page shows.
    const int32_t distance = run->distance;
    const int32_t total = run->ComputeTotal();
    EXPECT_EQ(GameController::GetStatics().state, GameController::kRunOver);
    // The distance is measured from x 0 and not from the start, so only a value above 60 shows
    // that the rider moved forward.
    EXPECT_GT(distance, 60) << "the rider started at x 60";
    m_Game.RunFrames(20);
    EXPECT_EQ(TextOf("Result Line"), "SCORE " + std::to_string(total));
    EXPECT_EQ(TextOf("Run Distance"), std::to_string(distance) + " M");
}
}
}
