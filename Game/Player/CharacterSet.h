#pragma once

#include <cstdint>

#include "Game/Player/CharacterStats.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class CharacterSet : public Singleton<CharacterSet>
{
public:
    int32_t currentIndex;
    int32_t currentId;
    orrery::List<Character*>* characters;

    int32_t GetCurrentIndex() { return currentIndex; }
    void SelectCharacter(int32_t index) { currentIndex = index; }
};
}
