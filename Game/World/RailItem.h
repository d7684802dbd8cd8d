#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class RailItem : public FenraEngine::ScriptBehaviour
{
public:
    bool attached;

    void SetAttached(bool value) { attached = value; }
};
}
