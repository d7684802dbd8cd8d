/*
 * Lets a scene file drive the sound engine: the field table names the inputs, and Start turns
 * those that are set into calls, in the fixed order bank, state, switch, parameter, event. It
 * writes the two resulting ids back into fields, where a test can read them afterwards.
 */
#include "Game/Flow/Tests/SoundCallProbes.h"

#include "Platform/Orrery/Registration.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"

namespace flow_sound_test
{
namespace
{
using FenraSound::SoundEngine;

// Null and empty both count as unset, so a field left out of the scene skips its call either way.
bool IsSet(orrery::String* text)
{
    return text != nullptr && text->GetLength() > 0;
}

const orrery::FieldDefinition kProbeFields[] = {
    ORRERY_FIELD(SoundCallProbe, bankName),       ORRERY_FIELD(SoundCallProbe, stateGroup),
    ORRERY_FIELD(SoundCallProbe, state),          ORRERY_FIELD(SoundCallProbe, switchGroup),
    ORRERY_FIELD(SoundCallProbe, switchValue),    ORRERY_FIELD(SoundCallProbe, parameterName),
    ORRERY_FIELD(SoundCallProbe, parameterValue), ORRERY_FIELD(SoundCallProbe, global),
    ORRERY_FIELD(SoundCallProbe, eventName),      ORRERY_FIELD(SoundCallProbe, playingId),
    ORRERY_FIELD(SoundCallProbe, bankId),
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(SoundCallProbe, Start)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "SoundCallProbe", ORRERY_CLASS(SoundCallProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kProbeFields, .methods = kProbeMethods},
};
const orrery::AssemblyDefinition kAssembly{"FlowSoundTests", kClasses};
}

void SoundCallProbe::Start()
{
    // The bank comes first because the event posted last is looked up in it; state, switch and
    // parameter go before the post because they decide which sound it plays and how loud.
    if (IsSet(bankName))
        bankId = int32_t(SoundEngine::LoadBank(bankName, 0, 0));
    if (IsSet(stateGroup))
        SoundEngine::SetGroupState(stateGroup, state);
    if (IsSet(switchGroup))
        SoundEngine::SetObjectSwitch(switchGroup, switchValue, get_gameObject());
    // The name alone decides whether a value is sent, so a parameterValue of 0 is sent too.
    if (IsSet(parameterName) && global)
        SoundEngine::SetGlobalParameter(parameterName, parameterValue);
    else if (IsSet(parameterName))
        SoundEngine::SetParameter(parameterName, parameterValue, get_gameObject());
    if (IsSet(eventName))
        playingId = int32_t(SoundEngine::PostEvent(eventName, get_gameObject()));
}

void RegisterSoundCallProbes()
{
    // The initialiser of a local static runs once, so later calls register nothing; the comma
    // expression only gives it a value to hold.
    static const bool s_Registered = (orrery::RegisterAssembly(kAssembly), true);
    (void)s_Registered;
}
}
