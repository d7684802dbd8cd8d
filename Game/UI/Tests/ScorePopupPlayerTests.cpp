// The score and combo popups on the played HUD: a trick's chain text under the
// combo display, the column's banked and lost exits, direct texts that rise
// away, the pool's limit and the play view; and a marker lit by a statistic's
// change.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/ScoreEvent.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/UI/ScorePopups.h"
#include "Game/UI/StatChangeIndicator.h"
#include "Kits/UIKit/Element.h"
#include "Game/UI/Tests/WindowHudScene.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Time.h"

namespace window_hud_test
{
namespace
{
using Game::ScoreManager;
using Game::ScorePopupItem;
using Game::ScorePopups;
using FenraEngine::Time;

// The column sits in the pause panel's band, which stays hidden in these tests.
constexpr float kColumnY = 0.0f;

// Adds the popups' objects to the HUD scene. WindowHudScene gets this function as an argument to
// Start and supplies the root and the font.
std::string AddPopups(SceneDocument& scene, int64_t root, int64_t font)
{
    // The template stays inactive, so it draws nothing itself. The items that the popups make from
    // it are the ones seen in the tests.
    const auto prefab = scene.AddGameObject("Popup", {LabelScript(font, ""), SceneDocument::Script("ScorePopupItem")},
                                            Placement(root, kColumnY), false);
    const auto column = scene.AddGameObject("Column", {PanelScript(1.0f)}, Placement(root, kColumnY));
    // The panel is components[0] and the label components[1], which is why the combo label below
    // is taken from index 1.
    const auto display = scene.AddGameObject("Combo", {PanelScript(1.0f), LabelScript(font, "")}, Placement(root, kColumnY));
    const auto background = scene.AddGameObject("ComboBackground", {LabelScript(font, "")}, Placement(root, kColumnY));
    const auto labelA = scene.AddGameObject("ComboA", {PanelScript(1.0f)}, Placement(root, kColumnY));
    const auto labelB = scene.AddGameObject("ComboB", {PanelScript(1.0f)}, Placement(root, kColumnY));
    const auto ref = [](int64_t id) { return SceneDocument::Reference(id); };
    scene.AddGameObject("Popups", {SceneDocument::Script(
                                      "ScorePopups", R"("popupPrefab": )" + ref(prefab.gameObject) + R"(, "comboColumn": )" +
                                                         ref(column.gameObject) + R"(, "comboDisplay": )" + ref(display.gameObject) +
                                                         R"(, "comboLabel": )" + ref(display.components[1]) +
                                                         R"(, "comboBackground": )" + ref(background.components[0]) +
                                                         R"(, "comboLabelA": )" + ref(labelA.gameObject) +
                                                         R"(, "comboLabelB": )" + ref(labelB.gameObject))});
    // A marker that lights up when the run's score (kind 2) changes.
    const auto marker = scene.AddGameObject("Marker", {PanelScript(1.0f)}, Placement(root, kColumnY));
    // The last value starts at 0, so the indicator has a known value to compare with, and a score
    // that stays at 0 does not light the marker.
    scene.AddGameObject("Indicator", {SceneDocument::Script("StatChangeIndicator",
                                                            R"("counter": {"scope": 0, "kind": 2, "lastValue": 0}, "widgets": [)" +
                                                                ref(marker.gameObject) + "]")});
    return "";
}

// Plays the HUD with the popups in it and drives them through the score manager, as the game
// would. The tests then read the pool's items and the texts directly.
class ScorePopupPlayerTest : public testing::Test
{
protected:
    // Manual mixing is switched on before the scene starts, so that it already holds for the first
    // sound. The two frames let the scripts start before their instances are fetched.
    void SetUp() override
    {
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Scene.Start("", AddPopups)) << m_Scene.Error();
        m_Scene.RunFrames(2);
        m_Popups = ScorePopups::get_Instance();
        m_Scores = ScoreManager::get_Instance();
        ASSERT_NE(m_Popups, nullptr);
        ASSERT_NE(m_Scores, nullptr);
    }
    // Takes things down in the reverse order of SetUp: the game first, then the sound system, then
    // the mixing switch, which is shared by the whole process.
    void TearDown() override
    {
        m_Scene.Game().Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // Builds an event in memory instead of loading an asset. The mode decides whether its points
    // join the combo or count directly.
    static Game::ScoreEvent* Trick(const char* label, int32_t points, int32_t mode)
    {
        auto* event = FenraEngine::ScriptableObject::CreateInstance<Game::ScoreEvent>();
        event->labelKey = orrery::String::New(label);
        event->points = points;
        event->mode = mode;
        return event;
    }
    // A trick in the air: it joins the running combo.
    void AddTrick(const char* label = "FLIP", int32_t points = 100) { m_Scores->AddScoreEvent(Trick(label, points, Game::kScoreEventCombo), true); }
    // Frames until the game time has advanced by the seconds.
    void RunFor(float seconds)
    {
        // Stops at the first frame at or past the end, so it can run over by up to one frame; the
        // tests' times leave room for that. It needs a game time that advances, since the loop has
        // no other way out.
        const float end = Time::get_time() + seconds;
        while (Time::get_time() < end)
            m_Scene.RunFrames(1);
    }
    ScorePopupItem* Item(int32_t index) const { return m_Popups->items->get_Item(index); }
    // Reads the item's own active flag, so a hidden column above it does not make an item count as
    // hidden.
    static bool Shown(ScorePopupItem* item) { return item->itemObject->get_activeSelf(); }
    static std::string Text(FenraUI::Label* label) { return Utf8(label->get_text()); }

    WindowHudScene m_Scene;
    ScorePopups* m_Popups = nullptr;
    ScoreManager* m_Scores = nullptr;
};

TEST_F(ScorePopupPlayerTest, TheStartMakesTheWholePoolHiddenUnderTheColumn)
{
    // The pool is complete before the first trick. Each item hangs under the column, so hiding the
    // column hides all of them at once.
    ASSERT_EQ(m_Popups->items->get_Count(), 20);
    for (int32_t i = 0; i < 20; ++i)
    {
        EXPECT_FALSE(Shown(Item(i)));
        EXPECT_EQ(Item(i)->itemTransform->get_parent(), m_Popups->comboColumn->get_transform());
    }
    EXPECT_EQ(Utf8(Item(19)->itemObject->get_name()), "Score Popup 19");
    EXPECT_EQ(m_Scene.LitInBand(kColumnY), 0);
}

TEST_F(ScorePopupPlayerTest, ATrickPopsUpWithItsComboTextUnderTheComboDisplay)
{
    // 1200 is large enough to show the thousands separator. With a single trick the combo text has
    // no multiplier.
    AddTrick("FLIP", 1200);
    RunFor(0.5f);
    EXPECT_EQ(Text(Item(0)->label), "FLIP") << "a chain text shows no points";
    EXPECT_EQ(Text(m_Popups->comboLabel), "1,200");
    EXPECT_GT(m_Scene.LitInBand(kColumnY), 100) << "the trick and the combo's points are drawn";
    EXPECT_FLOAT_EQ(Item(0)->itemTransform->get_localPosition().y, 0.0f);
    EXPECT_NEAR(Item(0)->itemTransform->get_localPosition().x, 0.0f, 0.01f) << "slid in from the left";
    // The background takes its width from the first text of the chain; the check after the second
    // trick shows that it keeps that width.
    EXPECT_EQ(m_Popups->comboBackground->get_width(), Item(0)->label->get_width());

    AddTrick("SPIN");
    EXPECT_EQ(m_Popups->comboBackground->get_width(), Item(0)->label->get_width()) << "only the first text resets it";
    AddTrick("GRAB");
    RunFor(0.5f);
    // Each text after the first gets a plus sign and sits 27 units further down: the third is at
    // -2 * 27 = -54. The total is 1200 + 100 + 100 = 1400 with a multiplier of 3, and the combo
    // display moves to 15 - 81 = -66.
    EXPECT_EQ(Text(Item(2)->label), "+ GRAB");
    EXPECT_FLOAT_EQ(Item(2)->itemTransform->get_localPosition().y, -54.0f);
    EXPECT_EQ(Text(m_Popups->comboLabel), "1,400 x3");
    EXPECT_FLOAT_EQ(m_Popups->comboDisplay->get_transform()->get_localPosition().y, 15.0f - 27.0f * 3.0f);
}

TEST_F(ScorePopupPlayerTest, ABankedComboFliesOffInAStaggeredWaveAndShowsItsTotal)
{
    AddTrick("FLIP");
    AddTrick("SPIN");
    RunFor(0.5f);
    // Noted before the commit, as the resting place from which the texts fly off.
    const float x1 = Item(1)->itemTransform->get_localPosition().x;
    m_Scores->CommitCombo();
    // (100 + 100) * 2 = 400. The chain is empty at once, although its texts are still on screen
    // and moving, so a new trick would begin a new chain.
    EXPECT_EQ(Text(m_Popups->comboLabel), "400") << "the points times the multiplier";
    EXPECT_EQ(m_Popups->chainCount, 0);
    // u = 1 / (2 + 8) = 0.1: the last text leaves first over 0.4 s, the other 0.1 s after it.
    RunFor(0.42f);
    EXPECT_FALSE(Shown(Item(1)));
    EXPECT_TRUE(Shown(Item(0)));
    EXPECT_GT(Item(0)->itemTransform->get_localPosition().x, x1) << "on its way to the right";
    RunFor(0.1f);
    EXPECT_FALSE(Shown(Item(0)));
    // Long enough for the total to have had its time on screen and for the display to have moved
    // up to its resting height of 80.
    RunFor(3.0f);
    EXPECT_FLOAT_EQ(m_Popups->comboDisplay->get_transform()->get_localPosition().y, 80.0f);
}

TEST_F(ScorePopupPlayerTest, ALostComboFallsAndTiltsAway)
{
    AddTrick("FLIP");
    AddTrick("SPIN");
    RunFor(0.5f);
    // The fall is measured from here; the text ends 150 units lower.
    const float y0 = Item(0)->itemTransform->get_localPosition().y;
    m_Scores->ResetCombo();
    EXPECT_EQ(Item(0)->label->get_pivot(), 4);
    // The texts are handled from the last to the first, so index 0 is the later one: still visible
    // at 0.45 s and gone by 0.55 s.
    RunFor(0.45f);
    ASSERT_TRUE(Shown(Item(0))) << "the second handled starts 0.04 s later";
    RunFor(0.1f);
    EXPECT_FALSE(Shown(Item(0)));
    EXPECT_FALSE(Shown(Item(1)));
    EXPECT_NEAR(Item(0)->itemTransform->get_localPosition().y, y0 - 150.0f, 0.01f);
    for (int32_t i : {0, 1})
    {
        float angle = Item(i)->itemTransform->get_localEulerAngles().z;
        // Euler angles come back between 0 and 360, so a tilt to the other side reads as a large
        // number. 330 becomes -30, and the limit of 40 then holds for both directions.
        angle = angle > 180.0f ? angle - 360.0f : angle;
        EXPECT_LE(std::fabs(angle), 40.0f);
    }
}

TEST_F(ScorePopupPlayerTest, ADirectScoreRisesAwayBelowTheColumnAndIsRecycled)
{
    AddTrick("FLIP");
    // Passed with false, so it stays out of the running combo. The trick before it holds item 0,
    // which leaves item 1 for this text.
    m_Scores->AddScoreEvent(Trick("COIN", 10, Game::kScoreEventDirect), false);
    ScorePopupItem* coin = Item(1);
    // A direct text shows its points, unlike a chain text.
    EXPECT_EQ(Text(coin->label), "COIN +10");
    EXPECT_EQ(coin->kind, ScorePopupItem::kDirect);
    EXPECT_EQ(m_Popups->lastDirectItem, coin->itemTransform);
    // Under the chain text (y 0 - 100) and the combo display (15 - 100): the lower, less a line.
    const float start = std::min(-100.0f, m_Popups->comboDisplay->get_transform()->get_localPosition().y - 100.0f) - 27.0f;
    // With the display at its height for one text, 15 - 27 = -12, the lower of -100 and -112 is
    // -112, and a line less gives -139.
    EXPECT_FLOAT_EQ(coin->itemTransform->get_localPosition().y, start);
    // By now the text has risen 100 units, to -39 in the same example, and has gone back to the
    // pool. The pointer to the last direct item is cleared with it, so the next direct text does
    // not line up with a hidden one.
    RunFor(1.6f);
    EXPECT_FALSE(Shown(coin));
    EXPECT_FLOAT_EQ(coin->itemTransform->get_localPosition().y, start + 100.0f);
    EXPECT_EQ(m_Popups->lastDirectItem, nullptr);
}

TEST_F(ScorePopupPlayerTest, AFullPoolShowsNothingAndThePlayViewHidesTheColumns)
{
    // Each chain text holds an item while the combo runs, so twenty tricks use up the pool of
    // twenty.
    for (int i = 0; i < 20; ++i)
        AddTrick();
    EXPECT_EQ(m_Popups->chainCount, 20);
    AddTrick();
    EXPECT_EQ(m_Popups->chainCount, 20) << "a 21st event shows nothing";
    // The score manager counts by itself: a full pool costs the text, not the combo.
    EXPECT_EQ(m_Scores->comboCount, 21) << "but is counted";

    m_Popups->HideAll();
    // The flag has no effect on the columns until the popups next update; the call below is that
    // update.
    Game::GameController::get_Instance()->zenMode = true;
    m_Popups->UpdateComboTotal(false);
    EXPECT_FALSE(m_Popups->comboColumn->get_activeSelf());
    EXPECT_FALSE(m_Popups->comboDisplay->get_activeSelf());
    Game::GameController::get_Instance()->zenMode = false;
}

TEST_F(ScorePopupPlayerTest, APoolItemWhoseObjectWasDestroyedIsPassedOver)
{
    AddTrick("FLIP");
    // Removes the object but leaves the item in the pool's list, so the indices stay the same and
    // index 0 is now an entry whose object is gone. The calls below take the popups through
    // layout, commit, hiding and reuse with that entry in place.
    FenraEngine::Object::DestroyImmediate(Item(0)->itemObject);
    EXPECT_NO_THROW(AddTrick("SPIN")) << "the new text lays out beside a destroyed one";
    EXPECT_TRUE(Shown(Item(1)));
    EXPECT_NO_THROW(m_Scores->CommitCombo());
    EXPECT_NO_THROW(m_Popups->HideAll());
    EXPECT_FALSE(Shown(Item(1)));
    EXPECT_NO_THROW(m_Scores->AddScoreEvent(Trick("COIN", 10, Game::kScoreEventDirect), false));
    // HideAll has set item 1 free, so the search passes over entry 0 and stops there.
    EXPECT_EQ(m_Popups->lastDirectItem, Item(1)->itemTransform) << "the first live hidden item takes the text";
}
}
TEST_F(ScorePopupPlayerTest, AChangeIndicatorHoldsForItsTimeAfterTheLastChangeThenFadesOut)
{
    auto* indicator = FenraEngine::Object::FindObjectOfType<Game::StatChangeIndicator>();
    // The kit's element is fetched from the widget's object, because the indicator fades the
    // widget's alpha and does not switch the object off.
    FenraUI::Element* marker = (*indicator->widgets)[0]->GetComponent<FenraUI::Element>();
    EXPECT_FLOAT_EQ(marker->get_alpha(), 0.0f) << "hidden at start";
    EXPECT_FALSE(indicator->visible);
    m_Scores->AddPoints(10);
    RunFor(0.5f);
    EXPECT_TRUE(indicator->visible);
    EXPECT_FLOAT_EQ(marker->get_alpha(), 1.0f);
    // Comes half a second after the first change. The check 0.9 s later is 1.4 s after that first
    // change, so the marker would be out by then if the hold were not restarted.
    m_Scores->AddPoints(10);
    RunFor(0.9f);
    EXPECT_TRUE(indicator->visible) << "the second change restarted the hold";
    // The hold thus ends between 0.9 and 1.1 s after the last change.
    RunFor(0.2f);
    EXPECT_FALSE(indicator->visible);
    // The flag drops at the end of the hold, while the alpha takes a second more to reach 0. This
    // looks at the marker in the middle of that fade, and the next wait goes past its end.
    RunFor(0.5f);
    EXPECT_GT(marker->get_alpha(), 0.0f) << "fading out over a second";
    EXPECT_LT(marker->get_alpha(), 1.0f);
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(marker->get_alpha(), 0.0f);
}
}
