#pragma once

// Components that post sound events without code. LifecycleSoundEvents posts
// one event per engine message: A on enable, B on a focus change (only when
// focus is gained), C on disable, D on start; with skipFirst the first of
// those messages posts nothing. SoundEventPlayer posts its event and sets
// its parameter when other objects' events call it by name, and draws a
// test button.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class LifecycleSoundEvents : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_LIFECYCLE_SOUND_EVENTS_FIELDS(FIELD) \
    FIELD(bool, skipFirst, false)                 \
    FIELD(orrery::String*, eventA, nullptr)       \
    FIELD(bool, postA, true)                      \
    FIELD(orrery::String*, eventB, nullptr)       \
    FIELD(bool, postB, true)                      \
    FIELD(orrery::String*, eventC, nullptr)       \
    FIELD(bool, postC, true)                      \
    FIELD(orrery::String*, eventD, nullptr)       \
    FIELD(bool, postD, true)
    GAME_CONTENT_FIELDS(LifecycleSoundEvents, GAME_LIFECYCLE_SOUND_EVENTS_FIELDS)
    bool skipped;

    void Construct();
    // False once, for the first message, when skipFirst is set.
    bool CanPost();
    void OnMessageA();
    void OnMessageB(bool value);
    void OnMessageC();
    void OnMessageD();

private:
    void PostIfSet(bool canPost, orrery::String* eventName, bool enabled);
};

class SoundEventPlayer : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SOUND_EVENT_PLAYER_FIELDS(FIELD)      \
    FIELD(orrery::String*, eventName, nullptr)     \
    FIELD(orrery::String*, parameterName, nullptr) \
    FIELD(float, parameterValue, 0.0f)
    GAME_CONTENT_FIELDS(SoundEventPlayer, GAME_SOUND_EVENT_PLAYER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Post();
    void SetParameter();
    void OnGUI();
};
}
