/*
 * An empty singleton type that adds no members to its base.
 */
#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class NoSaveModeMarker : public Singleton<NoSaveModeMarker>
{
};
}
