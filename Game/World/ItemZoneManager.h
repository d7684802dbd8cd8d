/*
 * Holds one shared pointer to an ItemZone behind a singleton.
 */
#pragma once

#include "Game/Util/Singleton.h"
#include "Game/World/Biome.h"

namespace Game
{
class ItemZoneManager : public Singleton<ItemZoneManager>
{
public:
    ItemZone* currentZone;
};
}
