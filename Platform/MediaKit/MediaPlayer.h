#pragma once

// Plays one movie against a clock: a rate (0 paused), a current item time,
// seeks whose completion comes on the next update, an action at the item's
// end, a video output that hands out the frame for an item time when it is
// newer than the last one handed out, and an audio tap per audio track that
// receives the track's samples as the clock passes them. The item may run on a
// scaled time line: item time = movie time / time divisor (a divisor of 2
// plays the movie twice as fast at rate 1). The player has no sound output of
// its own: a track without a tap is not heard. The movie decodes ahead on a
// worker thread (MediaDecodeWorker.h); the player's calls, on one thread (the
// main thread; the owner calls Update once a frame), take its finished frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaDecodeWorker.h"
#include "Platform/MediaKit/MediaReader.h"

namespace media
{
enum class ActionAtItemEnd
{
    kAdvance = 0,
    kPause = 1,
    kNone = 2,
};

struct AudioTap
{
    // Interleaved samples of frames × channels floats, in presentation order.
    std::function<void(const float* samples, uint32_t frames, uint16_t channels)> process;
    // The buffered sound no longer follows on (a seek).
    std::function<void()> flush;
};

class Player
{
public:
    using Clock = std::function<double()>;
    // Null with the reason in error when the movie cannot be read.
    static std::unique_ptr<Player> Create(std::shared_ptr<const Asset> asset, Clock clock, std::string& error);
    // Over a reader of the asset made already; null when its decoding thread cannot start.
    static std::unique_ptr<Player> Create(std::shared_ptr<const Asset> asset, std::unique_ptr<Reader> reader,
                                          Clock clock, std::string& error);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const Asset& GetAsset() const { return *m_Asset; }
    // Frames come out: the movie's video track decodes.
    bool HasVideoOutput() const { return m_HasVideoOutput; }
    float Rate() const { return m_Rate; }
    void SetRate(float rate);
    // Seconds of item time, within 0 and the item's duration.
    double CurrentTime() const;
    double ItemDuration() const { return m_Asset->Duration() / m_TimeDivisor; }
    // Rescales the item's time line; the movie position stays.
    void SetTimeDivisor(double divisor);
    double TimeDivisor() const { return m_TimeDivisor; }
    ActionAtItemEnd GetActionAtItemEnd() const { return m_ActionAtEnd; }
    void SetActionAtItemEnd(ActionAtItemEnd action) { m_ActionAtEnd = action; }
    // Moves to the item time; the completion (finished true) comes with the next update, or with
    // false when another seek replaces this one first.
    void Seek(double itemTime, std::function<void(bool finished)> completion = {});
    bool SeekPending() const { return m_SeekCompletion != nullptr; }
    // One frame forward (paused): the item time moves to the next frame's.
    bool StepForward();
    void SetEndCallback(std::function<void()> callback) { m_EndCallback = std::move(callback); }
    void SetErrorCallback(std::function<void(const std::string&)> callback) { m_ErrorCallback = std::move(callback); }
    // Index into the asset's audio tracks; a tap of nullptr removes it.
    void SetAudioTap(int track, std::shared_ptr<AudioTap> tap);
    // Whether the video output exists and which audio tracks play.
    void SetTrackEnabled(int audioTrack, bool enabled);

    // Whether the player's thread waits for the worker to decode what the time shows (the default, so that
    // a run on a virtual clock gives the same frames every time), or takes only what is decoded already, so
    // that a seek or a slow frame never holds the game: the last frame stays until the next is ready.
    void SetWaitsForFrames(bool waits) { m_WaitsForFrames = waits; }

    // Completes a pending seek, feeds the taps up to the current time and reports the item's end.
    void Update();
    // The frame shown at the item time when it differs from the one last handed out (its pixels are
    // handed over); false otherwise, and while it is not decoded yet without waiting. After a seek the
    // first frame handed out is the one the seek lands on.
    bool CopyFrameForItemTime(double itemTime, VideoFrame& frame);

private:
    Player(std::shared_ptr<const Asset> asset, std::unique_ptr<DecodeWorker> decoder, bool hasVideoOutput, Clock clock);
    double MovieTimeNow() const;
    void Anchor(double movieTime);
    // Takes decoded items until the movie time lies before the next video frame (or, without wait, until
    // none is decoded yet); the audio met on the way goes to the taps.
    void DecodeUntil(double movieTime, bool wait);
    void Reposition(double movieTime);
    void ReportError(const std::string& message);

    std::shared_ptr<const Asset> m_Asset;
    std::unique_ptr<DecodeWorker> m_Decoder;
    bool m_HasVideoOutput = false;
    bool m_WaitsForFrames = true;
    Clock m_Clock;
    float m_Rate = 0.0f;
    double m_TimeDivisor = 1.0;
    // The movie time at the clock's anchor time.
    double m_AnchorMovieTime = 0.0;
    double m_AnchorClock = 0.0;
    ActionAtItemEnd m_ActionAtEnd = ActionAtItemEnd::kPause;
    std::function<void(bool)> m_SeekCompletion;
    std::function<void()> m_EndCallback;
    std::function<void(const std::string&)> m_ErrorCallback;
    bool m_EndReported = false;
    std::vector<std::shared_ptr<AudioTap>> m_Taps;
    std::vector<bool> m_TrackEnabled;

    // Decoding state: the frame at or before the decoded position, the first one after it, and whether
    // the worker's reader is spent.
    VideoFrame m_Current;
    bool m_HasCurrent = false;
    VideoFrame m_Next;
    bool m_HasNext = false;
    bool m_ReaderDone = false;
    // The time of the frame last handed out; below 0 for none.
    double m_LastHandedTime = -1.0;
};
} // namespace media
