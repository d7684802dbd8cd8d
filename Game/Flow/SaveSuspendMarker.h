/*
 * A singleton type that adds no members of its own.
 */
#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class SaveSuspendMarker : public Singleton<SaveSuspendMarker>
{
};
}
