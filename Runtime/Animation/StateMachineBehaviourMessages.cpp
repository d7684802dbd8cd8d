/*
 * Calls script methods on state machine behaviours for the messages a state machine step recorded.
 * Registration hands the class cache a signature check for each message name. Dispatch splits the
 * recorded bits into single messages and passes each to one shared sender, which maps the bit to a
 * cached method and the state key to behaviour instances. Scripts run in the middle of these loops
 * and may destroy or disable what the loops walk, so validity is tested again before each call.
 */
#include "Runtime/Animation/StateMachineBehaviourMessages.h"

#include <bit>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorStateInfo.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr const char* kCoreModule = "FenraEngine.CoreModule.dll";
constexpr uint32_t kStateMachineMessageBits = 32 | 64;
// The order matters: entry i belongs to message bit 1 << i and to method index kOnStateEnterMethod
// + i. The first five take a state info, the last two (bits 32 and 64) do not.
constexpr const char* kMessageNames[] = {"OnStateEnter", "OnStateExit",         "OnStateUpdate",      "OnStateMove",
                                         "OnStateIK",    "OnStateMachineEnter", "OnStateMachineExit"};

ScriptingClassPtr EngineClass(const char* namespaceName, const char* name)
{
    return FindScriptingClass(kCoreModule, namespaceName, name);
}

bool ParameterIs(ScriptingMethodPtr method, int index, ScriptingClassPtr expected)
{
    // An expected class of null never matches, so a failed class lookup rejects the method.
    return expected != nullptr && ScriptingClassFromType(ScriptingMethodGetParameterType(method, index)) == expected;
}

// The base class's empty methods are not the script's own.
bool IsScriptsOwn(ScriptingMethodPtr method)
{
    return ScriptingMethodGetClass(method) != EngineClass("FenraEngine", "StateMachineBehaviour");
}

ScriptingClassPtr ManagedControllerPlayableClass()
{
    return EngineClass("FenraEngine.Animations", "AnimatorControllerPlayable");
}

// (Animator, AnimatorStateInfo, int) or that with the controller playable.
ScriptingMethodPtr CheckStateMethod(ScriptingMethodPtr method, ScriptingClassPtr, const Object*)
{
    // The count is tested before any parameter is read, so indices 0 to 2 exist; index 3 is read
    // only when the count is 4. Returning null rejects the method.
    const int count = ScriptingMethodGetParameterCount(method);
    if (!IsScriptsOwn(method) || (count != 3 && count != 4))
        return nullptr;
    const bool shortForm = ParameterIs(method, 0, EngineClass("FenraEngine", "Animator")) &&
                           ParameterIs(method, 1, EngineClass("FenraEngine", "AnimatorStateInfo")) &&
                           ParameterIs(method, 2, GetScriptingManager().GetCommonClasses().int32);
    return shortForm && (count == 3 || ParameterIs(method, 3, ManagedControllerPlayableClass())) ? method : nullptr;
}

// (Animator, int) or that with the controller playable.
ScriptingMethodPtr CheckStateMachineMethod(ScriptingMethodPtr method, ScriptingClassPtr, const Object*)
{
    // Without the state info the integer moves to index 1 and the optional playable to index 2.
    const int count = ScriptingMethodGetParameterCount(method);
    if (!IsScriptsOwn(method) || (count != 2 && count != 3))
        return nullptr;
    const bool shortForm = ParameterIs(method, 0, EngineClass("FenraEngine", "Animator")) &&
                           ParameterIs(method, 1, GetScriptingManager().GetCommonClasses().int32);
    return shortForm && (count == 2 || ParameterIs(method, 2, ManagedControllerPlayableClass())) ? method : nullptr;
}

// The managed AnimatorControllerPlayable: the playable's handle.
struct ManagedPlayableHandle
{
    // The address of this struct is passed as the managed value, so field order and sizes have to
    // agree with the managed type.
    void* slot;
    uint32_t version;
};

// Sends one message to the behaviours of the key; the state info is null for state machine messages.
bool Send(AnimatorControllerPlayable& sender, Animator& animator, const StateKey& key, const AnimatorStateInfo* state,
          int32_t argument, uint32_t bit)
{
    // Exactly one bit, at most 64, is accepted: 4 & 3 is 0 and passes, while 6 & 5 is 4 and is
    // refused, as are 0 and 128.
    if (bit == 0 || (bit & (bit - 1)) != 0 || bit > 64)
    {
        WarningStringWithInstanceID(FormatString("Unknow Message ID: %x", bit), animator.GetInstanceID());
        return false;
    }
    const StateMachineBehaviourVectorDescription* description = sender.GetBehaviourDescription();
    const StateRange* range = description != nullptr ? description->FindRange(key) : nullptr;
    if (range == nullptr || range->m_Count == 0)
        return false;
    // The bit's position is the method's offset: 4 has two trailing zeros, which selects the third
    // name, OnStateUpdate.
    const int methodIndex = kOnStateEnterMethod + std::countr_zero(bit);
    const HPlayable handle = sender.GetHandle();
    ManagedPlayableHandle managedPlayable{handle.slot, handle.version};
    // The invocation gets a pointer to this copy, not to the caller's const state info. One copy
    // serves all behaviours of the call.
    AnimatorStateInfo stateCopy = state != nullptr ? *state : AnimatorStateInfo{};
    ScriptingObjectPtr managedAnimator = GetOrCreateScriptingObject(&animator);
    bool delivered = false;
    for (uint32_t i = 0; i < range->m_Count; ++i)
    {
        // The previous script call may have destroyed the playable; the remaining behaviours are
        // then dropped.
        if (!sender.IsValid())
            break;
        // There are two index levels: the range gives positions in the index list, and that list
        // gives positions in the playable's instances. An entry out of bounds at either level is
        // skipped and the others still run.
        const size_t position = range->m_StartIndex + i;
        if (position >= description->m_StateMachineBehaviourIndices.size())
            continue;
        const uint32_t index = description->m_StateMachineBehaviourIndices[position];
        // Fetched again for each behaviour, since a script that just ran may have changed the
        // list.
        const dynamic_array<int32_t>& instances = sender.GetBehaviourInstances();
        if (index >= instances.size())
            continue;
        // The list holds instance IDs, not pointers, so a behaviour that no longer lives is
        // skipped instead of being dereferenced.
        Object* object = Object::FindLiveObject(instances[index]);
        if (object == nullptr || !object->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
            continue;
        auto* behaviour = static_cast<ScriptBehaviour*>(object);
        const ScriptClassCache* cache = behaviour->GetScriptCache();
        ScriptingObjectPtr instance = behaviour->GetInstance();
        if (cache == nullptr || instance == nullptr || !behaviour->GetEnabled())
            continue;
        ScriptingMethodPtr method = cache->GetMethod(methodIndex);
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(instance, method);
        invocation.logContextInstanceID = behaviour->GetInstanceID();
        // Arguments follow the order the signature checks demand: animator, state info if there is
        // one, integer, then the playable for the long form.
        invocation.AddObject(managedAnimator);
        if (state != nullptr)
            invocation.AddValuePointer(&stateCopy);
        invocation.AddInt(argument);
        const int shortCount = state != nullptr ? 3 : 2;
        if (ScriptingMethodGetParameterCount(method) > shortCount)
            invocation.AddValuePointer(&managedPlayable);
        ScriptingExceptionPtr exception = nullptr;
        // The earlier flags are put back rather than cleared, so a send nested inside another
        // script call leaves the outer restriction in place.
        const int previous = SetRestrictedCallFlags(kRestrictImmediateDestruction);
        invocation.Invoke(&exception);
        SetRestrictedCallFlags(previous);
        // A script that throws does not stop the loop; it just does not count as delivered.
        delivered = delivered || exception == nullptr;
    }
    return delivered;
}

// The state info of the kind; false when it cannot be read.
bool ReadState(const AnimatorControllerPlayable& playable, int layer, AnimatorStateKind kind, AnimatorStateInfo& info)
{
    info = playable.GetStateInfo(layer, kind);
    // Three zero hashes mean that no state was read.
    return info.fullPathHash != 0 || info.nameHash != 0 || info.pathHash != 0;
}
}

void RegisterStateMachineBehaviourMessages()
{
    for (int i = 0; i < 7; ++i)
        ScriptClassCache::RegisterMessage(kOnStateEnterMethod + i, i < 5 ? &CheckStateMethod : &CheckStateMachineMethod,
                                          kMessageNames[i]);
}

bool SendStateMessage(AnimatorControllerPlayable& sender, Animator& animator, const AnimatorStateInfo& state,
                      int32_t layer, uint32_t bit)
{
    // State machine methods take no state info, so their bits are turned away before an argument
    // list of the wrong shape could be built.
    if ((bit & kStateMachineMessageBits) != 0)
        return false;
    return Send(sender, animator, StateKey{uint32_t(state.fullPathHash), layer}, &state, layer, bit);
}

bool SendStateMachineMessage(AnimatorControllerPlayable& sender, Animator& animator, uint32_t pathHash,
                             int32_t value, uint32_t bit)
{
    if ((bit & (kStateMessagesOfFirstPass | kStateMoveMessage | kStateIKMessage)) != 0)
        return false;
    // The value serves twice: as the layer part of the key and as the integer the script receives.
    return Send(sender, animator, StateKey{pathHash, value}, nullptr, value, bit);
}

bool DispatchStateMessages(Animator& animator, const dynamic_array<AnimatorControllerPlayable*>& playables,
                           uint32_t mask)
{
    const AnimatorControllerEvaluation* evaluation = GetAnimatorControllerEvaluation();
    if (evaluation == nullptr || evaluation->stateMachineMessages == nullptr)
        return false;
    // A behaviour may change the animator's playables: walk a copy.
    dynamic_array<AnimatorControllerPlayable*> copy(playables);
    bool delivered = false;
    for (AnimatorControllerPlayable* playable : copy)
    {
        if (!playable->HasBehaviourInstances() || playable->GetMessageState() == 0)
            continue;
        const kinetra::ControllerConstant* constant = playable->GetConstant();
        for (uint32_t sm = 0; constant != nullptr && sm < constant->m_StateMachineCount; ++sm)
        {
            StateMachineMessageRecord record;
            // The record holds one state machine's bits for the step; without a record there is
            // nothing to send.
            if (!evaluation->stateMachineMessages(*playable, sm, record))
                continue;
            // With a swapped record the first bits are read against kTrackedState2 and the next
            // state's bits against the state that is now current. The bits stay with the state
            // they were recorded for, although it has changed slots.
            const AnimatorStateKind firstKind = record.swapped ? kTrackedState2 : kCurrentState;
            const AnimatorStateKind secondKind = record.swapped ? kCurrentState : kNextState;
            const struct
            {
                uint32_t bits;
                AnimatorStateKind kind;
            } sets[] = {{record.currentStateBits, firstKind},
                        {record.interruptedStateBits, kTrackedState3},
                        {record.nextStateBits, secondKind}};
            for (uint32_t layer = 0; layer < constant->m_LayerCount; ++layer)
            {
                // Several layers may share one state machine; its bits are then sent once for each
                // such layer, with that layer's state info.
                if (constant->m_LayerArray[layer]->m_StateMachineIndex != sm)
                    continue;
                for (const auto& set : sets)
                {
                    uint32_t bits = set.bits & mask;
                    AnimatorStateInfo info;
                    if (bits == 0 || !ReadState(*playable, int(layer), set.kind, info))
                        continue;
                    // Takes the lowest bit first and clears it after the send: 5 sends 1, then 4.
                    for (; bits != 0; bits &= bits - 1)
                    {
                        // Ends the whole dispatch, not just this playable, and still reports what
                        // was delivered so far.
                        if (!animator.IsInitialized() || !playable->IsValid())
                            return delivered;
                        // The send stands left of ||, so it runs even when an earlier message was
                        // already delivered.
                        delivered = SendStateMessage(*playable, animator, info, int32_t(layer), bits & (~bits + 1)) ||
                                    delivered;
                    }
                }
            }
        }
    }
    return delivered;
}
