/*
 * Plays one movie at a time. An open only stores the URL and queues Prepare, which opens the
 * asset, builds the player and reads the first video track; ConfigureOutput then wires the sound
 * and reports readiness. Movie time and the player's time differ by m_CompositionRateMultiplier,
 * so times sent to the player pass through ItemTimeOf and times read back are multiplied. Sound
 * leaves the player through taps, into the owner's track table or, for enabled tracks without an
 * audio source, to the host's output. Close returns to the unopened state and drops queued steps;
 * StopOutput cuts the loader off from its owner for good.
 */
#include "Classes/AVFoundationMediaLoader.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Classes/MediaTime.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Platform/CoreVideo/CVPixelBuffer.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Reopens after the first failure, so a movie that cannot be opened is tried five times in all.
constexpr int kMaxTracksReopenAttempts = 4;

bool HasWebScheme(const std::string& url)
{
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

// Alpha from the track's format: raw 32-bit ARGB or BGRA, or the 4444 subtype with a depth of 32.
bool TrackHasAlphaChannel(const media::VideoTrack& track)
{
    if (!track.hasFormatDescription)
        return false;
    if (track.mediaSubtype == media::kSubtype32ARGB || track.mediaSubtype == media::kSubtype32BGRA)
        return true;
    return track.mediaSubtype == media::kSubtypeProRes4444 && track.depth == 32;
}
} // namespace

// The owner's track table -------------------------------------------------------------------------

AVFoundationVideoPlayback::~AVFoundationVideoPlayback()
{
    // A feed its source still holds is let go of first; a detached one only needs freeing.
    for (TrackRecord& track : m_Tracks)
    {
        if (track.audioData == nullptr)
            continue;
        // Release and Unlink touch the source that still holds the feed, so they must come before
        // the delete and are skipped once it is detached.
        if (!track.audioData->IsDetached())
        {
            track.audioData->Release();
            track.audioData->m_SourceNode.Unlink();
        }
        FENRA_DELETE(track.audioData, kMemVideo);
    }
}

// A track beyond the owner's table counts as disabled: with two records and three audio tracks in
// the movie, ConfigureAudioOutput switches the third off.
bool AVFoundationVideoPlayback::IsTrackEnabled(uint16_t index) const
{
    return index < m_Tracks.size() && m_Tracks[index].enabled;
}

bool AVFoundationVideoPlayback::HasTrackAudioSource(uint16_t index) const
{
    // The reference is resolved on every call, so a source that no longer resolves counts as none.
    return index < m_Tracks.size() && m_Tracks[index].audioSource.Resolve() != nullptr;
}

// Returns false only when an existing source fails to create its feed. Nothing to set up (no
// channels, no sample rate, no record, no source) is a success, because the caller stops wiring
// tracks on false.
bool AVFoundationVideoPlayback::SetupTrackAudio(uint16_t index, uint16_t channels, uint32_t sampleRate)
{
    if (channels == 0 || sampleRate == 0 || index >= m_Tracks.size())
        return true;
    TrackRecord& track = m_Tracks[index];
    // Stored before the source is looked up; a count of zero makes WriteTrackSamples and
    // FlushTrackAudio pass the track over.
    track.channels = channels;
    AudioSource* source = track.audioSource.Resolve();
    if (source == nullptr)
        return true;
    track.audioData = source->CreateVideoAudio(channels, int(sampleRate));
    return track.audioData != nullptr;
}

// Called from a track's tap with decoded samples. False means the track has nowhere to deliver
// them; a full buffer is not a failure: if 1000 of 1024 frames fit, the other 24 are dropped with
// a warning and the result is still true.
bool AVFoundationVideoPlayback::WriteTrackSamples(uint16_t index, const float* samples, uint32_t frames)
{
    if (index >= m_Tracks.size())
        return false;
    TrackRecord& track = m_Tracks[index];
    if (!track.routed || track.audioData == nullptr || track.audioData->IsDetached())
        return false;
    if (frames == 0 || track.channels == 0)
        return true;
    const uint32_t written = track.audioData->WriteFrames(samples, frames);
    if (written < frames)
        WarningString(FormatString("VideoPlayback audio buffer overflow.  %u sample frames discarded.", frames - written));
    return true;
}

// Empties the feeds of all tracks, not just one, so a flush from a single tap clears the whole
// table.
void AVFoundationVideoPlayback::FlushTrackAudio()
{
    for (TrackRecord& track : m_Tracks)
        if (track.audioData != nullptr && track.channels != 0)
            track.audioData->Flush();
}

// The loader ---------------------------------------------------------------------------------------

// A tap's storage: the owner record, the track and the stopped flag that StopOutput sets.
struct AVFoundationMediaLoader::AudioTapStorage
{
    // Copied when the tap is made and not cleared by StopOutput, so the tap's functions must test
    // the stopped flag before following it.
    PlayerPriv* owner = nullptr;
    uint16_t trackIndex = 0;
    bool stopped = false;
};

AVFoundationMediaLoader::AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha)
    : m_HasSplitAlpha(hasSplitAlpha), m_PlayerPriv(playerPriv)
{
}

AVFoundationMediaLoader::~AVFoundationMediaLoader()
{
    Close();
}

// Close replaces m_Alive, so a step queued before a Close is dropped even if the loader lives on
// and opens another movie. The weak pointer has to be tested first: once it has expired the loader
// may be gone, and IsTerminated would read freed memory.
template <typename Step>
void AVFoundationMediaLoader::Defer(Step&& step)
{
    std::weak_ptr<int> alive = m_Alive;
    PlatformHost::DispatchOnMainQueue([this, alive, step = std::forward<Step>(step)]() mutable {
        if (!alive.expired() && !IsTerminated())
            step();
    });
}

// True means only that the load is queued; later failures arrive through the error callback.
// Opening while a movie is already open fails, and the failure path closes that movie and clears
// the callbacks as well.
bool AVFoundationMediaLoader::OpenWithURL(const core::string& url)
{
    std::string text(url.c_str());
    bool opened = false;
    if (!text.empty())
    {
        if (text.find('\\') != std::string::npos)
        {
            WarningString(FormatString("URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC "
                                       "2396. They were changed to '/'.\n%s\n",
                                       text.c_str()));
            std::replace(text.begin(), text.end(), '\\', '/');
        }
        if (HasWebScheme(text))
            opened = Open(text);
        else
        {
            std::string path(url.c_str());
            if (path.size() >= 7 && strncasecmp(path.c_str(), "file://", 7) == 0)
                path = path.substr(7);
            opened = Open(PathToAbsolutePath(core::string(path.c_str())).c_str());
        }
    }
    if (opened)
        return true;
    // Closing clears the status: the failure is stored after it, so that the owner reads it.
    Close();
    m_Status = 2;
    return false;
}

// Refuses an empty URL and a loader that is already open, so Close has to come between two movies.
// The values of the last movie are reset here because Prepare also comes through this method when
// it retries.
bool AVFoundationMediaLoader::Open(const std::string& url)
{
    if (m_Initialized || m_Asset != nullptr || url.empty())
        return false;
    m_URL = url;
    m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = false;
    m_ReadChunkSize = 0;
    m_TrackSize = VideoSize{};
    m_Duration = m_FrameRate = 0.0;
    m_SourceHasAlpha = false;
    m_Initialized = true;
    // The keys load on the main queue: reading the container's header opens the asset.
    m_OpenToken = std::make_shared<int>(0);
    // A new token replaces the old one, so a Prepare still queued for an earlier open finds its
    // token expired and does nothing. m_Alive alone would not catch this, as a retry does not
    // change it.
    std::weak_ptr<int> open = m_OpenToken;
    Defer([this, open] {
        if (!open.expired())
            Prepare();
    });
    return true;
}

// The provider must exist before Open queues Prepare, which picks the custom source over the URL
// by testing m_DataProvider. A provider left from an earlier open makes this one fail, and the
// failure path closes the earlier movie.
bool AVFoundationMediaLoader::OpenWithFile(const core::string& path, uint64_t offset, uint64_t size)
{
    bool opened = false;
    if (m_DataProvider == nullptr && !path.empty())
    {
        m_DataProvider = std::make_unique<VideoDataFileProvider>();
        opened = m_DataProvider->Init(path.c_str(), offset, size) &&
                 Open(std::string(kVideoDataScheme) + "://" + m_DataProvider->GetPath().c_str());
    }
    if (opened)
        return true;
    Close();
    m_Status = 2;
    return false;
}

// Runs from the main queue after Open. It builds asset, decoders and player in that order, and
// each failure reports an error and leaves the player null or unready, so IsReady stays false.
void AVFoundationMediaLoader::Prepare()
{
    std::string error;
    std::shared_ptr<const media::Asset> asset;
    if (m_DataProvider != nullptr)
        asset = media::Asset::OpenSource(
            std::make_shared<VideoDataSource>(*m_DataProvider, m_DataProviderLock, m_ReadChunkSize), m_URL, error);
    else
        asset = media::Asset::OpenURL(m_URL, error);
    if (asset == nullptr)
    {
        // The "tracks" key failed: a few reopens, then the load fails.
        if (++m_FailedLoadTracksAttempts <= kMaxTracksReopenAttempts)
        {
            // Open refuses an initialized loader, so the flag is lowered first. The retry is
            // queued rather than run here, and the attempt count survives it because only success
            // or Close sets it back to zero.
            const std::string url = m_URL;
            m_Initialized = false;
            if (Open(url))
                return;
        }
        m_Status = 2;
        ReportError(FormatString("Player failed to load \"%s\"", m_URL.c_str()).c_str());
        return;
    }
    m_FailedLoadTracksAttempts = 0;
    if (!asset->Playable())
        WarningString("Video may not be playable.");
    // From here on Open refuses until Close, even if the decoders or the player cannot be created
    // below.
    m_Asset = asset;
    // The item is the movie's decoders over the asset; the player runs them on the clock.
    std::unique_ptr<media::Reader> item = media::Reader::Create(*asset, error);
    if (item == nullptr)
    {
        ReportError(FormatString("Player failed to create playback item for [%s]", m_URL.c_str()).c_str());
        return;
    }
    m_Player = media::Player::Create(asset, std::move(item), &PlatformHost::GetTimeSinceStartup, error);
    if (m_Player == nullptr)
    {
        ReportError(FormatString("Player failed to initialize with [%s]", m_URL.c_str()).c_str());
        return;
    }
    // The composition starts at half the movie's length; readiness sets it to the whole.
    m_Player->SetTimeDivisor(2.0);
    std::weak_ptr<int> alive = m_Alive;
    // The weak reference goes along with the raw player pointer because Close destroys the player;
    // Close replaces m_Alive before it does so.
    RunPlayerEachLoopPass(m_Player.get(), alive);
    m_Player->SetEndCallback([this] { PlayerReachedEnd(); });
    m_Player->SetErrorCallback([this](const std::string& message) {
        ReportError(FormatString("Error decoding %s\n%s", m_URL.c_str(), message.c_str()).c_str());
    });
    // Readiness needs both flags and is acted on once, when the second of them turns true. A movie
    // without video tracks leaves m_AssetTracksReady false, so its output is never configured.
    const bool bothBefore = m_PlayerItemReady && m_AssetTracksReady;
    m_PlayerItemReady = true;
    TracksReady();
    if (m_PlayerItemReady && m_AssetTracksReady && !bothBefore)
        Defer([this] { ConfigureOutput(); });
}

// Takes size, duration, frame rate and alpha from the first video track; further video tracks are
// ignored. The getters return neutral values until m_AssetTracksReady is set, so it is raised
// after the fields are filled.
void AVFoundationMediaLoader::TracksReady()
{
    if (m_AssetTracksReady)
        return;
    if (m_Asset->VideoTracks().empty())
    {
        ReportError(FormatString("No video tracks found in %s", m_URL.c_str()).c_str());
        return;
    }
    const media::VideoTrack& track = m_Asset->VideoTracks()[0];
    m_TrackSize = {track.width, track.height};
    m_TimeScale = track.timeScale;
    m_Duration = track.duration;
    m_FrameRate = track.nominalFrameRate;
    m_SourceHasAlpha = TrackHasAlphaChannel(track);
    m_ReadChunkSize = ComputeReadChunkSize(track.estimatedDataRate, track.nominalFrameRate);
    m_AssetTracksReady = true;
    // Moves the multiplier from 0, meaning no time line yet, to 1. It has to agree with the
    // player's time divisor, since movie times are converted with the one and played with the
    // other.
    m_CompositionRateMultiplier = 1;
    m_Player->SetTimeDivisor(1.0);
}

// Rounds the data of one frame to the nearest power of two and clamps it to 131072..16777216. For
// 8000000 bits a second at 30 frames, p is 266666 and q becomes 524288; p is 4522 above q / 2 and
// 257622 below q, so 262144 is chosen.
uint64_t AVFoundationMediaLoader::ComputeReadChunkSize(double estimatedDataRate, double nominalFrameRate)
{
    // A frame rate of zero gives 0 instead of a division by zero, which ends at the lower limit.
    const double perFrame = nominalFrameRate > 0.0 ? estimatedDataRate / nominalFrameRate : 0.0;
    // Converting a double beyond the 32-bit range is undefined in C++, hence the cap before the
    // cast.
    const uint32_t p = perFrame >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(perFrame);
    uint32_t q = 0;
    // The bound keeps the doubling finite: the largest power of two in 32 bits is 0x80000000, and
    // for a larger p the shift would wrap q to 0 and loop forever.
    if (p != 0 && p <= 0x80000000u)
    {
        q = 1;
        while (q < p)
            q <<= 1;
    }
    // A tie goes to the larger power: 196608 lies 65536 from both 131072 and 262144, and 262144 is
    // taken.
    uint64_t chosen = uint32_t(p - q / 2) < uint32_t(q - p) ? q / 2 : q;
    if (chosen <= 131072)
        chosen = 131072;
    if (chosen > 16777216)
        chosen = 16777216;
    return chosen;
}

// Runs once per opened movie, guarded by m_VideoOutput. The sound is wired before the ready
// callback, so the owner can already set volume and mute from inside it.
void AVFoundationMediaLoader::ConfigureOutput()
{
    if (m_VideoOutput || m_Player == nullptr)
        return;
    if (!m_Player->HasVideoOutput())
    {
        ReportError("Player failed to create video output.");
        return;
    }
    m_VideoOutput = true;
    ConfigureAudioOutput();
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyCallbackTarget);
    // A Play made before readiness only left this flag behind and is carried out now. If the ready
    // callback closes the loader, Close has cleared the flag and nothing starts.
    if (m_ShouldStartPlaying)
        Play();
}

// Two passes over the tracks: the first gives tracks with an audio source a tap into the owner's
// table, the second sends the remaining enabled ones to the host's output. A movie without sound
// is a success.
bool AVFoundationMediaLoader::ConfigureAudioOutput()
{
    const std::vector<media::AudioTrack>& tracks = m_Asset->AudioTracks();
    if (tracks.empty())
        return true;
    // One slot per track, null where no tap is made, so slots match track indices and
    // GetNumAudioTracks can return the size.
    m_AudioTaps.assign(tracks.size(), nullptr);
    bool directPlay = false;
    AVFoundationVideoPlayback* owner = m_PlayerPriv != nullptr ? m_PlayerPriv->owner : nullptr;
    for (uint16_t v = 0; v < tracks.size(); ++v)
    {
        const bool enabled = owner != nullptr && owner->IsTrackEnabled(v);
        m_Player->SetTrackEnabled(v, enabled);
        if (enabled && owner->HasTrackAudioSource(v))
        {
            if (!owner->SetupTrackAudio(v, tracks[v].channels, tracks[v].sampleRate))
                return false;
            auto storage = std::make_shared<AudioTapStorage>();
            storage->owner = m_PlayerPriv;
            storage->trackIndex = v;
            m_AudioTaps[v] = storage;
            auto tap = std::make_shared<media::AudioTap>();
            // The function shares ownership of the storage, so the stopped flag stays readable
            // even after Close has emptied m_AudioTaps.
            tap->process = [storage](const float* samples, uint32_t frames, uint16_t) {
                if (!storage->stopped && storage->owner != nullptr && storage->owner->owner != nullptr)
                    storage->owner->owner->WriteTrackSamples(storage->trackIndex, samples, frames);
            };
            tap->flush = [storage] {
                if (!storage->stopped && storage->owner != nullptr && storage->owner->owner != nullptr)
                    storage->owner->owner->FlushTrackAudio();
            };
            m_Player->SetAudioTap(v, std::move(tap));
        }
        else if (enabled)
            directPlay = true;
    }
    if (!directPlay)
        return true;
    // The direct tracks play on the host player's own output at their volume and mute.
    m_DirectAudioInfos.assign(tracks.size(), DirectAudioInfo{});
    for (uint16_t v = 0; v < tracks.size(); ++v)
    {
        if (owner == nullptr || !owner->IsTrackEnabled(v) || owner->HasTrackAudioSource(v))
            continue;
        VideoAudioData* feed = nullptr;
        // The gain is read from the table whenever it is asked for, so changes apply without
        // touching the tap: volume 0.5 gives 0.5, and 0 while muted. The function indexes
        // m_DirectAudioInfos through the loader, so the table must outlive the tap.
        std::shared_ptr<media::AudioTap> tap = StartHostAudioOutput(
            tracks[v], [this, v] { return m_DirectAudioInfos[v].volume * (1.0f - m_DirectAudioInfos[v].mute); }, feed);
        if (tap == nullptr)
            continue;
        m_DirectFeeds.push_back(feed);
        m_Player->SetAudioTap(v, std::move(tap));
    }
    return true;
}

double AVFoundationMediaLoader::ItemTimeOf(double movieTime) const
{
    // At multiplier 4, movie second 10 is item second 2.5. The lower bound of 1 covers a player
    // whose tracks are not read yet, when the multiplier is 0 and would divide by zero.
    return MediaTimeSeconds(DivideTime(MediaTimeWithSeconds(movieTime), std::max(m_CompositionRateMultiplier, 1)));
}

bool AVFoundationMediaLoader::IsPlaying() const
{
    // The player's rate alone is not enough: both a running player and a standing wish to play are
    // required.
    return IsReady() && m_Player->Rate() != 0.0f && m_ShouldStartPlaying;
}

uint32_t AVFoundationMediaLoader::GetWidth() const
{
    if (!m_AssetTracksReady)
        return 0;
    const uint32_t width = uint32_t(m_TrackSize.width);
    // With split alpha half the stored width is reported, so a 1920-wide track gives 960; the
    // height is not changed.
    return m_HasSplitAlpha ? width >> 1 : width;
}

// 1 stands for a picture with alpha, 0 for one without. Split alpha answers 1 even before the
// tracks are read.
int32_t AVFoundationMediaLoader::GetPixelFormat() const
{
    if (m_HasSplitAlpha)
        return 1;
    return m_AssetTracksReady && m_SourceHasAlpha ? 1 : 0;
}

double AVFoundationMediaLoader::GetCurrentTime() const
{
    if (!IsReady())
        return 0.0;
    // During a change of multiplier the player's time may still belong to the old time line, so
    // multiplying it by the new value could give a wrong movie time. The seek target is already in
    // movie time.
    if (m_ChangingCompositionRateMultiplier)
        return m_PendingSeekTime;
    return m_Player->CurrentTime() * m_CompositionRateMultiplier;
}

bool AVFoundationMediaLoader::CanStep() const
{
    return m_Player != nullptr;
}

// Before readiness this only records the wish, which ConfigureOutput honours. A stored rate of 0,
// which is also the initial value, becomes 1, since playing at 0 would not move.
void AVFoundationMediaLoader::Play()
{
    if (IsReady())
    {
        if (m_PlaybackRate == 0.0f)
            m_PlaybackRate = 1.0f;
        SetEffectivePlayerRate(m_PlaybackRate);
    }
    m_ShouldStartPlaying = true;
}

// m_PlaybackRate is left as it is, so the next Play resumes at the same rate.
void AVFoundationMediaLoader::Pause()
{
    if (m_Player != nullptr)
        m_Player->SetRate(0.0f);
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::Stop()
{
    if (IsReady())
    {
        m_Player->SetRate(0.0f);
        // Passing true with a null completion clears the stored seek callback, so one left by an
        // earlier seek is not called for this rewind.
        SeekTo(0.0, true, nullptr, nullptr, 0.0, 0.0);
    }
    m_ShouldStartPlaying = false;
}

// The rate is remembered at any time but reaches the player only while playing; a paused movie
// picks it up at the next Play.
void AVFoundationMediaLoader::SetPlaybackRate(float rate)
{
    m_PlaybackRate = rate;
    if (IsReady() && m_ShouldStartPlaying)
        SetEffectivePlayerRate(rate);
}

// Has no effect before readiness, so it belongs in the ready callback or later. With kNone the
// rewind is left to PlayerReachedEnd.
void AVFoundationMediaLoader::SetLoop(bool loop)
{
    if (!IsReady())
        return;
    m_Looping = loop;
    m_Player->SetActionAtItemEnd(loop ? media::ActionAtItemEnd::kNone : media::ActionAtItemEnd::kPause);
}

void AVFoundationMediaLoader::StepForwards()
{
    if (CanStep())
        m_Player->StepForward();
}

// Splits a rate into a power-of-two multiplier, which compresses the time line, and a remainder
// the player runs itself. From multiplier 1, rate 4 gives multiplier 4 at player rate 1 and rate 3
// gives 4 at 0.75, while rate 2 stays at multiplier 1 and runs at 2.
void AVFoundationMediaLoader::SetEffectivePlayerRate(float rate)
{
    if (m_CompositionRateMultiplier == 0)
    {
        m_Player->SetRate(rate);
        return;
    }
    const int32_t current = m_CompositionRateMultiplier;
    const float magnitude = std::fabs(rate);
    int32_t multiplier = current;
    // The multiplier moves only when the rate exceeds twice its value or falls to half of it or
    // less, so small rate changes do not rebuild the time line: at 4, rate 3 keeps it and rate 2
    // lowers it to 2. The inner maximum keeps rates below 1, and log2 of 0, at multiplier 1.
    if (!m_ChangingCompositionRateMultiplier &&
        ((current >= 2 && magnitude <= float(current / 2)) || magnitude > 2.0f * float(current)))
        multiplier = int32_t(1) << int32_t(std::floor(std::max(std::log2(magnitude), 0.0f) + 0.5f));
    const float playerRate = rate / float(multiplier);
    if (multiplier == current && m_Player->Rate() == playerRate)
        return;
    m_Player->SetRate(0.0f);
    // Converted with the old multiplier, before it is replaced below. A seek already in flight
    // keeps its own target, as the player's time may not have reached it.
    if (m_PendingSeekTime < 0.0)
        m_PendingSeekTime = m_Player->CurrentTime() * current;
    if (multiplier != current)
    {
        m_CompositionRateMultiplier = multiplier;
        m_ChangingCompositionRateMultiplier = true;
        m_Player->SetTimeDivisor(double(multiplier));
    }
    // The tolerances only matter to a player that seeks to key frames; this one decodes to the time.
    m_Player->Seek(ItemTimeOf(m_PendingSeekTime), [this](bool finished) {
        if (!finished)
            return;
        Defer([this] {
            m_PendingSeekTime = -1.0;
            if (m_ChangingCompositionRateMultiplier)
            {
                m_ChangingCompositionRateMultiplier = false;
                // Rates set during the change could not alter the multiplier, so the latest one is
                // evaluated again once the flag is down.
                SetEffectivePlayerRate(m_PlaybackRate);
            }
        });
    });
    m_Player->SetRate(playerRate);
}

void AVFoundationMediaLoader::SeekTo(double time)
{
    SeekTo(time, false, nullptr, nullptr, 0.0, 0.0);
}

void AVFoundationMediaLoader::SeekTo(double time, bool doCallbacks, Callback completion, void* target, double,
                                     double)
{
    if (m_Player == nullptr)
        return;
    if (doCallbacks)
    {
        // There is one slot for the callback, so a later seek with callbacks replaces the earlier
        // one's, while a plain seek leaves it alone.
        m_SeekCompletedCallback = completion;
        m_SeekCompletedCallbackTarget = target;
    }
    m_PendingSeekTime = time;
    m_Player->Seek(ItemTimeOf(time), [this, doCallbacks](bool finished) {
        // An unfinished seek leaves m_PendingSeekTime untouched, since it may already hold the
        // target of a newer seek.
        if (!finished)
            return;
        Defer([this, doCallbacks] {
            m_PendingSeekTime = -1.0;
            // This seek may have taken the place of the one that was to finish a multiplier
            // change, so it completes the change too; otherwise the flag would stay up and block
            // further changes.
            if (m_ChangingCompositionRateMultiplier)
            {
                m_ChangingCompositionRateMultiplier = false;
                SetEffectivePlayerRate(m_PlaybackRate);
            }
            if (doCallbacks && m_SeekCompletedCallback != nullptr)
                m_SeekCompletedCallback(m_SeekCompletedCallbackTarget);
        });
    });
}

// An end reported while the multiplier changes is ignored, with neither rewind nor callback. A
// looping movie rewinds and still tells the owner about each end.
void AVFoundationMediaLoader::PlayerReachedEnd()
{
    if (m_ChangingCompositionRateMultiplier)
        return;
    if (m_Looping)
        SeekTo(0.0);
    Defer([this] {
        if (m_ReachedEndCallback != nullptr)
            m_ReachedEndCallback(m_ReachedEndCallbackTarget);
    });
}

void AVFoundationMediaLoader::HandleStallNotification()
{
    const double now = GetCurrentTime();
    WarningString(FormatString("Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time "
                               "playback of clip.",
                               now));
    SeekTo(now);
}

// Calls the owner directly instead of through Defer, so the termination test is repeated here.
void AVFoundationMediaLoader::ReportError(const std::string& message)
{
    if (m_ErrorCallback != nullptr && !IsTerminated())
        m_ErrorCallback(m_ErrorCallbackTarget, core::string(message.c_str()));
}

// Close clears all callbacks and targets, also when an open fails, so they have to be set again
// for each movie.
void AVFoundationMediaLoader::SetErrorCallback(ErrorCallback callback, void* target)
{
    m_ErrorCallback = callback;
    m_ErrorCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReadyCallback(Callback callback, void* target)
{
    m_ReadyCallback = callback;
    m_ReadyCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReachedEndCallback(Callback callback, void* target)
{
    m_ReachedEndCallback = callback;
    m_ReachedEndCallbackTarget = target;
}

// The caller's time is converted before any check, so it is changed even when null is returned.
cv::PixelBuffer* AVFoundationMediaLoader::copyPixelBufferForItemTime(double* time)
{
    *time = ItemTimeOf(*time);
    media::VideoFrame frame;
    if (!m_VideoOutput || m_Player == nullptr || !m_Player->CopyFrameForItemTime(*time, frame))
        return nullptr;
    cv::PixelBufferAttributes attributes;
    attributes.width = frame.width;
    attributes.height = frame.height;
    attributes.openGLESCompatible = attributes.metalCompatible = attributes.ioSurfaceBacked = true;
    cv::PixelBuffer* buffer = nullptr;
    if (cv::PixelBufferCreate(frame.width, frame.height, cv::kPixelFormat32BGRA, &attributes, &buffer) !=
            cv::kReturnSuccess ||
        cv::PixelBufferLockBaseAddress(buffer) != cv::kReturnSuccess)
    {
        // Creation can succeed and the lock still fail; the buffer exists then and would leak
        // without this release.
        if (buffer != nullptr)
            cv::Release(buffer);
        return nullptr;
    }
    auto* rows = static_cast<uint8_t*>(cv::PixelBufferGetBaseAddress(buffer));
    const size_t stride = cv::PixelBufferGetBytesPerRow(buffer);
    // Copied row by row because the buffer may pad its rows while the frame's are packed: 667
    // pixels take 2668 bytes, but the stride can be larger.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(rows + size_t(y) * stride, frame.bgra.data() + size_t(y) * size_t(frame.width) * 4,
                    size_t(frame.width) * 4);
    cv::PixelBufferUnlockBaseAddress(buffer);
    return buffer;
}

// Reads the asset rather than the taps, so it answers as soon as the asset is open, before the
// output is configured.
core::string AVFoundationMediaLoader::GetAudioLanguageCode(uint16_t index) const
{
    if (m_Asset == nullptr || index >= m_Asset->AudioTracks().size())
        return core::string();
    return core::string(m_Asset->AudioTracks()[index].languageCode.c_str());
}

uint16_t AVFoundationMediaLoader::GetNumAudioChannels(uint16_t index) const
{
    if (m_Asset == nullptr || index >= m_Asset->AudioTracks().size())
        return 0;
    return m_Asset->AudioTracks()[index].channels;
}

// The table is filled only when the movie has at least one direct track, and not before the output
// is configured; until then the call is ignored and the getter returns 0.
void AVFoundationMediaLoader::SetDirectAudioVolume(float volume, uint16_t index)
{
    if (index >= m_DirectAudioInfos.size() || m_DirectAudioInfos[index].volume == volume)
        return;
    // The track's feed takes it from its next samples on (unless muted).
    m_DirectAudioInfos[index].volume = volume;
}

float AVFoundationMediaLoader::GetDirectAudioVolume(uint16_t index) const
{
    return index < m_DirectAudioInfos.size() ? m_DirectAudioInfos[index].volume : 0.0f;
}

// Mute is kept beside the volume as a factor of 0 or 1, so unmuting brings back the volume that
// was set.
void AVFoundationMediaLoader::SetDirectAudioMute(bool mute, uint16_t index)
{
    const float value = mute ? 1.0f : 0.0f;
    if (index >= m_DirectAudioInfos.size() || m_DirectAudioInfos[index].mute == value)
        return;
    m_DirectAudioInfos[index].mute = value;
}

bool AVFoundationMediaLoader::GetDirectAudioMute(uint16_t index) const
{
    return index < m_DirectAudioInfos.size() && m_DirectAudioInfos[index].mute != 0.0f;
}

// To be called while the owner's record is still valid. Afterwards queued steps, errors and tap
// samples are dropped, but the player itself runs on until Close.
void AVFoundationMediaLoader::StopOutput()
{
    m_PlayerPriv = nullptr;
    for (const std::shared_ptr<AudioTapStorage>& tap : m_AudioTaps)
        if (tap != nullptr)
            tap->stopped = true;
}

// Also used by the destructor and by failed opens, so it has to work in any state and more than
// once.
void AVFoundationMediaLoader::Close()
{
    if (m_Player != nullptr)
        m_Player->SetRate(0.0f);
    m_Alive = std::make_shared<int>(0);
    m_OpenToken.reset();
    m_AudioTaps.clear();
    // The player goes first because its taps use the direct feeds and read m_DirectAudioInfos;
    // then the feeds are stopped and only then is the table cleared. The data provider is released
    // after the asset that reads through it.
    m_Player.reset();
    StopHostAudioOutput(m_DirectFeeds);
    m_DirectAudioInfos.clear();
    m_Asset.reset();
    m_VideoOutput = false;
    // 0 marks that there is no time line, so SetEffectivePlayerRate would pass a rate straight on.
    // m_PlaybackRate is not reset and carries over to the next movie.
    m_CompositionRateMultiplier = 0;
    m_PendingSeekTime = -1.0;
    m_ChangingCompositionRateMultiplier = false;
    m_DataProvider.reset();
    m_TrackSize = VideoSize{};
    m_Duration = 0.0;
    m_SourceHasAlpha = m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = m_ShouldStartPlaying = false;
    m_FailedLoadTracksAttempts = 0;
    m_Status = 0;
    m_Looping = false;
    m_ErrorCallback = nullptr;
    m_ReadyCallback = nullptr;
    m_ReachedEndCallback = nullptr;
    m_SeekCompletedCallback = nullptr;
    m_ErrorCallbackTarget = m_ReadyCallbackTarget = m_ReachedEndCallbackTarget = m_SeekCompletedCallbackTarget = nullptr;
    m_Initialized = false;
}
