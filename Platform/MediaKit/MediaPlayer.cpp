/*
 * Derives the movie's position from the caller's clock and pulls decoded items up to it on the
 * calling thread. The position is an anchor (a movie time and the clock reading taken with it)
 * plus the time elapsed since, so whatever alters the speed must anchor again first. DecodeUntil
 * keeps m_Current as the latest frame at or before the wanted time and m_Next as the first one
 * after it. Callers speak in item time, which is movie time over m_TimeDivisor.
 */
#include "Platform/MediaKit/MediaPlayer.h"

#include <algorithm>
#include <utility>

namespace media
{
namespace
{
// Times closer than this are the same frame's.
constexpr double kTimeEpsilon = 1e-6;
// How far ahead of the clock sound is decoded in a movie without video.
constexpr double kAudioLead = 0.2;
} // namespace

std::unique_ptr<Player> Player::Create(std::shared_ptr<const Asset> asset, Clock clock, std::string& error)
{
    if (asset == nullptr)
    {
        error = "no movie";
        return nullptr;
    }
    std::unique_ptr<Reader> reader = Reader::Create(*asset, error);
    if (reader == nullptr)
        return nullptr;
    return Create(std::move(asset), std::move(reader), std::move(clock), error);
}

std::unique_ptr<Player> Player::Create(std::shared_ptr<const Asset> asset, std::unique_ptr<Reader> reader, Clock clock,
                                       std::string& error)
{
    if (asset == nullptr || reader == nullptr || clock == nullptr)
    {
        error = "no movie, no reader or no clock";
        return nullptr;
    }
    // Asked before the reader moves to the worker, whose thread alone uses it from then on.
    const bool hasVideoOutput = reader->DecodesVideo();
    std::unique_ptr<DecodeWorker> decoder = DecodeWorker::Start(std::move(reader), error);
    if (decoder == nullptr)
        return nullptr;
    return std::unique_ptr<Player>(new Player(std::move(asset), std::move(decoder), hasVideoOutput, std::move(clock)));
}

Player::Player(std::shared_ptr<const Asset> asset, std::unique_ptr<DecodeWorker> decoder, bool hasVideoOutput,
               Clock clock)
    : m_Asset(std::move(asset)), m_Decoder(std::move(decoder)), m_HasVideoOutput(hasVideoOutput),
      m_Clock(std::move(clock))
{
    m_Taps.resize(m_Asset->AudioTracks().size());
    m_TrackEnabled.assign(m_Asset->AudioTracks().size(), true);
    // Elapsed time counts from here, whatever the clock happens to read.
    m_AnchorClock = m_Clock();
}

Player::~Player() = default;

double Player::MovieTimeNow() const
{
    // Anchored at 2 s, with 1.5 s gone by on the clock, rate 2 and divisor 1, the movie is at 5 s.
    const double elapsed = (m_Clock() - m_AnchorClock) * double(m_Rate) * m_TimeDivisor;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not permit.
    return std::clamp(m_AnchorMovieTime + elapsed, 0.0, std::max(m_Asset->Duration(), 0.0));
}

double Player::CurrentTime() const
{
    return MovieTimeNow() / m_TimeDivisor;
}

void Player::Anchor(double movieTime)
{
    m_AnchorMovieTime = std::clamp(movieTime, 0.0, std::max(m_Asset->Duration(), 0.0));
    m_AnchorClock = m_Clock();
}

void Player::SetRate(float rate)
{
    // Fixes the position reached at the old rate. Without it, 4 s played at rate 1 would jump to 8
    // s on a switch to rate 2.
    Anchor(MovieTimeNow());
    m_Rate = rate;
}

void Player::SetTimeDivisor(double divisor)
{
    // CurrentTime divides by this value, so zero cannot be let in.
    if (divisor <= 0.0)
        return;
    Anchor(MovieTimeNow());
    m_TimeDivisor = divisor;
}

void Player::Seek(double itemTime, std::function<void(bool finished)> completion)
{
    // An older seek that has not completed is told it did not finish. The member is cleared before
    // the call, so the completion runs once even if it calls back into the player.
    if (m_SeekCompletion != nullptr)
        std::exchange(m_SeekCompletion, nullptr)(false);
    m_SeekCompletion = completion != nullptr ? std::move(completion) : [](bool) {};
    Anchor(itemTime * m_TimeDivisor);
    // Uses the anchored time, already clamped to the movie's length, so the decoder and the clock
    // agree.
    Reposition(m_AnchorMovieTime);
    m_EndReported = false;
}

bool Player::StepForward()
{
    // A step is asked for one frame: it waits for it.
    const double now = MovieTimeNow();
    // Leaves the first frame after now in m_Next, or nothing at the movie's end. Anchoring at that
    // frame's time lets the second call make it current: from 1.0 s at 30 frames a second the
    // player moves to 1.033 s.
    DecodeUntil(now, true);
    if (!m_HasNext)
        return false;
    Anchor(m_Next.time);
    DecodeUntil(m_AnchorMovieTime, true);
    return true;
}

void Player::SetAudioTap(int track, std::shared_ptr<AudioTap> tap)
{
    if (track >= 0 && size_t(track) < m_Taps.size())
        m_Taps[size_t(track)] = std::move(tap);
}

void Player::SetTrackEnabled(int audioTrack, bool enabled)
{
    // A disabled track is still decoded; DecodeUntil just does not pass its sound to the tap.
    if (audioTrack >= 0 && size_t(audioTrack) < m_TrackEnabled.size())
        m_TrackEnabled[size_t(audioTrack)] = enabled;
}

void Player::Update()
{
    // A seek completes at the next Update, whether or not its frame is decoded. The time is read
    // afterwards, so a seek made by the completion already counts.
    if (m_SeekCompletion != nullptr)
        std::exchange(m_SeekCompletion, nullptr)(true);
    const double now = MovieTimeNow();
    DecodeUntil(now, m_WaitsForFrames);
    const double duration = m_Asset->Duration();
    if (m_Rate > 0.0f && !m_EndReported && now + kTimeEpsilon >= duration)
    {
        // Limits the report to one until a seek clears the flag, since the time stays clamped at
        // the end on later updates.
        m_EndReported = true;
        if (m_ActionAtEnd == ActionAtItemEnd::kPause)
        {
            Anchor(duration);
            m_Rate = 0.0f;
        }
        // Called last, so the callback finds the pause in place and can seek or set a rate without
        // being overridden.
        if (m_EndCallback != nullptr)
            m_EndCallback();
    }
}

bool Player::CopyFrameForItemTime(double itemTime, VideoFrame& frame)
{
    const double movieTime = itemTime * m_TimeDivisor;
    // Decoding only runs forward, so a time before the current frame needs a seek: asked for 3.0 s
    // while holding the frame of 3.5 s, the decoder starts again from 3.0 s.
    if (m_HasCurrent && movieTime + kTimeEpsilon < m_Current.time)
        Reposition(movieTime);
    DecodeUntil(movieTime, m_WaitsForFrames);
    // A frame is handed out once. At 30 frames a second, requests for 1.0 s and then 1.02 s give
    // true and then false.
    if (!m_HasCurrent || m_Current.time == m_LastHandedTime)
        return false;
    m_LastHandedTime = m_Current.time;
    // The pixels move to the caller, but later calls still compare m_Current.time, so it has to
    // keep its value through the move.
    frame = std::move(m_Current);
    return true;
}

void Player::DecodeUntil(double movieTime, bool wait)
{
    const bool hasVideo = m_HasVideoOutput;
    double audioTime = -1.0;
    DecodedItem item;
    for (;;)
    {
        // For 1.05 s at 30 frames a second, the frames of 1.0 and 1.033 become current in turn and
        // 1.067 stays in m_Next, which ends the loop.
        if (m_HasNext && m_Next.time <= movieTime + kTimeEpsilon)
        {
            std::swap(m_Current, m_Next);
            m_HasCurrent = true;
            m_HasNext = false;
        }
        const bool wantVideo = hasVideo && !m_HasNext;
        // Without video, sound sets the pace: at 1.0 s the loop stops after a chunk that starts
        // later than 1.2 s.
        const bool wantAudio = !hasVideo && audioTime <= movieTime + kAudioLead;
        // Take comes last in the condition because it removes an item, which must happen only when
        // one is wanted.
        if (m_ReaderDone || (!wantVideo && !wantAudio) || !m_Decoder->Take(item, wait))
            return;
        switch (item.kind)
        {
            case DecodedItem::Kind::kEnd:
                m_ReaderDone = true;
                if (!item.error.empty())
                    ReportError(item.error);
                break;
            case DecodedItem::Kind::kVideo:
                m_Next = std::move(item.frame);
                m_HasNext = true;
                break;
            case DecodedItem::Kind::kAudio:
            {
                audioTime = item.chunk.time;
                const size_t track = size_t(item.chunk.track);
                // A negative track number turns into a huge size_t and fails the first test,
                // before either vector is indexed.
                if (track < m_Taps.size() && m_TrackEnabled[track] && m_Taps[track] != nullptr &&
                    m_Taps[track]->process)
                    m_Taps[track]->process(item.chunk.samples.data(), item.chunk.frames, item.chunk.channels);
                break;
            }
        }
    }
}

void Player::Reposition(double movieTime)
{
    m_HasCurrent = m_HasNext = false;
    // Forgotten so that a seek back to the frame last handed out can deliver it again.
    m_LastHandedTime = -1.0;
    m_ReaderDone = false;
    m_Decoder->Seek(movieTime);
    // Samples the taps already hold belong to the old position.
    for (const std::shared_ptr<AudioTap>& tap : m_Taps)
        if (tap != nullptr && tap->flush)
            tap->flush();
}

void Player::ReportError(const std::string& message)
{
    // With no callback set the message is dropped.
    if (m_ErrorCallback != nullptr)
        m_ErrorCallback(message);
}
} // namespace media
