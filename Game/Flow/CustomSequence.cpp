/*
 * Computes a terrain sequence's selection weight, raised by its multiplier while a boosted
 * sequence is in play, and checks the current character against the exclusion list; without a list
 * or a live character set nothing is excluded.
 */
#include "Game/Flow/CustomSequence.h"

#include "Game/Player/CharacterSet.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Application.h"

namespace Game
{
float CustomSequence::GetWeight()
{
    if (FenraEngine::Application::get_isPlaying() && boosted)
        return probability * boostMultiplier;
    return probability;
}

bool CustomSequence::ExcludesCurrentCharacter()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    if (excludedCharacters == nullptr || !Live(characters))
        return false;
    for (int32_t id : *excludedCharacters)
        if (id == characters->currentId)
            return true;
    return false;
}
}
