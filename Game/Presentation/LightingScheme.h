#pragma once

#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class LightingScheme : public FenraEngine::ScriptableObject
{
};
}
