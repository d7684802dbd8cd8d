#pragma once

// The platform layer's movie decoder for the engine's video playback: one
// loader plays one movie, opened from a URL or from a range of a local file
// served through the custom scheme (VideoDataProvider.h), over the host's
// movie player (Platform/MediaKit). It hands decoded frames out as pixel
// buffers, plays, pauses, stops, seeks, steps and loops, runs rates the player
// cannot run natively by compressing its time line by a power of two, reports
// readiness, the end, seek completion and errors through plain callbacks, and
// routes the movie's sound tracks into the owner's audio sources. Main thread;
// every step moved to the main queue is dropped once the loader is terminated.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/VideoDataProvider.h"
#include "Classes/VideoPlayer.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/PPtr.h"

class AudioSource;
class AVFoundationMediaLoader;
class VideoAudioData;
namespace media
{
class Asset;
class Player;
}
namespace cv
{
struct PixelBuffer;
}

// The owner's side of the movie's sound: one record per audio track, filled by the owner (source,
// enabled, routed) and by the loader (channels, audio data).
class AVFoundationVideoPlayback
{
public:
    struct TrackRecord
    {
        PPtr<AudioSource> audioSource;
        VideoAudioData* audioData = nullptr;
        uint16_t channels = 0;
        bool enabled = true;
        bool routed = true;
    };

    virtual ~AVFoundationVideoPlayback();
    std::vector<TrackRecord>& Tracks() { return m_Tracks; }

    bool IsTrackEnabled(uint16_t index) const;
    bool HasTrackAudioSource(uint16_t index) const;
    bool SetupTrackAudio(uint16_t index, uint16_t channels, uint32_t sampleRate);
    bool WriteTrackSamples(uint16_t index, const float* samples, uint32_t frames);
    void FlushTrackAudio();

private:
    std::vector<TrackRecord> m_Tracks;
};

// The owner's record the loader is given; null once terminated.
struct PlayerPriv
{
    AVFoundationMediaLoader* loader = nullptr;
    AVFoundationVideoPlayback* owner = nullptr;
    bool flag = false;
};

class AVFoundationMediaLoader
{
public:
    using ErrorCallback = void (*)(void* target, const core::string& message);
    using Callback = void (*)(void* target);

    AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha);
    ~AVFoundationMediaLoader();
    AVFoundationMediaLoader(const AVFoundationMediaLoader&) = delete;
    AVFoundationMediaLoader& operator=(const AVFoundationMediaLoader&) = delete;

    bool OpenWithURL(const core::string& url);
    bool Open(const std::string& url);
    bool OpenWithFile(const core::string& path, uint64_t offset, uint64_t size);
    void Close();
    void StopOutput();

    bool IsReady() const { return m_Player != nullptr && m_PlayerReady; }
    bool IsPlaying() const;
    bool IsTerminated() const { return m_PlayerPriv == nullptr; }
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }
    double GetFrameRate() const { return m_AssetTracksReady ? m_FrameRate : 0.0; }
    double GetDuration() const { return m_AssetTracksReady ? m_Duration : 0.0; }
    int32_t GetTimeScale() const { return m_AssetTracksReady ? m_TimeScale : 1000000000; }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const { return m_AssetTracksReady ? uint32_t(m_TrackSize.height) : 0u; }
    int32_t GetPixelFormat() const;
    bool HasSplitAlpha() const { return m_HasSplitAlpha; }
    bool GetLoop() const { return m_Looping; }
    float GetPlaybackRate() const { return m_PlaybackRate; }
    // Movie time in seconds.
    double GetCurrentTime() const;
    bool CanStep() const;
    int32_t GetCompositionRateMultiplier() const { return m_CompositionRateMultiplier; }
    uint64_t GetReadChunkSize() const { return m_ReadChunkSize.load(); }
    media::Player* GetPlayer() const { return m_Player.get(); }

    void Play();
    void Pause();
    void Stop();
    void SetPlaybackRate(float rate);
    void SetLoop(bool loop);
    void StepForwards();
    void SeekTo(double time);
    void SeekTo(double time, bool doCallbacks, Callback completion, void* target, double toleranceBefore,
                double toleranceAfter);
    void SetErrorCallback(ErrorCallback callback, void* target);
    void SetReadyCallback(Callback callback, void* target);
    void SetReachedEndCallback(Callback callback, void* target);

    // The frame for the movie time when it is new (the caller releases it), else null; the time becomes
    // the item's time.
    cv::PixelBuffer* copyPixelBufferForItemTime(double* time);

    // Audio (the loader's side of the owner's track table).
    uint16_t GetNumAudioTracks() const { return uint16_t(m_AudioTaps.size()); }
    core::string GetAudioLanguageCode(uint16_t index) const;
    uint16_t GetNumAudioChannels(uint16_t index) const;
    void SetDirectAudioVolume(float volume, uint16_t index);
    float GetDirectAudioVolume(uint16_t index) const;
    void SetDirectAudioMute(bool mute, uint16_t index);
    bool GetDirectAudioMute(uint16_t index) const;

    // The read chunk size of a track of the data rate (bits a second) and frame rate.
    static uint64_t ComputeReadChunkSize(double estimatedDataRate, double nominalFrameRate);
    static bool schemeSupported(const std::string& scheme) { return scheme == kVideoDataScheme; }

private:
    struct AudioTapStorage;
    struct DirectAudioInfo
    {
        float volume = 1.0f;
        float mute = 0.0f;
    };

    void Prepare();
    void TracksReady();
    void ConfigureOutput();
    bool ConfigureAudioOutput();
    void SetEffectivePlayerRate(float rate);
    void PlayerReachedEnd();
    void HandleStallNotification();
    void ReportError(const std::string& message);
    // Seconds of movie time on the item's time line, which the multiplier compresses.
    double ItemTimeOf(double movieTime) const;
    // Runs the step on the main queue unless the loader is terminated (or gone) by then.
    template <typename Step>
    void Defer(Step&& step);

    std::shared_ptr<const media::Asset> m_Asset;
    std::string m_URL;
    std::unique_ptr<media::Player> m_Player;
    int32_t m_CompositionRateMultiplier = 0;
    // Below 0: no seek in flight.
    double m_PendingSeekTime = -1.0;
    bool m_ChangingCompositionRateMultiplier = false;
    bool m_VideoOutput = false;
    std::unique_ptr<VideoDataFileProvider> m_DataProvider;
    SimpleLock m_DataProviderLock;
    std::vector<std::shared_ptr<AudioTapStorage>> m_AudioTaps;
    std::vector<DirectAudioInfo> m_DirectAudioInfos;
    // The direct tracks' feeds on the host player's own output.
    std::vector<VideoAudioData*> m_DirectFeeds;
    bool m_Initialized = false;
    bool m_PlayerReady = false;
    bool m_PlayerItemReady = false;
    bool m_AssetTracksReady = false;
    std::atomic<uint64_t> m_ReadChunkSize{0};
    int32_t m_FailedLoadTracksAttempts = 0;
    bool m_ShouldStartPlaying = false;
    VideoSize m_TrackSize;
    int32_t m_TimeScale = 0;
    double m_Duration = 0.0;
    float m_PlaybackRate = 0.0f;
    double m_FrameRate = 0.0;
    bool m_SourceHasAlpha = false;
    bool m_HasSplitAlpha = false;
    int32_t m_Status = 0;
    ErrorCallback m_ErrorCallback = nullptr;
    Callback m_ReadyCallback = nullptr;
    Callback m_ReachedEndCallback = nullptr;
    Callback m_SeekCompletedCallback = nullptr;
    void* m_ErrorCallbackTarget = nullptr;
    void* m_ReadyCallbackTarget = nullptr;
    void* m_ReachedEndCallbackTarget = nullptr;
    void* m_SeekCompletedCallbackTarget = nullptr;
    bool m_Looping = false;
    PlayerPriv* m_PlayerPriv;
    // Lives as long as the loader: deferred steps check it.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
    // One per open: a reopened movie's late steps are dropped.
    std::shared_ptr<int> m_OpenToken;
};
