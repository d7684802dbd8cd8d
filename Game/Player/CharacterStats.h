#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class Goal;

class CharacterStats : public FenraEngine::ScriptableObject
{
public:
    orrery::String* nameKey;
    orrery::String* textureName;
    int32_t unlockLevel;
    int32_t alternateUnlockLevel;
    Goal* unlockAchievement;

    int32_t GetUnlockLevel();
};

class Character : public FenraEngine::ScriptBehaviour
{
public:
    CharacterStats* stats;
};
}
