#pragma once

// The callbacks of a managed PlayableBehaviour, looked up once per class and
// cached by the director manager, and their delivery to a playable.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Playable;
struct PlayableNodeContext;

enum BehaviourCallback : int
{
    kCallbackPrepareData = 0,
    kCallbackPrepareFrame,
    kCallbackProcessFrame,
    kCallbackOnPlayableDestroy,
    kCallbackOnPlayableCreate,
    kCallbackOnBehaviourDelay,
    kCallbackOnBehaviourPlay,
    kCallbackOnBehaviourPause,
    kCallbackOnGraphStart,
    kCallbackOnGraphStop,
    kBehaviourCallbackCount,
};

extern const char* const kBehaviourCallbackNames[kBehaviourCallbackCount];

struct BehaviourCallbackSet
{
    ScriptingMethodPtr methods[kBehaviourCallbackCount] = {};
};

// Class to index ((position + 1) << 2 | generation, or -1 for a class with
// none of the callbacks) and the sets by position.
class BehaviourCallbackCache
{
public:
    int16_t Resolve(ScriptingClassPtr klass);
    // The set of an index; the empty set for one that does not resolve now.
    const BehaviourCallbackSet& Lookup(int16_t index) const;
    // Forgets every class; indexes cached in playables then resolve to the empty set.
    void Clear();
    uint8_t GetGeneration() const { return m_Generation; }

private:
    std::map<ScriptingClassPtr, int16_t> m_Indexes;
    dynamic_array<BehaviourCallbackSet> m_Sets;
    BehaviourCallbackSet m_Empty;
    uint8_t m_Generation = 0;
};

// Invokes the behaviour's method for the callback, when it has one. The node
// gives the frame data (with deltaTime as its delta time); "ProcessFrame"
// also gets the user data. A managed exception is logged and the walk goes on.
void DeliverBehaviourCallback(Playable& playable, BehaviourCallback callback, const PlayableNodeContext* node,
                              double deltaTime, ScriptingObjectPtr userData = nullptr);
