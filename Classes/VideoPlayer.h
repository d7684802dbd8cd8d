#pragma once

// One movie played by the host's movie player (Platform/MediaKit), offered
// into a view, into a texture (frames read in step with the player's clock and
// turned into native textures through a pixel-buffer texture cache), or with
// no target (the full-screen movie playback's controller draws the player's
// frames). Readiness, the movie's end and errors go to a delegate. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostView.h"

namespace media
{
struct AudioTap;
struct AudioTrack;
class Asset;
class Player;
class Reader;
struct VideoFrame;
}
class VideoAudioData;
namespace cv
{
struct PixelBuffer;
struct Texture;
struct TextureCache;
}

// Posted when the audio output's route changes (headphones plugged in or out).
inline constexpr const char* kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

struct VideoSize
{
    double width = 0.0;
    double height = 0.0;
};

// What went wrong, as the delegate receives it.
struct VideoError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // Null when the error has no record, only a message.
    virtual void onPlayerError(const VideoError* error) = 0;
};

// A view showing a player's frames.
class VideoPlayerView : public PlatformHost::HostView
{
public:
    using HostView::HostView;
    ~VideoPlayerView() override { setPlayer(nullptr); }
    media::Player* player() const { return m_Player; }
    void setPlayer(media::Player* player) { m_Player = player; }

private:
    media::Player* m_Player = nullptr;
};

// The host's players run on the main queue: the player's update (seek completions, its end) in every pass of
// the application loop until the token goes.
void RunPlayerEachLoopPass(media::Player* player, std::weak_ptr<int> alive);

// The host player's own sound of one track: a feed on the engine's mixer and the tap that fills it at the
// gain; null (no feed) while audio is off or when the mixer cannot play it. StopHostAudioOutput lets the
// feeds go.
std::shared_ptr<media::AudioTap> StartHostAudioOutput(const media::AudioTrack& track, std::function<float()> gain,
                                                      VideoAudioData*& feed);
void StopHostAudioOutput(std::vector<VideoAudioData*>& feeds);

// The frame sampling of the texture path: the cache, the texture made last and its pixel buffer.
struct CMVideoSampling
{
    cv::TextureCache* cvTextureCache = nullptr;
    cv::Texture* cvTextureCacheTexture = nullptr;
    cv::PixelBuffer* cvImageBuffer = nullptr;
};
void InitVideoSampling(CMVideoSampling* sampling);
void ReleaseVideoSampling(CMVideoSampling* sampling);
// The frame's texture handle (0 when it could not be made), with the frame's size.
intptr_t SampleVideoFrame(CMVideoSampling* sampling, const media::VideoFrame& frame, int* width, int* height);
intptr_t LastSampledVideoTexture(const CMVideoSampling* sampling);

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // The URL is a file URL ("file://...").
    static bool CanPlayToTexture(const std::string& url);
    // The movie and the screen have the same aspect ratio, so that filling the screen cuts nothing off.
    static bool CheckScalingModeAspectFill(VideoSize videoSize, VideoSize screenSize);

    VideoPlayerDelegate* delegate() const { return m_Delegate; }
    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }
    media::Player* player() const { return m_Player.get(); }

    // Starts loading the movie of the URL (a file URL, a local path, or http or https); false without one.
    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool playVideoPlayer();
    // The native texture of the frame at the player's time; 0 for none.
    intptr_t curFrameTexture();

    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    // To whole seconds, as a time of time scale 1.
    void seekTo(float seconds);
    void seekToTimestamp(double seconds);
    bool setAudioVolume(float volume);
    // The volume set last, 1 until set.
    float audioVolume() const { return m_AudioVolume; }

    bool readyToPlay() const { return m_PlayerReady; }
    VideoSize videoSize() const { return m_VideoSize; }
    // Seconds; negative while not valid.
    double duration() const { return m_Duration; }
    float durationSeconds() const { return m_Duration < 0.0 ? 0.0f : float(m_Duration); }

    void unloadPlayer();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    // The asset's keys are loaded (or failed, with error): the item and the player are made.
    void prepareAsset(std::shared_ptr<const media::Asset> asset, const std::string& url, const std::string& error);
    bool prepareReader();
    void reportError(const VideoError& error, const char* category);
    void reportErrorWithString(const char* message, const char* category);

private:
    bool playWithPrepare(bool (VideoPlayer::*prepare)(), VideoPlayerView* view);
    void itemStatusReady();
    void currentItemChanged();
    void playerItemDidReachEnd();
    void startAudioOutput();
    void stopAudioOutput();

    VideoPlayerDelegate* m_Delegate = nullptr;
    std::shared_ptr<const media::Asset> m_Asset;
    std::string m_URL;
    std::unique_ptr<media::Player> m_Player;
    // Lives as long as the player: its loop-pass updates and end notifications stop with it.
    std::shared_ptr<int> m_PlayerAlive;
    // The player's own sound: one feed on the engine's mixer per audio track, fed by the track's tap.
    std::vector<VideoAudioData*> m_AudioFeeds;
    std::unique_ptr<media::Reader> m_Reader;
    // The frame read last, held until the next is read.
    std::unique_ptr<media::VideoFrame> m_SampleBuffer;
    CMVideoSampling m_VideoSampling;
    double m_Duration = 0.0;
    double m_CurTime = 0.0;
    double m_CurFrameTimestamp = 0.0;
    double m_LastFrameTimestamp = 0.0;
    VideoSize m_VideoSize;
    float m_AudioVolume = 1.0f;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    int m_RouteObserver = 0;
    // The load in flight, so that a later load or the unload drops its completion.
    std::shared_ptr<int> m_LoadToken;
};
