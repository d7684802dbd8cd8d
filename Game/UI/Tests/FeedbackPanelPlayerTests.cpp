// The feedback form in the real player: opening over the camera blur, the
// submit state, the posted report at a loopback server with the sending
// state held for its minimum time, a failed post, the remembered first input
// and the three-finger unlock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Game/Flow/Tests/LogLines.h"
#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/UI/FeedbackPanel.h"
#include "Game/UI/FeedbackTexts.h"
#include "Game/UI/Tests/PostedForm.h"
#include "Game/Util/GameTexts.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/WebRequest/WebForm.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace feedback_test
{
namespace
{
using namespace Game;
using FenraEngine::PlayerPrefs;

// Engine UI scripts need the assembly and namespace in front: "Text" becomes
// "FenraEngine.UI.dll:FenraEngine.UI.Text". The game's own scripts are named without a prefix.
std::string UIScript(const std::string& name, const std::string& fields = "")
{
    return SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI." + name, fields);
}

// Builds the JSON of a canvas group component; an alpha of 0 is written as 0.000000.
std::string Group(float alpha)
{
    return R"({"class": "CanvasGroup", "fields": {"m_Alpha": )" + std::to_string(alpha) + "}}";
}

// Builds a JSON array of references. An empty vector gives "[]", and a comma precedes each entry
// after the first.
std::string References(const std::vector<int64_t>& ids)
{
    std::string list = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        list += (i > 0 ? ", " : "") + SceneDocument::Reference(ids[i]);
    return list + "]";
}

using posted_form::FormFields;

class FeedbackPanelPlayerTest : public testing::Test
{
protected:
    // Stored preferences outlive a played scene, as the restart check below depends on, so both
    // keys are removed before and after a test to keep one test's input or unlock out of the next.
    static void ForgetStoredKeys()
    {
        PlayerPrefs::DeleteKey(Text(feedback_texts::kRememberedInputKey));
        PlayerPrefs::DeleteKey(Text(feedback_texts::kUnlockKey));
    }

    void SetUp() override
    {
        // The server has to run before a scene is built, because the scene text contains the full
        // address of the chosen route.
        ASSERT_TRUE(m_Server.Start());
        m_Server.Route("/report", [](const LoopbackHttpRequest&) { return LoopbackHttpResponse{}; });
        // Answers with status 500, so the transfer itself completes and the panel has to recognise
        // the failure by the status.
        m_Server.Route("/broken", [](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.status = 500;
            return response;
        });
    }
    void TearDown() override
    {
        // A set panel pointer means that Play reached a running player. The keys are removed
        // before the game stops; a test that has already cleaned up and stopped its player sets
        // the pointer to null to skip this.
        if (m_Panel != nullptr)
            ForgetStoredKeys();
        m_Game.Stop();
        m_Server.Stop();
    }

    SceneDocument Scene(const std::string& path)
    {
        // Objects are added from the bottom up: whatever the panel refers to must already have an
        // id when the panel's fields are written at the end.
        SceneDocument scene;
        camera_test::RigOptions rig;
        rig.cameraComponents = {SceneDocument::Script("BlurEffect")};
        camera_test::AddCameraRig(scene, rig);
        std::vector<int64_t> inputs;
        for (const char* name : {"First", "Second", "Third", "Fourth"})
            inputs.push_back(scene.AddGameObject(name, {UIScript("InputField")}).components[0]);
        std::vector<int64_t> ratings;
        for (const char* name : {"FirstRating", "SecondRating"})
        {
            const int64_t label = scene.AddGameObject(std::string(name) + "Label", {UIScript("Text")}).components[0];
            // The labelled slider sits on the same object as the slider it refers to, so the
            // slider's id is needed before the object is added. The offset relies on the order in
            // which ids are handed out and on the slider being the first script in the list;
            // putting another component before it would make the reference point elsewhere.
            const int64_t slider = scene.NextID() + 2;
            // The slider has whole steps from 0 to 4, one for each of the five labels. The id kept
            // is that of the second component, the labelled slider, because that is what the
            // panel's rating fields refer to.
            ratings.push_back(scene.AddGameObject(name, {UIScript("Slider", R"("m_MaxValue": 4, "m_WholeNumbers": 1)"),
                SceneDocument::Script("LabelledSlider", R"("slider": )" + SceneDocument::Reference(slider) +
                    R"(, "labels": ["poor", "fair", "good", "great", "superb"], "label": )" +
                    SceneDocument::Reference(label))}).components[1]);
        }
        const int64_t caption = scene.AddGameObject("Caption", {UIScript("Text")}).components[0];
        const int64_t dropdown = scene.AddGameObject("Category", {UIScript("Dropdown",
            R"("m_CaptionText": )" + SceneDocument::Reference(caption) +
            R"(, "m_Options": {"m_Options": [{"m_Text": "General"}, {"m_Text": "Problem"}, {"m_Text": "Idea"}]})")}).components[0];
        // The order of the two components matters: the panel takes index 0 as its button and index
        // 1 as the group that dims it.
        const auto submit = scene.AddGameObject("Submit", {UIScript("Button"), Group(1.0f)});
        const auto hidden = scene.AddGameObject("Hidden", {}, "{}", false);
        // The three groups start in the idle state: panel faded out, form visible, sending display
        // invisible.
        const auto panelGroup = scene.AddGameObject("PanelGroup", {Group(0.0f)});
        const auto formGroup = scene.AddGameObject("FormGroup", {Group(1.0f)});
        const auto sendingGroup = scene.AddGameObject("SendingGroup", {Group(0.0f)});
        const int64_t status = scene.AddGameObject("Status", {UIScript("Text")}).components[0];
        const auto openObject = scene.AddGameObject("Backdrop", {}, "{}", false);
        // The first two inputs alone are listed as required, so the third and fourth may stay
        // empty. The form and sending groups are lists with one entry each.
        scene.AddGameObject("Panel", {SceneDocument::Script("FeedbackPanel",
            R"("firstInput": )" + SceneDocument::Reference(inputs[0]) + R"(, "secondInput": )" +
            SceneDocument::Reference(inputs[1]) + R"(, "thirdInput": )" + SceneDocument::Reference(inputs[2]) +
            R"(, "fourthInput": )" + SceneDocument::Reference(inputs[3]) + R"(, "firstRating": )" +
            SceneDocument::Reference(ratings[0]) + R"(, "secondRating": )" + SceneDocument::Reference(ratings[1]) +
            R"(, "categoryDropdown": )" + SceneDocument::Reference(dropdown) + R"(, "requiredInputs": )" +
            References({inputs[0], inputs[1]}) + R"(, "submitButton": )" + SceneDocument::Reference(submit.components[0]) +
            R"(, "submitGroup": )" + SceneDocument::Reference(submit.components[1]) + R"(, "hiddenElement": )" +
            SceneDocument::Reference(hidden.gameObject) + R"(, "panelGroup": )" +
            SceneDocument::Reference(panelGroup.components[0]) + R"(, "formGroups": )" +
            References({formGroup.components[0]}) + R"(, "sendingGroups": )" + References({sendingGroup.components[0]}) +
            R"(, "statusLabel": )" + SceneDocument::Reference(status) + R"(, "openObjects": )" +
            References({openObject.gameObject}) + R"(, "contextText": "menu", "endpoint": ")" + m_Server.Url(path) +
            "\"")});
        return scene;
    }

    void Play(const std::string& path = "/report")
    {
        ASSERT_TRUE(m_Game.Build(Scene(path).Text()));
        ASSERT_TRUE(m_Game.Start());
        // The keys are cleared after Start and before the first frame. A test that wants a stored
        // value therefore has to write it after Play, or it is deleted here.
        ForgetStoredKeys();
        m_Game.RunFrames(1);
        m_Panel = FeedbackPanel::get_Instance();
        ASSERT_NE(m_Panel, nullptr);
        CameraController* camera = CameraController::get_Instance();
        // The rig puts the blur component on the camera's object, and the controller's field is
        // filled from it here. The tests then read through m_Blur what the panel does to the
        // camera.
        camera->blurEffect = camera->GetComponent<BlurEffect>();
        m_Blur = camera->blurEffect;
    }

    void Fill(const std::string& first, const std::string& second)
    {
        m_Panel->firstInput->set_text(Text(first));
        m_Panel->secondInput->set_text(Text(second));
    }

    // Frames run until the panel has ended its send; the transfer runs on real threads.
    int SendAndWait()
    {
        m_Panel->Submit();
        int frames = 0;
        // The loop depends on Submit raising isSending before it returns; otherwise it would end
        // after zero frames. The limit keeps a send that never finishes from hanging the run:
        // 20000 frames with 200 microseconds of sleep each allow at least 4 seconds for the
        // network threads.
        while (m_Panel->isSending && frames < 20000)
        {
            m_Game.RunFrames(1);
            ++frames;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return frames;
    }

    // Reads the first group, which is enough because the scene gives each list exactly one.
    float Alpha(orrery::List<FenraEngine::CanvasGroup*>* groups) { return groups->get_Item(0)->get_alpha(); }

    GameTestScene m_Game;
    LoopbackHttpServer m_Server;
    FeedbackPanel* m_Panel = nullptr;
    BlurEffect* m_Blur = nullptr;
};

TEST_F(FeedbackPanelPlayerTest, OpeningResetsTheFormShowsItsObjectsAndHoldsAFullBlurUntilClosed)
{
    Play();
    // Everything is set to something other than its reset value first: text in both inputs,
    // category 2 and rating 3. The values seen after Open must therefore come from the reset, or
    // from the stored key for the first input.
    PlayerPrefs::SetString(Text(feedback_texts::kRememberedInputKey), Text("rider@example.com"));
    Fill("typed", "typed");
    m_Panel->categoryDropdown->set_value(2);
    m_Panel->firstRating->slider->set_value(3.0f);
    m_Panel->Open();
    EXPECT_TRUE(m_Panel->isOpen);
    EXPECT_EQ(m_Panel->firstInput->get_text()->ToUtf8(), "rider@example.com") << "the remembered first input";
    EXPECT_EQ(m_Panel->secondInput->get_text()->GetLength(), 0);
    EXPECT_EQ(m_Panel->categoryDropdown->get_value(), 0);
    EXPECT_EQ(m_Panel->categoryDropdown->m_CaptionText->get_text()->ToUtf8(), "General");
    EXPECT_EQ(m_Panel->selectedCategory->ToUtf8(), "General");
    EXPECT_EQ(m_Panel->firstRating->slider->get_value(), 0.0f);
    EXPECT_EQ(m_Panel->firstRating->label->get_text()->ToUtf8(), "poor");
    EXPECT_TRUE(m_Panel->openObjects->get_Item(0)->get_activeSelf());
    EXPECT_FALSE(m_Panel->hiddenElement->get_activeSelf()) << "not unlocked";
    // The blur is at full strength as soon as Open returns, with no frame run in between, while
    // the panel itself fades in over the following frames.
    EXPECT_TRUE(m_Blur->get_enabled());
    EXPECT_EQ(m_Blur->GetStrength(), 1.0f);

    // Forty frames are enough to complete the fade. The progress must end at exactly 1, while the
    // alpha derived from it is compared with a small tolerance.
    m_Game.RunFrames(40);
    EXPECT_EQ(m_Panel->fadeProgress, 1.0f);
    EXPECT_NEAR(m_Panel->panelGroup->get_alpha(), 1.0f, 1e-4f) << "faded in";

    m_Panel->categoryDropdown->set_value(1);
    // The scene text connects no event to the dropdown, so the test calls the handler itself after
    // changing the value.
    m_Panel->OnCategoryChanged();
    EXPECT_EQ(m_Panel->selectedCategory->ToUtf8(), "Problem");
    EXPECT_EQ(m_Panel->categoryDropdown->m_CaptionText->get_text()->ToUtf8(), "Problem");
    // The slider rounds 2.6 to step 3, whose label, counted from 0, is "great". The label is
    // checked after a frame has run.
    m_Panel->firstRating->slider->set_value(2.6f);
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Panel->firstRating->label->get_text()->ToUtf8(), "great") << "the label follows the step";

    m_Panel->Close();
    EXPECT_FALSE(m_Panel->isOpen);
    EXPECT_FALSE(m_Panel->openObjects->get_Item(0)->get_activeSelf());
    // The fade-out takes frames, so its target is checked here and not the alpha itself. The
    // objects and the blur are switched off at once.
    EXPECT_EQ(m_Panel->targetAlpha, 0.0f);
    EXPECT_EQ(m_Blur->GetStrength(), 0.0f);
}

TEST_F(FeedbackPanelPlayerTest, TheControlsKeepTheirValuesInRange)
{
    Play();
    FenraEngine::UI::Slider* slider = m_Panel->firstRating->slider;
    const struct
    {
        // Values are rounded to whole steps with halves going to the even number, so 2.5 gives 2
        // but 3.5 gives 4. Values outside the range end at its limits: -1 gives 0 and 9 gives 4.
        float set, read;
    } sliderCases[] = {{2.4f, 2.0f}, {2.5f, 2.0f}, {3.5f, 4.0f}, {-1.0f, 0.0f}, {9.0f, 4.0f}};
    for (const auto& test : sliderCases)
    {
        slider->set_value(test.set);
        EXPECT_EQ(slider->get_value(), test.read) << test.set;
    }
    FenraEngine::UI::Dropdown* dropdown = m_Panel->categoryDropdown;
    const struct
    {
        // With three options the valid indices are 0 to 2, so 7 is held at 2 and -3 at 0.
        int32_t set, read;
    } dropdownCases[] = {{1, 1}, {7, 2}, {-3, 0}};
    for (const auto& test : dropdownCases)
    {
        dropdown->set_value(test.set);
        EXPECT_EQ(dropdown->get_value(), test.read) << test.set;
    }
    // Setting a null text stores an empty one, so readers of the input can take its length without
    // a null check.
    m_Panel->firstInput->set_text(nullptr);
    ASSERT_NE(m_Panel->firstInput->get_text(), nullptr);
    EXPECT_EQ(m_Panel->firstInput->get_text()->GetLength(), 0);
}

TEST_F(FeedbackPanelPlayerTest, TheSubmitButtonIsInteractableOnlyWhenEveryRequiredInputHoldsText)
{
    Play();
    m_Panel->Open();
    PlayerPrefs::DeleteKey(Text(feedback_texts::kRememberedInputKey));
    // Each required input is filled once on its own, which shows that neither is enough alone. The
    // enabled case comes last, so the button has to change from off to on.
    const struct
    {
        const char* first;
        const char* second;
        bool interactable;
    } cases[] = {{"", "", false}, {"me", "", false}, {"", "text", false}, {"me", "text", true}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.first) + "|" + test.second);
        Fill(test.first, test.second);
        // The panel updates the button and its dimming in its frame update, so a frame has to run
        // after the inputs change.
        m_Game.RunFrames(1);
        EXPECT_EQ(m_Panel->submitButton->get_interactable(), test.interactable);
        EXPECT_EQ(m_Panel->submitGroup->get_alpha(), test.interactable ? 1.0f : 0.25f);
    }
}

TEST_F(FeedbackPanelPlayerTest, TheReportArrivesWholeAfterAtLeastTheMinimumSendingTimeAndTheFormIsCleared)
{
    Play();
    m_Panel->Open();
    // The message contains spaces, an ampersand and a percent sign. Without escaping, the
    // ampersand would end the field early and the percent sign would be read as the start of an
    // escape.
    Fill("rider@example.com", "Great game & more: 100%");
    m_Panel->thirdInput->set_text(Text("the wind"));
    m_Panel->fourthInput->set_text(Text("more birds"));
    m_Panel->firstRating->slider->set_value(3.0f);
    m_Panel->secondRating->slider->set_value(4.0f);
    m_Panel->categoryDropdown->set_value(2);
    m_Panel->OnCategoryChanged();
    m_Game.RunFrames(1);

    // The unscaled clock is read just before the submit, so the later difference covers the whole
    // sending state.
    const float start = FenraEngine::Time::get_unscaledTime();
    m_Panel->Submit();
    m_Game.RunFrames(1);
    EXPECT_TRUE(m_Panel->isSending);
    EXPECT_EQ(Alpha(m_Panel->formGroups), 0.0f);
    EXPECT_EQ(Alpha(m_Panel->sendingGroups), 1.0f);
    EXPECT_FALSE(m_Panel->submitButton->get_interactable()) << "not while sending";
    // A repeated submit during the send must change nothing; the request count after the send
    // proves it.
    m_Panel->Submit();
    m_Game.RunFrames(12);
    EXPECT_EQ(m_Panel->statusLabel->get_text()->ToUtf8(), feedback_texts::kStatusTexts[1]) << "the status moves on";

    // The count starts at the 13 frames already run, 1 and then 12. The wait is written out
    // because SendAndWait would submit once more and leave no room for the checks during the send.
    int frames = 13;
    while (m_Panel->isSending && frames < 20000)
    {
        m_Game.RunFrames(1);
        ++frames;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_GE(FenraEngine::Time::get_unscaledTime() - start, FeedbackPanel::kMinimumSendingSeconds)
        << "the loopback answer comes at once; the sending state stays for its minimum time";
    const std::vector<LoopbackHttpRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 1u) << "the second submit was ignored";
    EXPECT_EQ(requests[0].method, "POST");
    // The device values are read from the same system calls the report describes, so the
    // comparison holds on different machines. The architecture is a fixed text and expects a
    // 64-bit one.
    const std::string memory = std::to_string(FenraEngine::SystemInfo::get_systemMemorySize()) + " MB";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"contact", "rider@example.com"}, {"message", "Great game & more: 100%"}, {"rating", "3"},
        {"recommend", "5"}, {"liked", "the wind"}, {"improve", "more birds"}, {"category", "Idea"},
        {"context", "menu"}, {"device", FenraEngine::SystemInfo::get_deviceModel()->ToUtf8()},
        {"processor", FenraEngine::SystemInfo::get_processorType()->ToUtf8()}, {"memory", memory},
        {"graphics", FenraEngine::SystemInfo::get_graphicsDeviceVersion()->ToUtf8()}, {"architecture", "64-bit"}};
    // The comparison covers names, values, number and order of the fields. The first rating
    // arrives as its slider value 3, while the second arrives as 5 for a slider value of 4.
    EXPECT_EQ(FormFields(requests[0].body), expected);

    EXPECT_EQ(Alpha(m_Panel->formGroups), 1.0f);
    EXPECT_EQ(Alpha(m_Panel->sendingGroups), 0.0f);
    EXPECT_EQ(m_Panel->firstInput->get_text()->ToUtf8(), "rider@example.com") << "remembered across the send";
    EXPECT_EQ(m_Panel->secondInput->get_text()->GetLength(), 0);
    EXPECT_EQ(m_Panel->selectedCategory->ToUtf8(), "General");
    EXPECT_EQ(PlayerPrefs::GetString(Text(feedback_texts::kRememberedInputKey))->ToUtf8(), "rider@example.com");

    // The first player is stopped before a second one is built, so the instance read below belongs
    // to the new scene. Play is not used for the restart because it would delete the remembered
    // input that is being checked.
    m_Game.Stop();
    GameTestScene restarted;
    ASSERT_TRUE(restarted.Build(Scene("/report").Text()));
    ASSERT_TRUE(restarted.Start());
    restarted.RunFrames(1);
    FeedbackPanel* panel = FeedbackPanel::get_Instance();
    panel->Open();
    EXPECT_EQ(panel->firstInput->get_text()->ToUtf8(), "rider@example.com") << "remembered across a restart";
    // The keys are removed while the second player still runs. The old panel went with the first
    // scene, so its pointer is set to null and TearDown leaves it and the keys alone.
    ForgetStoredKeys();
    m_Panel = nullptr;
    restarted.Stop();
}

TEST_F(FeedbackPanelPlayerTest, AFailedPostOnlyLogsAWarningAndClearsTheFormAsAfterASuccess)
{
    Play("/broken");
    m_Panel->Open();
    Fill("me", "broken report");
    // Capturing starts after the form is filled, so the warnings counted below come from the send.
    LogCapture log;
    SendAndWait();
    const std::vector<std::string> warnings = LogLinesStartingWith(log, kLogTypeWarning, feedback_texts::kSendFailed);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("500"), std::string::npos) << warnings[0];
    EXPECT_EQ(m_Server.Requests().size(), 1u) << "not retried";
    EXPECT_EQ(m_Panel->secondInput->get_text()->GetLength(), 0);
    EXPECT_FALSE(m_Panel->isSending);
}

TEST_F(FeedbackPanelPlayerTest, AnEndpointThatIsNotAWebAddressSendsNothing)
{
    Play();
    // The scene's valid address is replaced before the send. A file address must be refused with
    // one warning and no request, yet the form is cleared as after any other send.
    m_Panel->endpoint = Text("file:///etc/passwd");
    m_Panel->Open();
    Fill("me", "text");
    LogCapture log;
    SendAndWait();
    EXPECT_EQ(LogLinesStartingWith(log, kLogTypeWarning, feedback_texts::kNotWebAddress).size(), 1u);
    EXPECT_TRUE(m_Server.Requests().empty());
    EXPECT_EQ(m_Panel->secondInput->get_text()->GetLength(), 0);
}

TEST_F(FeedbackPanelPlayerTest, ThreeFingersUnlockTheHiddenElementForGood)
{
    Play();
    m_Panel->Open();
    // The script is written for the next frame to run. If that is frame 11, fingers 0 to 2 touch
    // at x 100, 150 and 200 in frame 11, and finger 3 touches at x 250 in frame 13.
    const int frame = m_Game.FrameCount() + 1;
    std::string text;
    for (int finger = 0; finger < 4; ++finger)
        text += std::to_string(frame + (finger < 3 ? 0 : 2)) + " touch began " + std::to_string(finger) + " " +
                std::to_string(100 + 50 * finger) + " 200\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, error)) << error;
    m_Game.RunFrames(1, script);
    EXPECT_TRUE(m_Panel->hiddenElement->get_activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(Text(feedback_texts::kUnlockKey)), 1);

    // The element is switched off by hand so that a second unlock would be noticed. The two frames
    // that follow reach the fourth touch.
    m_Panel->hiddenElement->SetActive(false);
    m_Game.RunFrames(2, script);
    EXPECT_FALSE(m_Panel->hiddenElement->get_activeSelf()) << "a fourth finger changes nothing once unlocked";
    EXPECT_EQ(PlayerPrefs::GetInt(Text(feedback_texts::kUnlockKey)), 1);
}

TEST_F(FeedbackPanelPlayerTest, AnUnlockedElementIsShownTheFirstTimeThePanelOpens)
{
    Play();
    // The key is written after Play, which would have deleted it, and before Open, which reads it.
    PlayerPrefs::SetInt(Text(feedback_texts::kUnlockKey), 1);
    m_Panel->Open();
    EXPECT_TRUE(m_Panel->hiddenElement->get_activeSelf());
    EXPECT_TRUE(m_Panel->hiddenRestored);
}

TEST_F(FeedbackPanelPlayerTest, TheButtonOpensThePanelOnlyWhileEnabledAndHidesItsOwnObject)
{
    Play();
    auto* carrier = NewCarrier("Feedback Button");
    auto* button = carrier->AddComponent<FeedbackButton>();
    // The target is set as soon as the component has been added, without a frame or an explicit
    // assignment.
    EXPECT_EQ(button->target, carrier) << "its own object by default";
    button->set_enabled(false);
    // The method is called directly, so the button itself has to check that it is enabled.
    button->OpenPanel();
    EXPECT_FALSE(m_Panel->isOpen);
    button->set_enabled(true);
    button->OpenPanel();
    EXPECT_TRUE(m_Panel->isOpen);
    button->HideTarget();
    EXPECT_FALSE(carrier->get_activeSelf());
}
}
}
