#pragma once

// The behaviour of the sound calls' tests, in its own assembly
// "FlowSoundTests.dll": on start it makes the game's sound calls that its
// fields name, on its own game object, as the game's scripts make them.

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace flow_sound_test
{
class SoundCallProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Loaded with LoadBank (name, 0, 0) when set.
    orrery::String* bankName;
    // SetGroupState when set.
    orrery::String* stateGroup;
    orrery::String* state;
    // SetObjectSwitch on the own object when set.
    orrery::String* switchGroup;
    orrery::String* switchValue;
    // SetParameter on the own object, or SetGlobalParameter with `global`, when set.
    orrery::String* parameterName;
    float parameterValue;
    bool global;
    // Posted on the own object when set; its playing id lands in `playingId`.
    orrery::String* eventName;
    int32_t playingId;
    int32_t bankId;

    void Start();
};

inline constexpr const char* kProbeAssemblyFile = "FlowSoundTests.dll";
// Registers "FlowSoundTests.dll", once per process.
void RegisterSoundCallProbes();
}
