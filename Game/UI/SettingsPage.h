/*
 * Counts calls to Refresh on a singleton; it redraws nothing itself.
 */
#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class SettingsPage : public Singleton<SettingsPage>
{
public:
    int32_t refreshes;

    void Refresh() { ++refreshes; }
};
}
