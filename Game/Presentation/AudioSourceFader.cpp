/*
 * Turns a blend into a target volume and pitch for each group of audio sources and moves the
 * groups towards them. SetBlend writes the targets and calls Apply on each group at once, so one
 * call is also one fade step and a smooth fade needs a call every frame. Update supplies those
 * calls from the stored blend when nothing external does. The low-pass part stands apart and
 * shares no state with the groups.
 */
#include "Game/Presentation/AudioSourceFader.h"

#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Time;

// 1 at the group's own step of the cross-fade, falling by 1 per step away (negative beyond one step).
float CrossfadeWeight(int32_t count, int32_t i, float crossfade)
{
    // With 3 groups m is 2, so a crossfade of 0.25 stands at step 0.5: groups 0 and 1 both get
    // 0.5, and group 2 gets -0.5, which Apply treats as silence.
    const float m = static_cast<float>(count - 1);
    // A single group has full weight, which also avoids dividing by zero below.
    if (m == 0.0f)
        return 1.0f;
    const float index = static_cast<float>(i);
    return crossfade < index / m ? m * crossfade - index + 1.0f : index - m * crossfade + 1.0f;
}
}

void AudioSourceGroup::Construct()
{
    SetContentDefaults();
}

void AudioSourceGroup::Apply()
{
    // Each step covers a share of the remaining gap: with fadeSpeed 2 and a frame of 0.02 s it is
    // 0.04, so 0 to 1 goes 0.04, then 0.0784.
    currentVolume = smooth ? Mathf::Lerp(currentVolume, targetVolume, fadeSpeed * Time::get_unscaledDeltaTime())
                           : targetVolume;
    // The approach never arrives by itself; within an inaudible distance it lands, so a fade to 0 stops the sources.
    if (Mathf::Abs(targetVolume - currentVolume) < kLandingDistance)
        currentVolume = targetVolume;
    if (sources == nullptr)
        return;
    for (FenraEngine::AudioSource* source : *sources)
    {
        // An unset or destroyed entry of the designer's list is passed over.
        if (!Live(source))
            continue;
        if (currentVolume <= 0.0f)
        {
            if (source->get_isPlaying())
                source->Stop();
            continue;
        }
        if (!source->get_isPlaying())
            source->Play();
        source->set_volume(currentVolume);
        if (setPitch)
            source->set_pitch(pitch);
    }
}

void AudioSourceGroup::StopAll()
{
    // Clearing the current volume makes a later smooth fade start again from silence.
    currentVolume = 0.0f;
    if (sources == nullptr)
        return;
    for (FenraEngine::AudioSource* source : *sources)
        if (Live(source) && source->get_isPlaying())
        {
            source->Stop();
            source->set_volume(0.0f);
        }
}

void AudioSourceFader::Construct()
{
    SetContentDefaults();
}

void AudioSourceFader::SetBlend(float crossfade_, float intensity_)
{
    crossfade = Mathf::Clamp01(crossfade_);
    intensity = Mathf::Clamp01(intensity_);
    // The groups follow the player's sound-effects volume: without the settings they wait.
    AudioVolumeSettings* settings = AudioVolumeSettings::get_Instance();
    // The blend is already stored, so a later Update can still apply it.
    if (groups == nullptr || !Live(settings))
        return;
    const int32_t count = groups->GetLength();
    for (int32_t i = 0; i < count; ++i)
    {
        AudioSourceGroup* group = (*groups)[i];
        if (group == nullptr)
            continue;
        const float volume = settings->get_SecondaryVolume();
        // The negated test also catches NaN. The zero target still goes through Apply, so a smooth
        // group fades out instead of cutting off.
        if (!active || !(volume > 0.0f))
            group->targetVolume = 0.0f;
        else
        {
            // Pitch moves in steps of 0.01 of intensity (0.337 becomes 0.34), while the volume
            // below uses the unrounded value.
            const float quantised = Mathf::Round(intensity * 100.0f) / 100.0f;
            group->pitch = group->pitchByIntensity.Lerp(quantised);
            if (pitchFollowsTimeScale)
                group->pitch *= Time::get_timeScale();
            float target = CrossfadeWeight(count, i, crossfade) * group->baseVolume;
            if (group->scaleByIntensity)
                target *= intensity;
            if (volumeFollowsTimeScale)
                target *= timeScaleVolume.Lerp(Time::get_timeScale());
            group->targetVolume = target * volume;
        }
        group->Apply();
    }
}

void AudioSourceFader::Update()
{
    if (!drivenExternally)
        SetBlend(crossfade, intensity);
}

void AudioSourceFader::StopAll()
{
    if (groups == nullptr)
        return;
    for (AudioSourceGroup* group : *groups)
        if (group != nullptr)
            group->StopAll();
}

bool LowPassByTimeScale::IsFiltering(float timeScale, int32_t gameState)
{
    // Written as a negation so that a NaN time scale counts as slow.
    return !(timeScale > 0.98f) && gameState == GameController::kPlaying;
}

void LowPassByTimeScale::Update()
{
    if (!Live(filter))
        return;
    const float scale = Time::get_timeScale();
    if (IsFiltering(scale, GameController::GetStatics().state))
    {
        filter->set_enabled(true);
        filter->set_cutoffFrequency(cutoffRange.Lerp(scale));
    }
    else
        filter->set_enabled(false);
}
}
