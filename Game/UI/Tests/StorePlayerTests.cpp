// The coin store in played scenes: what makes an article available, locked
// or new; the rows the page builds (hidden and fieldless articles left out,
// names keeping the catalog's indices), their states, prices, pips and
// badges; purchases of consumables, unlocks and levels through the dialog box
// with their follow-up messages, coins, preference, counter and mode hook;
// clicks that start nothing; and granted articles bought through the
// platform's purchases, granted and kept in the save or failing.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Services/PurchaseBridge.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/StoreCatalog.h"
#include "Game/UI/StorePage.h"
#include "Game/UI/Tests/StoreScene.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/Analytics/AnalyticsClient.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace store_test
{
namespace
{
using Game::Live;
using FenraEngine::Color;
using Game::StoreCatalog;
using Game::StoreItem;
using Game::StoreItemRow;
using Game::StorePage;

// The articles of most scenes: a consumable sold one at a time, an unlock and a levelled upgrade of five levels.
const std::string kRevives = Article(R"("id": "revive", "titleKey": "REVIVES", "nameKey": "REVIVE", "unitKeySingular": "REVIVE",
    "unitKeyPlural": "REVIVES", "descriptionKey": "REVIVE_TEXT", "kind": 0, "amount": 1, "price": 50,
    "valueField": "entry024", "newFlagField": "entry009")");
// The valueField and newFlagField name fields of the player data, so a test owns this unlock by
// setting stat59 to 1 and marks it new by setting entry010.
const std::string kWalls = Article(R"("id": "walls", "titleKey": "WALLS", "nameKey": "WALL RIDING", "descriptionKey": "WALLS_TEXT",
    "kind": 1, "price": 200, "valueField": "stat59", "newFlagField": "entry010")");
// A levelled article is priced from levelPrices by its current level: at level 4 the next step
// costs entry 4, which is 500. The first level costs entry 0, which is 100.
const std::string kCharge = Article(R"("id": "charge", "titleKey": "CHARGE", "nameKey": "CHARGE", "kind": 2,
    "levelPrices": [100, 200, 300, 400, 500], "valueField": "chargeLevel", "newFlagField": "entry011")");
// Acquisition 1 makes the article granted only: its row stays locked whatever the coins, so it is
// reached through the platform purchase or GrantItem and carries no coin price here.
const std::string kGranted = Article(R"("id": "pro", "titleKey": "PRO", "nameKey": "PRO", "kind": 1, "acquisition": 1,
    "valueField": "entry026", "newFlagField": "entry012")");

std::string Text(orrery::String* text)
{
    return Game::Utf8Of(text);
}

// Fixture for the store scenes. A test calls Play to build and start the scene, sets coins and
// owned values through Data(), then calls ShowPage. Values changed after that reach the rows only
// through a refresh, a rebuild or a purchase.
class StorePlayerTest : public Game::ManualMixingPlayerTest
{
protected:
    void SetUp() override
    {
        ManualMixingPlayerTest::SetUp();
        // Preferences go to a file in this test's own folder, so nothing written by one test is
        // read by the next.
        UsePlayerPrefsFile((m_Prefs / "PlayerPrefs").c_str());
    }
    void TearDown() override
    {
        // The run statistics pointer and the controller state are statics and outlive the scene,
        // so they are reset here. The check skips this when no frame was ever run.
        if (m_Game.FrameCount() > 0)
        {
            Game::RunStats::GetStatics().data = nullptr;
            Game::GameController::GetStatics().state = 0;
        }
        ManualMixingPlayerTest::TearDown();
        // The switch follows the base teardown, so whatever that still writes lands in the test's
        // first file.
        UsePlayerPrefsFile((m_Prefs / "unused").c_str());
    }
    void Play(const std::string& articles, bool withSaveManager = false)
    {
        ASSERT_TRUE(m_Game.Build(StoreScene(articles, withSaveManager).Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }
    // The page becomes active: its rows are built and refreshed.
    void ShowPage()
    {
        // The page starts inactive, so the search begins at its parent object and passes true to
        // include inactive children.
        m_Page = FenraEngine::GameObject::Find(orrery::String::New("Menus"))->GetComponentInChildren<StorePage>(true);
        m_Page->get_gameObject()->SetActive(true);
        m_Game.RunFrames(1);
    }
    static StoreCatalog* Catalog() { return StoreCatalog::get_Instance(); }
    // Takes the index in the catalog, while Row takes the index among the built rows. The two
    // differ once an article is left out: with two of four articles skipped, Row(1) shows Item(3).
    static StoreItem* Item(int32_t i) { return (*Catalog()->items)[i]; }
    // Valid only after ShowPage, which sets m_Page.
    StoreItemRow* Row(int32_t i) const { return (*m_Page->rows)[i]; }
    static Game::DialogBox* Dialog() { return Game::DialogBox::get_Instance(); }
    static Game::PlayerData* Data() { return Game::RunStats::GetData(); }
    static std::string Title() { return Text(Dialog()->titleLabel->get_text()); }
    static std::string Message() { return Text(Dialog()->messageLabel->get_text()); }
    static bool Shown(FenraEngine::GameObject* object) { return object->get_activeSelf(); }
    // Reads the first of the row's status labels and does not look at the others; Price does the
    // same for the price labels.
    static std::string Status(StoreItemRow* row) { return Text((*row->statusLabels)[0]->get_text()); }
    static std::string Price(StoreItemRow* row) { return Text((*row->priceLabels)[0]->get_text()); }
    // A click on the row, then frames until the confirmation shows.
    void Click(StoreItemRow* row)
    {
        // Calls the handler directly instead of going through the button, so a row whose button is
        // disabled still receives the click. Tests on owned and maxed rows thereby check that the
        // handler itself refuses.
        row->OnClick();
        m_Game.RunFrames(1);
    }
    // Answers the open box, then runs a frame so that the waiting purchase can go on and show its
    // follow-up message. On a one-button box, Answer(true) simply closes it.
    void Answer(bool confirm)
    {
        confirm ? Dialog()->Confirm() : Dialog()->Decline();
        m_Game.RunFrames(1);
    }

    void BuyThroughThePlatform(bool failing);

    TemporaryFolder m_Prefs;
    StorePage* m_Page = nullptr;
};
}

TEST_F(StorePlayerTest, AvailabilityAndLockFollowTheRequiredArticleTheGoalLevelAndTheAcquisition)
{
    // The walls come first, so index 0 as the required article means the walls, and the article
    // under test is the consumable at index 1.
    Play(kWalls + ", " + kRevives);
    struct Case
    {
        const char* what;
        int32_t walls, goalLevel;
        bool requiresItem;
        int32_t requiredIndex;
        bool requiresGoalLevel, lockBelow;
        int32_t acquisition;
        bool hidden, available, locked;
    };
    // Available and locked are not plain opposites: the fourth case is the one where both are
    // false, which gives a visible but greyed row. Index 9 lies outside the two-article catalog
    // and counts as a requirement not met.
    const Case cases[] = {
        {"the required article at 0", 0, 0, true, 0, false, false, 0, false, false, true},
        {"the required article owned", 1, 0, true, 0, false, false, 0, false, true, false},
        {"no article at the required index", 1, 0, true, 9, false, false, 0, false, false, true},
        {"below the goal level: greyed, not locked", 0, 2, false, 0, true, false, 0, false, false, false},
        {"below the goal level with the lock", 0, 2, false, 0, true, true, 0, false, false, true},
        {"at the goal level", 0, 3, false, 0, true, true, 0, false, true, false},
        {"granted only", 0, 0, false, 0, false, false, 1, false, false, true},
        {"sold without coins", 0, 0, false, 0, false, false, 2, false, true, false},
        {"hidden", 0, 0, false, 0, false, false, 0, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoreItem* item = Item(1);
        // Each field that bears on the result is written for each case, so nothing carries over
        // from the case before.
        item->requiresItem = c.requiresItem;
        item->requiredItemIndex = c.requiredIndex;
        item->requiresGoalLevel = c.requiresGoalLevel;
        item->lockBelowGoalLevel = c.lockBelow;
        // With 3 required, goal level 2 is just below the limit and goal level 3 just meets it.
        item->requiredGoalLevel = 3;
        item->acquisition = c.acquisition;
        item->hidden = c.hidden;
        Data()->stat59 = c.walls;
        Game::GoalManager::get_Instance()->currentLevel = c.goalLevel;
        EXPECT_EQ(item->IsAvailable(), c.available);
        EXPECT_EQ(item->IsLocked(), c.locked);
        // Both articles are flagged as new. The walls have no requirement and stay available
        // throughout, so they add 1 to each count, and the consumable adds another 1 only when it
        // is available.
        Data()->entry009 = Data()->entry010 = 1;
        EXPECT_EQ(item->IsAvailableAndNew(), c.available);
        EXPECT_EQ(Catalog()->CountNewItems(), (c.available ? 1 : 0) + 1) << "the walls article is new too";
        // Without its flag the consumable is not new, even in the cases where it is available.
        Data()->entry009 = 0;
        EXPECT_FALSE(item->IsAvailableAndNew());
    }
}

TEST_F(StorePlayerTest, TheRowsLeaveOutHiddenAndFieldlessArticlesAndKeepTheCatalogIndicesInTheirNames)
{
    // The value field is a usable one, so the hidden flag alone keeps this article out of the
    // rows.
    const std::string hidden = Article(R"("id": "secret", "hidden": 1, "valueField": "entry027", "newFlagField": "entry013")");
    const std::string fieldless = Article(R"("id": "broken", "titleKey": "BROKEN", "valueField": "noSuchField")");
    // Catalog order is revive 0, secret 1, broken 2, walls 3. The two rows that remain are
    // therefore named with 0 and 3, not 0 and 1.
    Play(kRevives + ", " + hidden + ", " + fieldless + ", " + kWalls);
    // Capturing starts before the page is shown, because the unknown field is logged while the
    // rows are built.
    LogCapture log;
    // The control scheme is shared static state. It is saved here and put back right after the
    // page opens, before any assertion can end the test early.
    const int32_t scheme = FenraUI::EventCamera::get_currentScheme();
    FenraUI::EventCamera::set_currentScheme(static_cast<int32_t>(FenraUI::ControlScheme::Controller));
    ShowPage();
    FenraUI::EventCamera::set_currentScheme(scheme);
    EXPECT_EQ(FenraUI::EventCamera::get_selectedObject(), Row(0)->buyButton->get_gameObject()) << "under the controller";
    ASSERT_EQ(m_Page->rows->GetLength(), 2);
    EXPECT_EQ(Text(Row(0)->get_gameObject()->get_name()), "0 revive");
    EXPECT_EQ(Text(Row(1)->get_gameObject()->get_name()), "3 walls");
    EXPECT_EQ(Row(1)->item, Item(3));
    EXPECT_EQ(Item(0)->row, Row(0)->get_gameObject());
    // A skipped article keeps a null row, so code that goes from an article to its row has to
    // allow for null.
    EXPECT_EQ(Item(1)->row, nullptr);
    EXPECT_TRUE(log.HasMessage("noSuchField (BROKEN)"));
    EXPECT_EQ(Row(0)->get_transform()->get_parent()->get_gameObject()->get_name()->ToUtf8(), "List");

    // A second build replaces the rows: the old ones are gone at once.
    FenraEngine::GameObject* first = Row(0)->get_gameObject();
    m_Page->BuildRows();
    // No frame runs between the rebuild and this check, so a removal put off to the end of the
    // frame would fail it.
    EXPECT_FALSE(Live(first));
    EXPECT_EQ(m_Page->rows->GetLength(), 2);
}

TEST_F(StorePlayerTest, ABuyableConsumableRowShowsItsPriceStatusAndQuantityAndAPoorOneKeepsItsStatusText)
{
    Play(kRevives);
    // 80 coins cover the price of 50, which puts the row in its buy state.
    Data()->coins = 80;
    Data()->entry024 = 3;
    ShowPage();
    StoreItemRow* row = Row(0);
    EXPECT_TRUE(Shown(row->content));
    EXPECT_TRUE(Shown(row->buyState));
    EXPECT_FALSE(Shown(row->poorState) || Shown(row->ownedState) || Shown(row->ownedMark));
    EXPECT_EQ(Text(row->titleLabel->get_text()), "REVIVES");
    EXPECT_EQ(Text(row->descriptionLabel->get_text()), "REVIVE_TEXT");
    EXPECT_EQ(Price(row), "50 coins");
    EXPECT_EQ(Status(row), "BUY");
    EXPECT_TRUE(Shown(row->quantityLabel->get_gameObject()));
    EXPECT_EQ(Text(row->quantityLabel->get_text()), "x3");
    EXPECT_TRUE(row->buyButton->get_isEnabled());
    EXPECT_EQ(row->buyButton->get_defaultColor(), row->affordableColour);
    EXPECT_EQ(row->buyButton->hover, (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    // These are the text heights of a row without level pips. The levelled row further down
    // expects 55 and -10 instead.
    EXPECT_FLOAT_EQ(row->titleLabel->get_transform()->get_localPosition().y, 50.0f);
    EXPECT_FLOAT_EQ(row->descriptionLabel->get_transform()->get_localPosition().y, 5.0f);

    // One coin below the price of 50, the largest amount that is still too little.
    Data()->coins = 49;
    (*row->statusLabels)[0]->set_text(orrery::String::New("EARLIER"));
    m_Page->Refresh();
    EXPECT_TRUE(Shown(row->poorState));
    EXPECT_FALSE(Shown(row->buyState));
    // A poor row stays clickable on purpose of its message: the click opens a box that tells how
    // many coins are needed and owned, and no purchase starts.
    EXPECT_TRUE(row->buyButton->get_isEnabled());
    EXPECT_EQ(row->buyButton->get_defaultColor(), row->mutedColour);
    EXPECT_EQ(row->buyButton->hover, row->mutedColour);
    EXPECT_EQ(Status(row), "EARLIER") << "the poor state keeps the status labels";
    EXPECT_EQ(Price(row), "50 coins");

    Click(row);
    EXPECT_EQ(Dialog()->kind, Game::DialogBox::kOneButton);
    EXPECT_EQ(Title(), "POOR");
    EXPECT_EQ(Message(), "50 NEEDED, 49 OWNED");
    Answer(true);
    EXPECT_EQ(Data()->coins, 49);
    EXPECT_EQ(Data()->entry024, 3);
}

TEST_F(StorePlayerTest, AConsumableBoughtFromNothingUsesTheSingularWordThenThePluralAndTheExactPriceLeavesNoCoins)
{
    Play(kRevives);
    // Enough for exactly two purchases at 50: the balance goes from 100 to 50 to 0, so the second
    // one pays with the exact price.
    Data()->coins = 100;
    Data()->entry024 = 0;
    ShowPage();
    // The counter is compared with its value from before the purchases, so the test does not
    // depend on where it starts.
    const int32_t counted = Data()->stat95;
    for (const auto& [quantity, bought, coinsLeft] :
         {std::tuple{1, "YOU HAVE 1 REVIVE", 50}, std::tuple{2, "YOU HAVE 2 REVIVES", 0}})
    {
        SCOPED_TRACE(quantity);
        Click(Row(0));
        EXPECT_EQ(Dialog()->kind, Game::DialogBox::kQuestion);
        EXPECT_EQ(Title(), "CONFIRM");
        EXPECT_EQ(Message(), "1 REVIVE FOR 50?");
        // The purchase waits across frames for the answer; quantity and coins must not move while
        // the question is open.
        m_Game.RunFrames(3);
        EXPECT_EQ(Data()->entry024, quantity - 1) << "nothing changes before the answer";
        Answer(true);
        EXPECT_EQ(Data()->entry024, quantity);
        EXPECT_EQ(Data()->coins, coinsLeft);
        EXPECT_EQ(Dialog()->kind, Game::DialogBox::kOneButton);
        EXPECT_EQ(Title(), "BOUGHT");
        EXPECT_EQ(Message(), bought);
        EXPECT_EQ(Text(Row(0)->quantityLabel->get_text()), "x" + std::to_string(quantity)) << "the page refreshed";
        // Closes the follow-up box so that the next round's click opens a fresh question.
        Answer(true);
    }
    EXPECT_EQ(Data()->stat95, counted + 2) << "each purchase is counted";
    EXPECT_TRUE(Shown(Row(0)->poorState)) << "no coins left";
}

TEST_F(StorePlayerTest, ATapOnARowThroughThePlayerAsksToBuyItsArticle)
{
    Play(kRevives + ", " + kWalls);
    Data()->coins = 300;
    ShowPage();
    // The rows stand 100 units apart down from the centre of the 1280 x 720 screen: the second row at y -100.
    InputScript script;
    std::string error;
    // The script's frame numbers count from the start of the game, so they are offset by the
    // frames already run.
    const int frame = m_Game.FrameCount();
    // The touch's y counts down from the top: the centre is at 360, and a row 100 units below it
    // is hit at 460.
    ASSERT_TRUE(script.Parse(std::to_string(frame + 1) + " touch began 0 640 460\n" + std::to_string(frame + 2) +
                                 " touch ended 0 640 460\n",
                             error))
        << error;
    // Three frames cover the press, the release and one more for the question to appear.
    m_Game.RunFrames(3, script);
    EXPECT_TRUE(Dialog()->visible);
    EXPECT_EQ(Message(), "UNLOCK WALL RIDING FOR 200?");
    Answer(false);
}

TEST_F(StorePlayerTest, TheLastLevelEndsTheLevelUpMessageWithTheMaxReachedSentenceAndTheRowThenShowsMaxed)
{
    Play(kCharge);
    // One step below the top of five levels, so a single purchase reaches the maximum, and 500
    // coins are its exact price.
    Data()->chargeLevel = 4;
    Data()->coins = 500;
    ShowPage();
    StoreItemRow* row = Row(0);
    EXPECT_EQ(Item(0)->price, 500) << "the price of the next level";
    EXPECT_EQ(Status(row), "UPGRADE");
    EXPECT_FLOAT_EQ(row->titleLabel->get_transform()->get_localPosition().y, 55.0f);
    EXPECT_FLOAT_EQ(row->descriptionLabel->get_transform()->get_localPosition().y, -10.0f);
    EXPECT_FALSE(Shown(row->quantityLabel->get_gameObject()));
    Click(row);
    EXPECT_EQ(Message(), "CHARGE LEVEL 5 FOR 500?");
    Answer(true);
    EXPECT_EQ(Data()->chargeLevel, 5);
    EXPECT_EQ(Data()->coins, 0);
    EXPECT_EQ(Title(), "LEVEL UP");
    EXPECT_EQ(Message(), "CHARGE AT LEVEL 5 OF 5 MAXED OUT");
    EXPECT_TRUE(Shown(row->ownedState));
    EXPECT_TRUE(Shown(row->ownedMark));
    EXPECT_FALSE(row->buyButton->get_isEnabled());
    EXPECT_EQ(row->buyButton->get_defaultColor(), row->mutedColour);
    EXPECT_EQ(Status(row), "MAXED");
    ASSERT_EQ(row->pips->GetLength(), 5);
    for (FenraUI::Widget* pip : *row->pips)
        EXPECT_EQ(pip->get_color(), row->pipFilledColour);

    // The level-up box is still open and has to be closed first, otherwise the visibility check
    // below would see the old box.
    Dialog()->Hide();
    // With plenty of coins, the refusal can only come from the level being at its maximum.
    Data()->coins = 1000;
    Click(row);
    EXPECT_FALSE(Dialog()->visible) << "a maxed article starts no purchase";
}

TEST_F(StorePlayerTest, LevelPipsShareTheAreaWidthLessTheirGapsAndFillUpToTheLevel)
{
    Play(kCharge);
    // The number of pips follows this player data field, not the five entries of levelPrices. It
    // is set before the page is shown so that the first build already uses 4.
    Data()->chargeLevelMax = 4;
    Data()->chargeLevel = 1;
    ShowPage();
    StoreItemRow* row = Row(0);
    ASSERT_EQ(row->pips->GetLength(), 4);
    // Each step is 52: a pip of 46 plus a gap of 6. Four pips and three gaps take 4 * 46 + 3 * 6 =
    // 202 units.
    const float xs[] = {0.0f, 52.0f, 104.0f, 156.0f};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        FenraUI::Widget* pip = (*row->pips)[i];
        EXPECT_EQ(Text(pip->get_gameObject()->get_name()), "Pip " + std::to_string(i));
        EXPECT_EQ(pip->get_transform()->get_parent(), row->pipContainer->get_transform());
        EXPECT_FLOAT_EQ(pip->get_transform()->get_localPosition().x, xs[i]);
        EXPECT_EQ(pip->get_width(), 46);
        EXPECT_EQ(pip->get_height(), 10);
        // At level 1 only pip 0 is filled; pip i is filled while i is below the level.
        EXPECT_EQ(pip->get_color(), i < 1 ? row->pipFilledColour : row->pipEmptyColour);
    }
    // Another count of levels replaces the pips: none of the old ones stays under the container.
    Data()->chargeLevelMax = 2;
    m_Page->Refresh();
    // A frame passes before the children are counted, so that removals left to the end of a frame
    // are done.
    m_Game.RunFrames(1);
    EXPECT_EQ(row->pips->GetLength(), 2);
    EXPECT_EQ(row->pipContainer->get_transform()->get_childCount(), 2);
    // Two pips of 99 and one gap of 6 take 204 units, against 202 for four pips, because pip
    // widths are whole numbers.
    EXPECT_EQ((*row->pips)[1]->get_width(), 99);
}

TEST_F(StorePlayerTest, AnArticleWaitingForAnotherHasARowWithoutContentUntilThatOneIsBought)
{
    const std::string needsWalls = Article(R"("id": "tricks", "titleKey": "TRICKS", "kind": 1, "price": 10, "requiresItem": 1,
        "requiredItemIndex": 0, "valueField": "stat56", "newFlagField": "entry013", "extraPrefab": )" + std::string(kDecoration));
    // The walls must stay first, since the second article names its requirement by catalog index
    // 0.
    Play(kWalls + ", " + needsWalls);
    Data()->coins = 500;
    ShowPage();
    EXPECT_TRUE(Shown(Row(0)->content));
    // The row itself exists from the start and only its content is switched off, so Row(1) can be
    // used before the requirement is met.
    EXPECT_FALSE(Shown(Row(1)->content));
    Click(Row(0));
    Answer(true);
    EXPECT_EQ(Data()->stat59, 1);
    EXPECT_TRUE(Shown(Row(1)->content)) << "the purchase refreshed the page";
    FenraEngine::GameObject* extra = Row(1)->extraInstance;
    ASSERT_TRUE(Live(extra));
    EXPECT_EQ(Text(extra->get_name()), "Extra");
    EXPECT_EQ(extra->get_transform()->get_parent(), Row(1)->extraAnchor);
    EXPECT_EQ(Row(1)->extraTransform, extra->get_transform());
    EXPECT_EQ(Row(1)->extraWidget, extra->GetComponent<FenraUI::Widget>());
    EXPECT_EQ(Row(1)->extraWidget->get_color(), (Color{1.0f, 1.0f, 1.0f, 1.0f})) << "available: white";
    EXPECT_EQ(Status(Row(0)), "OWNED");
    EXPECT_FALSE(Row(0)->buyButton->get_isEnabled());

    // A greyed article (waiting for a goal level) shows its unavailable texts, tints its decoration and takes no click.
    Item(1)->requiresItem = false;
    // The lock below the goal level is left off, which makes the article greyed with its content
    // shown; with the lock on it would count as locked.
    Item(1)->requiresGoalLevel = true;
    Item(1)->requiredGoalLevel = 4;
    Item(1)->unavailableTextKey = orrery::String::New("LATER");
    Item(1)->unavailableLabelKey = orrery::String::New("LEVEL 4");
    m_Page->Refresh();
    EXPECT_TRUE(Shown(Row(1)->content));
    EXPECT_TRUE(Shown(Row(1)->ownedState));
    EXPECT_EQ(Text(Row(1)->descriptionLabel->get_text()), "LATER");
    EXPECT_EQ(Status(Row(1)), "LEVEL 4");
    EXPECT_EQ(Row(1)->extraWidget->get_color(), Row(1)->unavailableColour);
    EXPECT_FALSE(Row(1)->buyButton->get_isEnabled());
}

TEST_F(StorePlayerTest, NewBadgesShowForOneRefreshAndTheNewCountDropsToZero)
{
    Play(kRevives + ", " + kWalls);
    Data()->entry009 = Data()->entry010 = 1;
    EXPECT_EQ(Catalog()->CountNewItems(), 2);
    ShowPage();
    EXPECT_TRUE(Shown(Row(0)->newBadge));
    EXPECT_TRUE(Shown(Row(1)->newBadge));
    // The refresh that shows the badges also clears the flags, so the badges are still on screen
    // while the count is already 0. The next refresh then takes them away.
    EXPECT_EQ(Catalog()->CountNewItems(), 0);
    EXPECT_EQ(Data()->entry009, 0);
    m_Page->Refresh();
    EXPECT_FALSE(Shown(Row(0)->newBadge));
    EXPECT_FALSE(Shown(Row(1)->newBadge));
}

TEST_F(StorePlayerTest, AnOwnedUnlockTakesNoClickAndACancelledConfirmationChangesNothing)
{
    Play(kWalls);
    Data()->coins = 500;
    ShowPage();
    Click(Row(0));
    Answer(false);
    EXPECT_FALSE(Dialog()->visible);
    EXPECT_EQ(Data()->coins, 500);
    EXPECT_EQ(Data()->stat59, 0);

    // Ownership is written straight into the data, so the page needs a refresh before its row
    // knows of it.
    Data()->stat59 = 1;
    m_Page->Refresh();
    Click(Row(0));
    EXPECT_FALSE(Dialog()->visible) << "an owned unlock asks nothing";
}

TEST_F(StorePlayerTest, APurchaseWritesTheArticlesPreferenceIsReportedAndTheWingsuitHookQueuesItsMode)
{
    const std::string wingsuit = Article(R"("id": "wingsuit_mode", "titleKey": "WINGSUIT", "nameKey": "WINGSUIT", "kind": 1,
        "acquisition": 2, "price": 300, "valueField": "wingsuitUnlocked", "newFlagField": "entry014",
        "writesPreference": 1, "preferenceKey": "WingsuitVolume", "preferenceValue": 0.25)");
    Play(wingsuit);
    Data()->coins = 300;
    ShowPage();
    Game::GameMode* mode = Game::GameModeList::get_Instance()->GetByKind(2);
    // Cleared first, so that finding it set afterwards shows that the purchase did it.
    mode->queued = false;
    // Events from earlier play are removed just before the click, so the first line read below
    // belongs to this purchase.
    std::remove(Analytics::EventsFilePath().c_str());
    Click(Row(0));
    EXPECT_EQ(Message(), "UNLOCK WINGSUIT FOR 300?");
    Answer(true);
    EXPECT_EQ(Data()->wingsuitUnlocked, 1);
    // Acquisition 2 shows the price in the question but leaves the balance alone: 300 before and
    // 300 after.
    EXPECT_EQ(Data()->coins, 300) << "sold without taking coins";
    EXPECT_FLOAT_EQ(FenraEngine::PlayerPrefs::GetFloat(orrery::String::New("WingsuitVolume")), 0.25f);
    EXPECT_TRUE(mode->queued);
    std::ifstream sent(Analytics::EventsFilePath());
    std::string line;
    ASSERT_TRUE(std::getline(sent, line));
    EXPECT_NE(line.find("wingsuit_mode"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("value":0.0)"), std::string::npos) << "the goal set's progress, none here: " << line;
}

TEST_F(StorePlayerTest, ATextThatIsNoFormatForItsArgumentsShowsAsItIsAndThePurchaseCompletes)
{
    Play(kWalls);
    // The text asks for argument 5, which the message does not supply, so formatting fails. The
    // raw text is then shown and logged, and the coins, the unlock and the refresh still go
    // through.
    Catalog()->boughtUnlockKey = orrery::String::New("{0} {5} UNLOCKED");
    Data()->coins = 200;
    ShowPage();
    LogCapture log;
    Click(Row(0));
    Answer(true);
    EXPECT_EQ(Message(), "{0} {5} UNLOCKED");
    EXPECT_TRUE(log.HasMessage("{0} {5} UNLOCKED"));
    EXPECT_EQ(Data()->stat59, 1);
    EXPECT_EQ(Data()->coins, 0);
    EXPECT_EQ(Status(Row(0)), "OWNED") << "the page refreshed";
}

// A granted article bought through the platform's purchases, with the stand-in's failure switch set or not.
void StorePlayerTest::BuyThroughThePlatform(bool failing)
{
    // The save manager is part of this scene because the outcome is checked in the stored
    // preferences as well as in memory.
    Play(kGranted, true);
    // The switch is written in both cases, and only after Play has started the game.
    FenraEngine::PlayerPrefs::SetInt(orrery::String::New(Game::PurchaseBridge::kFailPreferenceKey), failing ? 1 : 0);
    Data()->coins = 0;
    LogCapture log;
    // The routine is started on the catalog directly, because a granted article's row is locked
    // and offers no content to click.
    Catalog()->StartCoroutine(Catalog()->MakePurchaseRoutine(Item(0)));
    m_Game.RunFrames(1);
    EXPECT_EQ(Message(), "GET PRO FOR $0.99?");
    Answer(true);
    EXPECT_EQ(Data()->entry026, failing ? 0 : 1);
    EXPECT_EQ(Title(), failing ? "Purchase failed" : "BOUGHT");
    EXPECT_EQ(Message(), failing ? "The purchase could not be completed." : "PRO UNLOCKED");
    EXPECT_EQ(log.HasMessage("The purchase of \"pro\" failed"), failing);
    // The default of -1 tells a missing key from a stored 0: after a failure nothing was written
    // at all, and after a success the stored value is 1.
    EXPECT_EQ(::PlayerPrefs::GetInt("PlayerData.entry026", -1), failing ? -1 : 1) << "a granted purchase is saved at once";
    EXPECT_EQ(Data()->coins, 0);
}

TEST_F(StorePlayerTest, AGrantedArticleIsBoughtThroughThePlatformAndKeptInTheSave)
{
    BuyThroughThePlatform(false);
}

TEST_F(StorePlayerTest, AFailingPlatformPurchaseGrantsNothingAndShowsTheFailure)
{
    BuyThroughThePlatform(true);
}

TEST_F(StorePlayerTest, LoadedProgressRefreshesTheStorePageWhileTheStoreIsTheState)
{
    Play(kWalls, true);
    ShowPage();
    // States 3 and 13 refresh the page when progress is loaded; state 2 stands for the states that
    // do not.
    for (const auto& [state, refreshed] : {std::pair{2, false}, std::pair{3, true}, std::pair{13, true}})
    {
        SCOPED_TRACE(state);
        Data()->stat59 = 0;
        // The row is first drawn as not owned, then the data changes without a refresh. Only
        // ApplyLoadedData can turn the label to OWNED, so the label tells whether it refreshed the
        // page.
        m_Page->Refresh();
        Data()->stat59 = 1;
        Game::GameController::GetStatics().state = state;
        Game::SaveManager::get_Instance()->ApplyLoadedData();
        EXPECT_EQ(Status(Row(0)) == "OWNED", refreshed);
    }
}

TEST_F(StorePlayerTest, GrantingByIdOwnsOnlyTheGrantedArticlesOfThatIdNotOwnedYet)
{
    Play(kGranted + ", " + kWalls);
    ShowPage();
    ASSERT_EQ(m_Page->rows->GetLength(), 2);
    EXPECT_FALSE(Shown(Row(0)->content)) << "a granted article stays locked";
    // The id matches an article, but the walls are sold for coins, so the grant passes over them.
    m_Page->GrantItem(orrery::String::New("walls"));
    EXPECT_EQ(Data()->stat59, 0) << "sold articles are not granted";
    m_Page->GrantItem(orrery::String::New("pro"));
    EXPECT_EQ(Data()->entry026, 1);
    // 2 is a value the grant above did not write, so finding it unchanged shows that an article
    // already owned is skipped and not set again.
    Data()->entry026 = 2;
    m_Page->GrantItem(orrery::String::New("pro"));
    EXPECT_EQ(Data()->entry026, 2);
}

TEST_F(StorePlayerTest, TheDeveloperListingGivesEachArticlesPriceOrOneLinePerLevel)
{
    Play(kRevives + ", " + kCharge);
    // An article with a single price takes one line. A levelled one takes its title and then a
    // line per level, counted from 1, so level 1 shows the first entry of levelPrices.
    EXPECT_EQ(Text(Catalog()->DescribeItems()), "REVIVES: 50\nCHARGE\n  level 1: 100\n  level 2: 200\n  level 3: 300\n"
                                                "  level 4: 400\n  level 5: 500\n");
}
}
