// Internal calls of FenraEngine.AudioSource and AudioLowPassFilter. Sources
// and filters are the audio module's; while it answers null (GetIAudio) a
// source is never playing, its volume, pitch and cutoff read 0 and the calls
// that would change them do nothing.

#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
ScriptingBool AudioSource_get_isPlaying(ScriptingObjectPtr)
{
    return false;
}

void AudioSource_Play(ScriptingObjectPtr) {}

void AudioSource_Stop(ScriptingObjectPtr) {}

float AudioSource_get_volume(ScriptingObjectPtr)
{
    return 0.0f;
}

void AudioSource_set_volume(ScriptingObjectPtr, float) {}

float AudioSource_get_pitch(ScriptingObjectPtr)
{
    return 0.0f;
}

void AudioSource_set_pitch(ScriptingObjectPtr, float) {}

float AudioLowPassFilter_get_cutoffFrequency(ScriptingObjectPtr)
{
    return 0.0f;
}

void AudioLowPassFilter_set_cutoffFrequency(ScriptingObjectPtr, float) {}
}

FENRA_INTERNAL_CALL(AudioSource, get_isPlaying)
FENRA_INTERNAL_CALL(AudioSource, Play)
FENRA_INTERNAL_CALL(AudioSource, Stop)
FENRA_INTERNAL_CALL(AudioSource, get_volume)
FENRA_INTERNAL_CALL(AudioSource, set_volume)
FENRA_INTERNAL_CALL(AudioSource, get_pitch)
FENRA_INTERNAL_CALL(AudioSource, set_pitch)
FENRA_INTERNAL_CALL(AudioLowPassFilter, get_cutoffFrequency)
FENRA_INTERNAL_CALL(AudioLowPassFilter, set_cutoffFrequency)
