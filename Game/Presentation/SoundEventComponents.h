#pragma once

// Components that post sound events without code. LifecycleSoundEvents posts
// one event per engine message: A on enable, B on a focus change (only when
// focus is gained), C on disable, D on start; with skipFirst the first of
// those messages posts nothing. SoundEventPlayer posts its event and sets
// its parameter when other objects' events call it by name, and draws a
// test button.

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class LifecycleSoundEvents : public FenraEngine::ScriptBehaviour
{
public:
    bool skipFirst;
    orrery::String* eventA;
    bool postA;
    orrery::String* eventB;
    bool postB;
    orrery::String* eventC;
    bool postC;
    orrery::String* eventD;
    bool postD;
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
    orrery::String* eventName;
    orrery::String* parameterName;
    float parameterValue;

    void Post();
    void SetParameter();
    void OnGUI();
};
}
