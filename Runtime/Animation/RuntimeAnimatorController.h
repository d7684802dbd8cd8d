#pragma once

// The base through which animators use a controller: its compiled constant,
// the bindings of its clips, its clip list, the names of the IDs it uses and
// its state machine behaviours. It keeps two user lists: the animators that
// use it (told "OnDidModifyAnimatorController" when it changes) and the
// clips it uses (whose changes it hears of).

#include <cstdint>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/SerializedMap.h"

class ScriptBehaviour;
struct AnimationSetBindings;
namespace kinetra
{
struct ControllerConstant;
}

extern RegisteredEngineMessage kDidModifyAnimatorController;
// Sent by nothing in the runtime; animators answer it by giving their controller playables the clips again.
extern RegisteredEngineMessage kDidModifyOverrideClip;

// A state of a layer, as the behaviour ranges are keyed.
struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;

    static constexpr uint64_t kMinimumStoredSize = 8;
    static const char* GetTypeString() { return "StateKey"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
    // The ranges' order: by state ID, then by layer.
    bool operator<(const StateKey& other) const
    {
        return m_StateID != other.m_StateID ? m_StateID < other.m_StateID : m_LayerIndex < other.m_LayerIndex;
    }
};

// The state's behaviours: m_Count positions of the behaviour indices from m_StartIndex on.
struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static constexpr uint64_t kMinimumStoredSize = 8;
    static const char* GetTypeString() { return "StateRange"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

struct StateMachineBehaviourRange
{
    StateKey key;
    StateRange range;
};

struct StateMachineBehaviourVectorDescription
{
    // Ordered by key, as stored.
    dynamic_array<StateMachineBehaviourRange> m_StateMachineBehaviourRanges{kMemAnimation};
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices{kMemAnimation};

    // The range of a state's behaviours (binary search), or null.
    const StateRange* FindRange(const StateKey& key) const;

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    // The ranges are stored as a map and read in stored order, without sorting.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        SerializedMap<StateKey, StateRange> ranges;
        if constexpr (!TransferFunction::IsReading())
            for (const StateMachineBehaviourRange& entry : m_StateMachineBehaviourRanges)
                ranges.entries.push_back({entry.key, entry.range});
        transfer.Transfer(ranges, "m_StateMachineBehaviourRanges");
        if constexpr (TransferFunction::IsReading())
        {
            bool found = true;
            if constexpr (requires { transfer.DidReadLastField(); })
                found = transfer.DidReadLastField();
            if (found)
            {
                m_StateMachineBehaviourRanges.resize_fill(ranges.entries.size());
                for (size_t i = 0; i < ranges.entries.size(); ++i)
                    m_StateMachineBehaviourRanges[i] = {ranges.entries[i].first, ranges.entries[i].second};
            }
        }
        TransferAlignedArray(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices", kNoTransferMetaFlags,
                             transfer);
    }
};

class RuntimeAnimatorController : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode), m_AnimatorUsers(*this), m_ClipUsers(*this)
    {
    }

    // Tells the users, then empties both user lists.
    void CleanupBeforeDestroy() override;

    virtual const kinetra::ControllerConstant* GetControllerConstant() const = 0;
    virtual const AnimationSetBindings* GetAnimationSetBindings() const = 0;
    virtual const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const = 0;
    // The name of a name ID, or an empty string.
    virtual core::string StringFromID(uint32_t id) const = 0;
    virtual const dynamic_array<PPtr<ScriptBehaviour>>& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    virtual bool GetMultiThreadedStateMachine() const = 0;
    // Override controllers answer their clip pairs.
    virtual const dynamic_array<AnimationClipOverride>* GetOverrideClips() const { return nullptr; }
    // Links the controller with every clip of GetReferencedClips that resolves.
    virtual void RebuildClipDependencies();
    virtual dynamic_array<PPtr<AnimationClip>> GetReferencedClips() const = 0;

    // The animators that use the controller, and override controllers built on it, add their list here.
    void AddUser(UserList& user) { m_AnimatorUsers.AddUser(user); }
    void NotifyUsers(const EngineMessage& message) { m_AnimatorUsers.SendToUsers(message); }
    const UserList& GetUsers() const { return m_AnimatorUsers; }
    const UserList& GetClipUsers() const { return m_ClipUsers; }

protected:
    // Tells the users that the controller is going away and empties both user lists. A derived
    // controller calls it before it frees its constant's memory, which the users may still read.
    void ReleaseUsers();

private:
    UserList m_AnimatorUsers;
    UserList m_ClipUsers;
};
