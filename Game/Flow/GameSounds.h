#pragma once

// The flow's sound calls: each post and state change is preceded by a debug
// line while the debug settings' logging flag is on.

#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
void PostGameSound(const char* eventName, FenraEngine::GameObject* gameObject);
// A state of the game-state group.
void SetGameSoundState(const char* state);
// A debug line, written only while logging is on.
void LogFlowDebug(const std::string& line);
}
