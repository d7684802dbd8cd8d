#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class CharacterAttachPoints : public FenraEngine::ScriptBehaviour
{
public:
    orrery::ArrayOf<FenraEngine::Transform*>* points;

    FenraEngine::Transform* GetPoint(int32_t kind)
    {
        return points != nullptr && kind >= 0 && kind < points->GetLength() ? (*points)[kind] : nullptr;
    }
};
}
