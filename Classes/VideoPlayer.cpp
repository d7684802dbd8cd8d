/*
 * Plays one movie through media::Player and offers its picture to a view, as native textures, or
 * to a caller that takes the player itself. loadVideo queues the opening on the main queue;
 * prepareAsset then makes the player, its loop pass and its sound and tells the delegate that it
 * is ready, and until then the play calls return false. For textures a separate media::Reader
 * decodes the same asset, and curFrameTexture reads it forward to keep up with the player's clock.
 * Queued work holds weak tokens, so dropping a token cancels it. Teardown keeps one order: the
 * token, the player, then the audio feeds that the player's taps write into.
 */
#include "Classes/VideoPlayer.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Classes/CVTextureCache.h"
#include "Classes/DisplayManager.h"
#include "Classes/GLESContexts.h"
#include "Classes/PlatformPauseEvents.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Platform/CoreVideo/CVPixelBuffer.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/NotificationCenter.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Platform/MediaKit/MediaReader.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfacesGLES.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Set by any audio route change and never cleared: from then on a paused player is set running again
// whenever its frame is fetched, as the route change stopped it.
bool s_AudioRouteChanged = false;

constexpr const char* kFileScheme = "file://";

bool IsFileURL(const std::string& url)
{
    return url.size() >= std::strlen(kFileScheme) && strncasecmp(url.c_str(), kFileScheme, std::strlen(kFileScheme)) == 0;
}

// A file URL's path; anything else as it is (a local path, or an http or https URL that FFmpeg opens).
std::string MoviePathOf(const std::string& url)
{
    return IsFileURL(url) ? url.substr(std::strlen(kFileScheme)) : url;
}

// A time of the given time scale nearest to the seconds, in seconds.
double MakeTimeWithSeconds(double seconds, int32_t timescale)
{
    // With time scale 10, 1.26 becomes 12.6, rounds to 13 and comes back as 1.3. seekTo passes 1,
    // so 2.5 becomes 3, as std::round takes halves away from zero.
    return std::round(seconds * timescale) / timescale;
}
} // namespace

// Each pass queues the next one, so the chain runs until the token expires. The player pointer is
// raw: its owner must drop the token before destroying the player, as prepareAsset and
// cleanupPlayer do.
void RunPlayerEachLoopPass(media::Player* player, std::weak_ptr<int> alive)
{
    PlatformHost::DispatchOnMainQueue([player, alive] {
        // Tested before the player is touched. A pass that was already queued when the token went
        // ends here and queues no other.
        if (alive.expired())
            return;
        // On the virtual clock the frames follow from the frames alone: the loop waits for each one's
        // decoding. On the real clock a frame that is not decoded yet leaves the last one shown.
        player->SetWaitsForFrames(PlatformHost::IsVirtualClockSet());
        player->Update();
        // The host's mixer is the system's output: it mixes the player's sound on while the paused engine
        // does not update it.
        if (IsPlayerPaused())
            if (AudioManager* audio = GetAudioManagerPtr())
                if (MixerKit::System* mixer = audio->GetFMODSystem())
                    mixer->update();
        RunPlayerEachLoopPass(player, alive);
    });
}

// The texture cache's objects live in the main display's context: a render thread hands it over for the calls.
void InitVideoSampling(CMVideoSampling* sampling)
{
    ScopedCurrentContext context(GetMainDisplaySurface());
    sampling->cvTextureCache = CreateCVTextureCache();
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvImageBuffer = nullptr;
}

void ReleaseVideoSampling(CMVideoSampling* sampling)
{
    // A texture comes only from the cache, so without cache and buffer there is nothing to free
    // and no context switch is needed. A repeated call ends here, because the struct is reset
    // below.
    if (sampling->cvTextureCache == nullptr && sampling->cvImageBuffer == nullptr)
        return;
    ScopedCurrentContext context(GetMainDisplaySurface());
    if (sampling->cvImageBuffer != nullptr)
        cv::Release(sampling->cvImageBuffer);
    if (sampling->cvTextureCacheTexture != nullptr)
        cv::Release(sampling->cvTextureCacheTexture);
    if (sampling->cvTextureCache != nullptr)
        cv::Release(sampling->cvTextureCache);
    *sampling = CMVideoSampling{};
}

// Copies the frame into a new pixel buffer and wraps that in a texture of the cache. Buffer and
// texture stay in the sampling struct until the next call or ReleaseVideoSampling, so the returned
// handle is good only until then.
intptr_t SampleVideoFrame(CMVideoSampling* sampling, const media::VideoFrame& frame, int* width, int* height)
{
    ScopedCurrentContext context(GetMainDisplaySurface());
    if (sampling->cvImageBuffer != nullptr)
        cv::Release(sampling->cvImageBuffer);
    sampling->cvImageBuffer = nullptr;
    *width = frame.width;
    *height = frame.height;
    cv::PixelBuffer* buffer = CreatePixelBufferForCVTextureCache(frame.width, frame.height);
    if (buffer != nullptr && cv::PixelBufferLockBaseAddress(buffer) == cv::kReturnSuccess)
    {
        auto* rows = static_cast<uint8_t*>(cv::PixelBufferGetBaseAddress(buffer));
        const size_t stride = cv::PixelBufferGetBytesPerRow(buffer);
        // Copied row by row because the buffer's rows may be padded. A frame 1918 pixels wide has
        // 7672 bytes a row; in a buffer with a stride of 7680, row 1 is read from offset 7672 and
        // written at 7680.
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(rows + size_t(y) * stride, frame.bgra.data() + size_t(y) * size_t(frame.width) * 4,
                        size_t(frame.width) * 4);
        cv::PixelBufferUnlockBaseAddress(buffer);
    }
    // Stored even if no texture follows, so that the next call or ReleaseVideoSampling releases
    // it.
    sampling->cvImageBuffer = buffer;
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        // The old texture is released before the flush, since a cache can only recycle textures
        // that nobody holds any more.
        cv::Release(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        FlushCVTextureCache(sampling->cvTextureCache);
    }
    if (buffer == nullptr || sampling->cvTextureCache == nullptr)
        return 0;
    sampling->cvTextureCacheTexture = CreateTextureFromCVTextureCache(sampling->cvTextureCache, buffer, frame.width,
                                                                      frame.height);
    const intptr_t handle = sampling->cvTextureCacheTexture != nullptr
                                ? intptr_t(GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture))
                                : 0;
    const int api = FenraSelectedRenderingAPI();
    // The sampling parameters are set through GLES only when one of its two APIs is selected and
    // there is a texture to set them on.
    GLESApi* gles = handle != 0 && (api == apiOpenGLES2 || api == apiOpenGLES3) ? GetGLESApiForPlatform() : nullptr;
    if (gles != nullptr)
    {
        const GLESEntryPoints& gl = gles->gl;
        // The binding found here is put back at the end, so that code which bound a texture before
        // the call still finds it bound.
        GLint previous = 0;
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        gl.glBindTexture(GL_TEXTURE_2D, GLuint(handle));
        // The frame has no mipmaps, and the default minification filter of GLES needs them:
        // without GL_LINEAR the texture would be incomplete. ES 2.0 also needs clamping to the
        // edge for sizes that are not powers of two, such as 1920 by 1080.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    }
    return handle;
}

intptr_t LastSampledVideoTexture(const CMVideoSampling* sampling)
{
    return sampling->cvTextureCacheTexture != nullptr
               ? intptr_t(GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture))
               : 0;
}

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer()
{
    // Drops both tokens too, so that no queued lambda uses this object after it is gone.
    unloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return IsFileURL(url);
}

bool VideoPlayer::CheckScalingModeAspectFill(VideoSize videoSize, VideoSize screenSize)
{
    // Both sides are scaled by the ratio of the aspects and must come out unchanged. 1920x1080 on
    // 1280x720 gives ratio 1 and true; on 1024x768 the ratio is 1.333, the width becomes 2560 and
    // the result is false. Rounding up forgives a ratio a hair below 1.
    const double videoAspect = videoSize.width / videoSize.height;
    const double screenAspect = screenSize.width / screenSize.height;
    const float scaledWidth = float(videoSize.width * videoAspect / screenAspect);
    const float scaledHeight = float(videoSize.height * videoAspect / screenAspect);
    return videoSize.width == std::ceil(scaledWidth) && videoSize.height == std::ceil(scaledHeight);
}

// True means only that the load was queued. A movie that cannot be opened or decoded is reported
// later, through the delegate.
bool VideoPlayer::loadVideo(const std::string& url)
{
    if (url.empty())
        return false;
    // Opening reads the container's header: it completes on the main queue, as loaded keys do.
    auto token = std::make_shared<int>(0);
    // Replacing the token expires the weak copy held by an earlier load, whose completion then
    // does nothing: the URL asked for last wins.
    m_LoadToken = token;
    std::weak_ptr<int> alive = token;
    PlatformHost::DispatchOnMainQueue([this, alive, url] {
        if (alive.expired())
            return;
        std::string error;
        std::shared_ptr<const media::Asset> asset = media::Asset::OpenURL(MoviePathOf(url), error);
        prepareAsset(std::move(asset), url, error);
    });
    return true;
}

// Runs on the main queue once the opening has ended. A failed or unplayable asset returns before
// anything is replaced, so a movie that was loaded before stays as it was.
void VideoPlayer::prepareAsset(std::shared_ptr<const media::Asset> asset, const std::string& url,
                               const std::string& error)
{
    if (asset == nullptr)
    {
        reportError(VideoError{"The movie \"" + url + "\" cannot be opened: " + error, ""}, "prepareAsset");
        return;
    }
    if (!asset->Playable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The item is the player's own: a new one replaces the player's.
    if (m_Player != nullptr)
    {
        // The token goes first, so that queued passes and end notices skip the old player. The
        // feeds go last, because the player's taps hold raw pointers to them.
        m_PlayerAlive.reset();
        m_Player.reset();
        stopAudioOutput();
    }
    m_Asset = asset;
    m_URL = url;
    std::string itemError;
    m_Player = media::Player::Create(asset, &PlatformHost::GetTimeSinceStartup, itemError);
    if (m_Player == nullptr)
    {
        reportError(VideoError{"The movie \"" + url + "\" cannot be decoded", itemError}, "prepareAsset");
        return;
    }
    // The item's end is a notification: it reaches the delegate on the main queue, after the player's update.
    m_PlayerAlive = std::make_shared<int>(0);
    std::weak_ptr<int> alive = m_PlayerAlive;
    RunPlayerEachLoopPass(m_Player.get(), alive);
    // The end is queued and not handled in the callback, so a delegate that unloads the movie does
    // not destroy the player from inside its own Update.
    m_Player->SetEndCallback([this, alive] {
        PlatformHost::DispatchOnMainQueue([this, alive] {
            if (!alive.expired())
                playerItemDidReachEnd();
        });
    });
    startAudioOutput();
    // Zero stands for no observer, so a second load keeps the one already registered. The callback
    // touches only the static flag, not this object.
    if (m_RouteObserver == 0)
        m_RouteObserver = PlatformHost::AddNotificationObserver(
            kAudioSessionRouteChangeNotification, [](const PlatformHost::Notification&) { s_AudioRouteChanged = true; });
    // The two steps make the player ready together. On a first load currentItemChanged finds
    // m_AssetReady false and only sets its own flag; itemStatusReady then sets the other and
    // notifies the delegate.
    currentItemChanged();
    itemStatusReady();
}

// The tap keeps the feed as a raw pointer, so the tap, or the player holding it, has to go before
// StopHostAudioOutput frees the feed. Whenever the result is null, feed is null too.
std::shared_ptr<media::AudioTap> StartHostAudioOutput(const media::AudioTrack& track, std::function<float()> gain,
                                                      VideoAudioData*& feed)
{
    feed = nullptr;
    AudioManager* audio = GetAudioManagerPtr();
    MixerKit::System* mixer = audio != nullptr && !audio->IsAudioDisabled() ? audio->GetFMODSystem() : nullptr;
    if (mixer == nullptr || track.channels == 0 || track.sampleRate == 0)
        return nullptr;
    auto* started = FENRA_NEW_ALIGNED(VideoAudioData, kMemVideo, 16)(track.channels, int(track.sampleRate));
    if (!started->Start(*mixer))
    {
        FENRA_DELETE(started, kMemVideo);
        return nullptr;
    }
    feed = started;
    auto tap = std::make_shared<media::AudioTap>();
    // Lives in the closure, so its storage is reused from chunk to chunk. The copy is needed
    // because the samples arrive const and the gain has to be multiplied in.
    std::vector<float> scaled;
    tap->process = [started, gain = std::move(gain), scaled](const float* samples, uint32_t frames,
                                                             uint16_t channels) mutable {
        // The feed's channel count is fixed when it is made; interleaved samples of another count
        // would land in the wrong channels, so the chunk is dropped.
        if (channels != started->GetChannels())
            return;
        const float level = gain();
        scaled.assign(samples, samples + size_t(frames) * channels);
        for (float& sample : scaled)
            sample *= level;
        // Nothing waits for room in the feed: if 1000 of 1024 frames fit, the other 24 are lost
        // and the warning names that number.
        const uint32_t written = started->WriteFrames(scaled.data(), frames);
        if (written < frames)
            WarningString(FormatString("VideoPlayback audio buffer overflow.  %u sample frames discarded.",
                                       frames - written));
    };
    tap->flush = [started] { started->Flush(); };
    return tap;
}

void StopHostAudioOutput(std::vector<VideoAudioData*>& feeds)
{
    for (VideoAudioData* feed : feeds)
    {
        feed->Release();
        FENRA_DELETE(feed, kMemVideo);
    }
    feeds.clear();
}

// The host's player plays its tracks through feeds on the engine's mixer, at the volume set last.
void VideoPlayer::startAudioOutput()
{
    const std::vector<media::AudioTrack>& tracks = m_Asset->AudioTracks();
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        VideoAudioData* feed = nullptr;
        // The gain lambda captures this object, so the tap must not outlive it. A track without a
        // tap is skipped, hence a position in m_AudioFeeds need not equal the track number i.
        std::shared_ptr<media::AudioTap> tap = StartHostAudioOutput(tracks[i], [this] { return m_AudioVolume; }, feed);
        if (tap == nullptr)
            continue;
        m_AudioFeeds.push_back(feed);
        m_Player->SetAudioTap(int(i), std::move(tap));
    }
}

void VideoPlayer::stopAudioOutput()
{
    StopHostAudioOutput(m_AudioFeeds);
}

void VideoPlayer::currentItemChanged()
{
    m_ItemReady = true;
    if (m_AssetReady)
    {
        m_PlayerReady = true;
        if (m_Delegate != nullptr)
            m_Delegate->onPlayerReady();
    }
}

void VideoPlayer::itemStatusReady()
{
    // Size and duration are stored before the delegate is told, so onPlayerReady can read them.
    // The size of the first video track holds until curFrameTexture replaces it with that of a
    // sampled frame.
    if (!m_Asset->VideoTracks().empty())
        m_VideoSize = {m_Asset->VideoTracks()[0].width, m_Asset->VideoTracks()[0].height};
    m_Duration = m_Player != nullptr ? m_Player->ItemDuration() : 0.0;
    m_AssetReady = true;
    if (m_ItemReady)
    {
        m_PlayerReady = true;
        if (m_Delegate != nullptr)
            m_Delegate->onPlayerReady();
    }
}

// The common start of the three play calls. If the prepare step fails, neither the view nor the
// player's rate is touched. The view only borrows the player, which m_Player goes on owning.
bool VideoPlayer::playWithPrepare(bool (VideoPlayer::*prepare)(), VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    if (prepare != nullptr && !(this->*prepare)())
        return false;
    if (view != nullptr)
        view->setPlayer(m_Player.get());
    m_CurFrameTimestamp = m_LastFrameTimestamp = 0.0;
    m_Player->SetRate(1.0f);
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    return playWithPrepare(nullptr, view);
}

bool VideoPlayer::playToTexture()
{
    return playWithPrepare(&VideoPlayer::prepareReader, nullptr);
}

bool VideoPlayer::playVideoPlayer()
{
    return playWithPrepare(nullptr, nullptr);
}

bool VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return false;
    // The old reader goes first, so after any failure below m_Reader is null and curFrameTexture
    // returns 0.
    cleanupAssetReader();
    if (!CanPlayToTexture(m_URL))
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    std::string error;
    m_Reader = media::Reader::Create(*m_Asset, error);
    if (m_Reader == nullptr)
    {
        reportError(VideoError{error, ""}, "prepareReader");
        return false;
    }
    // Drops the frame and texture left by the previous reader before a new cache is made;
    // InitVideoSampling overwrites the pointers without releasing them.
    cleanupCVTextureCache();
    InitVideoSampling(&m_VideoSampling);
    return true;
}

intptr_t VideoPlayer::curFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    // Fetched before any reading: this is the answer as long as no newer frame is due.
    intptr_t result = LastSampledVideoTexture(&m_VideoSampling);
    const double time = m_Player != nullptr ? m_Player->CurrentTime() : 0.0;
    if (s_AudioRouteChanged && m_Player != nullptr && m_Player->Rate() == 0.0f)
        m_Player->SetRate(1.0f);
    // The clock has not moved since the last call, as when paused or asked twice in one frame, so
    // the reader must not advance.
    if (time == m_CurTime)
        return result;
    m_CurTime = time;
    // Reads until a frame lies beyond the clock. At 30 frames a second and time 0.04 the frames at
    // 0 and 0.033 are passed over and the one at 0.067 is sampled. At 0.05 the loop does not run,
    // the timestamps are equal and the same texture is returned.
    while (m_CurFrameTimestamp <= m_CurTime)
    {
        if (m_SampleBuffer == nullptr)
            m_SampleBuffer = std::make_unique<media::VideoFrame>();
        bool isVideo = false;
        media::AudioChunk chunk;
        std::string error;
        // The reader yields audio chunks too. They are thrown away here, since the sound comes
        // from the player's own taps.
        do
        {
            if (!m_Reader->Next(isVideo, *m_SampleBuffer, chunk, error))
            {
                // The end of the movie and a read error are treated alike: frame, texture and
                // cache go, and later calls return 0 until prepareReader makes a new cache.
                cleanupCVTextureCache();
                return 0;
            }
        } while (!isVideo);
        m_CurFrameTimestamp = m_SampleBuffer->time;
    }
    if (m_SampleBuffer == nullptr || m_LastFrameTimestamp >= m_CurFrameTimestamp)
        return result;
    m_LastFrameTimestamp = m_CurFrameTimestamp;
    int width = 0, height = 0;
    const intptr_t handle = SampleVideoFrame(&m_VideoSampling, *m_SampleBuffer, &width, &height);
    m_VideoSize = {double(width), double(height)};
    return handle;
}

bool VideoPlayer::isPlaying() const
{
    // m_Player is used here, in pause and in resume on the strength of m_PlayerReady alone, so the
    // flag may be true only while a player exists.
    return m_PlayerReady && m_Player->Rate() != 0.0f;
}

void VideoPlayer::pause()
{
    if (m_PlayerReady && m_Player->Rate() != 0.0f)
        m_Player->SetRate(0.0f);
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && m_Player->Rate() == 0.0f)
        m_Player->SetRate(1.0f);
}

void VideoPlayer::rewind()
{
    seekToTimestamp(0.0);
}

void VideoPlayer::seekTo(float seconds)
{
    seekToTimestamp(MakeTimeWithSeconds(seconds, 1));
}

void VideoPlayer::seekToTimestamp(double seconds)
{
    if (m_Player != nullptr)
        m_Player->Seek(seconds);
    // Both timestamps take the target. After a jump from 1 to 10 seconds the reader is still near
    // 1, so the next fetch decodes and drops frames until one is later than the clock; being later
    // than 10 as well, it is sampled.
    m_LastFrameTimestamp = m_CurFrameTimestamp = seconds;
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    // Every track's feed plays at this volume from the next samples on.
    m_AudioVolume = volume;
    return true;
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerDidFinishPlayingVideo();
}

// The delegate gets a pointer to the caller's object, often a temporary, so it must copy what it
// wants to keep after the call.
void VideoPlayer::reportError(const VideoError& error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    if (!error.localizedFailureReason.empty())
        std::printf("%s\n", error.localizedFailureReason.c_str());
    std::fflush(stdout);
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(&error);
}

void VideoPlayer::reportErrorWithString(const char* message, const char* category)
{
    std::printf("[%s]Error: %s\n", category, message);
    std::fflush(stdout);
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(nullptr);
}

void VideoPlayer::cleanupCVTextureCache()
{
    m_SampleBuffer.reset();
    ReleaseVideoSampling(&m_VideoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    m_Reader.reset();
}

void VideoPlayer::cleanupPlayer()
{
    // The observer, the player's token and the player go before the feeds and the asset. Stopping
    // the audio earlier would leave live taps pointing at freed feeds.
    if (m_RouteObserver != 0)
    {
        PlatformHost::RemoveNotificationObserver(m_RouteObserver);
        m_RouteObserver = 0;
    }
    if (m_Player != nullptr)
    {
        m_PlayerAlive.reset();
        m_Player->SetRate(0.0f);
        m_Player.reset();
    }
    stopAudioOutput();
    m_Asset.reset();
}

void VideoPlayer::unloadPlayer()
{
    // Dropped first, so that a load still waiting on the queue cannot bring a player back after
    // the unload. Delegate and volume are kept for the next movie.
    m_LoadToken.reset();
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoSize = VideoSize{};
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = 0.0;
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}
