// Feeds arbitrary bytes as a movie file to the player's two movie players in
// a played scene: the video player loads it, plays it to a texture, takes the
// frame's texture, seeks and unloads it; then the full-screen movie plays it
// (its first byte picks the control and scaling modes) until it ends or the
// frames run out. Every input must play or be refused with an error, never
// crash or hang the player, which plays on after each.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>

#include "Classes/FullScreenMovie.h"
#include "Classes/VideoPlayer.h"
#include "Tests/Support/GameTestScene.h"
#include "Tools/Fuzz/FuzzPlayedScene.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
constexpr int kFrames = 8;

GameTestScene* s_Game = nullptr;
std::string s_Path;

// Counts nothing: the players' outcomes are read from their state.
class QuietDelegate : public VideoPlayerDelegate
{
public:
    void onPlayerReady() override {}
    void onPlayerDidFinishPlayingVideo() override {}
    void onPlayerError(const VideoError*) override {}
};

void PlayToTexture()
{
    QuietDelegate delegate;
    VideoPlayer player;
    player.setDelegate(&delegate);
    if (!player.loadVideo("file://" + s_Path))
        return;
    s_Game->RunFrames(1);
    if (player.readyToPlay() && player.playToTexture())
    {
        s_Game->RunFrames(2);
        player.curFrameTexture();
        player.seekTo(player.durationSeconds() / 2);
        s_Game->RunFrames(1);
        player.curFrameTexture();
    }
    player.unloadPlayer();
}

void PlayFullScreen(uint8_t modes)
{
    PlayFullScreenMovie(s_Path, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), modes & 3, (modes >> 2) & 3);
    for (int frame = 0; frame < kFrames && GetCurrentFullScreenMovie() != nullptr; ++frame)
        s_Game->RunFrames(1);
}
} // namespace

void FuzzTargetInitialize()
{
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true,
                             "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // The scene lives as long as the process: each input plays on from where the last one left it.
    s_Game = new GameTestScene();
    if (!s_Game->Build(scene.Text()) || !s_Game->Start())
        __builtin_trap();  // the scene itself does not play: no input is to blame
    // The player stops at exit (its sound output closes quietly).
    std::atexit([] { s_Game->Stop(); });
    s_Game->RunFrames(2);
    s_Path = s_Game->DataFolder() + "/fuzz.mov";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::ofstream(s_Path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    PlayToTexture();
    PlayFullScreen(data[0]);
    // A movie still up when the frames ran out is finished before the next input, as its end would.
    if (AVKitVideoPlayback* playback = GetCurrentAVKitVideoPlayback())
        playback->finish();
    if (MPVideoPlayback* playback = GetCurrentMPVideoPlayback())
        playback->finish();
    s_Game->RunFrames(1);
    return 0;
}
