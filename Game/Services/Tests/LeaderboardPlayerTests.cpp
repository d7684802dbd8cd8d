// The leaderboards in a scene played by the real player: nothing reported or
// loaded before sign-in, the end-of-run report of three values to three
// boards, the top entries' profiles cached once per player, and FindEntry.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/Flow/GameController.h"
#include "Game/UI/DistanceMarkers.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/PopupPage.h"
#include "Kits/UIKit/TextureWidget.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/GameKit/GameKitStore.h"
#include "Platform/Orrery/OrreryApi.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"

namespace Game
{
namespace
{
using namespace FenraEngine::SocialPlatforms;

// The boards work through static data and a platform session that outlive a scene, so this fixture
// both builds the scene and clears that state afterwards.
class LeaderboardPlayerTest : public ManualMixingPlayerTest
{
protected:
    void SetUp() override
    {
        ManualMixingPlayerTest::SetUp();
        // Dropped before the game starts, so that scores loaded earlier are not taken for ones
        // reported by this test.
        GameKit::ForgetLoadedStore();
        SceneDocument scene;
        scene.AddGameObject("Boards", {SceneDocument::Script("LeaderboardManager"), SceneDocument::Script("MenuPages")});
        // Derived fixtures add their objects here, since everything has to be in the document
        // before its text is built.
        AddToScene(scene);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }
    virtual void AddToScene(SceneDocument&) {}

    void TearDown() override
    {
        // The platform, its static holders and the player's session are reset before the base
        // class tears down. A sign-in left behind would break the test that expects nothing to be
        // reported without one.
        ResetGameCenterPlatform();
        GameCenter::ResetGameCenterPlatformStatics();
        *static_cast<SocialPlatformHolder::Statics*>(orrery_api_class_static_data(orrery::ClassOf<SocialPlatformHolder>())) = {};
        GameKit::LocalPlayer::Get().ResetSession();
        ManualMixingPlayerTest::TearDown();
    }
    void SignIn()
    {
        // No callback is passed. The sign-in completes while frames run, so its result is checked
        // only after four of them.
        SocialApi::get_localUser()->Authenticate(nullptr);
        m_Game.RunFrames(4);
        ASSERT_TRUE(AchievementManager::IsAuthenticated());
    }
    // Returns the first score stored for the board, or -1 when there is none. The tests report
    // positive values only, so -1 cannot be mistaken for one.
    static int64_t StoredScore(const std::string& board)
    {
        for (const GameKit::Score& score : GameKit::LoadedStore().scores)
            if (score.leaderboardIdentifier == board)
                return score.value;
        return -1;
    }
    static SocialPlayerProfile* Profile(const char* id, const char* name)
    {
        auto* profile = orrery::New<SocialPlayerProfile>();
        // Construct takes the name before the id, the reverse of this helper's own parameters.
        profile->Construct(orrery::String::New(name), orrery::String::New(id), false, 0, nullptr);
        return profile;
    }
};

TEST_F(LeaderboardPlayerTest, BeforeSignInNothingIsReportedAndTheLoadOnlyRefreshesTheCharacters)
{
    // Two frames follow the report, so that one merely sent late would still be noticed.
    LeaderboardManager::get_Instance()->ReportScores(100, 50, 7);
    m_Game.RunFrames(2);
    EXPECT_TRUE(GameKit::LoadedStore().scores.empty());
    // A leaderboard refresh of the menu starts by clearing its leaderboard list.
    MenuPages::get_Instance()->leaderboardList->usedCount = 7;
    // The count was set to 7 so that clearing it can be seen. The board staying null shows that
    // the call refreshed the menu without requesting a leaderboard.
    LeaderboardManager::LoadScores();
    EXPECT_EQ(MenuPages::get_Instance()->leaderboardList->usedCount, 0);
    EXPECT_EQ(LeaderboardManager::GetStatics().scoreBoard, nullptr);
}

TEST_F(LeaderboardPlayerTest, TheRunsThreeValuesReachTheThreeBoardsAndTheTopPlayersProfilesAreCached)
{
    SignIn();
    LeaderboardManager::Statics& statics = LeaderboardManager::GetStatics();
    // Three different values, so that a value sent to the wrong board cannot pass: 1234 belongs to
    // the score board, 567 to the distance board and 8 to the third.
    LeaderboardManager::get_Instance()->ReportScores(1234, 567, 8);
    m_Game.RunFrames(2);
    EXPECT_EQ(StoredScore(statics.scoreBoardId->ToUtf8()), 1234);
    EXPECT_EQ(StoredScore(statics.distanceBoardId->ToUtf8()), 567);
    EXPECT_EQ(StoredScore(statics.thirdBoardId->ToUtf8()), 8);

    LeaderboardManager::LoadScores();
    // Loading answers over several frames; the board is read only after they have run.
    m_Game.RunFrames(4);
    ASSERT_NE(statics.scoreBoard, nullptr);
    EXPECT_EQ(statics.scoreBoard->get_id()->ToUtf8(), statics.scoreBoardId->ToUtf8());
    EXPECT_EQ(static_cast<int32_t>(statics.scoreBoard->get_userScope()), 1);
    EXPECT_EQ(static_cast<int32_t>(statics.scoreBoard->get_timeScope()), 2);
    EXPECT_EQ(statics.profiles->get_Count(), 0) << "the friends' scope holds no scores of a player without friends";
}

// The stand-in knows only the local player: its profile comes back only when its id is among those asked for.
TEST_F(LeaderboardPlayerTest, OnlyTheFirstFiveScoresPlayersAreLoaded)
{
    SignIn();
    orrery::String* me = SocialApi::get_localUser()->get_id();
    // Builds scores in which the one at index "mine" carries the local player's id and the others
    // carry "p" and their index. With 3 and 2 the ids are p0, p1 and the player's own, with values
    // 0, 10 and 20.
    const auto scoresWithMeAt = [me](int32_t count, int32_t mine) {
        auto* scores = orrery::ArrayOf<SocialScore*>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            (*scores)[i] = orrery::New<SocialScore>();
            (*scores)[i]->Construct(orrery::String::New("board"), 10 * i, i == mine ? me : orrery::String::New(("p" + std::to_string(i)).c_str()),
                                    orrery::DateTime{}, nullptr, i + 1);
        }
        return scores;
    };
    // Index 5 is the first one past the five that are read, which are 0 to 4.
    LeaderboardManager::LoadProfiles(scoresWithMeAt(12, 5));
    m_Game.RunFrames(3);
    EXPECT_EQ(LeaderboardManager::FindEntry(me), nullptr) << "the sixth score's player is not asked for";
    // Only three scores this time, so a list shorter than five must work too. The player is at
    // index 2 and is asked for.
    LeaderboardManager::LoadProfiles(scoresWithMeAt(3, 2));
    m_Game.RunFrames(3);
    ASSERT_NE(LeaderboardManager::FindEntry(me), nullptr);
    // p0 and p1 were asked for as well, but no profile came back for them, so the cache holds one.
    EXPECT_EQ(LeaderboardManager::GetStatics().profiles->get_Count(), 1);
    // An id that is not cached gives null, not an exception.
    EXPECT_EQ(LeaderboardManager::FindEntry(orrery::String::New("nobody")), nullptr);
}

TEST_F(LeaderboardPlayerTest, AProfileOfACachedPlayerReplacesTheCachedOne)
{
    // The callback is called directly with made-up profiles, so neither a sign-in nor a load is
    // needed.
    auto* first = orrery::ArrayOf<SocialPlayerProfile*>::New(2);
    (*first)[0] = Profile("p1", "Ann");
    (*first)[1] = Profile("p2", "Bo");
    LeaderboardManager::OnProfilesLoaded(first);
    auto* second = orrery::ArrayOf<SocialPlayerProfile*>::New(2);
    (*second)[0] = Profile("p2", "Bo again");
    (*second)[1] = Profile("p3", "Cy");
    LeaderboardManager::OnProfilesLoaded(second);
    // Two and two profiles with p2 in both make three. p1 keeps its entry although the second
    // batch lacks it, so a load adds to the cache and does not clear it first.
    EXPECT_EQ(LeaderboardManager::GetStatics().profiles->get_Count(), 3);
    EXPECT_EQ(LeaderboardManager::FindEntry(orrery::String::New("p2"))->get_userName()->ToUtf8(), "Bo again");
    EXPECT_EQ(LeaderboardManager::FindEntry(orrery::String::New("p1"))->get_userName()->ToUtf8(), "Ann");
}

// The distance markers with their popups and pool beside the boards.
class LeaderboardMarkerPlayerTest : public LeaderboardPlayerTest
{
protected:
    void AddToScene(SceneDocument& scene) override
    {
        // The icon is a child of the page prefab, written first: its page's ids follow its own three.
        const int64_t iconId = scene.NextID();
        // The parent's id is worked out ahead because the page does not exist yet. If the icon
        // starts at 10, it takes 10 to 12, the page starts at 13 and the parent reference is 14.
        // Giving the icon another component would shift this.
        const auto icon = scene.AddGameObject("Icon", {SceneDocument::Script("FenraUI.dll:FenraUI.TextureWidget")},
                                              R"({"m_Father": )" + SceneDocument::Reference(iconId + 4) + "}");
        // The page's root refers to the page object itself, so its id is read right before it is
        // added. No other object may be added in between.
        const std::string self = SceneDocument::Reference(scene.NextID());
        const auto prefab = scene.AddGameObject(
            "Page Prefab", {SceneDocument::Script("PopupPage", R"("root": )" + self + R"(, "icon": )" +
                                                                   SceneDocument::Reference(icon.components[0]))});
        scene.AddGameObject("Popups", {SceneDocument::Script("PopupManager", R"("prefab": )" +
                                                                                 SceneDocument::Reference(prefab.gameObject) +
                                                                                 R"(, "prewarmCount": 1)")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool")});
        const auto marker = scene.AddGameObject("Marker", {});
        scene.AddGameObject("Markers", {SceneDocument::Script("DistanceMarkers", R"("markerPrefab": )" +
                                                                                     SceneDocument::Reference(marker.gameObject))});
    }
    void TearDown() override
    {
        // The test leaves the static game state at playing, so it is put back before the scene is
        // torn down.
        GameController::GetStatics().state = 0;
        LeaderboardPlayerTest::TearDown();
    }
    // Returns a new texture on each call. The markers are compared by pointer, so the pixels do
    // not matter.
    static FenraEngine::Texture2D* Picture()
    {
        auto* picture = orrery::New<FenraEngine::Texture2D>();
        picture->Construct(2, 2);
        return picture;
    }
};

// Six distance scores, the local player's second: the first five are read, the local one skipped; a
// profile gives its name and picture (the default without one), a player without a profile shows its id.
TEST_F(LeaderboardMarkerPlayerTest, TheTopDistancesStandAsMarkersNamedByTheirPlayersProfiles)
{
    SignIn();
    // Without this picture, the markers of players who have none would have nothing to fall back
    // on.
    LeaderboardManager::get_Instance()->defaultPicture = Picture();
    FenraEngine::Texture2D* annsPicture = Picture();
    orrery::String* me = SocialApi::get_localUser()->get_id();
    // Covers the three situations: p0 has a profile with a picture, p2 a profile without one, and
    // p3 and p4 have no profile.
    auto* profiles = orrery::ArrayOf<SocialPlayerProfile*>::New(2);
    (*profiles)[0] = Profile("p0", "Ann");
    (*profiles)[0]->SetImage(annsPicture);
    (*profiles)[1] = Profile("p2", "Bo");
    LeaderboardManager::OnProfilesLoaded(profiles);

    auto* scores = orrery::ArrayOf<SocialScore*>::New(6);
    // The distances fall from 1000 to 500 in steps of 100. The local player holds 900 at index 1,
    // and p5 with 500 is the sixth.
    for (int32_t i = 0; i < 6; ++i)
    {
        (*scores)[i] = orrery::New<SocialScore>();
        (*scores)[i]->Construct(orrery::String::New("board"), 1000 - 100 * i,
                                i == 1 ? me : orrery::String::New(("p" + std::to_string(i)).c_str()), orrery::DateTime{},
                                nullptr, i + 1);
    }
    LeaderboardManager::Statics& statics = LeaderboardManager::GetStatics();
    // The board is filled by hand and placed in the statics, where the loaded callback looks for
    // it, so no request has to be answered.
    statics.distanceBoard = orrery::New<SocialBoard>();
    statics.distanceBoard->Construct();
    statics.distanceBoard->SetScores(scores);

    // The load is reported as successful, yet the game is not in its playing state, so no marker
    // may be made.
    LeaderboardManager::OnDistanceBoardLoaded(true);
    DistanceMarkers* markers = DistanceMarkers::get_Instance();
    EXPECT_EQ(markers->leaderboardMarkers->get_Count(), 0) << "only while playing";

    GameController::GetStatics().state = GameController::kPlaying;
    // The same call on the same board, with just the state changed, so the markers that now appear
    // are due to that state.
    LeaderboardManager::OnDistanceBoardLoaded(true);
    struct Expected
    {
        const char* name;
        int32_t distance;
        bool ownPicture;
    };
    // Of the five scores read, 1000, 900, 800, 700 and 600, the local player's 900 drops out and
    // four remain in their order. Bo has a name but no picture of his own.
    const Expected expected[] = {{"Ann", 1000, true}, {"Bo", 800, false}, {"p3", 700, false}, {"p4", 600, false}};
    // Asserted, because the loop below reads exactly four entries by index.
    ASSERT_EQ(markers->leaderboardMarkers->get_Count(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(expected[i].name);
        DistanceMarkerEntry* entry = markers->leaderboardMarkers->get_Item(i);
        EXPECT_EQ(entry->label->ToUtf8(), expected[i].name);
        EXPECT_EQ(entry->distance, expected[i].distance);
        // Compares the texture objects themselves, so Ann's picture and the default differ even
        // though both are 2 by 2.
        EXPECT_EQ(entry->icon, expected[i].ownPicture ? annsPicture : LeaderboardManager::GetDefaultPicture());
        ASSERT_NE(entry->page, nullptr);
        EXPECT_TRUE(entry->page->data->showIcon);
        // The page holds its icon under a more general type, so it is cast to the widget that can
        // tell its texture. That texture must be the entry's own, which shows that the picture
        // reached the popup and not just the list.
        auto* shown = dynamic_cast<FenraUI::TextureWidget*>(entry->page->icon);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->get_mainTexture(), entry->icon);
    }

    // Clearing must empty the list while the game is still in its playing state.
    markers->ClearMarkers();
    EXPECT_EQ(markers->leaderboardMarkers->get_Count(), 0);
}
}
}
