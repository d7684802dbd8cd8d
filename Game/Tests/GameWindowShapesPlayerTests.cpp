// The menu pages at each window shape, from 4:3 to tall portrait: the title menu, the menu and its pages, the
// paged menu's sections, the links panel, a dialog, the crash page and the results. Each text the page draws lies
// inside the screen and inside its box; the HUD keeps its own size rules (its tests hold them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GoalTexts.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Tests/PageTexts.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/PanelClosers.h"
#include "Game/UI/UIPages.h"
#include "Platform/Host/HostScreen.h"
#include "Runtime/Export/Core/Screen.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

struct WindowShape
{
    double width, height;
};

class GameWindowShapesPlayerTest : public PlayedGameTest, public testing::WithParamInterface<WindowShape>
{
protected:
    void SetUp() override
    {
        PlayedGameTest::SetUp();
        m_Saved = PlatformHost::GetMainScreen();
        PlatformHost::GetMainScreen().width = GetParam().width;
        PlatformHost::GetMainScreen().height = GetParam().height;
    }
    void TearDown() override
    {
        PlayedGameTest::TearDown();
        PlatformHost::GetMainScreen() = m_Saved;
    }
    void Settle(int frames = 40) { m_Game.RunFrames(frames); }
    // The faults of the texts on the screen, each line led by the page's name.
    void Check(const std::string& page)
    {
        for (const std::string& fault : page_texts::FaultsUnder(nullptr))
            m_Faults.push_back(page + ": " + fault);
    }
    void CheckSections(const std::string& page)
    {
        ForEachSection([&](int32_t section) { Check(page + " section " + std::to_string(section + 1)); });
    }

    PlatformHost::ScreenState m_Saved;
    std::vector<std::string> m_Faults;
};

TEST_P(GameWindowShapesPlayerTest, EveryPageKeepsItsTextsInsideTheScreen)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_EQ(FenraEngine::Screen::get_width(), static_cast<int>(GetParam().width));
    ASSERT_EQ(FenraEngine::Screen::get_height(), static_cast<int>(GetParam().height));
    PlayerData* data = RunStats::GetData();
    data->coins = 1000;
    data->*PlayerData::kGroundRevives = 1;
    data->signInState = -1;
    Settle();

    Check("menu");
    ForEachMenuPage([&](int32_t, const char* page) { Check(page); });
    ForEachPagedMenuSection([&](int32_t section) { Check("paged menu section " + std::to_string(section + 1)); });
    auto* links = FenraEngine::GameObject::Find(orrery::String::New("Links"))->GetComponent<PanelTapToggle>();
    links->Open();
    Settle(30);
    Check("links");
    links->Close();
    Settle(30);
    DialogBox* dialog = DialogBox::get_Instance();
    dialog->Show(DialogBox::kQuestion, orrery::String::New(goal_texts::kOfferTitle),
                 orrery::String::New(goal_texts::kOfferText), orrery::String::New(goal_texts::kOfferAccept),
                 orrery::String::New(goal_texts::kOfferDecline), false);
    Settle(30);
    Check("dialog");
    dialog->Hide();
    Settle(30);

    // A run: its pause sections, a dialog over it, its crash with the second chance, then the results.
    ASSERT_TRUE(RideARun(60));
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kPaused);
    CheckSections("pause");
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_TRUE(CrashTheRun());
    for (int i = 0; i < 120 && GameState() != State::kCrashed; ++i)
        RunFrame();
    Settle(60);
    Check("crash");
    ASSERT_TRUE(RunUntilState(State::kRunOver, 1500));
    Settle(60);
    Check("results");

    EXPECT_TRUE(m_Faults.empty()) << testing::PrintToString(m_Faults);
}

INSTANTIATE_TEST_SUITE_P(EachShape, GameWindowShapesPlayerTest,
                         testing::Values(WindowShape{800, 600}, WindowShape{600, 1000}, WindowShape{1280, 720},
                                         WindowShape{1920, 1080}),
                         [](const testing::TestParamInfo<WindowShape>& info) {
                             return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
                         });
}
}
