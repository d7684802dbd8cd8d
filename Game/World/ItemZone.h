#pragma once

#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class ItemZone : public FenraEngine::ScriptableObject
{
};
}
