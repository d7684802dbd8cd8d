#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class CharacterSet : public Singleton<CharacterSet>
{
public:
    int32_t currentIndex;
    int32_t currentId;

    int32_t GetCurrentIndex() { return currentIndex; }
    void SelectCharacter(int32_t index) { currentIndex = index; }
};
}
