#pragma once

// A menu page: the game state it belongs to, the delay before it shows after
// a state change, the panel that does the visible work and its named
// sequences of tween buttons.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PagePanel;
class UITweenSequence;

class StatePage : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_STATE_PAGE_FIELDS(FIELD)                                                               \
    FIELD(int32_t, stateId, 0)                                                                      \
    /* Off unless a scene sets it: pages written before the switch existed stay active at start. */ \
    FIELD(bool, deactivateOnStart, false)                                                           \
    FIELD(float, pageDelay, 0.0f)                                                                   \
    FIELD(PagePanel*, panel, nullptr)                                                               \
    FIELD(orrery::ArrayOf<UITweenSequence*>*, sequences, nullptr)
    GAME_CONTENT_FIELDS(StatePage, GAME_STATE_PAGE_FIELDS)
    void Construct() { SetContentDefaults(); }
    // What the last page routine asked of the panel.
    bool shown;
    float lastDuration;

    void Start();
    void ResetBlur();
    // The first sequence of the name; null when none has it.
    UITweenSequence* FindSequence(orrery::String* name);
    // Chains the named sequence's buttons and presses the first; nothing when no sequence has the name.
    void PlaySequence(orrery::String* name);
};
}
