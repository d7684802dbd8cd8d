#pragma once

// The managers that call behaviours' per-frame hooks from the player loop:
// BehaviourManager in the update phase, FixedBehaviourManager once per fixed
// step, LateBehaviourManager in the late update. Behaviours are kept in
// queues ordered by queue index (the script execution order), each with a
// live array and a pending array of slots; a behaviour's node (which lives in
// the behaviour) names its slot.
//
// A behaviour added goes to its queue's pending array and is first called in
// the manager's next Update; one removed during a walk is not called if it
// was not reached yet (its slot is vacated, not moved, so the walk never
// shifts). Within a queue, behaviours are called in the order they were
// added. A slot may hold a direct call that stands for the behaviour's hook:
// the walk then reads nothing but the slot. Main thread only.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"

class Behaviour;
struct BehaviourQueue;

// A call the walk makes in place of the behaviour's virtual hook, with all it
// needs in the manager's own slot. The behaviour sets it only while the hook
// would do nothing but this call, and resets it when that stops being so.
struct BehaviourDirectCall
{
    void (*function)(void* target, void* method, int32_t contextInstanceID) = nullptr;
    void* target = nullptr;
    void* method = nullptr;
    int32_t contextInstanceID = 0;
};

// A behaviour's place in one manager.
class BehaviourManagerNode
{
public:
    explicit BehaviourManagerNode(Behaviour* owner = nullptr) : m_Owner(owner) {}
    BehaviourManagerNode(const BehaviourManagerNode&) = delete;
    BehaviourManagerNode& operator=(const BehaviourManagerNode&) = delete;

    Behaviour* GetOwner() const { return m_Owner; }
    bool IsLinked() const { return m_Queue != nullptr; }
    // Leaves the manager; nothing when not linked.
    void Unlink();
    // Replaces the slot's direct call (an empty one calls the hook); nothing when not linked.
    void SetDirectCall(const BehaviourDirectCall& call);

private:
    friend class BaseBehaviourManager;

    Behaviour* m_Owner;
    BehaviourQueue* m_Queue = nullptr;
    uint32_t m_Index = 0;
    bool m_Pending = false;
};

// One queue's slots; a vacated slot has no node.
struct BehaviourQueue
{
    struct Slot
    {
        BehaviourManagerNode* node;
        BehaviourDirectCall call;
    };
    dynamic_array<Slot> live{kMemManager};
    dynamic_array<Slot> pending{kMemManager};
    uint32_t liveVacancies = 0;
    uint32_t pendingVacancies = 0;
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Unlinks the node wherever it is and appends it to the pending array of
    // the queue, with the direct call given (empty: the hook).
    void AddBehaviour(BehaviourManagerNode& node, int queueIndex, const BehaviourDirectCall& call = {});
    // Moves every pending array, in order, to the tail of its queue's live
    // array; nothing while a walk runs (what it adds waits for the next one).
    void IntegrateLists();

protected:
    using UpdateHook = void (*)(BehaviourManagerNode& node);
    // Integrates the pending arrays, then, queue by ascending index, runs every
    // live slot's direct call or the hook, tolerating changes made by the calls.
    void CommonUpdate(UpdateHook hook);

private:
    // Drops the vacated slots, keeping the order of the others and their nodes' indices.
    static void Compact(dynamic_array<BehaviourQueue::Slot>& slots, uint32_t& vacancies);

    using QueueMap = std::map<int, BehaviourQueue, std::less<int>,
                              stl_allocator<std::pair<const int, BehaviourQueue>, kMemManagerId>>;

    QueueMap m_Queues;
    int m_WalkDepth = 0;
};

// Calls CallUpdate in the update phase.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls CallFixedUpdate once per fixed step while the world is playing.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls CallLateUpdate in the late-update phase.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Made (once; again while they exist does nothing) and deleted by Behaviour's
// class initialisation and clean-up.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
