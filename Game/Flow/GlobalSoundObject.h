/*
 * Adds nothing to the singleton base but a distinct type.
 */
#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class GlobalSoundObject : public Singleton<GlobalSoundObject>
{
};
}
