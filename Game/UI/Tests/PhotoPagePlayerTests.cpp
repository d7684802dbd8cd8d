// The photo page as the player runs it: opening switches the photo camera on
// and takes a blur request; the shutter captures with raised anti-aliasing
// and shows the picture at its aspect; presses during a fade are ignored;
// the share button anchors above itself; closing in the end-of-run state
// keeps the photo camera.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/PhotoModeCamera.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/UI/PhotoPage.h"
#include "Runtime/Export/Camera/QualitySettings.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace photo_page_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::QualitySettings;
using Game::PhotoPage;

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

class PhotoPagePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Game/Blur.json"})");
        camera_test::RigOptions rig;
        // The shader's id must exist before this text is built, which is why the shader is added
        // ahead of the camera rig.
        rig.cameraComponents = {SceneDocument::Script("BlurEffect", R"("blurShader": )" + Ref(shader)),
                                SceneDocument::Script("PhotoModeCamera")};
        camera_test::AddCameraRig(scene, rig);
        // The interface camera: one unit a pixel, its centre on the screen's.
        scene.AddGameObject("UI Camera",
                            {R"({"class": "Camera", "fields": {"m_ClearFlags": 3, "m_Depth": 1, "orthographic": true,
                                 "orthographic size": 360}})",
                             SceneDocument::Script("FenraUI.dll:FenraUI.EventCamera")},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
        // The game controller supplies the state that decides whether closing the page keeps the
        // photo camera.
        scene.AddGameObject("Flow", {SceneDocument::Script("GameController"), SceneDocument::Script("TimeScaleController")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages", R"("defaultFadeDuration": 0.2)")});
        scene.AddGameObject("Share", {SceneDocument::Script("ScreenshotShare")});
        // The height of 10 is deliberately out of proportion to the width, so a later height of
        // 180 can only come from fitting the widget to the picture.
        const int64_t preview = scene.AddGameObject("Preview", {SceneDocument::Script("FenraUI.dll:FenraUI.TextureWidget",
                                                                                      R"("width": 320, "height": 10, "keepAspectFromWidth": 1)")})
                                    .components[0];
        const int64_t first = scene.AddGameObject("Tab Zero", {SceneDocument::Script("UITweenButton")}).components[0];
        const int64_t second = scene.AddGameObject("Tab One", {SceneDocument::Script("UITweenButton")}).components[0];
        const int64_t tabs =
            scene.AddGameObject("Tabs", {SceneDocument::Script("UITweenButtonSet", R"("buttons": [)" + Ref(first) + ", " + Ref(second) + "]")})
                .components[0];
        // An active parent for the page, which starts inactive: the test finds the holder by name
        // and reaches the page through the holder's transform.
        const auto holder = scene.AddGameObject("Holder", {});
        // The final false creates the page inactive. It must not open during the start, because
        // the camera has no blur set yet and opening takes a blur request from it.
        scene.AddGameObject("Photo Page",
                            {SceneDocument::Script("PhotoPage", R"("preview": )" + Ref(preview) + R"(, "tabs": )" + Ref(tabs) +
                                                                    R"(, "flashDuration": 0.2, "previewDuration": 0.2, "switchDuration": 0.2)")},
                            R"({"m_Father": )" + Ref(holder.transform) + "}", false);
        // A share button 100 high whose raised point is the interface's centre.
        scene.AddGameObject("Share Button",
                            {SceneDocument::Script("FenraUI.dll:FenraUI.TextureWidget", R"("width": 100, "height": 100)"),
                             SceneDocument::Script("ShareButton")},
                            R"({"m_LocalPosition": {"x": 0, "y": -50, "z": 0}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        Game::CameraController* camera = Game::CameraController::get_Instance();
        ASSERT_NE(camera, nullptr);
        // Has to come before the page is activated below, or the page would open without a blur to
        // ask.
        camera->blurEffect = camera->get_gameObject()->GetComponent<Game::BlurEffect>();
        // Opened once the camera knows its blur.
        m_Object = GameObject::Find(orrery::String::New("Holder"))->get_transform()->Find(orrery::String::New("Photo Page"))->get_gameObject();
        m_Object->SetActive(true);
        m_Page = m_Object->GetComponent<PhotoPage>();
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        // Anti-aliasic is a global setting that outlives the scene, so it is put back for the
        // tests that follow.
        QualitySettings::set_antiAliasing(0);
        m_Game.Stop();
    }

    GameTestScene m_Game;
    GameObject* m_Object = nullptr;
    PhotoPage* m_Page = nullptr;
};

TEST_F(PhotoPagePlayerTest, OpeningSwitchesThePhotoCameraOnAndTheShutterCapturesAtRaisedAntiAliasing)
{
    ASSERT_NE(m_Page->photoCamera, nullptr);
    EXPECT_TRUE(m_Page->photoCamera->get_enabled());
    // Two switches are at work: opening enables the component, while its active flag stays off
    // until the page turns it on.
    EXPECT_FALSE(m_Page->photoCamera->active);
    ASSERT_NE(m_Page->blurEntry, nullptr);

    // A value other than 0 makes sure the capture puts back what it found and does not merely
    // reset the setting.
    QualitySettings::set_antiAliasing(2);
    m_Page->TakePhoto();
    EXPECT_EQ(QualitySettings::get_antiAliasing(), PhotoPage::kCaptureAntiAliasing) << "raised during the capture";
    // The capture spreads over several frames; the raised setting is checked before them and the
    // restored one after them.
    m_Game.RunFrames(6);
    EXPECT_EQ(QualitySettings::get_antiAliasing(), 2) << "restored after it";

    Game::ScreenshotShare* share = Game::ScreenshotShare::get_Instance();
    ASSERT_NE(share->capturedTexture, nullptr);
    // The preview shows the very texture that the share component holds, not a copy of it.
    EXPECT_EQ(m_Page->preview->get_mainTexture(), share->capturedTexture);
    EXPECT_EQ(m_Page->preview->get_width(), 320);
    // Worked out from the picture's shape: 320 x 9 / 16 = 180, in place of the 10 given in the
    // scene.
    EXPECT_EQ(m_Page->preview->get_height(), 180) << "the 16:9 picture's height at the preview's width";
}

TEST_F(PhotoPagePlayerTest, TheShutterAndTheBackButtonAreIgnoredWhileAFadeRuns)
{
    // The flag starts on for the shutter and off for the back button, the opposite of what an
    // accepted press would leave, so an unchanged flag means that the press did nothing.
    m_Page->photoCamera->active = true;
    // The page judges whether a fade runs by the strength of its blur request: a value between 0
    // and 1 counts as moving. No frame runs in this test, so nothing overwrites the strength set
    // here.
    m_Page->blurEntry->strength = 0.5f;
    m_Page->TakePhoto();
    EXPECT_TRUE(m_Page->photoCamera->active) << "the shutter is ignored";
    m_Page->photoCamera->active = false;
    m_Page->CrossFadeTabs();
    EXPECT_FALSE(m_Page->photoCamera->active) << "the back button is ignored";

    // Full strength means the page is open and at rest, so the same call that was just ignored now
    // takes effect at once.
    m_Page->blurEntry->strength = 1.0f;
    m_Page->CrossFadeTabs();
    EXPECT_TRUE(m_Page->photoCamera->active) << "at rest the back button works";
}

TEST_F(PhotoPagePlayerTest, TheShareAnchorIsTheRaisedPointInScreenFractions)
{
    Game::ShareButton* button = GameObject::Find(orrery::String::New("Share Button"))->GetComponent<Game::ShareButton>();
    // The button's centre lies at y = -50 and the anchor 50 above it, at 0, the middle of the
    // interface. As a fraction of the screen that is 0.5 on both axes.
    const FenraEngine::Vector2 anchor = button->GetAnchor();
    EXPECT_NEAR(anchor.x, 0.5f, 1e-3f);
    EXPECT_NEAR(anchor.y, 0.5f, 1e-3f);
}

TEST_F(PhotoPagePlayerTest, ClosingInTheEndOfRunStateKeepsThePhotoCamera)
{
    struct Case
    {
        int32_t state;
        bool kept;
    };
    // The same page is closed and opened again for both states, so the second case also shows that
    // the first left nothing behind.
    for (const Case& c : {Case{PhotoPage::kKeepCameraState, true}, Case{Game::GameController::kMenu, false}})
    {
        SCOPED_TRACE(c.state);
        // Written directly, without SetState, so that only the closing page reacts to the state
        // and no page change is started.
        Game::GameController::GetStatics().state = c.state;
        // Switching the object off is what closes the page here; the result is checked without
        // running a frame.
        m_Object->SetActive(false);
        EXPECT_EQ(m_Page->photoCamera->get_enabled(), c.kept);
        // Opening again also prepares the next case: the camera must be on beforehand, or finding
        // it off after the close would prove nothing.
        m_Object->SetActive(true);
        EXPECT_TRUE(m_Page->photoCamera->get_enabled()) << "opening switches it on again";
    }
}
}
}
