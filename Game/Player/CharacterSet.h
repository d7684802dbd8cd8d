#pragma once

#include <cstdint>

#include "Game/Player/CharacterStats.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Vector.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class CharacterSet : public Singleton<CharacterSet>
{
public:
    int32_t currentIndex;
    int32_t currentId;
    orrery::ArrayOf<CharacterStats*>* characterStats;
    orrery::List<Character*>* characters;

    int32_t GetCurrentIndex() { return currentIndex; }
    void SelectCharacter(int32_t index) { currentIndex = index; }
    // Null when the index lies outside the list.
    Character* GetCurrent()
    {
        const int32_t count = characters != nullptr ? characters->get_Count() : 0;
        return currentIndex >= 0 && currentIndex < count ? characters->get_Item(currentIndex) : nullptr;
    }
    CharacterStats* GetCurrentStats()
    {
        const int32_t count = characterStats != nullptr ? characterStats->GetLength() : 0;
        return currentIndex >= 0 && currentIndex < count ? (*characterStats)[currentIndex] : nullptr;
    }
    FenraEngine::Vector2 GetCurrentTuningPair() { return {2.0f, 2.0f}; }
};
}
