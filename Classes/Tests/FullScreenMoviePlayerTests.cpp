// A full-screen movie in the running player, started by the platform layer or
// by a game script: the engine pauses while it plays, each presented frame
// shows the movie's frame for the player's time (its halves' colours at known
// pixels), a touch cancels it when asked, its end resumes the engine, and a
// damaged movie is an error naming it while play goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/FullScreenMovie.h"
#include "Classes/PlatformPauseEvents.h"
#include "Classes/UI/FenraView.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/Host/NotificationCenter.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Handheld.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/PresentedFrame.h"
#include "Tests/Support/RenderedAudio.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestMovie.h"

namespace
{
// A camera clearing to blue: what the game shows when no movie plays.
std::string BlueScene()
{
    // Nothing but the camera's clear colour is drawn, so a frame without a movie is the same pure
    // blue at every pixel.
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    return scene.Text();
}

// Number 7 is read from "/frame-0007.png" in the folder. Callers take an empty rgba as a frame
// that was not written, so they check it before reading a pixel.
PresentedFrame ReadFrame(const TemporaryFolder& folder, int number)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", number);
    PresentedFrame frame;
    ReadPNGFile(folder.Path() + name, frame.rgba, frame.width, frame.height);
    return frame;
}

// The latest of the last frames up to number that was written: the threaded device may present the last
// frames of a run after the capture has stopped.
PresentedFrame LatestFrame(const TemporaryFolder& folder, int number)
{
    // For number 80 this tries 80, 79, 78, 77 and 76 and stops at the first with pixels. If none
    // has any, the returned frame is empty and the caller's assertion on rgba fails.
    PresentedFrame frame;
    for (int tried = number; tried > number - 5 && frame.rgba.empty(); --tried)
        frame = ReadFrame(folder, tried);
    return frame;
}

// The pixel of the frame at a fraction of its width and half its height, rows from the top.
const uint8_t* PixelAt(const PresentedFrame& frame, double xFraction)
{
    // The fraction has to stay below 1, since 1.0 would give a column one past the row. The tests
    // use 0.25 and 0.75, the middles of the movie's halves, well away from the edge between them.
    return frame.At(int(frame.width * xFraction), frame.height / 2);
}

// The tolerance applies to each channel separately, which leaves room for small differences
// between the movie's colours and the presented ones.
bool IsColour(const uint8_t* pixel, TestMovieColour colour, int tolerance)
{
    return std::abs(pixel[0] - colour.r) <= tolerance && std::abs(pixel[1] - colour.g) <= tolerance &&
           std::abs(pixel[2] - colour.b) <= tolerance;
}

bool IsBlue(const uint8_t* pixel)
{
    // An exact comparison is possible because blue comes from the camera's clear and not from a
    // decoded movie.
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255;
}

// A game script that starts its movie (a path in the streaming assets folder) at its first update, after
// asking for one without a path; it counts the updates the game runs.
std::vector<bool> s_MovieStarts;
// Both records are static because the engine creates the script from the scene, so the test holds
// no pointer to it. A test has to reset them before it starts a game.
int s_StarterUpdates = 0;

class MovieStarter : public FenraEngine::ScriptBehaviour
{
public:
    // Filled from the scene's "m_Movie" text through the field table below, and null until then.
    orrery::String* m_Movie = nullptr;

    void Update()
    {
        // The count rises before the test, so the first update sees 0 and goes on, while later
        // ones return here but are still counted. That lets the test see the game running again
        // after the movie.
        if (s_StarterUpdates++ > 0)
            return;
        using FenraEngine::Handheld;
        // The refused call comes first, so the second also shows that a refusal does not stand in
        // the way of a later movie. The recorded results are false, then true.
        s_MovieStarts.push_back(Handheld::PlayFullScreenMovie(orrery::String::New("")));
        s_MovieStarts.push_back(Handheld::PlayFullScreenMovie(m_Movie, FenraEngine::Color(0.0f, 0.0f, 0.0f, 1.0f),
                                                              FenraEngine::FullScreenMovieControlMode::Hidden,
                                                              FenraEngine::FullScreenMovieScalingMode::AspectFit));
    }
};
// These tables tie the C++ class to the names a scene uses. A scene refers to the script as
// "FullScreenMoviePlayerTests.dll:MovieStarter", so the assembly and class names here have to
// match that text.
const orrery::FieldDefinition kMovieStarterFields[] = {ORRERY_FIELD(MovieStarter, m_Movie)};
const orrery::MethodDefinition kMovieStarterMethods[] = {ORRERY_METHOD(MovieStarter, Update)};
const orrery::ClassDefinition kMovieTestClasses[] = {
    {.namespaceName = "", .name = "MovieStarter", ORRERY_CLASS(MovieStarter),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kMovieStarterFields,
     .methods = kMovieStarterMethods}};
const orrery::AssemblyDefinition kMovieTestAssembly{"FullScreenMoviePlayerTests", kMovieTestClasses};

class FullScreenMoviePlayerThroughTheDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        // The file is written before the game starts, and a failed step ends the set-up there, so
        // no test body runs on a half-built game.
        ASSERT_TRUE(WriteTestMovie(m_Movie));
        ASSERT_TRUE(m_Game.Build(BlueScene()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(2);
    }

    // The order of the members matters: m_Movie is initialised from m_Folder and so must follow
    // it. The game is declared last and destroyed first, while the movie's folder still exists.
    TemporaryFolder m_Folder;
    std::string m_Movie = m_Folder / "pattern.mov";
    GameTestScene m_Game;
};
} // namespace

TEST_F(FullScreenMoviePlayerThroughTheDevice, EachFrameShowsTheMoviesFrameItsToneIsMixedAndItsEndResumesTheGame)
{
    ASSERT_NE(GetAudioManagerPtr(), nullptr);
    MixerKit::System& mixer = *GetAudioManagerPtr()->GetFMODSystem();
    mixer.keepRenderedFrames = true;
    // The result is dropped on purpose, so that the silence check below measures just the ten
    // frames run next.
    mixer.TakeRenderedFrames();
    m_Game.RunFrames(10);
    EXPECT_LT(PeakOfFrames(mixer.TakeRenderedFrames()), 0.001f) << "the scene is silent";
    TemporaryFolder capture;
    // Capture starts ahead of the movie, so its first frames may still show the blue scene. The
    // search further down allows for that.
    StartFrameCapture(capture.Path());
    PlayFullScreenMovie(m_Movie, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 3, int(kMovieScalingModeAspectFit));
    // Checked before another frame is run: the pause takes effect within the call that starts the
    // movie.
    EXPECT_TRUE(IsPlayerPaused());
    ASSERT_NE(GetCurrentAVKitVideoPlayback(), nullptr);
    m_Game.RunFrames(40);
    // Taken half way: 40 of the movie's 60 frames have passed, so its tone is still sounding. The
    // 40 frames that follow carry the player past the movie's end.
    const std::vector<float> mixed = mixer.TakeRenderedFrames();
    EXPECT_GT(PeakOfFrames(mixed, 0), 0.2f) << "the movie's tone in the loopback mix";
    EXPECT_GT(PeakOfFrames(mixed, 0), PeakOfFrames(mixed, 1) * 1.5f) << "louder on the left, as the movie has it";
    m_Game.RunFrames(40);
    StopFrameCapture();
    mixer.keepRenderedFrames = false;
    EXPECT_EQ(GetCurrentFullScreenMovie(), nullptr) << "the movie ended";
    EXPECT_FALSE(IsPlayerPaused());

    // The first captured frame of the movie, then each later capture one movie frame on (the movie has the
    // player's 30 frames a second); a frame is told by its halves' colours, 8 steps of green apart on the right.
    auto movieFrameOf = [](const PresentedFrame& frame) {
        // Both halves have to match. Green moves 8 steps a frame on the right, and 60 such steps
        // span more than a channel's 256 values, so that channel alone cannot tell all the frames
        // apart.
        for (int n = 0; n < 60; ++n)
            if (IsColour(PixelAt(frame, 0.25), TestMovieFrameColour(n, false), 4) &&
                IsColour(PixelAt(frame, 0.75), TestMovieFrameColour(n, true), 4))
                return n;
        return -1;
    };
    int first = 0, firstMovieFrame = -1;
    for (int number = 1; number <= 10 && firstMovieFrame < 0; ++number)
    {
        const PresentedFrame frame = ReadFrame(capture, number);
        // The assignment inside the condition keeps the result for the loop's own test. A blue
        // frame gives -1, so the search moves on to the next number.
        if (!frame.rgba.empty() && (firstMovieFrame = movieFrameOf(frame)) >= 0)
            first = number;
    }
    ASSERT_GE(firstMovieFrame, 0) << "no captured frame shows the movie";
    EXPECT_LE(firstMovieFrame, 1) << "the movie starts at its beginning";
    // No frame may be skipped or shown twice. If capture 3 shows movie frame 1, the last pass has
    // k = 58 and expects movie frame 59 in capture 61.
    for (int k = 0; firstMovieFrame + k < 60; ++k)
    {
        SCOPED_TRACE(k);
        const PresentedFrame frame = ReadFrame(capture, first + k);
        ASSERT_FALSE(frame.rgba.empty());
        EXPECT_EQ(movieFrameOf(frame), firstMovieFrame + k);
    }
    // After its end the game draws again.
    const PresentedFrame last = LatestFrame(capture, 80);
    ASSERT_FALSE(last.rgba.empty());
    EXPECT_TRUE(IsBlue(PixelAt(last, 0.5)));
}

TEST(FullScreenMovieFromAScriptThroughTheDevice, AScriptStartsAMovieThatPausesTheGameUntilItEnds)
{
    // The assembly has to be registered before the scene is built, because the scene names the
    // script's class by its assembly.
    orrery::RegisterAssembly(kMovieTestAssembly);
    s_MovieStarts.clear();
    s_StarterUpdates = 0;
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Starter", {SceneDocument::Script("FullScreenMoviePlayerTests.dll:MovieStarter",
                                                          R"("m_Movie": "Movies/intro.mov")")});
    GameTestScene game{{"FullScreenMoviePlayerTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    // The script's "Movies/intro.mov" is relative to the "Raw" folder of the game's data. The file
    // has to be there before Start, as the script asks for it at its first update.
    const std::filesystem::path movies = std::filesystem::path(game.DataFolder()) / "Raw" / "Movies";
    std::filesystem::create_directories(movies);
    ASSERT_TRUE(WriteTestMovie((movies / "intro.mov").string()));
    // Opened before the start so that it catches the refusal logged during the script's first
    // update. The single entry expected below also shows that the accepted movie logs nothing
    // under this text.
    LogCapture log("PlayFullScreenMovie");
    ASSERT_TRUE(game.Start());

    const PresentedFrame playing = RunFramesCapturingTheLast(game, 10);
    EXPECT_EQ(s_MovieStarts, (std::vector<bool>{false, true})) << "no path is refused; the movie starts";
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "PlayFullScreenMovie: no movie path given");
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_NE(GetCurrentAVKitVideoPlayback(), nullptr);
    // Read while the movie has the game paused, as the value that the count after the movie's end
    // must exceed.
    const int updatesWhilePlaying = s_StarterUpdates;
    ASSERT_FALSE(playing.rgba.empty());
    EXPECT_FALSE(IsBlue(PixelAt(playing, 0.25))) << "the movie covers the game";
    EXPECT_NEAR(PixelAt(playing, 0.25)[2], 64, 4) << "the left half's blue";

    // With the 10 frames already run this makes 90, well over the movie's 60, so the movie has
    // ended by the checks.
    game.RunFrames(80);
    EXPECT_EQ(GetCurrentFullScreenMovie(), nullptr) << "the movie ended";
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_GT(s_StarterUpdates, updatesWhilePlaying) << "the game runs again";
}

TEST_F(FullScreenMoviePlayerThroughTheDevice, ATouchCancelsOnlyAMovieThatAsksForIt)
{
    // Of the two modes, 2 asks for cancelling on a touch and 3 does not. Both get the same touch,
    // so the recognizer accounts for the difference.
    for (const int controlMode : {3, 2})
    {
        SCOPED_TRACE(controlMode);
        PlayFullScreenMovie(m_Movie, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), controlMode, int(kMovieScalingModeAspectFit));
        // The view controller is not expected straight after the call; these frames give the movie
        // time to open and show its view.
        m_Game.RunFrames(5);
        AVKitVideoPlayback* playback = GetCurrentAVKitVideoPlayback();
        ASSERT_NE(playback, nullptr);
        ASSERT_NE(playback->videoViewController(), nullptr);
        MovieView* view = playback->videoViewController()->movieView();
        EXPECT_EQ(view->gestureRecognizers().size(), controlMode == 2 ? 1u : 0u);
        auto touch = std::make_shared<PlatformHost::HostTouch>();
        touch->phase = PlatformHost::HostTouch::kBegan;
        view->touchesChanged({touch}, {touch});
        m_Game.RunFrames(2);
        if (controlMode == 2)
        {
            EXPECT_EQ(GetCurrentFullScreenMovie(), nullptr);
            EXPECT_FALSE(IsPlayerPaused());
        }
        else
        {
            EXPECT_EQ(GetCurrentFullScreenMovie(), playback) << "a movie without the flag plays on";
            EXPECT_TRUE(IsPlayerPaused());
            // This movie is still playing, so it is ended by hand before the next pass starts its
            // own.
            playback->finish();
            m_Game.RunFrames(1);
        }
    }
}

TEST_F(FullScreenMoviePlayerThroughTheDevice, ADamagedMovieIsAnErrorNamingItAndPlayGoesOn)
{
    const std::string damaged = m_Folder / "damaged.mov";
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before the player opens the file.
    std::ofstream(damaged, std::ios::binary) << "not a movie";
    // The capture spans both the call and the frames after it, so the error is found whichever of
    // them prints it.
    testing::internal::CaptureStdout();
    PlayFullScreenMovie(damaged, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 3, int(kMovieScalingModeAspectFit));
    const PresentedFrame frame = RunFramesCapturingTheLast(m_Game, 4);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("[prepareAsset]Error: The movie \"" + damaged + "\" cannot be opened"), std::string::npos)
        << printed;
    EXPECT_EQ(GetCurrentFullScreenMovie(), nullptr);
    EXPECT_FALSE(IsPlayerPaused());
    ASSERT_FALSE(frame.rgba.empty());
    EXPECT_TRUE(IsBlue(PixelAt(frame, 0.5))) << "the game draws on";
}

TEST(VideoPlayerTest, AspectFillHoldsExactlyForTheScreensAspectRatio)
{
    struct Case
    {
        VideoSize video, screen;
        bool fill;
    };
    // The third pair are both 4:3, so doubling the size changes nothing. The fourth sets a 4:3
    // movie against a 16:9 screen.
    const Case cases[] = {
        {{1920, 1080}, {1136, 640}, false},  // 1923.0 is not 1920
        {{1280, 720}, {1334, 750}, true},    // 1279.36 and 719.64 round up to the movie's size
        {{1024, 768}, {2048, 1536}, true},
        {{160, 120}, {1280, 720}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoPlayer::CheckScalingModeAspectFill(c.video, c.screen), c.fill)
            << c.video.width << "x" << c.video.height << " on " << c.screen.width << "x" << c.screen.height;
}

TEST_F(FullScreenMoviePlayerThroughTheDevice, TheVideoPlayerPlaysToATextureOnlyWhenReadyAndSeeksToWholeSeconds)
{
    // Counts the callbacks. It is declared before both players, so it outlives them and their
    // pointers to it stay valid throughout.
    struct Delegate : VideoPlayerDelegate
    {
        int ready = 0, finished = 0, errors = 0;
        void onPlayerReady() override { ++ready; }
        void onPlayerDidFinishPlayingVideo() override { ++finished; }
        void onPlayerError(const VideoError*) override { ++errors; }
    } delegate;
    VideoPlayer player;
    player.setDelegate(&delegate);
    EXPECT_EQ(player.durationSeconds(), 0.0f);
    // A true result means the load has begun. Readiness comes through onPlayerReady during the
    // next frame, and until then playToTexture refuses.
    ASSERT_TRUE(player.loadVideo("file://" + m_Movie));
    EXPECT_FALSE(player.playToTexture()) << "not ready before the load completes";
    EXPECT_FALSE(player.isPlaying());
    m_Game.RunFrames(1);
    ASSERT_EQ(delegate.ready, 1);
    EXPECT_NEAR(player.durationSeconds(), 2.0f, 0.05f);
    EXPECT_EQ(player.videoSize().width, 160.0);
    ASSERT_TRUE(player.playToTexture());
    m_Game.RunFrames(3);
    const intptr_t texture = player.curFrameTexture();
    EXPECT_NE(texture, 0);
    EXPECT_EQ(player.curFrameTexture(), texture) << "the same time reads nothing new";
    // The time is rounded to the nearest second: 1.4 goes to 1.0 and 1.6 to 2.0. The second is the
    // movie's end, so its check allows the same 0.05 as the duration, and the frames run next
    // report the finish.
    player.seekTo(1.4f);
    EXPECT_NEAR(player.player()->CurrentTime(), 1.0, 1e-9) << "whole seconds";
    player.seekTo(1.6f);
    EXPECT_NEAR(player.player()->CurrentTime(), 2.0, 0.05);
    m_Game.RunFrames(3);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.errors, 0);
    VideoPlayer streamed;
    streamed.setDelegate(&delegate);
    ASSERT_TRUE(streamed.loadVideo(m_Movie));
    m_Game.RunFrames(1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(streamed.playToTexture());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[prepareReader]Error: non-file url. no video to texture."),
              std::string::npos);
}

TEST_F(FullScreenMoviePlayerThroughTheDevice, TheMoviePlayerControllerPathShowsTheMovieAndARouteChangeResumesIt)
{
    TemporaryFolder capture;
    StartFrameCapture(capture.Path());
    // Starts this playback class directly, since PlayFullScreenMovie leads to the other one in
    // these tests. The final false leaves out cancelling on a touch.
    MPVideoPlayback* playback = MPVideoPlayback::initAndPlay(m_Movie, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 0,
                                                             kMovieScalingModeAspectFit, false);
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_EQ(GetCurrentMPVideoPlayback(), playback);
    m_Game.RunFrames(15);
    StopFrameCapture();
    ASSERT_NE(playback->moviePlayer(), nullptr);
    EXPECT_TRUE(playback->moviePlayer()->view()->gestureRecognizers().empty()) << "no recognizer without the flag";
    const PresentedFrame frame = LatestFrame(capture, 15);
    ASSERT_FALSE(frame.rgba.empty());
    EXPECT_FALSE(IsBlue(PixelAt(frame, 0.25))) << "the movie covers the game";
    EXPECT_NEAR(PixelAt(frame, 0.25)[2], 64, 4) << "the left half's blue";

    // Paused first so that the rate is zero; otherwise the check after the notification would pass
    // without any resume. No frame runs in between, so the listener has to act while the
    // notification is being posted.
    playback->moviePlayer()->pause();
    PlatformHost::Notification routeChange;
    routeChange.name = kAudioSessionRouteChangeNotification;
    PlatformHost::PostNotification(routeChange);
    EXPECT_NE(playback->moviePlayer()->player()->Rate(), 0.0f) << "unplugged headphones: the movie plays again";
    // Ending the movie clears the current playback and resumes the player within the call, as both
    // checks follow without a frame.
    playback->finish();
    EXPECT_EQ(GetCurrentMPVideoPlayback(), nullptr);
    EXPECT_FALSE(IsPlayerPaused());
    m_Game.RunFrames(2);
}

TEST_F(FullScreenMoviePlayerThroughTheDevice, TheStatusBarIsHiddenExactlyWhileTheControlsAre)
{
    // Mode 0 shows the controls and keeps the status bar, mode 3 hides both. Testing the two modes
    // rules out a fixed answer from either method.
    for (const int controlMode : {0, 3})
    {
        SCOPED_TRACE(controlMode);
        PlayFullScreenMovie(m_Movie, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), controlMode, int(kMovieScalingModeAspectFit));
        m_Game.RunFrames(3);
        AVKitVideoPlayback* playback = GetCurrentAVKitVideoPlayback();
        ASSERT_NE(playback, nullptr);
        ASSERT_NE(playback->videoViewController(), nullptr);
        EXPECT_EQ(playback->videoViewController()->showsPlaybackControls(), controlMode == 0);
        EXPECT_EQ(playback->videoViewController()->prefersStatusBarHidden(), controlMode != 0);
        // Each pass ends its movie so that the next starts from a running game with no movie open.
        playback->finish();
        m_Game.RunFrames(1);
    }
}
