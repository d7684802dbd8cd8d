#pragma once

// One scoring moment of the game (a trick, a landing, a gap cleared, a grind,
// a collectible, a creature interaction), a data asset found by its name.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/GameTexts.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
// Combo: into the running combo unless the rider is on the ground; Direct:
// banked at once; any other value counts no points.
enum ScoreEventMode : int32_t
{
    kScoreEventCombo = 0,
    kScoreEventDirect = 1,
};

class ScoreEvent : public FenraEngine::ScriptableObject
{
public:
#define GAME_SCORE_EVENT_FIELDS(FIELD)                                                                    \
    FIELD(orrery::String*, id, Text(""))                                                                  \
    FIELD(orrery::String*, eventName, Text(""))                                                           \
    FIELD(int32_t, mode, 0)                                                                               \
    FIELD(bool, playsPlayerEffect, true)                                                                  \
    FIELD(orrery::String*, labelKey, Text(""))                                                            \
    FIELD(int32_t, points, 0)                                                                             \
    FIELD(int32_t, tickPoints, 0)                                                                         \
    FIELD(orrery::List<FenraEngine::Object*>*, relatedObjects, orrery::List<FenraEngine::Object*>::New())
    GAME_CONTENT_FIELDS(ScoreEvent, GAME_SCORE_EVENT_FIELDS)

    // The object is this event or one of its related objects.
    bool AppliesTo(FenraEngine::Object* object);

    void Construct();
};
}
