#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PagePanel;
class UITweenSequence;

class StatePage : public FenraEngine::ScriptBehaviour
{
public:
    int32_t stateId;
    float pageDelay;
    PagePanel* panel;
    // Named button sequences that the page's owners play.
    orrery::ArrayOf<UITweenSequence*>* sequences;
    // What the last page routine asked of the panel.
    bool shown;
    float lastDuration;

    void Start();
    // The first sequence of that name, or null.
    UITweenSequence* FindSequence(orrery::String* name);
};
}
