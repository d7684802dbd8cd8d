#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ItemTrigger : public FenraEngine::ScriptBehaviour
{
public:
    // A pooled coin thrown by the lemur: it counts for nothing when collected.
    bool spent;
};
}
