#pragma once

// One scoring moment of the game (a trick, a landing, a gap cleared, a grind,
// a collectible, a creature interaction), a data asset found by its name.

#include <cstdint>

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
    orrery::String* id;
    orrery::String* eventName;
    int32_t mode;
    bool playsPlayerEffect;
    orrery::String* labelKey;
    int32_t points;
    int32_t tickPoints;
    orrery::List<FenraEngine::Object*>* relatedObjects;

    // The object is this event or one of its related objects.
    bool AppliesTo(FenraEngine::Object* object);

    void Construct();
};
}
