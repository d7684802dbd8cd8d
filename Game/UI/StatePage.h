#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PagePanel;

class StatePage : public FenraEngine::ScriptBehaviour
{
public:
    int32_t stateId;
    float pageDelay;
    PagePanel* panel;
    // What the last page routine asked of the panel.
    bool shown;
    float lastDuration;

    void Start();
};
}
