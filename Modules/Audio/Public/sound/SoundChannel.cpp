/*
 * Stands between the engine's sound code and one mixer channel, so that settings can be made
 * before the channel exists. A setter stores its value in m_Parameters; unbound it marks the value
 * pending, bound it forwards it at once. SetFMODChannel binds the channel and sends what is
 * pending, then volume, pitch and pause state. The instance owns itself: Stop or the mixer's end
 * callback leads to Destroy, while outside holders reach it through weak data. Both mixer
 * callbacks find their instance through a tagged record set as the channel's user data.
 */
#include "Modules/Audio/Public/sound/SoundChannel.h"

#include <algorithm>
#include <cstring>

#include "Modules/Audio/Public/MixerGlue.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr const char* kChannelSourceFile = "Modules/Audio/Public/sound/SoundChannel";
// Hashed into the tag that marks a channel's user data as belonging to this class. Another class
// using the same text would get the same tag and pass the checks in the callbacks.
constexpr const char* kChannelUserDataText =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
using Mark = SoundChannelInstance::ParameterBuffer::Mark;
}

// The CRC covers the characters without the terminating zero, so equal texts give equal tags
// wherever they are stored.
uint32_t SoundUserDataTag(const char* typeText)
{
    return CRC32End(CRC32Update(CRC32Begin(), typeText, std::strlen(typeText)));
}

// A call from another thread is fatal, not an error result: it is logged and the process ends. The
// code after each check can therefore use the instance's fields without a lock.
void CheckSoundMainThread(const char* signature)
{
    if (CurrentThread::IsMainThread())
        return;
    ErrorString(FormatString("Function %s may only be called from main thread!", signature));
    ExitProcessWithStatus(1);
}

uint32_t SoundChannelInstance::GetUserDataTag()
{
    // Worked out once, on first use; later calls, including those from the mixer callbacks, just
    // read it.
    static const uint32_t tag = SoundUserDataTag(kChannelUserDataText);
    return tag;
}

// The caller gets a handle on the weak data, not ownership. The instance lives until Stop or the
// end callback destroys it, so dropping the handle does not stop the sound.
SoundChannel SoundChannelInstance::Create(const SoundHandle& sound, bool paused)
{
    CheckSoundMainThread("static SoundChannel SoundChannel::Create(SoundHandle, bool)");
    auto* instance = FENRA_NEW_ALIGNED(SoundChannelInstance, kMemAudio, 16)(sound, paused);
    return SoundChannel(instance->m_WeakData);
}

// The user data record points back at this object and is itself a member, so an instance must stay
// at its address. The weak data is made before the manager links the channel, so the manager meets
// a complete instance. Without a manager the instance simply stays unlinked.
SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused) : m_Paused(paused), m_Sound(sound)
{
    m_UserData = {GetUserDataTag(), this, kChannelUserDataText};
    m_WeakData = WeakPtr<SoundChannelInstance>::SharedData::Create(this, kMemAudio);
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->LinkChannel(*this);
}

// Leaves every list first, so no walk over them meets a dying instance, then cuts the weak data
// off for handles that outlive it. The mixer channel is not touched here; it has to be stopped or
// unbound beforehand.
SoundChannelInstance::~SoundChannelInstance()
{
    m_ChannelNode.Unlink();
    m_WaitNode.Unlink();
    m_ManagerNode.Unlink();
    m_WeakData->DetachTarget();
    m_Sound.Release();
}

// Matches the allocation in Create, so instances must come from there. Nothing may touch the
// object after this call.
void SoundChannelInstance::Destroy()
{
    FENRA_DELETE(this, kMemAudio);
}

// Bound, the caller forwards the value right away, so an older pending mark is cleared lest a
// stale request be repeated. Unbound, the marks are kept together with kAnyPending, without which
// Apply returns at once: setPan leaves kPan and kAnyPending set.
void SoundChannelInstance::MarkPending(uint32_t marks)
{
    if (IsBound())
        m_Parameters.pending &= ~marks;
    else
        m_Parameters.pending |= marks | Mark::kAnyPending;
}

// Buffered setters ---------------------------------------------------------------------------

MixerKit::MixerResult SoundChannelInstance::set3DAttributes(const MixerKit::Vector* pos, const MixerKit::Vector* vel)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR *, const FMOD_VECTOR *)");
    // Position and velocity are optional on their own: a null one keeps its buffered value and
    // gets no mark.
    uint32_t marks = 0;
    if (pos != nullptr)
    {
        m_Parameters.pos = *pos;
        marks |= Mark::kPosition;
    }
    if (vel != nullptr)
    {
        m_Parameters.vel = *vel;
        marks |= Mark::kVelocity;
    }
    MarkPending(marks);
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->set3DAttributes(pos, vel);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->set3DAttributes(pos, vel)");
    return result;
}

MixerKit::MixerResult SoundChannelInstance::set3DMinMaxDistance(float minDist, float maxDist)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)");
    // The buffer keeps the values as given; the limits below shape just what is forwarded. A call
    // with 10 and 3 sends 10 and 10, since the maximum may not fall below the minimum.
    m_Parameters.minDist = minDist;
    m_Parameters.maxDist = maxDist;
    MarkPending(Mark::kMinDistance | Mark::kMaxDistance);
    if (!IsBound())
        return MixerKit::kResultOk;
    minDist = std::max(minDist, 0.0f);
    maxDist = std::max(maxDist, minDist);
    MixerKit::MixerResult result = m_FMODChannel->set3DMinMaxDistance(minDist, maxDist);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)");
    return result;
}

MixerKit::MixerResult SoundChannelInstance::set3DPanLevel(float panlevel)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::set3DPanLevel(float)");
    m_Parameters.panlevel = panlevel;
    MarkPending(Mark::kPanLevel);
    if (!IsBound())
        return MixerKit::kResultOk;
    // Only the forwarded copy is limited: 1.4 is sent as 1, while the buffer keeps 1.4.
    panlevel = std::clamp(panlevel, 0.0f, 1.0f);
    MixerKit::MixerResult result = m_FMODChannel->set3DPanLevel(panlevel);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->set3DPanLevel(panlevel)");
    return result;
}

MixerKit::MixerResult SoundChannelInstance::set3DSpread(float spread)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::set3DSpread(float)");
    m_Parameters.spread = spread;
    MarkPending(Mark::kSpread);
    if (!IsBound())
        return MixerKit::kResultOk;
    // The spread is an angle in degrees, so 400 is sent as 360.
    spread = std::clamp(spread, 0.0f, 360.0f);
    MixerKit::MixerResult result = m_FMODChannel->set3DSpread(spread);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->set3DSpread(spread)");
    return result;
}

MixerKit::MixerResult SoundChannelInstance::setChannelGroup(MixerKit::ChannelGroup* group)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup *)");
    // Just the pointer is stored, so a group set before binding has to stay alive until the
    // binding applies it.
    m_Parameters.group = group;
    MarkPending(Mark::kGroup);
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->setChannelGroup(group);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->setChannelGroup(group)");
    return result;
}

MixerKit::MixerResult SoundChannelInstance::setDelay(MixerKit::DelayType delaytype, unsigned int delayhi, unsigned int delaylo)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE, unsigned int, unsigned int)");
    // The type indexes the delay arrays and shifts the marks, so it must be in range before either
    // use. Nothing is stored for a bad one.
    if (delaytype < 0 || delaytype >= MixerKit::kDelayTypeCount)
        return MixerKit::kResultInvalidParam;
    m_Parameters.delayhi[delaytype] = delayhi;
    m_Parameters.delaylo[delaytype] = delaylo;
    // Each delay type has its own pair of marks, reached by shifting the pair of type 0. Both are
    // set together, which lets Apply test the high one for the pair.
    MarkPending((Mark::kDelayHigh0 << delaytype) | (Mark::kDelayLow0 << delaytype));
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->setDelay(delaytype, delayhi, delaylo);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)");
    return result;
}

MixerKit::MixerResult SoundChannelInstance::setMute(bool mute)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setMute(bool)");
    m_Parameters.mute = mute;
    MarkPending(Mark::kMute);
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->setMute(mute);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->setMute(mute)");
    return result;
}

MixerKit::MixerResult SoundChannelInstance::setPan(float pan)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setPan(float)");
    m_Parameters.pan = pan;
    MarkPending(Mark::kPan);
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->setPan(pan);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->setPan(pan)");
    return result;
}

MixerKit::MixerResult SoundChannelInstance::setPriority(int priority)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setPriority(int)");
    m_Parameters.priority = priority;
    MarkPending(Mark::kPriority);
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->setPriority(priority);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->setPriority(priority)");
    return result;
}

MixerKit::MixerResult SoundChannelInstance::setReverbProperties(const MixerKit::ReverbChannelProperties* reverbproperties)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)");
    // Null leaves the buffered properties and their mark alone, yet is still passed on to a bound
    // channel.
    if (reverbproperties != nullptr)
    {
        m_Parameters.reverbproperties = *reverbproperties;
        MarkPending(Mark::kReverb);
    }
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->setReverbProperties(reverbproperties);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->setReverbProperties(reverbproperties)");
    return result;
}

// A seek can come before the mixer is ready for it. The position then stays pending and Update
// tries it again, so the caller sees success; other failures are reported through CheckFMODResult,
// and the return value is the same.
MixerKit::MixerResult SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)");
    m_Parameters.position_pcm = position;
    MarkPending(Mark::kPositionPCM);
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->setPosition(position, MixerKit::kTimeUnitPCM);
    if (result == MixerKit::kResultNotReady)
        m_Parameters.pending |= Mark::kPositionPCM | Mark::kAnyPending;
    else
        CheckFMODResult(result, kChannelSourceFile, __LINE__, "result");
    return MixerKit::kResultOk;
}

MixerKit::MixerResult SoundChannelInstance::SetLoop(bool loop)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::SetLoop(bool)");
    // Kept as a plain flag and turned into a mixer mode when it is sent, here or in Apply.
    m_Parameters.loop = loop;
    MarkPending(Mark::kLoop);
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
    return result;
}

// Readers ------------------------------------------------------------------------------------

MixerKit::MixerResult SoundChannelInstance::getDelay(MixerKit::DelayType delaytype, unsigned int* delayhi,
                                                     unsigned int* delaylo) const
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE, unsigned int *, unsigned int *)");
    if (delaytype < 0 || delaytype >= MixerKit::kDelayTypeCount)
        return MixerKit::kResultInvalidParam;
    // Answers from the buffer, bound or not, so it gives what setDelay last stored and not what
    // the mixer holds. Either output may be null when the caller wants one half.
    if (delayhi != nullptr)
        *delayhi = m_Parameters.delayhi[delaytype];
    if (delaylo != nullptr)
        *delaylo = m_Parameters.delaylo[delaytype];
    return MixerKit::kResultOk;
}

// The buffered properties are written first and are the whole answer while unbound; a bound
// channel is then asked to fill the same struct. Unlike isPlaying, a null output counts as
// success.
MixerKit::MixerResult SoundChannelInstance::getReverbProperties(MixerKit::ReverbChannelProperties* reverbproperties)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)");
    if (reverbproperties == nullptr)
        return MixerKit::kResultOk;
    *reverbproperties = m_Parameters.reverbproperties;
    if (!IsBound())
        return MixerKit::kResultOk;
    MixerKit::MixerResult result = m_FMODChannel->getReverbProperties(reverbproperties);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->getReverbProperties(reverbproperties)");
    return result;
}

// Without a mixer channel nothing can be heard, so an unbound instance reports that it is not
// playing, even before its first binding.
MixerKit::MixerResult SoundChannelInstance::isPlaying(bool* playing)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::isPlaying(bool *)");
    if (playing == nullptr)
        return MixerKit::kResultInvalidParam;
    if (!IsBound())
    {
        *playing = false;
        return MixerKit::kResultOk;
    }
    MixerKit::MixerResult result = m_FMODChannel->isPlaying(playing);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->isPlaying(playing)");
    return result;
}

// An unbound instance counts as virtual, so a caller can see isPlaying false and isVirtual true at
// once.
MixerKit::MixerResult SoundChannelInstance::isVirtual(bool* isVirtual)
{
    CheckSoundMainThread("FMOD_RESULT SoundChannelInstance::isVirtual(bool *)");
    if (isVirtual == nullptr)
        return MixerKit::kResultInvalidParam;
    if (!IsBound())
    {
        *isVirtual = true;
        return MixerKit::kResultOk;
    }
    MixerKit::MixerResult result = m_FMODChannel->isVirtual(isVirtual);
    CheckFMODResult(result, kChannelSourceFile, __LINE__, "m_FMODChannel->isVirtual(isVirtual)");
    return result;
}

// Mix state ----------------------------------------------------------------------------------

void SoundChannelInstance::UpdateVolume()
{
    // Needs no pending mark: the volume is computed afresh from the fields, and
    // ApplyBufferedParameters calls this on binding.
    CheckSoundMainThread("void SoundChannelInstance::UpdateVolume()");
    if (!IsBound())
        return;
    // Bit 0 of the flags decides whether the extra scale takes part: a source volume of 0.5 and a
    // scale of 0.5 give 0.25 with the bit set and 0.5 without.
    const float mixVolume = (m_VolumeFlags & 1u) != 0 ? m_SourceVolume * m_ExtraVolumeScale : m_SourceVolume;
    FMOD_CHECKED_CALL(kChannelSourceFile, m_FMODChannel->setVolume(mixVolume));
}

void SoundChannelInstance::UpdatePitch()
{
    // The product always starts from the frequency read at binding, so repeated updates do not
    // build on each other. A base of 44100 with pitch 1.5 and Doppler 1 gives 66150.
    CheckSoundMainThread("void SoundChannelInstance::UpdatePitch()");
    if (IsBound())
        FMOD_CHECKED_CALL(kChannelSourceFile, m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    CheckSoundMainThread("void SoundChannelInstance::UpdatePauseState()");
    if (!IsBound())
        return;
    const bool paused = m_Paused;
    FMOD_CHECKED_CALL(kChannelSourceFile, m_FMODChannel->setPaused(paused));
}

// Binding and control ------------------------------------------------------------------------

void SoundChannelInstance::SetFMODChannel(MixerKit::Channel* fmodchannel)
{
    // Null just unbinds: later setters buffer again. Otherwise the order matters: the user data is
    // in place before the callback that reads it, and the base frequency is read before the
    // buffered state is applied, because UpdatePitch multiplies by it.
    CheckSoundMainThread("void SoundChannelInstance::SetFMODChannel(FMOD::Channel *)");
    m_FMODChannel = fmodchannel;
    if (fmodchannel == nullptr)
        return;
    FMOD_CHECKED_CALL(kChannelSourceFile, fmodchannel->setUserData(&m_UserData));
    FMOD_CHECKED_CALL(kChannelSourceFile, fmodchannel->setCallback(FMODChannelCallback));
    // A frequency the owner gave the channel before binding becomes the base, as the video feed
    // does with its sample rate.
    FMOD_CHECKED_CALL(kChannelSourceFile, fmodchannel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

// The pause state goes last, so a channel that is to play starts with its settings, volume and
// pitch already in place.
void SoundChannelInstance::ApplyBufferedParameters()
{
    CheckSoundMainThread("void SoundChannelInstance::ApplyBufferedParameters()");
    if (!IsBound())
        return;
    m_Parameters.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::ParameterBuffer::Apply(MixerKit::Channel* channel)
{
    // One test of the summary mark spares a channel with nothing buffered all the checks below.
    if (!IsPending(kAnyPending))
        return;
    pending &= ~kAnyPending;
    // Tests and clears in one step, so each buffered value is sent once and a later Apply does not
    // repeat it.
    auto applied = [this](uint32_t marks) {
        const bool set = IsPending(marks);
        pending &= ~marks;
        return set;
    };
    if (applied(kMute))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->setMute(mute));
    if (applied(kLoop))
        channel->setMode(loop ? MixerKit::kModeLoopNormal : MixerKit::kModeLoopOff);
    if (applied(kPositionPCM))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM));
    if (applied(kGroup))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->setChannelGroup(group));
    if (applied(kPriority))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->setPriority(priority));
    if (applied(kReverb))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->setReverbProperties(&reverbproperties));
    // Builds the high and low marks of one delay type, the same pair setDelay sets.
    const auto delayMarks = [](int type) { return (kDelayHigh0 << type) | (kDelayLow0 << type); };
    // The high mark decides and the call then clears both, since the two halves are sent to the
    // mixer together.
    if (IsPending(kDelayHigh0 << MixerKit::kDelayDSPClockStart) && applied(delayMarks(MixerKit::kDelayDSPClockStart)))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], delaylo[FMOD_DELAYTYPE_DSPCLOCK_START]));
    if (IsPending(kDelayHigh0 << MixerKit::kDelayDSPClockEnd) && applied(delayMarks(MixerKit::kDelayDSPClockEnd)))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], delaylo[FMOD_DELAYTYPE_DSPCLOCK_END]));
    if (IsPending(kDelayHigh0 << MixerKit::kDelayDSPClockPause) && applied(delayMarks(MixerKit::kDelayDSPClockPause)))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE]));
    if (applied(kPan))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->setPan(pan));
    if (IsPending(kPosition) && applied(kPosition | kVelocity))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->set3DAttributes(&pos, &vel));
    // set3DMinMaxDistance sets both marks at once, so the minimum's mark stands for the pair.
    if (IsPending(kMinDistance) && applied(kMinDistance | kMaxDistance))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->set3DMinMaxDistance(minDist, maxDist));
    if (applied(kPanLevel))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->set3DPanLevel(panlevel));
    if (applied(kSpread))
        FMOD_CHECKED_CALL(kChannelSourceFile, channel->set3DSpread(spread));
}

// Treat the instance as gone once this returns: unbound it is destroyed right here, bound it goes
// when the end callback runs. Callers that may need it later should hold the weak handle and ask
// it again.
void SoundChannelInstance::Stop()
{
    CheckSoundMainThread("void SoundChannelInstance::Stop()");
    if (!IsBound())
    {
        Destroy();
        return;
    }
    // The mixer raises the end callback, which destroys this instance.
    FMOD_CHECKED_CALL(kChannelSourceFile, m_FMODChannel->stop());
}

// Retries a seek the mixer was not ready for. The mark is cleared only on success and a failure is
// not reported, so the next call simply tries again; calling it regularly is what makes a delayed
// seek happen.
void SoundChannelInstance::Update()
{
    CheckSoundMainThread("void SoundChannelInstance::Update()");
    if (IsBound() && m_Parameters.IsPending(Mark::kPositionPCM) &&
        m_FMODChannel->setPosition(m_Parameters.position_pcm, MixerKit::kTimeUnitPCM) == MixerKit::kResultOk)
        m_Parameters.pending &= ~Mark::kPositionPCM;
}

// Acts once for each change of revision. The cone orientation is read and the same vector written
// back, so the mixer receives a set call while the direction stays as it was.
void SoundChannelInstance::SetSpatializeRevision(int revision)
{
    CheckSoundMainThread("void SoundChannelInstance::SetSpatializeRevision(int)");
    if (revision == m_SpatializeRevision)
        return;
    if (IsBound())
    {
        MixerKit::Vector vec;
        FMOD_CHECKED_CALL(kChannelSourceFile, m_FMODChannel->get3DConeOrientation(&vec));
        FMOD_CHECKED_CALL(kChannelSourceFile, m_FMODChannel->set3DConeOrientation(&vec));
    }
    m_SpatializeRevision = revision;
}

// Handles the end of a channel, whether it was stopped or ran out; other callback types are
// ignored. It is the place where a bound instance dies.
MixerKit::MixerResult SoundChannelInstance::FMODChannelCallback(MixerKit::Channel* fmodchannel,
                                                                MixerKit::ChannelCallbackType type, void*, void*)
{
    SoundUserDataGeneric* userData = nullptr;
    FMOD_CHECKED_CALL(kChannelSourceFile, fmodchannel->getUserData((void**)&userData));
    // The record is read as SoundUserDataGeneric before its tag is known, so user data on a
    // channel with this callback has to begin with that layout. The tag must match before the
    // object may be cast.
    if (userData == nullptr || userData->tag != GetUserDataTag() || type != MixerKit::kChannelCallbackEnd ||
        userData->object == nullptr)
        return MixerKit::kResultOk;
    // The record lies inside the instance, so the channel must let go of it before the instance is
    // deleted; otherwise a later callback would read freed memory.
    FMOD_CHECKED_CALL(kChannelSourceFile, fmodchannel->setUserData(NULL));
    auto* instance = static_cast<SoundChannelInstance*>(userData->object);
    // The channel has ended, so the instance is unbound before it is destroyed.
    instance->m_FMODChannel = nullptr;
    instance->Destroy();
    return MixerKit::kResultOk;
}

// The distance passed by the mixer is ignored: the answer is the attenuation already stored in the
// instance, so that field has to be kept up to date elsewhere. A channel without a matching record
// gets 1, meaning no attenuation.
float SoundChannelInstance::RolloffCallback(MixerKit::Channel* channel, float)
{
    void* data = nullptr;
    channel->getUserData(&data);
    auto* userData = static_cast<SoundUserDataGeneric*>(data);
    if (userData == nullptr || userData->tag != GetUserDataTag() || userData->object == nullptr)
        return 1.0f;
    return static_cast<SoundChannelInstance*>(userData->object)->m_DistanceAttenuation;
}
