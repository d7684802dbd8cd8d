/*
 * Delivers a callback to a playable's managed behaviour by way of an index cached in the playable.
 * The first delivery resolves the behaviour's class to an index, and later ones go straight to the
 * method set. An index carries the cache's generation in its low two bits, so Clear can outdate
 * the indexes held by playables without visiting them. Missing methods and a missing director
 * manager end the delivery quietly.
 */
#include "Runtime/Director/Core/BehaviourCallbacks.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

// The order must match the BehaviourCallback enum, whose values index both this table and the
// method sets.
const char* const kBehaviourCallbackNames[kBehaviourCallbackCount] = {
    "PrepareData",      "PrepareFrame",     "ProcessFrame",    "OnPlayableDestroy", "OnPlayableCreate",
    "OnBehaviourDelay", "OnBehaviourPlay",  "OnBehaviourPause", "OnGraphStart",     "OnGraphStop",
};

namespace
{
// Gives the base class at which the method search stops, or null when klass does not derive from
// it or the core classes are not there yet.
ScriptingClassPtr FindStopClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    ScriptingClassPtr behaviourClass = classes != nullptr ? classes->playableBehaviour : nullptr;
    for (ScriptingClassPtr walk = klass; walk != nullptr; walk = ScriptingClassGetParent(walk))
    {
        if (walk == behaviourClass)
            return walk;
    }
    return nullptr;
}

ManagedFrameData MakeManagedFrameData(const Playable& playable, const PlayableFrameData& frame, double deltaTime)
{
    int32_t flags = 0;
    if (frame.evaluationType == kEvaluateManual)
        flags |= ManagedFrameData::kManualEvaluation;
    // This flag is inverted: it is raised when the playable did not advance normally.
    if (!playable.HasFlag(Playable::kAdvancedNormally))
        flags |= ManagedFrameData::kTimeWasSet;
    if (playable.HasFlag(Playable::kLooped))
        flags |= ManagedFrameData::kLooped;
    if (playable.HasFlag(Playable::kHeldAtDuration))
        flags |= ManagedFrameData::kHeldAtDuration;
    return {frame.frameId,          deltaTime,          frame.weight, frame.effectiveWeight, frame.effectiveParentDelay,
            frame.effectiveParentSpeed, frame.effectiveSpeed, flags};
}

// The other callbacks get frame data too, provided the caller passes a node.
bool TakesFrameData(BehaviourCallback callback)
{
    return callback != kCallbackOnPlayableDestroy && callback != kCallbackOnGraphStart &&
           callback != kCallbackOnGraphStop;
}
}

int16_t BehaviourCallbackCache::Resolve(ScriptingClassPtr klass)
{
    if (auto found = m_Indexes.find(klass); found != m_Indexes.end())
        return found->second;
    ScriptingClassPtr stopClass = FindStopClass(klass);
    ScriptingClassPtr key = ScriptingClassFirstNonGenericDefinition(klass, stopClass);
    if (key == nullptr)
        key = klass;
    // Results are stored under the key, so a class whose key differs from itself misses the first
    // search and hits this one.
    if (auto found = m_Indexes.find(key); found != m_Indexes.end())
        return found->second;

    BehaviourCallbackSet set;
    bool any = false;
    for (int i = 0; i < kBehaviourCallbackCount; ++i)
    {
        set.methods[i] = ScriptingFindMethodInHierarchy(kBehaviourCallbackNames[i], key, stopClass);
        any = any || set.methods[i] != nullptr;
    }
    // A class without callbacks is remembered as -1, which is not 0, so its playables are not
    // resolved again.
    int16_t index = -1;
    if (any)
    {
        m_Sets.push_back(set);
        // The size is taken after the push, so an index is never 0. The first set of generation 1
        // gets (1 << 2) | 1 = 5. An int16_t has room for 8191 sets.
        index = int16_t((m_Sets.size() << 2) | m_Generation);
    }
    m_Indexes[key] = index;
    return index;
}

const BehaviourCallbackSet& BehaviourCallbackCache::Lookup(int16_t index) const
{
    if (index <= 0 || (index & 3) != m_Generation)
        return m_Empty;
    // Undoes the packing: 5 >> 2 is 1, which is position 0.
    const size_t position = size_t(index >> 2) - 1;
    return position < m_Sets.size() ? m_Sets[position] : m_Empty;
}

void BehaviourCallbackCache::Clear()
{
    m_Indexes.clear();
    m_Sets.clear();
    // Cycles through 0 to 3, the values that fit the two low bits.
    m_Generation = uint8_t((m_Generation + 1) % 4);
}

namespace
{
// Out of line, so that the common case, a playable without a behaviour, stays a test and a return.
[[gnu::noinline]] void InvokeBehaviourCallback(Playable& playable, ScriptingObjectPtr behaviour,
                                               BehaviourCallback callback, const PlayableNodeContext* node,
                                               double deltaTime, ScriptingObjectPtr userData)
{
    DirectorManager* director = GetDirectorManagerIfExists();
    if (director == nullptr)
        return;
    BehaviourCallbackCache& cache = director->GetCallbackCache();
    // Zero means not yet resolved; both -1 and an outdated index skip this step.
    if (playable.CallbackIndex() == 0)
    {
        playable.CallbackIndex() = cache.Resolve(ScriptingObjectGetClass(behaviour));
        CountPlayableChange();
    }
    ScriptingMethodPtr method = cache.Lookup(playable.CallbackIndex()).methods[callback];
    if (method == nullptr)
        return;

    // The handle and the frame data are passed by address, so they must live until Invoke returns.
    HPlayable handle = playable.GetHandle();
    ManagedFrameData frameData{};
    ScriptingInvocation invocation(behaviour, method);
    invocation.AddValuePointer(&handle);
    if (TakesFrameData(callback) && node != nullptr)
    {
        frameData = MakeManagedFrameData(playable, *node->frame, deltaTime);
        invocation.AddValuePointer(&frameData);
    }
    if (callback == kCallbackProcessFrame)
        invocation.AddObject(userData);
    // Nothing is called when the trim's result exceeds the arguments held. With a null node, for
    // instance, no frame data was added.
    if (invocation.TrimArgumentsToParameters() > invocation.GetCount())
        return;
    invocation.Invoke();
}
}

void DeliverBehaviourCallback(Playable& playable, BehaviourCallback callback, const PlayableNodeContext* node,
                              double deltaTime, ScriptingObjectPtr userData)
{
    if (ScriptingObjectPtr behaviour = playable.GetBehaviour())
        InvokeBehaviourCallback(playable, behaviour, callback, node, deltaTime, userData);
}
