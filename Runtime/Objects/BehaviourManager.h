#pragma once

// The managers that call behaviours' per-frame hooks from the player loop:
// BehaviourManager in the update phase, FixedBehaviourManager once per fixed
// step, LateBehaviourManager in the late update. Behaviours are kept in
// queues ordered by queue index (the script execution order), each with a
// live list and a pending list of nodes that live inside the behaviours.
//
// A behaviour added goes to its queue's pending list and is first called in
// the manager's next Update; one removed (its node unlinked) during a walk is
// not called if it was not reached yet. Within a queue, behaviours are called
// in the order they were added. Main thread only.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"

class Behaviour;

// A link of a circular doubly linked list; an unlinked node has null links.
struct BehaviourListNode
{
    BehaviourListNode* previous = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    // Nothing when not linked.
    void Unlink();
    // Links the node before position (at the tail when position is a list head).
    void InsertBefore(BehaviourListNode& position);
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Unlinks the node wherever it is and appends it to the pending list of the queue.
    void AddBehaviour(BehaviourListNode& node, int queueIndex);
    // Moves every pending list, in order, to the tail of its queue's live list.
    void IntegrateLists();

protected:
    using UpdateHook = void (*)(BehaviourListNode& node);
    // Integrates the pending lists, then calls the hook for every live node,
    // queue by ascending index, tolerating list changes made by the hooks.
    void CommonUpdate(UpdateHook hook);

private:
    struct QueueLists
    {
        // Heads of the circular lists; empty when they point to themselves.
        BehaviourListNode* live;
        BehaviourListNode* pending;
    };
    using QueueMap = std::map<int, QueueLists, std::less<int>, stl_allocator<std::pair<const int, QueueLists>, kMemManagerId>>;

    QueueMap m_Queues;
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
