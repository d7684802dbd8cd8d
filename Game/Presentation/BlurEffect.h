#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class BlurEffect : public FenraEngine::ScriptBehaviour
{
};
}
