/*
 * Mixes a block in a fixed order: take the queued commands, apply them to the voices and
 * parameters, move the gliding parameters a step, add every voice into a cleared buffer and limit
 * the sum. Submitting threads share just the queue with the mixing thread, under its lock; voices,
 * parameters and glides are touched by the mixing thread alone and need none. Ramps count frames,
 * so a fade keeps its length whatever the timing of the calls.
 */
#include "Kits/SoundEngine/Mixer/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SoundMixer
{
namespace
{
// The lower bound keeps the step through a sound above zero even where a pitch curve gives 0, so a
// voice still moves toward its end.
constexpr float kLeastPitch = 1.0f / 16.0f;
constexpr float kMostPitch = 16.0f;
}

// The value `frames` frames after the ramp's present place, held at the end once past it. A ramp
// from 0 to 1 over 1000 frames with 512 done gives 0.512 for At(0) and 1 for At(512).
float Mixer::Ramp::At(int frames) const
{
    // An unstarted or zero-length ramp is already at its end; this also keeps the division below
    // from dividing by zero.
    if (total == 0)
        return to;
    const float t = float(std::min(done + frames, total)) / float(total);
    return from + (to - from) * t;
}

void Mixer::Ramp::Start(float start, float end, float seconds)
{
    from = start;
    to = end;
    done = 0;
    // Half a second is 22050 frames; 0 seconds gives a total of 0, which makes the ramp a jump to
    // its end.
    total = std::max(0, int(std::lround(double(seconds) * kMixRate)));
}

void Mixer::Submit(MixerCommand command)
{
    std::lock_guard<std::mutex> lock(m_QueueLock);
    m_Queue.push_back(std::move(command));
}

void Mixer::Submit(std::vector<MixerCommand>& commands)
{
    // One lock for the whole batch, so its commands take effect in the same block, in their order.
    std::lock_guard<std::mutex> lock(m_QueueLock);
    for (MixerCommand& command : commands)
        m_Queue.push_back(std::move(command));
    commands.clear();
}

void Mixer::Apply(const MixerCommand& command)
{
    using Kind = MixerCommand::Kind;
    // Object 0 in the command matches the event's voices on every object.
    const auto targets = [&command](const Voice& voice) {
        return voice.eventId == command.eventId && (command.object == 0 || voice.object == command.object);
    };
    switch (command.kind)
    {
        case Kind::Play:
        {
            Voice voice;
            voice.playingId = command.playingId;
            voice.eventId = command.eventId;
            voice.object = command.object;
            voice.sound = command.sound;
            voice.play = command.play;
            // Without a fade-in the envelope keeps its default, a finished ramp at 1.
            if (command.play->fadeIn > 0.0f)
                voice.envelope.Start(0.0f, 1.0f, command.play->fadeIn);
            m_Voices.push_back(std::move(voice));
            break;
        }
        case Kind::Stop:
            if (command.seconds <= 0.0f)
            {
                std::erase_if(m_Voices, targets);
                break;
            }
            // A voice that is already stopping keeps its first fade; restarting it with each
            // further stop would put off its end.
            for (Voice& voice : m_Voices)
                if (targets(voice) && !voice.stopping)
                {
                    voice.stopping = true;
                    // The fade-out starts from the envelope's present value, so a stop halfway
                    // through a fade-in goes down from 0.5 without a jump to 1.
                    voice.envelope.Start(voice.envelope.At(0), 0.0f, command.seconds);
                }
            break;
        case Kind::SetVolume:
        case Kind::Fade:
            for (Voice& voice : m_Voices)
                if (targets(voice))
                    voice.eventVolume.Start(voice.eventVolume.At(0), command.value,
                                            command.kind == Kind::Fade ? command.seconds : 0.0f);
            break;
        case Kind::SetParameter:
            if (command.object != 0)
                m_ObjectParameters[command.object][command.parameterId] = command.value;
            else if (command.seconds > 0.0f && m_GlobalParameters.contains(command.parameterId))
            {
                // A one-second glide spans 44100 / 512, about 86.1 blocks, so a distance of 1
                // moves about 0.0116 a block. At least one block is counted, which keeps the step
                // from exceeding the distance.
                const float blocks = std::max(1.0f, command.seconds * float(kMixRate) / float(kBlockFrames));
                const float distance = std::fabs(command.value - m_GlobalParameters[command.parameterId]);
                m_Glides[command.parameterId] = {command.value, distance / blocks};
            }
            else
            {
                m_GlobalParameters[command.parameterId] = command.value;
                // A glide left running would pull the value just set toward its old target.
                m_Glides.erase(command.parameterId);
            }
            break;
        case Kind::StopObject:
            // These voices end without a fade, and the object's own parameter values go with them.
            std::erase_if(m_Voices, [&command](const Voice& voice) { return voice.object == command.object; });
            m_ObjectParameters.erase(command.object);
            break;
        case Kind::StopAll:
            m_Voices.clear();
            m_ObjectParameters.clear();
            m_GlobalParameters.clear();
            m_Glides.clear();
            break;
    }
}

float Mixer::ParameterValue(SoundObjectId object, const ParameterCurve& curve) const
{
    if (const auto own = m_ObjectParameters.find(object); own != m_ObjectParameters.end())
        if (const auto value = own->second.find(curve.parameterId); value != own->second.end())
            return value->second;
    if (const auto global = m_GlobalParameters.find(curve.parameterId); global != m_GlobalParameters.end())
        return global->second;
    return curve.defaultValue;
}

float Mixer::CurveFactor(const Voice& voice, CurveProperty property) const
{
    // Curves of one property multiply, so 1 leaves a voice without such curves unchanged.
    float factor = 1.0f;
    for (const ParameterCurve& curve : voice.play->curves)
        if (curve.property == property)
            factor *= curve.Evaluate(ParameterValue(voice.object, curve));
    return factor;
}

float Mixer::PanOf(const Voice& voice) const
{
    for (const ParameterCurve& curve : voice.play->curves)
        if (curve.property == CurveProperty::Pan)
            return std::clamp(curve.Evaluate(ParameterValue(voice.object, curve)), 0.0f, 1.0f);
    return 0.5f;
}

void Mixer::GlideParameters()
{
    for (auto& [id, glide] : m_Glides)
    {
        float& value = m_GlobalParameters[id];
        // The min and max stop the last step exactly on the target, which the equality test below
        // relies on to end the glide.
        value = value < glide.target ? std::min(glide.target, value + glide.step) : std::max(glide.target, value - glide.step);
    }
    std::erase_if(m_Glides, [this](const auto& entry) { return m_GlobalParameters[entry.first] == entry.second.target; });
}

bool Mixer::MixVoice(Voice& voice, float* out)
{
    const SoundData& data = voice.sound->data;
    const size_t frames = data.FrameCount();
    // A voice without samples ends here, before the code below would index or wrap by a length of
    // 0.
    if (frames == 0)
        return false;
    const float base = voice.play->volume * CurveFactor(voice, CurveProperty::Volume);
    // The gain at the block's two edges; parameter curves are read once a block and enter both
    // alike.
    const float start = base * voice.eventVolume.At(0) * voice.envelope.At(0);
    const float end = base * voice.eventVolume.At(kBlockFrames) * voice.envelope.At(kBlockFrames);
    const float pitch = std::clamp(CurveFactor(voice, CurveProperty::Pitch), kLeastPitch, kMostPitch);
    // The balance: the middle leaves both channels whole, a side fades the other one out.
    const float pan = PanOf(voice);
    // A pan of 0.25 gives 1 on the left and 0.5 on the right.
    const float channelGains[kOutputChannels] = {std::min(1.0f, 2.0f * (1.0f - pan)), std::min(1.0f, 2.0f * pan)};
    // Source frames per output frame: a 22050 Hz sound at pitch 1 moves by 0.5.
    const double step = double(pitch) * data.sampleRate / kMixRate;
    const bool loop = voice.sound->loop;
    const float* samples = data.samples.data();
    const bool stereo = data.channels == 2;

    int frame = 0;
    if (start == end && step == 1.0 && voice.position == std::floor(voice.position))
    {
        // The common case: the sound's own rate at a steady gain.
        size_t at = size_t(voice.position);
        while (frame < kBlockFrames)
        {
            // Each run ends at the block's or the sound's end, whichever is nearer. A looping
            // sound of 200 frames, from its start, fills a block in runs of 200, 200 and 112.
            const int run = int(std::min<size_t>(size_t(kBlockFrames - frame), frames - at));
            float* to = out + frame * kOutputChannels;
            const float left = start * channelGains[0];
            const float right = start * channelGains[1];
            if (stereo)
                for (int i = 0; i < run; ++i)
                {
                    to[2 * i] += samples[2 * (at + i)] * left;
                    to[2 * i + 1] += samples[2 * (at + i) + 1] * right;
                }
            else
                for (int i = 0; i < run; ++i)
                {
                    const float sample = samples[at + i];
                    to[2 * i] += sample * left;
                    to[2 * i + 1] += sample * right;
                }
            frame += run;
            at += run;
            if (at == frames)
            {
                if (!loop)
                    break;
                at = 0;
            }
        }
        voice.position = double(at);
    }
    else
    {
        const float slope = (end - start) / float(kBlockFrames);
        double position = voice.position;
        for (; frame < kBlockFrames; ++frame)
        {
            if (position >= double(frames))
            {
                if (!loop)
                    break;
                // The remainder keeps the fraction past the end, so 1000.5 in a sound of 1000
                // frames goes on at 0.5 and the loop stays in time.
                position = std::fmod(position, double(frames));
            }
            const size_t at = size_t(position);
            // The last frame blends toward the first one in a loop, and toward itself otherwise,
            // so no read goes past the samples.
            const size_t next = at + 1 < frames ? at + 1 : (loop ? 0 : at);
            const float t = float(position - double(at));
            const float gain = start + slope * float(frame);
            for (int channel = 0; channel < kOutputChannels; ++channel)
            {
                const int source = stereo ? channel : 0;
                const float a = samples[at * data.channels + source];
                const float b = samples[next * data.channels + source];
                out[frame * kOutputChannels + channel] += (a + (b - a) * t) * gain * channelGains[channel];
            }
            position += step;
        }
        voice.position = position;
    }
    // The second test catches a sound that ends exactly with the block, which would otherwise
    // linger as a voice for one more.
    const bool finished = frame < kBlockFrames || (!loop && voice.position >= double(frames));
    // The ramps advance after mixing, since both edges above were measured from the block's start.
    voice.eventVolume.done = std::min(voice.eventVolume.done + kBlockFrames, voice.eventVolume.total);
    voice.envelope.done = std::min(voice.envelope.done + kBlockFrames, voice.envelope.total);
    const bool fadedOut = voice.stopping && !voice.envelope.Running();
    return !finished && !fadedOut;
}

void Mixer::MixBlock(float* out)
{
    {
        // The lock covers just a swap, so submitters don't wait for the mixing. The emptied vector
        // becomes the next queue and its storage is reused.
        std::lock_guard<std::mutex> lock(m_QueueLock);
        m_Applying.swap(m_Queue);
    }
    for (const MixerCommand& command : m_Applying)
        Apply(command);
    m_Applying.clear();
    GlideParameters();

    std::memset(out, 0, sizeof(float) * kBlockFrames * kOutputChannels);
    // The predicate does the mixing: it runs once for each voice, and a voice that ended has
    // already added its last samples.
    std::erase_if(m_Voices, [this, out](Voice& voice) { return !MixVoice(voice, out); });
    m_Limiter.Process(out, kBlockFrames);
}
}
