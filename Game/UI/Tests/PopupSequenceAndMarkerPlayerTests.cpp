/*
 * Builds small scenes from text, starts them and checks how popups, distance markers and a few
 * small components behave as frames run. Both fixtures fetch the popup manager only after the
 * scene has started and then set the static game state to playing, and the test bodies change
 * fields directly before running frames. A popup sequence is started either by StartSequence,
 * where the caller gives the target, or by TryStartSequence, which first weighs the sequence's own
 * condition. The first fixture closes pages by calling them, while the second sends scripted
 * touches through a camera and a button. Game state, time scale and run statistics are reached
 * through statics or singletons, so a value set by a test stays until something sets it again.
 */
#include <gtest/gtest.h>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/UI/DistanceMarkers.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/SmallComponents.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/TerrainSnap.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"

namespace popup_sequence_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::GameController;
using Game::PopupManager;
using Game::PopupSequence;

// A popup with a text to show (one without is not shown).
Game::PopupData* TitledPopup()
{
    auto* popup = orrery::New<Game::PopupData>();
    popup->titleKey = orrery::String::New("Hint");
    return popup;
}

// A popup manager with a page prefab, an object pool, marker prefabs (one with
// a terrain snap), a queued game mode, the run statistics, a camera 40 units
// wide around the origin, the player at x 0 and the small components.
class PopupScenePlayerTest : public ::testing::Test
{
protected:
    // The order matters: an object must be added before another can refer to its id, and the
    // singletons are read only after Start. A failed ASSERT here ends SetUp, and GoogleTest then
    // skips the test body, so the tests can use m_Popups without a null check.
    void SetUp() override
    {
        SceneDocument scene;
        // The id is read before the object is added, because the page's root field has to refer to
        // the very object that carries the page. Adding anything else in between would make the
        // reference point at that other object.
        const std::string self = SceneDocument::Reference(scene.NextID());
        const auto prefab = scene.AddGameObject("Page Prefab", {SceneDocument::Script("PopupPage", R"("root": )" + self)});
        const auto layer = scene.AddGameObject("Popup Layer", {});
        scene.AddGameObject("Popups", {SceneDocument::Script(
                                          "PopupManager", R"("prefab": )" + SceneDocument::Reference(prefab.gameObject) +
                                                              R"(, "parent": )" + SceneDocument::Reference(layer.gameObject) +
                                                              R"(, "prewarmCount": 1)")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool")});
        const auto marker = scene.AddGameObject("Marker", {});
        const auto snapped = scene.AddGameObject("Snapped Marker", {SceneDocument::Script("TerrainSnap", R"("mode": 5)")});
        m_SnappedPrefab = snapped.gameObject;
        scene.AddGameObject("Markers", {SceneDocument::Script("DistanceMarkers", R"("markerPrefab": )" +
                                                                                     SceneDocument::Reference(marker.gameObject))});
        // The mode is added as a bare script object rather than as a component of a game object,
        // so the list below refers to it by the id returned here.
        const int64_t mode = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode", "queued": 1}})");
        scene.AddGameObject("Modes", {SceneDocument::Script("GameModeList", R"("modes": [)" + SceneDocument::Reference(mode) + "]")});
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});

        camera_test::AddCameraRig(scene);
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")});
        // The ranges grow from 2 and 4 to 10 and 21 over a distance of 100. The uneven second span
        // of 17 yields fractions on the way, which lets the ramp test see how they are rounded.
        scene.AddGameObject("Ramp", {SceneDocument::Script(
                                        "DistanceRampedCount",
                                        R"("startRange": {"randomize": 0, "value": 2, "length": 4}, )"
                                        R"("endRange": {"randomize": 0, "value": 10, "length": 21}, "rampDistance": 100)")});
        // Both sizes lie exactly halfway between two whole numbers, so the widget test can tell
        // rounding to even (10 and 4) from rounding up (11 and 4).
        scene.AddGameObject("Sized", {SceneDocument::Script("FenraUI.dll:FenraUI.Widget"),
                                      SceneDocument::Script("WidgetSizeSetter", R"("size": {"x": 10.5, "y": 3.5})"),
                                      SceneDocument::Script("WidgetColorSetter", R"("color": {"r": 1, "g": 0, "b": 0.5, "a": 1})")});
        // With a view 40 units wide around the origin the left edge is at x -20. This object lies
        // 20 units beyond it, and the next one, at -15, lies inside the view.
        scene.AddGameObject("Behind", {SceneDocument::Script("OffscreenDeactivator")},
                            R"({"m_LocalPosition": {"x": -40, "y": 0, "z": 0}})");
        scene.AddGameObject("Ahead", {SceneDocument::Script("OffscreenDeactivator")},
                            R"({"m_LocalPosition": {"x": -15, "y": 0, "z": 0}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        m_Popups = PopupManager::get_Instance();
        ASSERT_NE(m_Popups, nullptr);
        GameController::GetStatics().state = GameController::kPlaying;
    }

    // The time scale is global and one test sets it to 0. GoogleTest runs TearDown even after a
    // failed assertion in the body, so a test that stops while paused does not leave the next one
    // frozen.
    void TearDown() override { FenraEngine::Time::set_timeScale(1.0f); }

    static GameObject* Find(const char* name) { return GameObject::Find(orrery::String::New(name)); }

    // Pages showing a popup.
    int32_t ShownPages()
    {
        // A page counts only if its object is active, it holds popup data and it is open. Pages
        // created in advance or closed again stay in the list, so the length of the list says
        // nothing about what is shown.
        int32_t shown = 0;
        for (Game::PopupPage* page : *m_Popups->pages)
            if (page->get_gameObject()->get_activeSelf() && page->data != nullptr && page->isOpen)
                ++shown;
        return shown;
    }

    // Gives every popup a title, since one without text would not be shown, and anchors it in the
    // world. The condition stays at its initial value, so tests that use TryStartSequence set it
    // themselves.
    PopupSequence* MakeSequence(int32_t count, float delay)
    {
        auto* sequence = orrery::New<PopupSequence>();
        sequence->startDelay = delay;
        sequence->popups = orrery::ArrayOf<Game::PopupData*>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            (*sequence->popups)[i] = TitledPopup();
            (*sequence->popups)[i]->anchorMode = Game::PopupData::kWorldAnchor;
        }
        return sequence;
    }

    GameTestScene m_Game;
    PopupManager* m_Popups = nullptr;
    int64_t m_SnappedPrefab = 0;
};

TEST_F(PopupScenePlayerTest, ASequenceShowsItsPopupsOneAtATimeInOrderAfterItsGameTimeDelay)
{
    PopupSequence* sequence = MakeSequence(3, 0.5f);
    m_Popups->StartSequence(sequence, nullptr);
    ASSERT_TRUE(sequence->started);
    // The pause comes after the start, so the 0.5 second delay is already pending. If it ran on
    // real time, the popup would appear during these 60 frames.
    FenraEngine::Time::set_timeScale(0.0f);
    m_Game.RunFrames(60);
    EXPECT_EQ(ShownPages(), 0) << "no popup while the game is paused";
    FenraEngine::Time::set_timeScale(1.0f);
    // These frames have to cover the whole delay, because the paused ones added nothing to it.
    m_Game.RunFrames(60);
    ASSERT_EQ(ShownPages(), 1);
    for (int32_t index = 0; index < 3; ++index)
    {
        SCOPED_TRACE(index);
        Game::PopupPage* shown = nullptr;
        // The search keeps the last open page it finds, which is unambiguous only because one page
        // at most is expected to be open at this point.
        for (Game::PopupPage* page : *m_Popups->pages)
            if (page->data != nullptr && page->isOpen)
                shown = page;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->data, (*sequence->popups)[index]) << "in array order";
        // The close action carries the sequence forward: popups 0 and 1 continue it when closed,
        // and popup 2 has no successor and so no action.
        EXPECT_EQ(shown->closeAction, index < 2 ? Game::PopupPage::kContinueSequence : Game::PopupPage::kNoAction);
        shown->Close(true);
        m_Game.RunFrames(60);
        EXPECT_EQ(ShownPages(), index < 2 ? 1 : 0) << "one at a time";
    }
    m_Popups->StartSequence(sequence, nullptr);
    m_Game.RunFrames(5);
    EXPECT_EQ(ShownPages(), 0) << "a sequence never starts twice";
}

TEST_F(PopupScenePlayerTest, ASequenceStartsOnlyWhenItsConditionHoldsWithItsTarget)
{
    Game::RunStats* stats = Game::RunStats::get_Instance();
    GameObject* player = Game::PlayerController::get_Instance()->get_gameObject();
    GameObject* prefab = Find("Marker");
    Game::ObjectPool* pool = Game::ObjectPool::get_Instance();
    // Spawning once is what creates a pool for the prefab, and the in-view condition looks the
    // pool up by that prefab. At x 60 the object starts outside the view, which ends at x 20.
    GameObject* outside = Game::ObjectPool::Spawn(prefab, false, false, nullptr, Vector3(60.0f, 0.0f, 0.0f),
                                                  FenraEngine::Quaternion::get_identity(), Vector3::get_one());
    ASSERT_NE(pool->FindPool(prefab), nullptr);
    // The target is compared only in rows that start, so the other rows leave it null. A run count
    // is expected to yield the player as target, and the in-view condition the pooled object
    // itself.
    struct Case
    {
        const char* name;
        int32_t condition;
        int32_t finishedRuns;
        float pooledX;
        bool starts;
        GameObject* target;
    };
    // Two finished runs against two required ones shows that the limit itself is enough. The last
    // row has 5 runs and the object in view at x 5, so both other conditions would hold and only
    // the unknown code 7 keeps the sequence from starting.
    const Case cases[] = {
        {"too few runs", PopupSequence::kAfterRuns, 1, 60.0f, false, nullptr},
        {"enough runs", PopupSequence::kAfterRuns, 2, 60.0f, true, player},
        {"pooled object out of view", PopupSequence::kPooledObjectInView, 0, 60.0f, false, nullptr},
        {"pooled object in view", PopupSequence::kPooledObjectInView, 0, 5.0f, true, outside},
        {"unknown condition", 7, 5, 5.0f, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PopupSequence* sequence = MakeSequence(1, 0.0f);
        sequence->condition = c.condition;
        sequence->requiredRuns = 2;
        sequence->poolKey = prefab;
        stats->finishedRuns = c.finishedRuns;
        outside->get_transform()->set_position(Vector3(c.pooledX, 0.0f, 0.0f));
        // Unlike StartSequence, this call takes no target: the manager finds one while it checks
        // the condition and hands it on to the popups.
        m_Popups->TryStartSequence(sequence);
        EXPECT_EQ(sequence->started, c.starts);
        if (c.starts)
        {
            EXPECT_EQ((*sequence->popups)[0]->target, c.target->get_transform()) << "the start target";
        }
        // Hides whatever this case opened, so the next one begins with no popup of an earlier case
        // on screen.
        m_Popups->HideAll();
    }
    // The player stands in view at x 0 but was not spawned from a pool, so the lookup by this key
    // finds nothing and the sequence must be left alone rather than fail.
    PopupSequence* unpooled = MakeSequence(1, 0.0f);
    unpooled->condition = PopupSequence::kPooledObjectInView;
    unpooled->poolKey = player;
    m_Popups->TryStartSequence(unpooled);
    EXPECT_FALSE(unpooled->started) << "a key without a pool is skipped";
}

TEST_F(PopupScenePlayerTest, AGoalsSequenceStartsWithoutATargetOnceItsGoalOrEveryGoalOfItsListIsComplete)
{
    auto* level = FenraEngine::ScriptableObject::CreateInstance<Game::GoalLevel>();
    Game::Goal* first = FenraEngine::ScriptableObject::CreateInstance<Game::Goal>();
    Game::Goal* second = FenraEngine::ScriptableObject::CreateInstance<Game::Goal>();
    first->kind = second->kind = 1;
    level->goals = orrery::ArrayOf<Game::Goal*>::New(2);
    (*level->goals)[0] = first;
    (*level->goals)[1] = second;
    // The flag picks which field decides: the single goal when false, the whole list when true. In
    // the first row the second goal is complete and must not count. In the third the first goal is
    // complete, which would be enough without the list.
    struct Case
    {
        const char* name;
        bool useGoalList;
        bool firstComplete, secondComplete;
        bool starts;
    };
    const Case cases[] = {
        {"its goal open", false, false, true, false},
        {"its goal complete", false, true, false, true},
        {"one goal of the list open", true, true, false, false},
        {"every goal of the list complete", true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PopupSequence* sequence = MakeSequence(1, 0.0f);
        sequence->condition = PopupSequence::kGoalsComplete;
        sequence->useGoalList = c.useGoalList;
        // Both fields are filled in every case, so the outcome depends on the flag and not on one
        // of them being null.
        sequence->goal = first;
        sequence->goalList = level;
        first->complete = c.firstComplete;
        second->complete = c.secondComplete;
        m_Popups->TryStartSequence(sequence);
        EXPECT_EQ(sequence->started, c.starts);
        EXPECT_EQ((*sequence->popups)[0]->target, nullptr);
    }
    // The flag asks for a list but goalList was not set. A missing list has to count as not
    // complete, although it holds no open goal either.
    PopupSequence* unset = MakeSequence(1, 0.0f);
    unset->condition = PopupSequence::kGoalsComplete;
    unset->useGoalList = true;
    m_Popups->TryStartSequence(unset);
    EXPECT_FALSE(unset->started) << "no goal list";
}

TEST_F(PopupScenePlayerTest, TheBestMarkerStandsAtTheBestDistanceWithItsPopupAndClearingRemovesIt)
{
    Game::DistanceMarkers* markers = Game::DistanceMarkers::get_Instance();
    ASSERT_NE(markers, nullptr);
    Game::PlayerData* data = Game::RunStats::GetData();
    data->modeUnlocked0 = 1;
    data->bestDistance = 0;
    markers->ShowBestMarker();
    EXPECT_EQ(markers->bestMarker, nullptr) << "a best distance of 0 places none";

    data->bestDistance = 1234;
    markers->ShowBestMarker();
    // The entry is kept in a local because it is inspected again after ClearMarkers and compared
    // once more at the end of the test.
    Game::DistanceMarkerEntry* best = markers->bestMarker;
    ASSERT_NE(best, nullptr);
    ASSERT_NE(best->page, nullptr);
    // Distance maps one to one to world x, so a best of 1234 stands at x 1234, and the label shows
    // the same number with its unit.
    EXPECT_FLOAT_EQ(best->marker->get_transform()->get_position().x, 1234.0f);
    EXPECT_FLOAT_EQ(best->marker->get_transform()->get_position().z, 1.0f);
    EXPECT_EQ(best->page->data->bodyKey->ToUtf8(), "1234 m");
    EXPECT_EQ(best->page->data->tailSide, 3);
    EXPECT_EQ(best->page->data->target, best->marker->get_transform());
    EXPECT_FALSE(best->page->hideAtViewEdge);
    EXPECT_TRUE(best->page->isOpen) << "no snap: it opens at once";
    m_Game.RunFrames(60);  // past its open animation, which a close does not cut short

    markers->ClearMarkers();
    EXPECT_FALSE(best->marker->get_activeSelf()) << "back to its pool";
    EXPECT_EQ(best->page->data, nullptr) << "closed at once";

    // From here on markers are made from the prefab that carries a terrain snap. Such a marker has
    // no final place yet, so its popup is handed to the snap instead of being opened directly.
    markers->markerPrefab = Find("Snapped Marker");
    markers->ShowTestMarkers();
    ASSERT_EQ(markers->leaderboardMarkers->get_Count(), 5);
    // The test markers stand 200 apart, from 200 to 1000. No frame runs between their creation and
    // these checks, so no snap has had the chance to place its marker and the pages are still
    // closed.
    for (int32_t i = 0; i < 5; ++i)
    {
        Game::DistanceMarkerEntry* entry = markers->leaderboardMarkers->get_Item(i);
        EXPECT_EQ(entry->distance, 200 * (i + 1));
        ASSERT_NE(entry->snap, nullptr);
        EXPECT_EQ(entry->snap->popup, entry->page) << "the snap opens it once placed";
        EXPECT_FALSE(entry->page->isOpen);
    }

    // bestMarker still holds the entry cleared above. With the menu state set, a new best of 500
    // must not replace it, so an unchanged pointer shows that the call did nothing.
    GameController::GetStatics().state = GameController::kMenu;
    data->bestDistance = 500;
    markers->ShowBestMarker();
    EXPECT_EQ(markers->bestMarker, best) << "only while playing";
}

TEST_F(PopupScenePlayerTest, TheItemCountRangeRampsWithThePlayersDistance)
{
    Game::DistanceRampedCount* ramp = Game::DistanceRampedCount::get_Instance();
    FenraEngine::Transform* player = Game::PlayerController::get_Instance()->get_transform();
    struct Case
    {
        float x;
        int32_t value, length;
    };
    // Fractions are dropped: at x 99 the values 2 + 8 * 0.99 = 9.92 and 4 + 17 * 0.99 = 20.83 give
    // 9 and 20, and at x 50 the length 12.5 gives 12. Outside 0 to 100 the result stays at the
    // nearer end, so -5 equals 0 and 400 equals 100.
    for (const Case c : {Case{-5.0f, 2, 4}, Case{0.0f, 2, 4}, Case{50.0f, 6, 12}, Case{99.0f, 9, 20},
                         Case{100.0f, 10, 21}, Case{400.0f, 10, 21}})
    {
        SCOPED_TRACE(c.x);
        player->set_position(Vector3(c.x, 0.0f, 0.0f));
        const Game::RandomizedInt range = ramp->GetRange();
        // The result is marked as randomized although both ranges in the scene have the flag at 0,
        // so it does not come from either of them.
        EXPECT_TRUE(range.randomize);
        EXPECT_EQ(range.value, c.value);
        EXPECT_EQ(range.length, c.length);
    }
}

TEST_F(PopupScenePlayerTest, WidgetSettersApplyAtStartWithSizesRoundedHalfToEven)
{
    GameObject* sized = Find("Sized");
    auto* widget = sized->GetComponent<FenraUI::Widget>();
    EXPECT_EQ(widget->get_width(), 10);
    EXPECT_EQ(widget->get_height(), 4);
    EXPECT_FLOAT_EQ(widget->get_color().g, 0.0f);
    EXPECT_FLOAT_EQ(widget->get_color().b, 0.5f);
    auto* setter = sized->GetComponent<Game::WidgetSizeSetter>();
    struct Case
    {
        float x, y;
        int32_t width, height;
    };
    // The first row rounds to the nearest number. The others are ties that go to the even
    // neighbour: 11.5 and 12.5 both give 12, 0.5 gives 0 and 1.5 gives 2.
    for (const Case c : {Case{2.4f, 2.6f, 2, 3}, Case{11.5f, 12.5f, 12, 12}, Case{0.5f, 1.5f, 0, 2}})
    {
        setter->size = FenraEngine::Vector2(c.x, c.y);
        // The setter did its work at start, so a size changed afterwards reaches the widget only
        // through this call.
        setter->Apply();
        EXPECT_EQ(widget->get_width(), c.width) << c.x;
        EXPECT_EQ(widget->get_height(), c.height) << c.y;
    }
}

TEST_F(PopupScenePlayerTest, AnOffscreenObjectSwitchesOffAfterTheFirstFourSecondsOnlyWhenLeftOfTheView)
{
    GameObject* behind = Find("Behind");
    GameObject* ahead = Find("Ahead");
    // Waiting on the game clock instead of a fixed number of frames keeps the test independent of
    // the frame length, as long as the last step does not jump from below 3.9 past 4 seconds.
    while (FenraEngine::Time::get_time() < 3.9f)
        m_Game.RunFrames(1);
    EXPECT_TRUE(behind->get_activeSelf()) << "nothing in the first four seconds";
    // The extra 0.2 seconds leave room for a frame after the four second mark in which the
    // component can act.
    while (FenraEngine::Time::get_time() < 4.2f)
        m_Game.RunFrames(1);
    EXPECT_FALSE(behind->get_activeSelf()) << "x + margin left of the view's left edge";
    EXPECT_TRUE(ahead->get_activeSelf());
}
}
}

namespace popup_sequence_test
{
namespace
{
// A popup manager whose page prefab carries a button over the whole screen
// that closes the page (its first button), an event camera that turns
// touches into clicks, and a queued game mode hosting the sequences.
class PopupSequenceTouchPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("UI Camera",
                            {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true,
                                 "orthographic size": 10}})",
                             SceneDocument::Script("FenraUI.dll:FenraUI.EventCamera")},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
        // The button needs the ids of the prefab's transform and page before they exist. They are
        // worked out from the order in which AddGameObject numbers things: the object, then its
        // transform, then its first component. Another component placed before PopupPage, or an
        // object added in between, would break both references.
        const int64_t prefabObject = scene.NextID();
        const int64_t prefabTransform = prefabObject + 1;
        const int64_t page = prefabObject + 2;
        scene.AddGameObject("Page Prefab",
                            {SceneDocument::Script("PopupPage", R"("root": )" + SceneDocument::Reference(prefabObject))});
        // The hit box is far larger than the screen, so a tap hits it wherever the page stands. As
        // a child of the prefab it is copied with each page, and its click calls OnFirstButton on
        // the page.
        scene.AddGameObject("Close Button",
                            {SceneDocument::Script("FenraUI.dll:FenraUI.HitBox", R"("size": {"x": 100000, "y": 100000, "z": 1})"),
                             SceneDocument::Script("FenraUI.dll:FenraUI.Button",
                                                   R"("onClick": [{"target": )" + SceneDocument::Reference(page) +
                                                       R"(, "methodName": "OnFirstButton", "oneShot": 0}])")},
                            R"({"m_Father": )" + SceneDocument::Reference(prefabTransform) + "}");
        const auto layer = scene.AddGameObject("Popup Layer", {});
        scene.AddGameObject("Popups", {SceneDocument::Script(
                                          "PopupManager", R"("prefab": )" + SceneDocument::Reference(prefabObject) +
                                                              R"(, "parent": )" + SceneDocument::Reference(layer.gameObject) +
                                                              R"(, "prewarmCount": 1)")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        const int64_t mode = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode", "queued": 1}})");
        scene.AddGameObject("Modes", {SceneDocument::Script("GameModeList", R"("modes": [)" + SceneDocument::Reference(mode) + "]")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        m_Popups = PopupManager::get_Instance();
        ASSERT_NE(m_Popups, nullptr);
        GameController::GetStatics().state = GameController::kPlaying;
    }

    // The popup data each page shows, in page order (null for a free page).
    std::vector<Game::PopupData*> Shown()
    {
        std::vector<Game::PopupData*> shown;
        // Closed pages and pages without data are left out, so the size of the result is the
        // number of popups on screen.
        for (Game::PopupPage* page : *m_Popups->pages)
            if (page->isOpen && page->data != nullptr)
                shown.push_back(page->data);
        return shown;
    }

    GameTestScene m_Game;
    PopupManager* m_Popups = nullptr;
};

TEST_F(PopupSequenceTouchPlayerTest, EachTapClosesTheShownPopupAndTheNextOneFollowsInOrder)
{
    auto* sequence = orrery::New<PopupSequence>();
    sequence->popups = orrery::ArrayOf<Game::PopupData*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*sequence->popups)[i] = TitledPopup();
    m_Popups->StartSequence(sequence, nullptr);

    // A tap every 60 frames, in the middle of the screen.
    const std::string x = std::to_string(FenraEngine::Screen::get_width() / 2);
    const std::string y = std::to_string(FenraEngine::Screen::get_height() / 2);
    std::string lines;
    // Touches begin at frames 60, 120 and 180 and end two frames later, which gives one complete
    // tap per popup.
    for (int tap = 0; tap < 3; ++tap)
        lines += std::to_string(60 * tap + 60) + " touch began 0 " + x + " " + y + "\n" +
                 std::to_string(60 * tap + 62) + " touch ended 0 " + x + " " + y + "\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(lines, error)) << error;

    for (int32_t index = 0; index < 3; ++index)
    {
        SCOPED_TRACE(index);
        // The first run stops at frame 59 and the next ones at 119 and 179, one frame before a tap
        // begins. Each check therefore sees the popup that followed the previous tap, after as
        // much time as possible to open.
        m_Game.RunFrames(index == 0 ? 59 : 60, script);
        const std::vector<Game::PopupData*> shown = Shown();
        ASSERT_EQ(shown.size(), 1u) << "one at a time";
        EXPECT_EQ(shown[0], (*sequence->popups)[index]) << "in array order";
    }
    // Runs to frame 239, past the third tap at 180 to 182. No popup is left to follow it.
    m_Game.RunFrames(60, script);
    EXPECT_TRUE(Shown().empty()) << "the last tap closes the last popup";
}

TEST_F(PopupSequenceTouchPlayerTest, ASceneLoadHidesEveryPageAtOnceAndStopsItsSequence)
{
    auto* sequence = orrery::New<PopupSequence>();
    sequence->popups = orrery::ArrayOf<Game::PopupData*>::New(2);
    for (int32_t i = 0; i < 2; ++i)
        (*sequence->popups)[i] = TitledPopup();
    m_Popups->StartSequence(sequence, nullptr);
    m_Game.RunFrames(30);
    ASSERT_EQ(Shown().size(), 1u);
    Game::PopupPage* page = m_Popups->pages->get_Item(0);

    // An additive load keeps the objects of the running scene, so the page can still be inspected
    // afterwards, and it is hidden because the popup code reacts to the load, not because its
    // scene went away.
    FenraEngine::SceneManagement::SceneManager::LoadScene(0, FenraEngine::SceneManagement::LoadSceneMode::Additive);
    // A sequence that was still alive would have time to bring up its second popup in these
    // frames.
    m_Game.RunFrames(30);
    EXPECT_FALSE(page->get_gameObject()->get_activeSelf());
    EXPECT_EQ(page->data, nullptr);
    EXPECT_TRUE(Shown().empty()) << "the sequence does not continue";
    // Popup 0 was taken before the load, which moved the index to 1. It stays there because popup
    // 1 was not shown.
    EXPECT_EQ(sequence->nextIndex, 1);
}
}
}
