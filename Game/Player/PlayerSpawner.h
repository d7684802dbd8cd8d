/*
 * Holds one shared flag that SetActive overwrites with its argument.
 */
#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class PlayerSpawner : public Singleton<PlayerSpawner>
{
public:
    bool alternateLookShown;

    void SetActive(bool shown) { alternateLookShown = shown; }
};
}
