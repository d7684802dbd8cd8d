#pragma once

// A fixture that plays the built game through the real start-up and the player's frame: frames run one at a
// time with the states entered recorded, input scripts played from the next frame on, and taps on the interface;
// the game's progress is saved into preferences of the test's own, so that each test starts as a new player.

#include <functional>
#include <string>
#include <vector>

#include "Classes/InputScript.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/PlayerController.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/UIPages.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
// A press held long, so that the rider turns over and lands on its back or head: a crash.
inline constexpr const char* kLongHeldJump = "1 key down space\n70 key up space";

class PlayedGameTest : public OwnPreferencesPlayerTest
{
protected:
    static int32_t GameState() { return GameController::GetStatics().state; }

    // The text of the named label; "(hidden)" when no active object has the name.
    static std::string TextOf(const char* name)
    {
        FenraEngine::GameObject* object = FenraEngine::GameObject::Find(orrery::String::New(name));
        return object != nullptr ? object->GetComponent<FenraUI::Label>()->get_text()->ToUtf8() : "(hidden)";
    }

    // Opens each page of the menu's own buttons in turn (the characters, the store, the themes and the photos) and
    // checks it once it has faded in, returning to the menu after each.
    void ForEachMenuPage(const std::function<void(int32_t state, const char* page)>& check)
    {
        GameController* controller = GameController::get_Instance();
        for (const auto& [state, page] : std::vector<std::pair<int32_t, const char*>>{
                 {GameController::kCharacters, "characters"}, {GameController::kStore, "store"},
                 {GameController::kThemeShop, "themes"}, {GameController::kPhotos, "photos"}})
        {
            controller->SetState(state, -1.0f);
            m_Game.RunFrames(40);
            check(state, page);
            controller->SetState(GameController::kMenu, -1.0f);
            m_Game.RunFrames(40);
        }
    }
    // Turns the paged menu (or the pause) to each of its sections without the slide and checks each once it rests.
    void ForEachSection(const std::function<void(int32_t section)>& check)
    {
        MenuPages* pages = MenuPages::get_Instance();
        ASSERT_NE(pages, nullptr);
        for (int32_t section = 0; section < pages->sections->get_Count(); ++section)
        {
            pages->ScrollToPage(section, false);
            m_Game.RunFrames(10);
            check(section);
        }
    }

    // Opens the paged menu from the menu, checks each of its sections and returns to the menu.
    void ForEachPagedMenuSection(const std::function<void(int32_t section)>& check)
    {
        GameController* controller = GameController::get_Instance();
        controller->SetState(GameController::kPagedMenu, -1.0f);
        m_Game.RunFrames(40);
        ForEachSection(check);
        controller->SetState(GameController::kMenu, -1.0f);
        m_Game.RunFrames(40);
    }

    // Starts the game of the built data folder and runs it to its menu, the states entered recorded; false when
    // it does not get there.
    bool StartToTheMenu() { return StartTheGame(m_Game) && RunUntilState(GameController::kMenu, 900); }
    // The same for another start of the game (the player's next session).
    bool StartToTheMenu(GameTestScene& game) const
    {
        if (!StartTheGame(game))
            return false;
        for (int i = 0; i < 900 && GameState() != GameController::kMenu; ++i)
            game.RunFrames(1);
        return GameState() == GameController::kMenu;
    }

    // Starts the scripts' random numbers from the seed, so that a scenario the test rides through does not shift
    // with every draw the content adds on the way.
    static void SeedTheRun(int32_t seed) { FenraEngine::Random::InitState(seed); }
    // Runs frames until the game is in the state (at most limit frames).
    bool RunUntilState(int32_t state, int limit)
    {
        for (int i = 0; i < limit && GameState() != state; ++i)
            RunFrame();
        return GameState() == state;
    }
    void RunFrame(InputScript* script = nullptr)
    {
        script != nullptr ? m_Game.RunFrames(1, *script) : m_Game.RunFrames(1);
        if (m_States.empty() || m_States.back() != GameState())
            m_States.push_back(GameState());
        AfterFrame();
    }
    // What a test does after each frame it runs.
    virtual void AfterFrame() {}
    // The script of the lines, their frames counted from the next one.
    InputScript ScriptFromTheNextFrame(const std::string& lines)
    {
        InputScript script;
        std::string error;
        EXPECT_TRUE(ParseFromNextFrame(lines, script, error)) << error;
        return script;
    }
    // Plays the script's lines, frames counted from the next one (a windowed test sends them as the window
    // system's events).
    virtual void Play(const std::string& lines, int frames)
    {
        InputScript script = ScriptFromTheNextFrame(lines);
        for (int i = 0; i < frames; ++i)
            RunFrame(&script);
    }
    // From the menu, the play button pressed and the rider left to ride a new player's first run, tapped on
    // whenever the guided run waits (the rider stopped for a second); at most the frames, or until done() holds.
    template <typename Done>
    void RideTheFirstRun(int frames, Done done)
    {
        InputScript script = ScriptFromTheNextFrame("1 touch began 0 640 510\n2 touch ended 0 640 510\n");
        FenraEngine::Transform* rider = PlayerController::get_Instance()->get_transform();
        float lastX = rider->get_position().x;
        int stalled = 0;
        for (int frame = 0; frame < frames && !done(); ++frame)
        {
            RunFrame(&script);
            const float x = rider->get_position().x;
            stalled = x == lastX ? stalled + 1 : 0;
            lastX = x;
            if (stalled == 60)
                Tap(0, 0);
        }
    }
    // A tap at point (x, y) of the menu pages from the screen's centre, in their units (720 to the height of a
    // screen at least as wide as the pages, where a unit is a screen point of the 1280 x 720 screen).
    void Tap(float x, float y)
    {
        const float pointsPerUnit = UIPages::get_Instance()->pageScale * float(FenraEngine::Screen::get_height()) / 720.0f;
        const std::string at = " 0 " + std::to_string(float(FenraEngine::Screen::get_width()) / 2.0f + x * pointsPerUnit) +
                               " " + std::to_string(float(FenraEngine::Screen::get_height()) / 2.0f - y * pointsPerUnit);
        Play("1 touch began" + at + "\n2 touch ended" + at, 3);
    }

    // The popup page shown, if any.
    static PopupPage* OpenPopup()
    {
        orrery::List<PopupPage*>* pages = PopupManager::get_Instance()->pages;
        for (int32_t i = 0; i < pages->get_Count(); ++i)
            if (PopupPage* page = pages->get_Item(i); page->get_gameObject()->get_activeSelf() && page->isOpen)
                return page;
        return nullptr;
    }
    // Long-held jumps land badly until the run crashes.
    bool CrashTheRun()
    {
        for (int jump = 0; jump < 20 && GameState() == GameController::kPlaying; ++jump)
            Play(kLongHeldJump, 200);
        return GameState() == GameController::kCrashed;
    }
    // A player past the guided run starts a run from the menu and rides it for the frames.
    bool RideARun(int frames)
    {
        GameModeList::get_Instance()->GetByKind(0)->queued = false;
        Tap(0.0f, -150.0f);
        if (!RunUntilState(GameController::kPlaying, 30))
            return false;
        m_Game.RunFrames(frames);
        return true;
    }
    // Runs frames until the interface object of the name is under the interface point (x, y); its name, or
    // what is under the point at the end.
    std::string WaitUnder(float x, float y, const std::string& name, int limit = 900)
    {
        FenraEngine::GameObject* hit = nullptr;
        for (int i = 0; i < limit; ++i)
        {
            hit = FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f + x, 360.0f + y));
            if (hit != nullptr && hit->get_name()->ToUtf8() == name)
                return name;
            RunFrame();
        }
        return hit != nullptr ? hit->get_name()->ToUtf8() : "(nothing)";
    }
    // A player past the guided run, in a run whose goals of the current level are done as the run goes on: the
    // first `done` of them. The run then crashes and its game-over controls are pressed.
    bool CrashARunWithGoalsDone(int done)
    {
        GameModeList::get_Instance()->GetByKind(0)->queued = false;
        Tap(0.0f, -150.0f);
        if (!RunUntilState(GameController::kPlaying, 30))
            return false;
        m_Game.RunFrames(120);
        orrery::ArrayOf<Goal*>* goals = GoalManager::get_Instance()->GetCurrentLevel()->goals;
        for (int i = 0; i < done; ++i)
            (*goals)[i]->complete = true;
        if (!CrashTheRun() || WaitUnder(0.0f, 0.0f, "Game Over") != "Game Over")
            return false;
        Tap(0.0f, 0.0f);
        return RunUntilState(GameController::kGoalReview, 60);
    }
    // Presses the review's continue button once it shows; false when it does not within the frames.
    bool Continue(int limit = 600)
    {
        GoalReviewPage* review = GoalReviewPage::get_Instance();
        for (int i = 0; i < limit && !review->continueButton->button->get_enabled(); ++i)
            RunFrame();
        if (!review->continueButton->button->get_enabled())
            return false;
        Tap(0.0f, -200.0f);
        return true;
    }
    // The article's row among the store page's rows (its name ends with the article); null when the page shows none.
    static FenraEngine::GameObject* StoreRow(const char* article)
    {
        FenraEngine::GameObject* rows = FenraEngine::GameObject::Find(orrery::String::New("Store Rows"));
        if (rows == nullptr)
            return nullptr;
        for (FenraEngine::Transform* row : *rows->GetComponentsInChildren<FenraEngine::Transform>())
            if (row->get_parent() == rows->get_transform() && row->get_gameObject()->get_name()->ToUtf8().ends_with(article))
                return row->get_gameObject();
        return nullptr;
    }
    // Buys the row's article with the keys: the row selected and pressed, then the dialog's Yes, each page's fade
    // given its frames.
    void BuyWithTheKeys(FenraEngine::GameObject* row)
    {
        PressWithReturn(row);
        FenraEngine::GameObject* yes = FenraEngine::GameObject::Find(orrery::String::New("Dialog Yes"));
        ASSERT_NE(yes, nullptr) << "the purchase asks first";
        PressWithReturn(yes);
    }
    void PressWithReturn(FenraEngine::GameObject* object)
    {
        FenraUI::EventCamera::SetSelection(object);
        Play("1 key down return\n2 key up return", 4);
        for (int i = 0; i < 30; ++i)
            RunFrame();
    }

    // A new player's first replay from the results asks it to sign in to the Game Center; the dialog, once the
    // question shows.
    DialogBox* WaitForTheSignInQuestion()
    {
        DialogBox* dialog = DialogBox::get_Instance();
        if (dialog == nullptr)
            return nullptr;
        for (int i = 0; i < 120 && !dialog->root->get_activeInHierarchy(); ++i)
            RunFrame();
        if (!dialog->root->get_activeInHierarchy() || dialog->titleLabel->get_text()->ToUtf8() != "Game Center")
            return nullptr;
        return dialog;
    }
    // The player answers Yes with Return: the dialog selects its first answer for the keys.
    void AcceptTheSignInQuestion()
    {
        DialogBox* dialog = WaitForTheSignInQuestion();
        ASSERT_NE(dialog, nullptr) << "the sign-in question shows";
        Play("1 key down return\n2 key up return", 3);
        m_Game.RunFrames(30);
        EXPECT_FALSE(dialog->root->get_activeInHierarchy()) << "accepted";
    }
    // The player moves to No with the right arrow and presses Return, then goes on from the notice that follows
    // with Return.
    void DeclineTheSignInQuestion()
    {
        DialogBox* dialog = WaitForTheSignInQuestion();
        ASSERT_NE(dialog, nullptr) << "the sign-in question shows";
        Play("1 key down right\n2 key up right\n4 key down return\n5 key up return", 6);
        m_Game.RunFrames(30);
        ASSERT_TRUE(dialog->singleButton->get_activeInHierarchy()) << "the notice after No shows";
        Play("1 key down return\n2 key up return", 3);
        m_Game.RunFrames(30);
        EXPECT_FALSE(dialog->root->get_activeInHierarchy()) << "declined, and the notice read";
    }

    std::vector<int32_t> m_States;
};
}
