#include "Game/Player/CharacterStats.h"

#include "Game/Flow/GoalManager.h"
#include "Game/Player/CharacterTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
int32_t CharacterStats::GetUnlockLevel()
{
    GoalManager* goals = GoalManager::get_Instance();
    return Live(goals) && goals->setMode == 1 ? alternateUnlockLevel : unlockLevel;
}

void CharacterStats::Construct()
{
    boardOffset = 1.0f;
    chainWidth = 0.1f;
    speedRange = {20.0f, 60.0f};
    speedResponse = 0.8f;
    slopeSpeedFactor = 1.0f;
    boomDurationRange = {0.8f, 2.0f};
    boostDurationRange = {0.0f, 2.0f};
    gravityScale = 1.0f;
    jumpForce = 16.0f;
    doubleJumpForce = 16.0f;
    flipSpeed = 0.9f;
    alignRate = 1.0f;
    landingAngleTolerance = 50;
    airDrag = 0.5f;
    flipDrag = 0.3f;
    wallJumpFactor = 1.0f;
    wallRideForceFactor = 1.0f;
    ScriptableObject::Construct();
}

void Character::Setup()
{
    tuningPair = kDefaultTuningPair;
    if (!Live(animator))
        FenraEngine::Debug::LogWarning(Text(Utf8Of(get_gameObject()->get_name()) + character_texts::kNoAnimator));
}
}
