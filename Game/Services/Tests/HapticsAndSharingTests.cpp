// Haptic taps as controller rumble and sharing into the documents folder,
// called through the managed bridges in the player.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "Classes/FenraAppController.h"
#include "Classes/UI/ActivityIndicatorView.h"
#include "Classes/UI/FenraViewController.h"
#include "Game/Plugins/Linux/HapticPlugin.h"
#include "Game/Plugins/Linux/NativeAlerts.h"
#include "Game/Plugins/Linux/SocialSharingPlugin.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/Services/Tests/ServiceProbes.h"
#include "Game/Util/GameTexts.h"
#include "Platform/EGL/EGLDisplaySurface.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/GameControllers.h"
#include "Platform/Host/PlatformFolders.h"
#include "Platform/Host/UrlOpener.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Tests/Support/PresentedFrame.h"

namespace services_test
{
namespace
{
using FenraEngine::PlayerPrefs;
using Game::HapticPluginBridge;
using Game::SocialSharingBridge;
using Game::Text;
using Rumble = std::tuple<uint16_t, uint16_t, uint32_t>;

// The tests tell a tap by what the connected controller was asked to do, so those that call Tap
// must connect one first.
class HapticsPlayerTest : public ServicesPlayerTest
{
protected:
    // Plays with one extended gamepad connected.
    void PlayWithController()
    {
        // An empty object is scene enough, because the taps go through the static bridge. The
        // script's controller is there only once its frame has run, hence the single frame before
        // the size check.
        SceneDocument scene;
        scene.AddGameObject("Empty", {});
        ASSERT_TRUE(Play(scene));
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse("1 controller 0 a 0", error)) << error;
        m_Game.RunFrames(1, script);
        ASSERT_EQ(PlatformHost::GetGameControllers().size(), 1u);
    }
    // Reads the first controller, so it may be called only after PlayWithController has put one in
    // the list.
    static const PlatformHost::ControllerRumble& Pad() { return PlatformHost::GetGameControllers()[0].rumble; }
    // The rumble a kind plays; none when it plays nothing.
    static std::optional<Rumble> Tap(int kind)
    {
        // The request count decides whether this call rumbled. The strengths and the duration
        // alone could not, since a tap equal to the one before would look like no tap at all.
        const int before = Pad().requests;
        HapticPluginBridge::Play(kind);
        if (Pad().requests == before)
            return std::nullopt;
        EXPECT_EQ(Pad().requests, before + 1) << "one rumble a tap, kind " << kind;
        return Rumble{Pad().lowFrequency, Pad().highFrequency, Pad().durationMs};
    }
};

TEST_F(HapticsPlayerTest, EachKindRumblesItsOwnTapAndOtherKindsNone)
{
    PlayWithController();
    // With the key removed the bridge falls back to its default, which must be to play.
    PlayerPrefs::DeleteKey(Text(Game::services_texts::kHapticsEnabledKey));
    // Equal triples fall together in a set, so two kinds with the same low strength, high strength
    // and duration would leave six entries instead of seven.
    std::set<Rumble> taps;
    for (int kind = 1; kind <= 7; ++kind)
    {
        const std::optional<Rumble> tap = Tap(kind);
        ASSERT_TRUE(tap.has_value()) << "kind " << kind << " plays with no preference stored";
        EXPECT_GT(std::get<2>(*tap), 0u);
        taps.insert(*tap);
    }
    EXPECT_EQ(taps.size(), 7u) << "seven kinds, seven different taps";
    // 0 and 8 lie just outside the kinds 1 to 7. The last value is the smallest int, written as a
    // difference because 2147483648 does not fit an int before the minus sign is applied.
    for (int kind : {0, 8, -1, -2147483647 - 1})
        EXPECT_FALSE(Tap(kind).has_value()) << "kind " << kind;
}

TEST_F(HapticsPlayerTest, TheSettingsSwitchSilencesEveryKindUnlessItHoldsOne)
{
    PlayWithController();
    struct Case
    {
        int stored;
        bool plays;
    };
    // The 2 shows that the stored value is compared with 1 and not merely tested for being
    // nonzero.
    for (const Case& c : {Case{0, false}, Case{2, false}, Case{1, true}})
    {
        PlayerPrefs::SetInt(Text(Game::services_texts::kHapticsEnabledKey), c.stored);
        for (int kind = 2; kind <= 7; ++kind)
            EXPECT_EQ(Tap(kind).has_value(), c.plays) << "stored " << c.stored << ", kind " << kind;
    }
    // Preferences are stored outside the fixture, so the last value written, 1, is removed again.
    PlayerPrefs::DeleteKey(Text(Game::services_texts::kHapticsEnabledKey));
}

TEST_F(HapticsPlayerTest, HapticsAreOfferedWithAControllerOrOnTheListedModels)
{
    SceneDocument scene;
    scene.AddGameObject("Empty", {});
    ASSERT_TRUE(Play(scene));
    // No controller is connected yet, so the answer must be that of the device's model alone.
    // Comparing the two, instead of expecting a fixed value, lets the test run on whatever model
    // is reported.
    EXPECT_EQ(HapticPluginBridge::IsHapticAvailable(), HapticPlugin::IsHapticModel(HapticPlugin::deviceModel()));
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("1 controller 0 a 0", error)) << error;
    m_Game.RunFrames(1, script);
    // Now the controller alone is enough, whatever the model check said above.
    EXPECT_TRUE(HapticPluginBridge::IsHapticAvailable());

    for (const char* model : {"iPhone9,1", "iPhone9,4", "iPhone10,1", "iPhone10,6"})
        EXPECT_TRUE(HapticPlugin::IsHapticModel(model)) << model;
    // The number after the comma counts too: 10,6 is accepted above while 10,7 is refused here, so
    // matching on the part before the comma would not do.
    for (const char* model : {"iPhone8,1", "iPhone10,7", "iPhone11,2", "iPad7,1", "x86_64", ""})
        EXPECT_FALSE(HapticPlugin::IsHapticModel(model)) << model;

    // One Prepare call must ready all five generators. They are read through the shared instance,
    // so the bridge has to work on that same object.
    HapticPluginBridge::Prepare();
    const HapticPlugin& plugin = HapticPlugin::sharedInstance();
    EXPECT_TRUE(plugin.notificationFeedbackGenerator().isPrepared());
    EXPECT_TRUE(plugin.selectionFeedbackGenerator().isPrepared());
    EXPECT_TRUE(plugin.impactFeedbackGeneratorLight().isPrepared());
    EXPECT_TRUE(plugin.impactFeedbackGeneratorMedium().isPrepared());
    EXPECT_TRUE(plugin.impactFeedbackGeneratorHeavy().isPrepared());
}

// Every test here starts with a playing scene, an empty alert list and a small picture that can be
// loaded from the documents folder.
class SharingPlayerTest : public ServicesPlayerTest
{
protected:
    void SetUp() override
    {
        ServicesPlayerTest::SetUp();
        // The list of shown alerts is global, so alerts of an earlier test would otherwise be
        // counted in this one.
        GetShownNativeAlerts().clear();
        SceneDocument scene;
        scene.AddBlueMainCamera();
        ASSERT_TRUE(Play(scene));
        m_Documents = PlatformHost::GetDocumentsDirectoryPath();
        // The picture is written before any share has run, so the folder cannot be taken for
        // granted.
        std::filesystem::create_directories(m_Documents);
        m_Picture = (m_Documents / "capture.png").string();
        // Four bytes for each of 3 x 2 pixels make 24 bytes, all 200.
        const std::vector<uint8_t> rgba(4 * 3 * 2, 200);
        std::string reason;
        ASSERT_TRUE(egl::WriteRGBAToPNG(m_Picture.c_str(), rgba.data(), 3, 2, reason)) << reason;
    }
    // A file that is not there reads as an empty string, so a missing share shows up as a failed
    // comparison. Binary mode keeps the line feeds exactly as written.
    std::string Shared(const char* file) const
    {
        std::ifstream in(m_Documents / kSharedFolder / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const char* folder, const char* file) const { return std::filesystem::exists(m_Documents / folder / file); }
    // Title and message are joined by a bar, so both are checked in one comparison; an alert
    // without a message ends in the bar, as in "Photo Saved|".
    static std::vector<std::string> AlertTexts()
    {
        std::vector<std::string> texts;
        for (const NativeAlert& alert : GetShownNativeAlerts())
            texts.push_back(alert.title + "|" + alert.message);
        return texts;
    }

    std::filesystem::path m_Documents;
    std::string m_Picture;
};

TEST_F(SharingPlayerTest, AShareWritesTheSubjectTheMessageAndTheImage)
{
    // The text file holds the subject, then the two texts, with a line feed between each. The
    // image takes the number of its text file, and each share takes the next number.
    SocialSharingBridge::ShareImage(Text("Look"), Text("https://example.org/ride"), Text(m_Picture), 0.5f, 0.5f);
    EXPECT_EQ(Shared("share-0001.txt"), "Ovir's Sundrow Photo\nLook\nhttps://example.org/ride");
    EXPECT_TRUE(Exists(kSharedFolder, "share-0001.png"));
    EXPECT_TRUE(AlertTexts().empty());

    // The subject's line feed and the one between the two empty texts remain, which gives the two
    // at the end of the expected string.
    SocialSharingBridge::ShareImage(Text(""), Text(""), Text(""), 0.0f, 0.0f);
    EXPECT_EQ(Shared("share-0002.txt"), "Ovir's Sundrow Photo\n\n") << "empty texts still share one line feed";
    EXPECT_FALSE(Exists(kSharedFolder, "share-0002.png")) << "no image item";
    SocialSharingBridge::ShareImage(nullptr, nullptr, nullptr, 0.0f, 0.0f);
    EXPECT_EQ(Shared("share-0003.txt"), "Ovir's Sundrow Photo\n\n") << "null texts count as empty";
    EXPECT_TRUE(AlertTexts().empty());
}

// In a window's run the share goes to the desktop's mail composer: the subject, the message and the image
// attached, each one argument of the program (a fake composer records them, one a line).
TEST_F(SharingPlayerTest, AWindowsShareGoesToTheDesktopsMailComposerWithTheImage)
{
    const std::filesystem::path composer = m_Documents / "fake-composer";
    const std::filesystem::path record = m_Documents / "composed";
    // The fake composer writes to a .tmp file and then renames it, so the wait below cannot find a
    // half-written record. The stream is a temporary: it closes the script at the end of this
    // statement, before the script is run.
    std::ofstream(composer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << ".tmp'\nmv '"
                            << record.string() << ".tmp' '" << record.string() << "'\n";
    // The script has to be executable to be started as a program.
    std::filesystem::permissions(composer, std::filesystem::perms::owner_all);
    PlatformHost::SetMailComposerProgram(composer.c_str());
    // Headless is switched off for this one share, then both settings are put back so that later
    // shares go to the folder again.
    PlatformHost::SetHeadless(false);
    SocialSharingBridge::ShareImage(Text("Look"), Text("https://example.org/ride"), Text(m_Picture), 0.5f, 0.5f);
    PlatformHost::SetHeadless(true);
    PlatformHost::SetMailComposerProgram(nullptr);
    // The composer runs on its own: its record appears when it is done.
    for (int attempt = 0; attempt < 500 && !std::filesystem::exists(record); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait ends after 500 tries of 10 ms, about 5 seconds of sleeping. If no record came by
    // then, the text stays empty and the comparison fails.
    std::ifstream in(record);
    const std::string composed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The body is one argument although it fills two lines, as it has a line feed of its own. The
    // attachment is the numbered copy in the shared folder, not the picture handed in.
    EXPECT_EQ(composed, "--utf8\n--subject\nOvir's Sundrow Photo\n--body\nLook\nhttps://example.org/ride\n--attach\n" +
                            (m_Documents / kSharedFolder / "share-0001.png").string() + "\n");
}

TEST_F(SharingPlayerTest, AnImageThatCannotBeHadAlertsAndTheTextIsStillShared)
{
    // The name ends in .png but the content is plain text, so the file is found and only loading
    // it as a picture fails.
    const std::string notAnImage = (m_Documents / "notes.png").string();
    std::ofstream(notAnImage) << "not a picture";
    struct Case
    {
        std::string image;
        const char* alert;
    };
    // A path with no file gives "Cannot find image". A URL that yields no picture and a file that
    // is no picture both give "Cannot load image".
    const Case cases[] = {
        {(m_Documents / "missing.png").string(), "Error|Cannot find image"},
        {"http://127.0.0.1:9/capture.png", "Error|Cannot load image"},
        {notAnImage, "Error|Cannot load image"},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        // Cleared for each case, so that exactly one alert is expected and not a growing list.
        GetShownNativeAlerts().clear();
        SocialSharingBridge::ShareImage(Text("Look"), Text("url"), Text(c.image), 0.5f, 0.5f);
        ++number;
        // The number rises although the image failed, because the text was shared each time. The
        // single digit is enough for these three cases.
        const std::string base = "share-000" + std::to_string(number);
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{c.alert}) << c.image;
        EXPECT_EQ(Shared((base + ".txt").c_str()), "Ovir's Sundrow Photo\nLook\nurl") << c.image;
        EXPECT_FALSE(Exists(kSharedFolder, (base + ".png").c_str())) << c.image;
    }
}

// Nearly white pixels of the frame's middle square of 40 pixels.
int BrightPixelsInTheMiddle(const PresentedFrame& frame)
{
    // Covers 20 pixels to each side of the centre, 1600 in all, and needs a frame of at least 40
    // by 40. All three channels must exceed 200, so the blue background adds nothing.
    int bright = 0;
    for (int y = frame.height / 2 - 20; y < frame.height / 2 + 20; ++y)
        for (int x = frame.width / 2 - 20; x < frame.width / 2 + 20; ++x)
            bright += frame.At(x, y)[0] > 200 && frame.At(x, y)[1] > 200 && frame.At(x, y)[2] > 200 ? 1 : 0;
    return bright;
}

TEST_F(SharingPlayerTest, SavedPhotosLandInThePicturesFolderAndTheIndicatorStopsOnCompletion)
{
    // The indicator may not have been made yet, so either no indicator or a resting one is
    // accepted.
    SocialSharingBridge::SaveImageToPhotos(Text((m_Documents / "missing.png").string()));
    EXPECT_TRUE(GetSaveActivityIndicator() == nullptr || !GetSaveActivityIndicator()->isAnimating())
        << "no loadable image: nothing happens";
    m_Game.RunFrames(1);
    EXPECT_TRUE(AlertTexts().empty());

    // Two saves before any frame runs: they must become two numbered photos and two alerts while
    // sharing the one indicator.
    SocialSharingBridge::SaveImageToPhotos(Text(m_Picture));
    SocialSharingBridge::SaveImageToPhotos(Text(m_Picture));
    ActivityIndicatorView* indicator = GetSaveActivityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->superview(), GetRootViewController()->view()) << "on the root view controller's view";
    const std::filesystem::path pictures = PlatformHost::GetPicturesDirectoryPath();
    // The album writes later: first a frame shows the indicator in the middle of the screen.
    const PresentedFrame saving = RunFramesCapturingTheLast(m_Game, 1);
    EXPECT_FALSE(std::filesystem::exists(pictures / "photo-0001.png")) << "the album writes later";
    EXPECT_GT(BrightPixelsInTheMiddle(saving), 20) << "the indicator is drawn while saving";
    // The second frame after the saves completes both of them, so the files, the alerts and the
    // stopped indicator can be checked together.
    m_Game.RunFrames(1);
    EXPECT_TRUE(std::filesystem::exists(pictures / "photo-0001.png"));
    EXPECT_TRUE(std::filesystem::exists(pictures / "photo-0002.png"));
    EXPECT_FALSE(indicator->isAnimating()) << "stopped by the first completion";
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"Photo Saved|", "Photo Saved|"}));
    EXPECT_EQ(BrightPixelsInTheMiddle(RunFramesCapturingTheLast(m_Game, 1)), 0) << "a stopped indicator is not drawn";
}

TEST_F(SharingPlayerTest, AMessageNeedsBothTexts)
{
    // Either text being null is enough to show nothing; both orders are tried before the complete
    // message.
    SocialSharingBridge::ShowMessage(Text("Title"), nullptr);
    SocialSharingBridge::ShowMessage(nullptr, Text("Message"));
    EXPECT_TRUE(AlertTexts().empty());
    SocialSharingBridge::ShowMessage(Text("Title"), Text("Message"));
    // The size is asserted because the next line reads the first alert directly.
    ASSERT_EQ(GetShownNativeAlerts().size(), 1u);
    EXPECT_EQ(GetShownNativeAlerts()[0].buttonTitle, "OK");
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Title|Message"});
}
}
}
