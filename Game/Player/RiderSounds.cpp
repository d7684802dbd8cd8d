/*
 * Converts plain C strings with Text and forwards them to the sound engine, so callers need not
 * handle engine strings.
 */
#include "Game/Player/RiderSounds.h"

#include <string>

#include "Game/Flow/GameSounds.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Util/GameTexts.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"

namespace Game::rider_sounds
{
using FenraSound::SoundEngine;

void Post(const char* eventName, FenraEngine::GameObject* gameObject)
{
    // The first text is wrapped in std::string because two character pointers cannot be added. The
    // event name must not be null, since appending a null pointer is undefined.
    LogFlowDebug(std::string(player_texts::kPostingEvent) + eventName);
    SoundEngine::PostEvent(Text(eventName), gameObject);
}

// Takes no object, unlike a switch, which is set for one game object.
void SetState(const char* group, const char* state)
{
    LogFlowDebug(std::string(player_texts::kSettingState) + group + " " + state);
    SoundEngine::SetGroupState(Text(group), Text(state));
}

void SetSwitch(const char* group, const char* value, FenraEngine::GameObject* gameObject)
{
    LogFlowDebug(std::string(player_texts::kSettingSwitch) + group + " " + value);
    SoundEngine::SetObjectSwitch(Text(group), Text(value), gameObject);
}

void SetParameter(const char* name, float value, FenraEngine::GameObject* gameObject)
{
    SoundEngine::SetParameter(Text(name), value, gameObject);
}
}
