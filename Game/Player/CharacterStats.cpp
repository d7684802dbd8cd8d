/*
 * Chooses between a character's two unlock levels by the goal manager's mode and prepares a
 * character when it is selected.
 */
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
    SetContentDefaults();
    ScriptableObject::Construct();
}

void Character::Setup()
{
    tuningPair = kDefaultTuningPair;
    // A missing animator is only reported, since CharacterSet checks for a live animator before
    // using one. The warning repeats with each selection of that character.
    if (!Live(animator))
        FenraEngine::Debug::LogWarning(Text(Utf8Of(get_gameObject()->get_name()) + character_texts::kNoAnimator));
}
}
