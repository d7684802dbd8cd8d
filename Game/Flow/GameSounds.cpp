/*
 * Turns plain C strings into sound engine calls and writes the debug line before each call, so the
 * log shows the request even if the engine does nothing with it.
 */
#include "Game/Flow/GameSounds.h"

#include "Game/Flow/FlowTexts.h"
#include "Game/Util/DebugSettings.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"

namespace Game
{
void LogFlowDebug(const std::string& line)
{
    // Callers build their line before this test, even with logging off.
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(line));
}

void PostGameSound(const char* eventName, FenraEngine::GameObject* gameObject)
{
    LogFlowDebug(std::string(flow_texts::kPostingEvent) + eventName);
    FenraSound::SoundEngine::PostEvent(Text(eventName), gameObject);
}

void SetGameSoundState(const char* state)
{
    LogFlowDebug(std::string(flow_texts::kSettingState) + flow_texts::kGameStateGroup + " " + state);
    FenraSound::SoundEngine::SetGroupState(Text(flow_texts::kGameStateGroup), Text(state));
}
}
