// A player sends feedback from the built game: the options page's feedback button opens the form on its canvas,
// touches focus its fields and typed keys fill them through the UI library's event system and input fields, the
// category's list picks a category, the send button posts the form to a loopback server, which finds it whole;
// the captured frames show the form's controls, and the menu under the open form takes no touches.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/FeedbackPanel.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Tests/PostedForm.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/WebRequest/WebForm.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/PresentedFrame.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

using posted_form::FormFields;

// The red, green and blue of the frame's pixel at interface point (x, y) (a 1280 x 720 frame).
std::vector<int> PixelAt(const PresentedFrame& frame, float x, float y)
{
    const uint8_t* pixel = frame.At(int(640.0f + x), int(360.0f + y));
    return {pixel[0], pixel[1], pixel[2]};
}

class GameFeedbackPlayerTest : public PlayedGameTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Server.Start());
        m_Server.Route("/report", [](const LoopbackHttpRequest&) { return LoopbackHttpResponse{}; });
    }
    void TearDown() override
    {
        m_Game.Stop();
        m_Server.Stop();
    }

    // Each key pressed and released in turn.
    void Type(const std::vector<std::string>& keys)
    {
        std::string lines;
        int frame = 1;
        for (const std::string& key : keys)
        {
            lines += std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
            frame += 2;
        }
        Play(lines, frame + 1);
    }

    // The options page of the menu, reached by its button.
    void OpenTheOptions()
    {
        ASSERT_TRUE(StartToTheMenu());
        m_Game.RunFrames(30);
        Tap(-330.0f, -20.0f);
        m_Game.RunFrames(30);
        ASSERT_EQ(GameState(), State::kPagedMenu);
    }

    LoopbackHttpServer m_Server;
    LogCapture m_Log;
};

TEST_F(GameFeedbackPlayerTest, TheOptionsFeedbackButtonOpensTheFormWhoseTypedMessageArrivesWhole)
{
    OpenTheOptions();
    FeedbackPanel* panel = FeedbackPanel::get_Instance();
    ASSERT_NE(panel, nullptr) << "the form is in the game's scene";
    EXPECT_FALSE(panel->isOpen);
    panel->endpoint = orrery::String::New(m_Server.Url("/report").c_str());

    Tap(320.0f, 75.0f);
    m_Game.RunFrames(40);
    ASSERT_TRUE(panel->isOpen) << "the feedback button opened the form";
    EXPECT_FALSE(panel->submitButton->get_interactable()) << "no message yet";

    // The message field (155 above the centre), then the contact field (220 above), each focused by a touch.
    Tap(100.0f, 155.0f);
    EXPECT_TRUE(panel->secondInput->get_isFocused());
    Type({"n", "i", "c", "e", "space", "r", "u", "n"});
    EXPECT_EQ(panel->secondInput->get_text()->ToUtf8(), "nice run");
    Tap(100.0f, 220.0f);
    EXPECT_TRUE(panel->firstInput->get_isFocused());
    EXPECT_FALSE(panel->secondInput->get_isFocused());
    Type({"a", "n", "n", "a"});
    // The category's list opens upwards (the screen ends below it) with one item a category; the third is picked.
    Tap(0.0f, -165.0f);
    m_Game.RunFrames(15);
    ASSERT_TRUE(Live(panel->categoryDropdown->m_Dropdown)) << "the category's list shows";
    Tap(0.0f, -72.0f);
    m_Game.RunFrames(20);
    EXPECT_FALSE(Live(panel->categoryDropdown->m_Dropdown)) << "and closes on the pick";
    EXPECT_EQ(panel->selectedCategory->ToUtf8(), "Idea");
    // A touch on the rating slider's far end sets the top rating; the language row under the form takes none.
    const std::string language = LanguageSelector::get_Instance()->current->id->ToUtf8();
    Tap(225.0f, -40.0f);
    m_Game.RunFrames(2);
    EXPECT_EQ(panel->firstRating->slider->get_value(), 4.0f);
    EXPECT_EQ(LanguageSelector::get_Instance()->current->id->ToUtf8(), language);
    EXPECT_TRUE(panel->submitButton->get_interactable());

    TemporaryFolder folder;
    StartFrameCapture(folder.Path());
    m_Game.RunDrawnFrames(2);
    StopFrameCapture();
    PresentedFrame shown;
    ASSERT_TRUE(ReadPNGFile(folder.Path() + "/frame-0002.png", shown.rgba, shown.width, shown.height));
    ASSERT_EQ(shown.width, 1280);
    // The card, a field's light face, the send button's warm face and the slider's fill (interface y up).
    const auto near = [](const std::vector<int>& pixel, std::vector<int> rgb, const char* what) {
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(pixel[i], rgb[i], 12) << what;
    };
    near(PixelAt(shown, -420.0f, -300.0f + 20.0f), {36, 46, 77}, "the form's card");
    near(PixelAt(shown, 330.0f, 25.0f), {240, 242, 250}, "an empty field's face");
    near(PixelAt(shown, 100.0f, -250.0f), {250, 158, 51}, "the send button");
    near(PixelAt(shown, 200.0f, -40.0f), {250, 158, 51}, "the rating's fill");
    // The send button's label: dark glyph strokes over the warm face, not solid blocks.
    int ink = 0, face = 0;
    for (float y = -262.0f; y <= -238.0f; y += 1.0f)
        for (float x = 115.0f; x <= 185.0f; x += 1.0f)
            (PixelAt(shown, x, y)[0] < 120 ? ink : face) += 1;
    EXPECT_GT(ink, 0) << "the label is drawn";
    EXPECT_LT(ink, face) << "its glyphs are strokes, not their whole cells";

    // Send: the form's sending state, then the report at the server with what was typed.
    Tap(150.0f, -250.0f);
    for (int frames = 0; panel->isSending && frames < 20000; ++frames)
    {
        m_Game.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const std::vector<LoopbackHttpRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 1u) << "the send button posted the form";
    const std::vector<std::pair<std::string, std::string>> fields = FormFields(requests[0].body);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"contact", "anna"}, {"message", "nice run"}, {"rating", "4"}, {"recommend", "1"}, {"liked", ""},
        {"improve", ""}, {"category", "Idea"}, {"context", "options"},
        {"device", FenraEngine::SystemInfo::get_deviceModel()->ToUtf8()},
        {"processor", FenraEngine::SystemInfo::get_processorType()->ToUtf8()},
        {"memory", std::to_string(FenraEngine::SystemInfo::get_systemMemorySize()) + " MB"},
        {"graphics", FenraEngine::SystemInfo::get_graphicsDeviceVersion()->ToUtf8()}, {"architecture", "64-bit"}};
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(panel->secondInput->get_text()->GetLength(), 0) << "the form is cleared after the send";

    // Close: the form goes, and the menu takes touches again.
    Tap(-150.0f, -250.0f);
    m_Game.RunFrames(5);
    EXPECT_FALSE(panel->isOpen);
    EXPECT_FALSE(FenraEngine::GameObject::Find(orrery::String::New("Feedback Window")) != nullptr);
    for (const LogCapture::Entry& entry : m_Log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}
}
}
