/*
 * Builds a small scene from generated scene text, starts it, and checks how the dialog box and the
 * popup manager answer requests. The fixture creates the referenced objects first, passes their
 * ids to the two scripts as JSON fields, and then reads both singletons, which the tests drive
 * directly. The dialog tests call Show, press buttons or answer, and read the resulting flags. The
 * popup test hands out pages, hides them all and checks which page each later request receives.
 */
#include <gtest/gtest.h>

#include "Game/UI/DialogBox.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/StatePage.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace dialog_popup_test
{
namespace
{
using Game::DialogBox;

// A dialog box with its buttons and four code buttons, a page manager, a popup
// manager whose prefab is a popup page in the scene, and a game mode list.
class DialogAndPopupPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        std::string codeButtons;
        for (const char* name : {"Code 0", "Code 1", "Code 2", "Code 3"})
        {
            const auto placed = scene.AddGameObject(name, {});
            // The separator goes in front of each reference but the first, so four buttons give
            // "a, b, c, d" and the array built from it has no stray comma.
            codeButtons += (codeButtons.empty() ? "" : ", ") + SceneDocument::Reference(placed.gameObject);
        }
        const auto single = scene.AddGameObject("Single Button", {});
        const auto pairA = scene.AddGameObject("Pair A", {});
        const auto pairB = scene.AddGameObject("Pair B", {});
        const auto third = scene.AddGameObject("Kind2 Button", {});
        const auto page = scene.AddGameObject("Dialog Page", {SceneDocument::Script("StatePage")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        scene.AddGameObject(
            "Dialog", {SceneDocument::Script(
                          "DialogBox", R"("page": )" + SceneDocument::Reference(page.components[0]) +
                                           R"(, "singleButton": )" + SceneDocument::Reference(single.gameObject) +
                                           R"(, "pairButtonA": )" + SceneDocument::Reference(pairA.gameObject) +
                                           R"(, "pairButtonB": )" + SceneDocument::Reference(pairB.gameObject) +
                                           R"(, "kind2Button": )" + SceneDocument::Reference(third.gameObject) +
                                           R"(, "codeButtons": [)" + codeButtons + "]")});
        const auto prefab = scene.AddGameObject("Page Prefab", {SceneDocument::Script("PopupPage")});
        const auto layer = scene.AddGameObject("Popup Layer", {});
        scene.AddGameObject("Popups", {SceneDocument::Script(
                                          "PopupManager", R"("prefab": )" + SceneDocument::Reference(prefab.gameObject) +
                                                              R"(, "parent": )" + SceneDocument::Reference(layer.gameObject) +
                                                              R"(, "prewarmCount": 1)")});
        // The singletons are read after Start, once the scripts of the scene exist. A failed
        // assertion here also keeps the test body from running with null pointers.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Dialog = DialogBox::get_Instance();
        m_Popups = Game::PopupManager::get_Instance();
        ASSERT_NE(m_Dialog, nullptr);
        ASSERT_NE(m_Popups, nullptr);
    }

    GameTestScene m_Game;
    DialogBox* m_Dialog = nullptr;
    Game::PopupManager* m_Popups = nullptr;
};

TEST_F(DialogAndPopupPlayerTest, ADialogShowsTheButtonsOfItsKindAndItsButtonsReturnTheChoice)
{
    struct Case
    {
        int32_t kind;
        bool single, pair, third;
    };
    // The dialog is not hidden between the cases, so each Show must also switch off what the
    // previous kind left on: the single button shown for kind 1 has to be gone for kind 2. The
    // kind 2 dialog is still open when Confirm is called after the loop.
    for (const Case c : {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, false, true, true}})
    {
        SCOPED_TRACE(c.kind);
        m_Dialog->Show(c.kind, orrery::String::New("Title"), orrery::String::New("Text"), orrery::String::New("OK"),
                       orrery::String::New(""), false);
        m_Game.RunFrames(1);
        EXPECT_TRUE(m_Dialog->visible);
        EXPECT_FALSE(m_Dialog->answered);
        EXPECT_EQ(m_Dialog->singleButton->get_activeSelf(), c.single);
        EXPECT_EQ(m_Dialog->pairButtonA->get_activeSelf(), c.pair);
        EXPECT_EQ(m_Dialog->kind2Button->get_activeSelf(), c.third);
    }
    m_Dialog->Confirm();
    EXPECT_TRUE(m_Dialog->answered);
    EXPECT_TRUE(m_Dialog->confirmed);
    EXPECT_TRUE(m_Dialog->firstChosen);
    // Hide leaves answered set but takes back confirmed, so code that wants the choice has to read
    // it before the dialog is hidden.
    m_Dialog->Hide();
    EXPECT_FALSE(m_Dialog->visible);
    EXPECT_TRUE(m_Dialog->answered);
    EXPECT_FALSE(m_Dialog->confirmed) << "a dismissal after a confirmation";
}

TEST_F(DialogAndPopupPlayerTest, FourCorrectCodePressesConfirmAndAWrongOneStartsOver)
{
    m_Dialog->Show(DialogBox::kCodeEntry, orrery::String::New("Reset"), orrery::String::New("Code"), nullptr,
                   orrery::String::New(""), false);
    // The entries of expectedOrder are indices into codeButtons. Both helpers read the dialog's
    // arrays at the moment of use, so the test assumes no particular order.
    auto press = [&](int32_t index) { m_Dialog->PressCodeButton((*m_Dialog->codeButtons)[index]); };
    auto expected = [&](int32_t step) { return (*m_Dialog->expectedOrder)[step]; };
    for (int32_t step = 0; step < 3; ++step)
        press(expected(step));
    EXPECT_EQ(m_Dialog->codePosition, 3);
    // Adding one modulo four always gives another valid index: an expected 1 becomes 2, and an
    // expected 3 wraps to 0. The wrong press must leave the position at 0 even if that button
    // happens to be the first of the order, so it does not count as the start of a new try.
    press((expected(3) + 1) % 4);
    EXPECT_EQ(m_Dialog->codePosition, 0) << "a wrong press after three correct ones";
    EXPECT_FALSE(m_Dialog->answered);
    m_Dialog->PressCodeButton(m_Dialog->pairButtonA);
    EXPECT_EQ(m_Dialog->codePosition, 0) << "a button outside the code is ignored";
    // The earlier three correct presses no longer count, so the whole order is entered again.
    // Completing it confirms the dialog and also returns the position to 0.
    for (int32_t step = 0; step < 4; ++step)
        press(expected(step));
    EXPECT_TRUE(m_Dialog->answered);
    EXPECT_TRUE(m_Dialog->confirmed);
    EXPECT_EQ(m_Dialog->codePosition, 0);
}

TEST_F(DialogAndPopupPlayerTest, TwoPopupsAtOnceUseTwoPagesThatLaterRequestsReuseInOrder)
{
    ASSERT_EQ(m_Popups->pages->get_Count(), 1) << "the prewarmed page";
    // No frame runs between the two requests, so the first page is still taken when the second is
    // asked for. The count then goes from the one prewarmed page to two.
    Game::PopupPage* first = m_Popups->CreatePopup(orrery::String::New("One"), nullptr, nullptr, 200, 0,
                                                   FenraEngine::Vector3::get_zero(), 0, 0, 8, false);
    Game::PopupPage* second = m_Popups->CreatePopup(orrery::String::New("Two"), nullptr, nullptr, 200, 0,
                                                    FenraEngine::Vector3::get_zero(), 0, 0, 8, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->data->followTarget && first->data->roundToPixels && first->data->fadeAtViewEdge)
        << "a created popup starts from the record's defaults";
    EXPECT_EQ(first->data->minDisplayTime, 0.5f);
    EXPECT_EQ(m_Popups->pages->get_Count(), 2);
    m_Game.RunFrames(2);
    // Hiding gives both pages back, which is why the next two requests can return first and then
    // second instead of new pages.
    m_Popups->HideAll();
    // Each call makes a new record, so the two requests do not share one.
    const auto titled = [] {
        auto* data = orrery::New<Game::PopupData>();
        data->titleKey = orrery::String::New("Hint");
        return data;
    };
    EXPECT_EQ(m_Popups->Show(titled(), false), first);
    EXPECT_EQ(m_Popups->Show(titled(), false), second);
    EXPECT_EQ(m_Popups->Show(orrery::New<Game::PopupData>(), false), nullptr) << "a popup without a text is not shown";
}
}
}
