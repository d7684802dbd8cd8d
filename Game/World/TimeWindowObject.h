#pragma once

// A marker whose game object the lighting manager shows only while the time
// of day lies inside the current lighting scheme's window.

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class TimeWindowObject : public FenraEngine::ScriptBehaviour
{
public:
    void Start();
};
}
