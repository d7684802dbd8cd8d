// The screenshot share in a played scene: every camera captured into the
// picture, the PNG per share kind, the messages handed to the sharing bridge,
// the after-run capture waiting for the player to rest, the file probe and
// its wait with the alert, and the result file cleared on a scene load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Game/Flow/Requirement.h"
#include "Game/Player/PlayerController.h"
#include "Game/Plugins/Linux/NativeAlerts.h"
#include "Game/Plugins/Linux/SocialSharingPlugin.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/UI/Localization.h"
#include "Platform/Host/PlatformFolders.h"
#include "Platform/Orrery/ClassLibrary/FileIO.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace share_test
{
namespace
{
using Game::ScreenshotShare;

orrery::String* Text(const std::string& text)
{
    return orrery::String::New(text.c_str());
}

// A red camera background (the rig's main camera), the share and the player.
class ScreenshotSharePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list of shown alerts belongs to the process and not to the scene, so alerts of an
        // earlier test would be counted here unless it is emptied.
        GetShownNativeAlerts().clear();
        SceneDocument scene;
        camera_test::RigOptions options;
        // Pure red makes the captured picture easy to recognise by a single pixel.
        options.cameraFields = R"("m_BackGroundColor": {"r": 1, "g": 0, "b": 0, "a": 1})";
        camera_test::AddCameraRig(scene, options);
        scene.AddGameObject("Share", {SceneDocument::Script("ScreenshotShare")});
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Share = ScreenshotShare::get_Instance();
        ASSERT_NE(m_Share, nullptr);
        m_Documents = PlatformHost::GetDocumentsDirectoryPath();
        // The sharing folder on disk outlives a test. It is removed so that share-0001 is there,
        // or missing, through the running test alone.
        std::filesystem::remove_all(m_Documents / kSharedFolder);
    }

    void Capture()
    {
        // The capture is a coroutine of the share and needs frames to finish, hence the two frames
        // before the texture is checked. The share is passed in explicitly because the routine is
        // made by a static function.
        m_Share->StartCoroutine(ScreenshotShare::MakeCaptureRoutine(m_Share));
        m_Game.RunFrames(2);
        ASSERT_NE(m_Share->capturedTexture, nullptr);
    }
    std::string Shared(const char* file) const
    {
        // A missing file yields an empty string and no error, so tests look for content or for
        // emptiness. Binary mode keeps the line break between message and link as it was written.
        std::ifstream in(m_Documents / kSharedFolder / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Null becomes an empty string, so that a missing text shows up as a failed comparison and not
    // as a crash.
    static std::string Utf8(orrery::String* text) { return text != nullptr ? text->ToUtf8() : std::string(); }
    // Expected messages go through the same lookup as the code under test, so the tests do not
    // depend on the wording or the language.
    static std::string Localized(orrery::String* key) { return Utf8(Game::Localization::Get(key, true)); }

    GameTestScene m_Game;
    // Set in SetUp once the scene has started; the scene owns the object.
    ScreenshotShare* m_Share = nullptr;
    std::filesystem::path m_Documents;
};

TEST_F(ScreenshotSharePlayerTest, ACaptureRendersEveryCameraIntoAScreenSizedPicture)
{
    Capture();
    EXPECT_EQ(m_Share->capturedTexture->get_width(), FenraEngine::Screen::get_width());
    EXPECT_EQ(m_Share->capturedTexture->get_height(), FenraEngine::Screen::get_height());
    // The coordinates run from 0 to 1, so this is the centre of the picture at any screen size.
    const FenraEngine::Color middle = m_Share->capturedTexture->GetPixelBilinear(0.5f, 0.5f);
    EXPECT_GT(middle.r, 0.9f) << "the red background";
    EXPECT_LT(middle.g, 0.1f);
}

TEST_F(ScreenshotSharePlayerTest, EachKindHasItsFileAndMessageAndAPhotoShareReachesTheBridge)
{
    const std::string folder = FenraEngine::Application::get_persistentDataPath()->ToUtf8();
    EXPECT_EQ(Utf8(m_Share->GetPath(ScreenshotShare::kResultShare)), folder + "/share-result.png");
    EXPECT_EQ(Utf8(m_Share->GetPath(ScreenshotShare::kPictureShare)), folder + "/share-picture.png");
    EXPECT_EQ(Utf8(m_Share->GetPath(ScreenshotShare::kPhotoShare)), folder + "/share-photo.png");
    EXPECT_EQ(Utf8(m_Share->GetPath(7)), folder + "/share-result.png") << "any other kind is the result";
    m_Share->resultText = Text("ran far");
    EXPECT_EQ(Utf8(m_Share->GetMessage(ScreenshotShare::kResultShare)), "ran far");
    EXPECT_EQ(Utf8(m_Share->GetMessage(ScreenshotShare::kPictureShare)), Localized(m_Share->pictureTextKey));

    // The photo message: the photo key with no eligible text, the one eligible text's key otherwise.
    EXPECT_EQ(Utf8(m_Share->GetShareText()), Localized(m_Share->photoTextKey));
    auto* eligible = orrery::New<Game::ConditionalText>();
    eligible->key = Text("Share Photo Eligible");
    // With no requirements there is nothing left to fulfil, which makes the text eligible and
    // replaces the general photo key.
    eligible->requirements = orrery::ArrayOf<Game::Requirement*>::New(0);
    m_Share->photoTexts->Add(eligible);
    EXPECT_EQ(Utf8(m_Share->GetShareText()), Localized(eligible->key));

    // A photo share saves the captured texture, so a capture has to be there before the routine
    // starts.
    Capture();
    m_Share->StartCoroutine(ScreenshotShare::MakeShareRoutine(m_Share, ScreenshotShare::kPhotoShare, 0.5f, 0.5f));
    m_Game.RunFrames(2);
    // The photo stays in the persistent data folder, while the bridge writes its own numbered
    // picture and text file to the sharing folder.
    EXPECT_TRUE(std::filesystem::exists(Utf8(m_Share->GetPhotoPath())));
    const std::string shared = Shared("share-0001.txt");
    // The bridge receives the message and the link in one text, separated by a line break.
    EXPECT_NE(shared.find(Localized(eligible->key) + "\n" + Utf8(m_Share->linkText)), std::string::npos) << shared;
    EXPECT_TRUE(std::filesystem::exists(m_Documents / kSharedFolder / "share-0001.png"));

    // A second share of the kind rewrites the file and waits for it again.
    m_Share->StartCoroutine(ScreenshotShare::MakeShareRoutine(m_Share, ScreenshotShare::kPhotoShare, 0.5f, 0.5f));
    m_Game.RunFrames(2);
    // The number goes up with each share, so the text of the first one is not overwritten.
    EXPECT_FALSE(Shared("share-0002.txt").empty());
}

TEST_F(ScreenshotSharePlayerTest, TheAfterRunCaptureWaitsForThePlayerToRestAndHappensOncePerScene)
{
    Game::PlayerController* player = Game::PlayerController::get_Instance();
    // Any speed above zero counts as moving for this test; the routine has to hold back until it
    // drops to zero.
    player->speedFraction = 0.5f;
    m_Share->StartCoroutine(ScreenshotShare::MakeAfterRunCaptureRoutine(m_Share));
    m_Game.RunFrames(5);
    EXPECT_FALSE(m_Share->captured) << "the player still moves";
    EXPECT_NE(m_Share->resultText, nullptr) << "the message is composed at once";
    player->speedFraction = 0.0f;
    m_Game.RunFrames(3);
    EXPECT_TRUE(m_Share->captured);
    ASSERT_NE(m_Share->capturedTexture, nullptr);
    // The texture is kept to be compared by address: a second capture that replaced the picture
    // would show up as a different object.
    FenraEngine::Texture2D* first = m_Share->capturedTexture;
    m_Share->StartCoroutine(ScreenshotShare::MakeAfterRunCaptureRoutine(m_Share));
    m_Game.RunFrames(3);
    EXPECT_EQ(m_Share->capturedTexture, first) << "once per scene";

    // A scene load clears the flag and the result file.
    ASSERT_TRUE(ScreenshotShare::SavePng(first, m_Share->GetResultPath()));
    // The handler is called directly with empty arguments, so the played scene and m_Share stay
    // valid. The result file was written just before, which gives the handler something to delete.
    m_Share->OnSceneLoaded({}, {});
    EXPECT_FALSE(m_Share->captured);
    EXPECT_FALSE(std::filesystem::exists(Utf8(m_Share->GetResultPath())));
}

TEST_F(ScreenshotSharePlayerTest, AHeldOrMissingFileIsUnavailableAndTheWaitAlertsAfterThreeSeconds)
{
    orrery::String* path = m_Share->GetPhotoPath();
    // Removing a file that does not exist is no error, so this works whether or not an earlier
    // test left a photo behind.
    std::filesystem::remove(Utf8(path));
    EXPECT_TRUE(ScreenshotShare::IsFileUnavailable(path)) << "missing";
    Capture();
    ASSERT_TRUE(ScreenshotShare::SavePng(m_Share->capturedTexture, path));
    EXPECT_FALSE(ScreenshotShare::IsFileUnavailable(path));
    {
        auto* holder = orrery::New<orrery::FileStream>();
        // A stream opened with no sharing keeps others from opening the file, so the probe meets a
        // file that exists and still cannot be used.
        holder->Construct(path, orrery::FileMode::Open, orrery::FileAccess::ReadWrite, orrery::FileShare::None);
        LogCapture log;
        EXPECT_TRUE(ScreenshotShare::IsFileUnavailable(path)) << "held by another stream";
        EXPECT_TRUE(log.HasMessage("cannot be opened yet"));
        // The file is released before it is deleted below, so that the removal does not meet an
        // open stream.
        holder->Close();
    }

    std::filesystem::remove(Utf8(path));
    m_Share->StartCoroutine(ScreenshotShare::WaitForFile(path));
    m_Game.RunFrames(1);
    // The frame length is measured after a frame has run and turns seconds into frame counts. The
    // check for a positive value guards the divisions that follow.
    const float frame = FenraEngine::Time::get_unscaledDeltaTime();
    ASSERT_GT(frame, 0.0f);
    // With frames of 1/64 s, for example, this runs 160 frames or 2.5 s, and the next run adds 64
    // + 2 frames, ending a little past 3.5 s. The three second limit falls between the two checks,
    // with half a second of room on either side.
    m_Game.RunFrames(int(2.5f / frame));
    EXPECT_TRUE(GetShownNativeAlerts().empty()) << "still waiting before three seconds";
    m_Game.RunFrames(int(1.0f / frame) + 2);
    // Exactly one alert is expected, although the wait goes on running for about half a second
    // after the limit.
    EXPECT_EQ(GetShownNativeAlerts().size(), 1u);
}

TEST_F(ScreenshotSharePlayerTest, AFixedPictureShareWithoutAPictureLogsAndSharesNothing)
{
    // The picture may be left over from another run in the persistent data folder; the case needs
    // it to be absent.
    std::filesystem::remove(Utf8(m_Share->GetPicturePath()));
    LogCapture log;
    m_Share->StartCoroutine(ScreenshotShare::MakeShareRoutine(m_Share, ScreenshotShare::kPictureShare, 0.5f, 0.5f));
    m_Game.RunFrames(2);
    EXPECT_TRUE(log.HasMessage("no picture to save"));
    // This holds because SetUp emptied the sharing folder; an older share-0001 would otherwise
    // look like a share made here.
    EXPECT_FALSE(std::filesystem::exists(m_Documents / kSharedFolder / "share-0001.txt"));
}
}
}
