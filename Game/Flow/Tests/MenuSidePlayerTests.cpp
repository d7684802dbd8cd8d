// The main menu's two small pieces in scenes played by the real player: the
// form post of an entered text to a loopback server, and the zen zone switch
// driven by the menu's scroll amount.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Game/Flow/FormPost.h"
#include "Game/Flow/Tests/DialogScene.h"
#include "Game/Flow/Tests/LogLines.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Flow/ZoneLightingSwitch.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/LightingTexts.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/FeedbackPanel.h"
#include "Game/UI/MenuPages.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/WebRequest/WebForm.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Vector3;

// Runs the feedback post against a real HTTP server on this machine. Post builds the scene and
// runs frames until the routine shows one of its two outcomes, and each test then reads the
// returned panel, the dialog and the requests the server recorded.
class FormPostPlayerTest : public ManualMixingPlayerTest
{
protected:
    void SetUp() override
    {
        // The base turns on manual mixing before a scene can start. If the server fails to start,
        // the ASSERT ends SetUp and gtest skips the test body but still runs TearDown.
        ManualMixingPlayerTest::SetUp();
        ASSERT_TRUE(m_Server.Start());
        m_Server.Route("/feedback", [](const LoopbackHttpRequest&) { return LoopbackHttpResponse{}; });
        // Differs from the route above only in its status of 500, so the failure test depends on
        // the status and not on a missing route.
        m_Server.Route("/broken", [](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.status = 500;
            return response;
        });
    }
    void TearDown() override
    {
        // The base stops the game first, so no frame runs against a server that has already gone.
        ManualMixingPlayerTest::TearDown();
        m_Server.Stop();
    }

    // The panel posts the text to the address; frames run until the routine ends.
    FeedbackPanel* Post(const std::string& address, const std::string& text)
    {
        SceneDocument scene;
        // The address goes into the JSON as it stands, so it must contain no quotes or
        // backslashes.
        scene.AddGameObject("Form", {SceneDocument::Script("FormPost", R"("url": ")" + address + "\"")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        flow_test::AddDialog(scene);
        const auto form = scene.AddGameObject("FormFields", {});
        // Both confirmation objects start inactive and the form starts active, so finding them the
        // other way round after the run shows that the routine switched them.
        const auto first = scene.AddGameObject("Thanks", {}, "{}", false);
        const auto second = scene.AddGameObject("ThanksMark", {}, "{}", false);
        scene.AddGameObject("Panel", {SceneDocument::Script("FeedbackPanel",
            R"("formObject": )" + SceneDocument::Reference(form.gameObject) + R"(, "confirmationObject": )" +
            SceneDocument::Reference(first.gameObject) + R"(, "secondConfirmationObject": )" +
            SceneDocument::Reference(second.gameObject))});
        // EXPECT is used because gtest's ASSERT macros need a function returning void, and this
        // one returns the panel.
        EXPECT_TRUE(m_Game.Build(scene.Text()));
        EXPECT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        FeedbackPanel* panel = Object::FindObjectOfType<FeedbackPanel>();
        // The coroutine belongs to the panel and advances with the game's frames, so nothing
        // arrives unless the loop below keeps running them.
        panel->StartCoroutine(FormPost::MakePostRoutine(panel, Text(text)));
        // The frame limit keeps a stuck transfer from hanging the test: 20000 frames with a sleep
        // of 200 microseconds each give it at least four real seconds. Running out is not reported
        // here; the panel is returned as it is, and the caller's checks on the dialog or the form
        // then fail.
        for (int frame = 0; frame < 20000 && !Finished(panel); ++frame)
        {
            m_Game.RunFrames(1);
            // The transfer runs on real threads while the frames run on the virtual clock.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return panel;
    }
    // A visible dialog means the post failed and a hidden form means it succeeded. This works
    // because the scene starts with neither being true.
    static bool Finished(FeedbackPanel* panel)
    {
        return DialogBox::get_Instance()->visible || !panel->formObject->get_activeSelf();
    }

    // gtest creates a new fixture object for each test, so the recorded requests come from that
    // test alone.
    LoopbackHttpServer m_Server;
};

// The text holds characters that form encoding must escape: an ampersand, spaces, a colon, letters
// outside ASCII and a bare percent sign. Decoding the received field must give back exactly the
// same text.
TEST_F(FormPostPlayerTest, TheEnteredTextArrivesAsAFormFieldAndThePanelConfirms)
{
    const std::string text = "Great game & more: ñandú 100%";
    FeedbackPanel* panel = Post(m_Server.Url("/feedback"), text);
    const std::vector<LoopbackHttpRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const LoopbackHttpRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_FALSE(request.chunkedBody) << "chunked transfer is off";
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The first ampersand is the field separator only if the one inside the text was escaped. The
    // body then reads "text=", the encoded text, the separator and "contact="; the 5 below is the
    // length of "text=".
    const size_t separator = request.body.find('&');
    ASSERT_NE(separator, std::string::npos);
    EXPECT_EQ(request.body.substr(0, 5), "text=");
    EXPECT_EQ(FenraEngine::WebTranscoder::URLDecodeText(request.body.substr(5, separator - 5)), text);
    EXPECT_EQ(request.body.substr(separator + 1), "contact=") << "the second field is empty";
    EXPECT_FALSE(panel->formObject->get_activeSelf());
    EXPECT_TRUE(panel->confirmationObject->get_activeSelf());
    EXPECT_TRUE(panel->secondConfirmationObject->get_activeSelf());
    EXPECT_FALSE(DialogBox::get_Instance()->visible);
}

TEST_F(FormPostPlayerTest, AFailedPostShowsTheOneButtonErrorDialogAndKeepsTheForm)
{
    FeedbackPanel* panel = Post(m_Server.Url("/broken"), "hello");
    DialogBox* dialog = DialogBox::get_Instance();
    // Fatal, because a wait that ran out also ends here with no dialog, and the checks on its kind
    // and labels would then mean nothing.
    ASSERT_TRUE(dialog->visible);
    EXPECT_EQ(dialog->kind, 1);
    EXPECT_EQ(flow_test::Text(dialog->titleLabel), "FormPostErrorTitle");
    EXPECT_EQ(flow_test::Text(dialog->messageLabel), "FormPostErrorText");
    EXPECT_TRUE(panel->formObject->get_activeSelf());
    EXPECT_FALSE(panel->confirmationObject->get_activeSelf());
}

TEST_F(FormPostPlayerTest, AnAddressThatIsNotHttpSendsNothing)
{
    // Created before the post so that it catches the warning logged while the routine runs.
    LogCapture log;
    FeedbackPanel* panel = Post("file:///etc/passwd", "hello");
    EXPECT_EQ(LogLinesStartingWith(log, kLogTypeWarning, "FormPost:").size(), 1u);
    EXPECT_TRUE(DialogBox::get_Instance()->visible);
    EXPECT_TRUE(panel->formObject->get_activeSelf());
    EXPECT_TRUE(m_Server.Requests().empty());
}

// Plays a scene with both sides of the zen switch, the normal objects active and the zen ones
// inactive, then moves the switch through SetAmount and reads the result from the scene.
class ZoneLightingSwitchPlayerTest : public ManualMixingPlayerTest
{
protected:
    void Play()
    {
        SceneDocument scene;
        scene.AddGameObject("Bootstrap", {SceneDocument::Script("ControllerBootstrap"), SceneDocument::Script("GameController")});
        scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
        // A speed other than zero lets the test tell the stopped clock of the active zone from the
        // restored value.
        scene.AddGameObject("Lighting", {SceneDocument::Script("LightingManager", R"("timeSpeed": 0.8)")});
        camera_test::AddCameraRig(scene);
        scene.AddGameObject("Menu", {SceneDocument::Script("MenuPages")});
        // No field of the switch refers to this object; it is found by its name, so renaming it
        // breaks the test. Its height of 2 is the base of the 302 expected while the zone is
        // active.
        scene.AddGameObject("LightAnchor", {}, R"({"m_LocalPosition": {"x": 1, "y": 2, "z": 3}})");
        const auto anchor = scene.AddGameObject("CameraAnchor", {}, R"({"m_LocalPosition": {"x": 7, "y": 4, "z": 0}})");
        const auto scenery = scene.AddGameObject("Scenery", {}, "{}", false);
        const auto shown = scene.AddGameObject("ZenShown", {}, "{}", false);
        const auto normalOnly = scene.AddGameObject("NormalOnly", {});
        const auto zen = scene.AddGameObject("ZenSet", {}, "{}", false);
        const auto normal = scene.AddGameObject("NormalSet", {});
        // This object is switched through its renderer's enabled flag and not by activation. The
        // test finds the renderer by type, so another active SpriteRenderer in the scene could be
        // picked up instead.
        const auto rendered = scene.AddGameObject("Rendered", {R"({"class": "SpriteRenderer", "fields": {"m_Enabled": true}})"});
        const auto gradient = scene.AddGameObject("Gradient", {SceneDocument::Script("VertexGradient")});
        const auto ref = [](int64_t id) { return SceneDocument::Reference(id); };
        // The path runs from x 0 to x 100 and the turn is 90 degrees, so an amount of 0.3 puts the
        // scenery at x 30, turned by 27 degrees.
        scene.AddGameObject("ZoneSwitch", {SceneDocument::Script("ZoneLightingSwitch",
            R"("zenShownObject": )" + ref(shown.gameObject) + R"(, "normalOnlyObject": )" + ref(normalOnly.gameObject) +
            R"(, "cameraAnchor": )" + ref(anchor.transform) + R"(, "zenObjects": [)" + ref(zen.gameObject) +
            R"(], "normalRenderedObjects": [)" + ref(rendered.gameObject) + R"(], "normalObjects": [)" +
            ref(normal.gameObject) + R"(], "scenery": )" + ref(scenery.gameObject) +
            R"(, "sceneryPath": {"min": {"x": 0, "y": 0, "z": 0}, "max": {"x": 100, "y": 10, "z": 0}},
            "sceneryTurn": 90, "gradient": )" + ref(gradient.components[0]))});
        // A failed ASSERT leaves only this helper, so callers wrap Play in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Switch = ZoneLightingSwitch::get_Instance();
        // Straight curves make the expected values simple to work out: the first two return their
        // input, and the gradient's returns double, so 0.3 gives a blend of 0.6.
        m_Switch->cameraCurve = FenraEngine::AnimationCurve::Linear(0, 0, 1, 1);
        m_Switch->schemeCurve = FenraEngine::AnimationCurve::Linear(0, 0, 1, 1);
        m_Switch->gradientCurve = FenraEngine::AnimationCurve::Linear(0, 0, 1, 2);
    }
    // Find returns active objects only, so a null result means the object is hidden. The checks
    // use this as their visibility test.
    static GameObject* Named(const char* name) { return GameObject::Find(Text(name)); }

    ZoneLightingSwitch* m_Switch = nullptr;
};

TEST_F(ZoneLightingSwitchPlayerTest, TheScrollAmountDrivesTheZoneTheBlendsAndTheZenLookAtItsThreshold)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_NE(m_Switch->lightAnchor, nullptr) << "found by its name at start";
    LightingManager* lighting = LightingManager::get_Instance();
    CameraController* camera = CameraController::get_Instance();
    const struct
    {
        float amount;
        bool zoneActive;
        bool zen;
        const char* sound;  // the zen event posted by this step, or null
    } steps[] = {
        {0.005f, false, false, nullptr}, {0.3f, true, false, "Sound event Play_ZenOff"},  // activating applies the normal look
        {0.5f, true, false, nullptr},
        {0.6f, true, true, "Sound event Play_ZenOn"}, {0.7f, true, true, nullptr}, {0.5f, true, true, nullptr},
        {0.4f, true, false, "Sound event Play_ZenOff"}, {0.0f, false, false, nullptr},
    };
    LogCapture refreshes(Game::lighting_texts::kMissingReference);  // each refresh of the bare manager says so
    for (const auto& step : steps)
    {
        LogCapture log;
        // No frame runs between this call and the checks, so SetAmount must apply everything
        // before it returns.
        m_Switch->SetAmount(step.amount);
        const std::string at = "amount " + std::to_string(step.amount);
        EXPECT_EQ(m_Switch->hasSavedLighting, step.zoneActive) << at;
        EXPECT_EQ(lighting->get_enabled(), !step.zoneActive) << at;
        EXPECT_FLOAT_EQ(lighting->timeSpeed, step.zoneActive ? 0.0f : 0.8f) << at;
        EXPECT_FLOAT_EQ(m_Switch->lightAnchor->get_transform()->get_position().y, step.zoneActive ? 302.0f : 2.0f) << at;
        EXPECT_EQ(Named("Scenery") != nullptr, step.zoneActive) << "shown while the zone is active: " << at;
        EXPECT_EQ(m_Switch->zenApplied, step.zen) << at;
        EXPECT_EQ(Named("ZenSet") != nullptr, step.zen) << at;
        EXPECT_EQ(Named("NormalSet") != nullptr, !step.zen) << at;
        EXPECT_EQ(Named("NormalOnly") != nullptr, !step.zen) << at;
        EXPECT_EQ(Object::FindObjectOfType<FenraEngine::SpriteRenderer>()->get_enabled(), !step.zen) << at;
        const std::vector<std::string> sounds = LogLinesStartingWith(log, kLogTypeLog, "Sound event Play_Zen");
        // Comparing the whole list also catches an event posted twice, or one posted on a step
        // that changes nothing.
        EXPECT_EQ(sounds, step.sound ? std::vector<std::string>{step.sound} : std::vector<std::string>{}) << at;
        EXPECT_TRUE(LogLinesStartingWith(log, kLogTypeWarning, "Sound event").empty()) << "the game's bank has the events";
        // The camera and the blends follow any amount above zero, even 0.005 where the zone is
        // still inactive. The closing step of 0 is checked after the loop instead.
        if (step.amount > 0.0f)
        {
            EXPECT_TRUE(camera->useAlternatePauseOffset) << at;
            EXPECT_EQ(camera->pauseEaseKind, 1);
            EXPECT_FLOAT_EQ(camera->alternatePauseOffset.x, 7.0f);
            EXPECT_FLOAT_EQ(camera->pauseAmount, step.amount) << "twice the curve at half the amount";
            EXPECT_FLOAT_EQ(lighting->schemeBlend, step.amount);
            EXPECT_NEAR(VertexGradient::FindObjectOfType<VertexGradient>()->get_Blend(), 2.0f * step.amount, 1e-5f);
            GameObject* scenery = m_Switch->scenery;
            EXPECT_NEAR(scenery->get_transform()->get_position().x, 100.0f * step.amount, 1e-3f) << at;
            EXPECT_NEAR(scenery->get_transform()->get_localEulerAngles().y, 90.0f * step.amount, 1e-2f) << at;
        }
    }
    EXPECT_FALSE(camera->useAlternatePauseOffset) << "the normal framing is back";
    EXPECT_EQ(camera->pauseEaseKind, 4);
    EXPECT_FLOAT_EQ(camera->pauseAmount, 0.0f);
    // This capture spans all the steps, and the zone is left just once, on the last one.
    EXPECT_EQ(refreshes.GetEntries().size(), 1u) << "leaving the zone refreshes the lighting";
    EXPECT_TRUE(lighting->weatherEnabled);
}

TEST_F(ZoneLightingSwitchPlayerTest, EnablingTheMenuBehaviourHidesTheZenShownObject)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    // 0.3 activates the zone but stays below the zen threshold, and the object is already shown
    // there.
    m_Switch->SetAmount(0.3f);
    ASSERT_NE(Named("ZenShown"), nullptr);
    // Disabled first, so that finding it enabled afterwards proves the call below did it.
    MenuPages::get_Instance()->set_enabled(false);
    m_Switch->EnableMenuBehaviour();
    EXPECT_TRUE(MenuPages::get_Instance()->get_enabled());
    EXPECT_EQ(Named("ZenShown"), nullptr);
}
}
}
