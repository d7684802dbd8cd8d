// The score manager in scenes played by the real player: combo and direct
// events by the rider's state, the commit's multiplier and sounds, tick
// points, resets, zen mode, the combo-step parameter, the popups it drives,
// lookups and the class-wide events a listener receives, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/Tests/ScoreProbes.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/UI/ScorePopups.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace flow_score_test
{
namespace
{
using FenraEngine::Object;
using Game::PlayerController;
using Game::RunStats;
using Game::ScoreEvent;
using Game::ScoreManager;
using Game::ScorePopups;

constexpr int32_t kRiding = 1;
constexpr int32_t kAirborne = 3;

std::string EventAsset(const char* name, int mode, int points, int tickPoints, bool effect)
{
    return std::string(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent", "id": "id-)") + name +
           R"(", "eventName": ")" + name + R"(", "labelKey": "label-)" + name + R"(", "mode": )" + std::to_string(mode) +
           R"(, "points": )" + std::to_string(points) + R"(, "tickPoints": )" + std::to_string(tickPoints) +
           R"(, "playsPlayerEffect": )" + (effect ? "1" : "0") + "}}";
}

SceneDocument ScoreScene()
{
    SceneDocument scene;
    scene.AddGameObject("Bootstrap", {SceneDocument::Script("ControllerBootstrap"), SceneDocument::Script("GameController")});
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
    const int64_t flip = scene.AddObject(EventAsset("Flip", 0, 100, 0, true));
    const int64_t grind = scene.AddObject(EventAsset("Grind", 0, 50, 25, false));
    const int64_t coin = scene.AddObject(EventAsset("Coin", 1, 10, 0, true));
    const int64_t odd = scene.AddObject(EventAsset("Odd", 4, 70, 0, true));
    scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager", R"("scoreEvents": [)" + SceneDocument::Reference(flip) + ", " +
                                                                             SceneDocument::Reference(grind) + ", " +
                                                                             SceneDocument::Reference(coin) + ", " +
                                                                             SceneDocument::Reference(odd) + "]"),
                                   SceneDocument::Script("RunStats")});
    const auto effect = scene.AddGameObject("SwitchEffect", {SceneDocument::Script("EffectPlayer")});
    const auto player = scene.AddGameObject(
        "Player", {SceneDocument::Script("PlayerController", R"("state": 3, "switchEffect": )" +
                                                                 SceneDocument::Reference(effect.components[0]))});
    // A pool of three texts, made from an inactive prefab under the popups' column.
    const auto prefab = scene.AddGameObject(
        "PopupPrefab", {SceneDocument::Script("FenraUI.dll:FenraUI.Label"), SceneDocument::Script("ScorePopupItem")}, "{}",
        false);
    const auto column = scene.AddGameObject("Column", {});
    const auto display = scene.AddGameObject("ComboDisplay", {SceneDocument::Script("FenraUI.dll:FenraUI.Label")});
    scene.AddGameObject("Popups", {SceneDocument::Script(
                                      "ScorePopups", R"("poolSize": 3, "popupPrefab": )" + SceneDocument::Reference(prefab.gameObject) +
                                                         R"(, "comboColumn": )" + SceneDocument::Reference(column.gameObject) +
                                                         R"(, "comboDisplay": )" + SceneDocument::Reference(display.gameObject) +
                                                         R"(, "comboLabel": )" + SceneDocument::Reference(display.components[0]))});
    scene.AddGameObject("Listener", {SceneDocument::Script(std::string(kScoreProbeAssemblyFile) + ":ScoreListenerProbe")});
    return scene;
}

class ScoreManagerPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterScoreProbes();
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Game.Build(ScoreScene().Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        RunStats::GetStatics().data = nullptr;
        ScoreListenerProbe::Calls().clear();
        m_Scores = ScoreManager::get_Instance();
        ASSERT_NE(m_Scores, nullptr);
        m_Player = PlayerController::get_Instance();
    }
    void TearDown() override
    {
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    ScoreEvent* Event(const char* name) { return m_Scores->GetScoreEvent(orrery::String::New(name)); }
    static std::vector<std::string> Lines(const LogCapture& log, const std::string& prefix)
    {
        std::vector<std::string> lines;
        for (const LogCapture::Entry& entry : log.GetEntries())
            if (entry.message.rfind(prefix, 0) == 0)
                lines.push_back(entry.message);
        return lines;
    }
    static std::vector<std::string>& Calls() { return ScoreListenerProbe::Calls(); }

    GameTestScene m_Game{{kScoreProbeAssemblyFile}};
    ScoreManager* m_Scores = nullptr;
    PlayerController* m_Player = nullptr;
};

TEST_F(ScoreManagerPlayerTest, ACommittedComboBanksItsPointsTimesTheEventCountWithTheComboSound)
{
    const struct
    {
        int events;
        int32_t multiplier;
        const char* sound;
    } cases[] = {{3, 3, "Sound event Play_ComboBig"}, {2, 2, "Sound event Play_ComboSmall"}, {1, 1, "Sound event Play_ComboSmall"}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.events);
        m_Scores->ClearScores();
        Calls().clear();
        LogCapture log;
        for (int i = 0; i < entry.events; ++i)
            m_Scores->AddScoreEvent(Event("Flip"), false);
        EXPECT_EQ(m_Scores->comboPoints, 100 * entry.events);
        EXPECT_EQ(m_Scores->comboCount, entry.events);
        EXPECT_EQ(m_Scores->runPoints, 0) << "airborne: into the combo";
        EXPECT_EQ(m_Scores->CommitCombo(), entry.multiplier);
        const int32_t total = 100 * entry.events * entry.multiplier;
        EXPECT_EQ(m_Scores->runPoints, total);
        EXPECT_EQ(m_Scores->comboPoints, 0);
        EXPECT_EQ(m_Scores->comboCount, 0);
        EXPECT_EQ(Lines(log, "Sound event Play_Combo").back(), entry.sound);
        EXPECT_EQ(Calls().back(), "combo true " + std::to_string(entry.multiplier) + " " + std::to_string(total));
        EXPECT_EQ(Calls().size(), size_t(entry.events) + 1) << "one event call per score event";
    }
    EXPECT_EQ(RunStats::get_Instance()->run->bestComboPoints, 900);
    EXPECT_EQ(RunStats::get_Instance()->run->bestComboMultiplier, 3);
    EXPECT_EQ(RunStats::GetData()->bestComboPoints, 900);
    EXPECT_EQ(RunStats::GetData()->bestComboMultiplier, 3);
    EXPECT_TRUE(m_Player->switchEffect->playing) << "combo events with the effect flag";
    EXPECT_FLOAT_EQ(m_Player->switchEffect->scaleRange.min.x, 5.0f);
}

TEST_F(ScoreManagerPlayerTest, ARiderOnTheGroundBanksComboEventsUnlessTheComboIsForced)
{
    m_Player->state = kRiding;
    LogCapture log;
    m_Scores->AddScoreEvent(Event("Flip"), false);
    EXPECT_EQ(m_Scores->runPoints, 100);
    EXPECT_EQ(m_Scores->comboPoints, 0);
    EXPECT_EQ(Lines(log, "Sound event Play_ScoreDirect").size(), 1u);
    m_Scores->AddScoreEvent(Event("Flip"), true);
    EXPECT_EQ(m_Scores->comboPoints, 100);
    EXPECT_EQ(m_Scores->comboCount, 1);

    m_Player->switchEffect->playing = false;
    m_Scores->AddScoreEvent(Event("Coin"), false);
    EXPECT_EQ(m_Scores->runPoints, 110) << "a direct event banks at once";
    EXPECT_FALSE(m_Player->switchEffect->playing) << "direct events never play the switch effect";
    m_Scores->AddScoreEvent(Event("Odd"), false);
    EXPECT_EQ(m_Scores->runPoints, 110) << "another mode counts no points";
    EXPECT_EQ(m_Scores->comboPoints, 100);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"event Flip", "event Flip", "event Coin", "event Odd"}));
}

TEST_F(ScoreManagerPlayerTest, TickPointsAloneCommitWithMultiplierOneAndAnEmptyComboCommitsNothing)
{
    m_Scores->AddComboBonus(Event("Grind"));
    m_Scores->AddComboBonus(Event("Grind"));
    m_Scores->AddComboBonus(nullptr);
    EXPECT_EQ(m_Scores->comboPoints, 50);
    EXPECT_EQ(m_Scores->comboCount, 0);
    EXPECT_EQ(m_Scores->CommitCombo(), 1);
    EXPECT_EQ(m_Scores->runPoints, 50);
    EXPECT_EQ(m_Scores->CommitCombo(), 0);
    m_Scores->AddScoreEvent(Event("Flip"), false);
    m_Scores->ResetCombo();
    EXPECT_EQ(m_Scores->comboPoints, 0);
    m_Scores->ResetCombo();
    EXPECT_EQ(m_Scores->runPoints, 50) << "a reset combo is lost";
    EXPECT_EQ(Calls(), (std::vector<std::string>{"combo true 1 50", "combo true 0 0", "event Flip", "combo false 0 0",
                                                 "combo false 0 0"}));
}

TEST_F(ScoreManagerPlayerTest, InZenModePointsAreNotBankedAndNoSoundPlaysButCombosAndBestsStillChange)
{
    Object::FindObjectOfType<Game::GameController>()->zenMode = true;
    LogCapture log;
    m_Scores->AddScoreEvent(Event("Coin"), false);
    m_Scores->AddScoreEvent(Event("Flip"), false);
    m_Scores->AddScoreEvent(Event("Flip"), false);
    EXPECT_EQ(m_Scores->comboCount, 2);
    EXPECT_EQ(m_Scores->CommitCombo(), 2);
    EXPECT_EQ(m_Scores->runPoints, 0);
    EXPECT_EQ(RunStats::GetData()->bestComboPoints, 400);
    EXPECT_TRUE(Lines(log, "Sound ").empty());
    EXPECT_FALSE(m_Scores->IsFeedbackEnabled());
    EXPECT_EQ(Calls().size(), 4u);
    EXPECT_EQ(ScorePopups::get_Instance()->chainCount, 0) << "no popups in zen mode";
}

TEST_F(ScoreManagerPlayerTest, TheComboStepParameterCyclesThroughEightValues)
{
    LogCapture log;
    for (int i = 0; i < 9; ++i)
        m_Scores->AddScoreEvent(Event("Flip"), false);
    std::vector<std::string> expected;
    for (int step : {1, 2, 3, 4, 5, 6, 7, 0, 1})
        expected.push_back("Sound parameter ComboStep " + std::to_string(step));
    EXPECT_EQ(Lines(log, "Sound parameter"), expected);
    EXPECT_EQ(Lines(log, "Sound event Play_ComboStep").size(), 9u);
    m_Scores->SetFeedbackEnabled(false);
    m_Scores->AddScoreEvent(Event("Flip"), false);
    EXPECT_EQ(Lines(log, "Sound event Play_ComboStep").size(), 9u) << "feedback off";
}

TEST_F(ScoreManagerPlayerTest, ComboStepsFillThePopupsAndTheComboLabel)
{
    ScorePopups* popups = ScorePopups::get_Instance();
    m_Scores->AddScoreEvent(Event("Flip"), false);
    m_Scores->AddScoreEvent(Event("Flip"), false);
    EXPECT_EQ(popups->chainCount, 2);
    EXPECT_EQ(popups->comboLabel->get_text()->ToUtf8(), "200 x2");
    Game::ScorePopupItem* first = popups->items->get_Item(0);
    Game::ScorePopupItem* second = popups->items->get_Item(1);
    EXPECT_EQ(first->label->get_text()->ToUtf8(), "label-Flip");
    EXPECT_EQ(second->label->get_text()->ToUtf8(), "+ label-Flip") << "a continued combo";
    EXPECT_EQ(first->label->get_fontSize(), popups->fontSize);
    EXPECT_EQ(first->label->get_alignment(), 3);
    m_Scores->CommitCombo();
    EXPECT_EQ(popups->chainCount, 0);
    EXPECT_EQ(popups->comboLabel->get_text()->ToUtf8(), "400") << "the banked total";
    m_Scores->AddScoreEvent(Event("Coin"), false);
    Game::ScorePopupItem* third = popups->items->get_Item(2);
    EXPECT_EQ(third->kind, Game::ScorePopupItem::kDirect);
    EXPECT_EQ(third->label->get_text()->ToUtf8(), "label-Coin +10");
    m_Scores->AddScoreEvent(Event("Coin"), false);
    EXPECT_EQ(m_Scores->runPoints, 420) << "a full pool shows nothing but still counts";
}

TEST_F(ScoreManagerPlayerTest, LookupsLogWhatTheyCannotFind)
{
    LogCapture log;
    EXPECT_EQ(Event("Missing"), nullptr);
    EXPECT_EQ(Lines(log, "ScoreManager: no score event named Missing").size(), 1u);
    EXPECT_EQ(m_Scores->AddScoreEvent(nullptr, false), nullptr);
    EXPECT_EQ(Lines(log, "ScoreManager: a null score event").size(), 1u);
    EXPECT_TRUE(Calls().empty());
    ScoreEvent* flip = Event("Flip");
    EXPECT_TRUE(flip->AppliesTo(flip));
    EXPECT_FALSE(flip->AppliesTo(Event("Coin")));
    flip->relatedObjects->Add(Event("Coin"));
    EXPECT_TRUE(flip->AppliesTo(Event("Coin")));
    m_Scores->LogScoreEvents();
    const std::string text = log.GetEntries().back().message;
    EXPECT_NE(text.find("id: id-Flip\neventName: Flip\nmode: Combo\nplaysPlayerEffect: True\nlabelKey: label-Flip\npoints: 100\ntickPoints: 0\n----"),
              std::string::npos);
    EXPECT_NE(text.find("mode: Direct"), std::string::npos);
}

TEST_F(ScoreManagerPlayerTest, ASceneLoadClearsTheScoresAndTellsTheListeners)
{
    m_Scores->AddPoints(500);
    FenraEngine::SceneManagement::SceneManager::LoadScene(0);
    m_Game.RunFrames(3);
    ScoreManager* scores = ScoreManager::get_Instance();
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(scores->runPoints, 0);
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "cleared"), Calls().end());
    EXPECT_EQ(RunStats::get_Instance()->run->distance, 0);
}
}
}
