#pragma once

// The rider's sound calls, each preceded by a debug line while logging is on.

#include "Runtime/Export/Core/GameObject.h"

namespace Game::rider_sounds
{
void Post(const char* eventName, FenraEngine::GameObject* gameObject);
void SetState(const char* group, const char* state);
void SetSwitch(const char* group, const char* value, FenraEngine::GameObject* gameObject);
void SetParameter(const char* name, float value, FenraEngine::GameObject* gameObject);
}
