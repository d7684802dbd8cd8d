#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class BoardController : public FenraEngine::ScriptBehaviour
{
public:
    float actionLockTimer;
    bool crashedByTerrain;
};
}
