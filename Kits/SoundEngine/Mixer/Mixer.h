#pragma once

// The mixer: voices of the banks' sounds, mixed block by block into
// interleaved stereo floats at kMixRate. Commands come from the main thread
// (SoundSystem) through a locked queue and take effect at the start of the
// next block, so a stop silences its sounds from that block on. Blocks are
// mixed on one thread at a time: the output's thread, or the caller of
// SoundSystem::PumpBlocks.
//
// A voice's gain is its play action's volume, times its event volume (set
// and faded by setVolume and fade actions), times its fade-in or fade-out,
// times its volume curves at their parameters' values; its pitch is the
// product of its pitch curves; its pan curve places it (SoundBank.h). A
// parameter's value is the object's own, else the global one, else the
// curve's default; a global value set with `seconds` glides there from its
// last value linearly, a step a block (a first value is taken at once). Gains that change within a block ramp linearly across it. The voices' sum passes the peak limiter
// (PeakLimiter.h), so that no mixed sample reaches full scale.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Kits/SoundEngine/Mixer/PeakLimiter.h"
#include "Kits/SoundEngine/Mixer/SoundBank.h"

namespace SoundMixer
{
inline constexpr int kMixRate = 44100;
inline constexpr int kBlockFrames = 512;
inline constexpr int kOutputChannels = 2;

// Object 0 stands for every object (a global parameter, a global stop).
using SoundObjectId = uint64_t;

struct MixerCommand
{
    enum class Kind
    {
        Play,
        Stop,
        SetVolume,
        Fade,
        SetParameter,
        StopObject,
        StopAll
    };
    Kind kind = Kind::Play;
    SoundObjectId object = 0;
    uint32_t playingId = 0;
    // The event a voice plays for, or the event whose voices a stop or volume change targets.
    uint32_t eventId = 0;
    uint32_t parameterId = 0;
    float value = 0.0f;
    // A stop's fade-out, a fade's duration, a global parameter's glide.
    float seconds = 0.0f;
    std::shared_ptr<const Sound> sound;
    std::shared_ptr<const PlayAction> play;
};

class Mixer
{
public:
    // Any thread.
    void Submit(MixerCommand command);
    void Submit(std::vector<MixerCommand>& commands);

    // Applies the queued commands, then mixes kBlockFrames frames into `out`
    // (kBlockFrames x kOutputChannels floats, overwritten).
    void MixBlock(float* out);

    // The voices playing after the last block (the mixing thread's view).
    size_t VoiceCount() const { return m_Voices.size(); }

private:
    struct Ramp
    {
        float from = 1.0f;
        float to = 1.0f;
        int total = 0;
        int done = 0;

        float At(int frames) const;
        void Start(float start, float end, float seconds);
        bool Running() const { return done < total; }
    };
    struct Voice
    {
        uint32_t playingId = 0;
        uint32_t eventId = 0;
        SoundObjectId object = 0;
        std::shared_ptr<const Sound> sound;
        std::shared_ptr<const PlayAction> play;
        double position = 0.0;
        Ramp eventVolume;
        Ramp envelope;
        bool stopping = false;
    };

    void Apply(const MixerCommand& command);
    float ParameterValue(SoundObjectId object, const ParameterCurve& curve) const;
    float CurveFactor(const Voice& voice, CurveProperty property) const;
    float PanOf(const Voice& voice) const;
    void GlideParameters();
    // False when the voice has ended.
    bool MixVoice(Voice& voice, float* out);

    std::mutex m_QueueLock;
    std::vector<MixerCommand> m_Queue;
    std::vector<MixerCommand> m_Applying;

    std::vector<Voice> m_Voices;
    PeakLimiter m_Limiter;
    std::unordered_map<uint32_t, float> m_GlobalParameters;
    struct Glide
    {
        float target = 0.0f;
        float step = 0.0f;
    };
    std::unordered_map<uint32_t, Glide> m_Glides;
    std::unordered_map<SoundObjectId, std::unordered_map<uint32_t, float>> m_ObjectParameters;
};
}
