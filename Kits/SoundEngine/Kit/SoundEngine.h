#pragma once

// FenraSound.SoundEngine: the game's calls into the sound engine (the native
// mixer, Kits/SoundEngine/Mixer). Every sound is addressed by name; the
// loaded banks decide what an event does. A game object is registered with
// the sound engine by the first call that names it: its sounds, switches and
// parameters then last until it is destroyed, which stops its sounds.
//
// Banks are read from the data folder's "Sounds" folder ("<name>.bank").
// A missing bank or an event that no loaded bank has logs a warning and
// plays nothing; a bank that cannot be read as one is refused with an
// error. Names of switches, states and parameters need no bank: their values
// are kept for the banks that use them. Main thread.

#include <cstdint>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace FenraSound
{
class SoundEngine : public orrery::Object
{
public:
    // Loads the bank once; a second load only counts a reference. The memory
    // pool and the flags are 0: banks live in the engine's heap and load at
    // once. The bank's id, or 0 when it is missing or refused.
    static uint32_t LoadBank(orrery::String* bankName, int32_t memoryPoolId, int32_t flags);
    // Starts the event on the game object; its playing id, or 0 when nothing was posted.
    static uint32_t PostEvent(orrery::String* eventName, FenraEngine::GameObject* gameObject);
    // The real-time parameter of one object, and of every object without a value of its own.
    static void SetParameter(orrery::String* parameterName, float value, FenraEngine::GameObject* gameObject);
    static void SetGlobalParameter(orrery::String* parameterName, float value);
    // The switch value of the object's switch group, read by the events posted on it later.
    static void SetObjectSwitch(orrery::String* switchGroup, orrery::String* switchValue,
                                FenraEngine::GameObject* gameObject);
    // The global state of the state group, read by the events posted later.
    static void SetGroupState(orrery::String* stateGroup, orrery::String* state);

    struct Statics
    {
        // Set when the hidden component could not be added (logged once).
        bool s_UnregistererRefused;
    };

private:
    static Statics& GetStatics();
    // The object's sound id after registering it; 0 (warned) for a null or destroyed object.
    static uint64_t Register(FenraEngine::GameObject* gameObject, const char* call);
};

// Added, hidden, to a game object as it is registered; its destruction unregisters the object.
class SoundObject : public FenraEngine::ScriptBehaviour
{
public:
    int32_t m_ObjectId;
    void OnDestroy();
};
}
