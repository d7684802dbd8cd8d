#pragma once

// FenraEngine.Animation, the legacy clip player, and FenraEngine.AnimationState,
// the playback state of one of its clips. Every member is an internal call
// answered by the native component and its states.

#include <cstdint>

#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/TrackedReference.h"

namespace FenraEngine
{
// How a play treats the other clips of the component.
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

class AnimationState : public TrackedReference
{
public:
    float get_time();
    void set_time(float value);
    float get_speed();
    void set_speed(float value);
    // The clip's range stop, in seconds.
    float get_length();
    orrery::String* get_name();
};

class Animation : public Behaviour
{
public:
    // Always true; a name no state has is logged.
    bool Play(orrery::String* animation, PlayMode mode);
    bool Play(orrery::String* animation) { return Play(animation, PlayMode::StopSameLayer); }
    // False when there is no default clip.
    bool PlayDefaultAnimation(PlayMode mode);
    bool Play() { return PlayDefaultAnimation(PlayMode::StopSameLayer); }
    void Stop();
    // Applies the playing states at their current times; time does not advance.
    void Sample();
    bool get_isPlaying();
    bool IsPlaying(orrery::String* name);
    int32_t GetStateCount();
    // Raises "Animation State out of bounds!" outside the states.
    AnimationState* GetStateAtIndex(int32_t index);
    // The state of that name, or null.
    AnimationState* get_Item(orrery::String* name);
};
}
