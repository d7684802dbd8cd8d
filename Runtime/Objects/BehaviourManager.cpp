/*
 * Registers behaviours in per-index queues and walks those queues to call the per-frame hooks.
 * AddBehaviour puts a node in a pending array, IntegrateLists moves it to the live array, and
 * CommonUpdate walks the live slots. Node and slot point at each other, so whatever moves a slot
 * must also update its node's index. Removal just empties the slot; the gaps are closed later,
 * outside a walk for live arrays, which lets hooks add and remove behaviours freely while the walk
 * goes on.
 */
#include "Runtime/Objects/BehaviourManager.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Behaviour.h"

namespace
{
using Slot = BehaviourQueue::Slot;

// Vacated slots are dropped once they are a quarter of the array (and a few).
bool WorthCompacting(const dynamic_array<Slot>& slots, uint32_t vacancies)
{
    // With 8 vacancies, an array of 32 slots qualifies (32 >= 32) and one of 33 does not; below 8,
    // no array does.
    return vacancies >= 8 && vacancies * 4 >= slots.size();
}
}

// Slides the kept slots down in place: of A, vacant, C, the last moves from index 2 to 1 and its
// node is told so. Running this on a live array during a walk would make the walk skip slots.
void BaseBehaviourManager::Compact(dynamic_array<Slot>& slots, uint32_t& vacancies)
{
    size_t kept = 0;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i].node == nullptr)
            continue;
        if (kept != i)
        {
            slots[kept] = slots[i];
            slots[kept].node->m_Index = static_cast<uint32_t>(kept);
        }
        ++kept;
    }
    slots.resize_uninitialized(kept);
    vacancies = 0;
}

void BehaviourManagerNode::Unlink()
{
    if (m_Queue == nullptr)
        return;
    if (m_Pending)
    {
        m_Queue->pending[m_Index].node = nullptr;
        ++m_Queue->pendingVacancies;
    }
    else
    {
        m_Queue->live[m_Index].node = nullptr;
        ++m_Queue->liveVacancies;
    }
    // A null queue is what marks the node as unlinked, so a second Unlink does nothing and the
    // vacancy is counted once.
    m_Queue = nullptr;
}

void BehaviourManagerNode::SetDirectCall(const BehaviourDirectCall& call)
{
    if (m_Queue != nullptr)
        (m_Pending ? m_Queue->pending : m_Queue->live)[m_Index].call = call;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // Behaviours still registered keep unlinked nodes.
    for (auto& [index, queue] : m_Queues)
    {
        for (dynamic_array<Slot>* slots : {&queue.live, &queue.pending})
        {
            for (Slot& slot : *slots)
            {
                if (slot.node != nullptr)
                    slot.node->m_Queue = nullptr;
            }
        }
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourManagerNode& node, int queueIndex, const BehaviourDirectCall& call)
{
    // A node describes a single slot, so the old one must be vacated before the fields below are
    // overwritten.
    node.Unlink();
    BehaviourQueue& queue = m_Queues[queueIndex];
    // The pending array is never walked: it may be compacted at any time.
    if (WorthCompacting(queue.pending, queue.pendingVacancies))
        Compact(queue.pending, queue.pendingVacancies);
    // The address stays good while other queues are added, because std::map does not move its
    // elements and no queue is erased before the manager goes.
    node.m_Queue = &queue;
    node.m_Index = static_cast<uint32_t>(queue.pending.size());
    node.m_Pending = true;
    queue.pending.push_back(Slot{&node, call});
}

void BaseBehaviourManager::IntegrateLists()
{
    // A nested Update from a hook gets here with the depth above 0; growing or compacting the live
    // arrays now would pull them from under the outer walk.
    if (m_WalkDepth != 0)
        return;
    for (auto& [index, queue] : m_Queues)
    {
        if (WorthCompacting(queue.live, queue.liveVacancies))
            Compact(queue.live, queue.liveVacancies);
        for (const Slot& slot : queue.pending)
        {
            // Vacated pending slots are dropped here instead of being carried over, which is why
            // the pending vacancies can restart at 0.
            if (slot.node == nullptr)
                continue;
            slot.node->m_Index = static_cast<uint32_t>(queue.live.size());
            slot.node->m_Pending = false;
            queue.live.push_back(slot);
        }
        queue.pending.resize_uninitialized(0);
        queue.pendingVacancies = 0;
    }
}

void BaseBehaviourManager::CommonUpdate(UpdateHook hook)
{
    IntegrateLists();
    ++m_WalkDepth;
    // Queues added by the calls do not move the iterator; their behaviours are pending.
    for (auto& [index, queue] : m_Queues)
    {
        // Nothing reallocates the live array during the walk (additions are
        // pending, removals vacate); the slot is read afresh after every call.
        const size_t count = queue.live.size();
        for (size_t i = 0; i < count; ++i)
        {
            const Slot& slot = queue.live[i];
            if (slot.node == nullptr)
                continue;
            // The slot's own call wins over the hook, and the owner is not touched on this path.
            if (slot.call.function != nullptr)
                slot.call.function(slot.call.target, slot.call.method, slot.call.contextInstanceID);
            else
                hook(*slot.node);
        }
    }
    --m_WalkDepth;
}

void BehaviourManager::Update()
{
    CommonUpdate([](BehaviourManagerNode& node) { node.GetOwner()->CallUpdate(); });
}

void FixedBehaviourManager::Update()
{
    CommonUpdate([](BehaviourManagerNode& node) { node.GetOwner()->CallFixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    CommonUpdate([](BehaviourManagerNode& node) { node.GetOwner()->CallLateUpdate(); });
}

namespace
{
constinit BehaviourManager* s_BehaviourManager = nullptr;
constinit FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
constinit LateBehaviourManager* s_LateBehaviourManager = nullptr;
}

void CreateBehaviourManagers()
{
    // One pointer stands for all three, since they are made and deleted together.
    if (s_BehaviourManager != nullptr)
        return;
    s_BehaviourManager = FENRA_NEW(BehaviourManager, kMemManager)();
    s_FixedBehaviourManager = FENRA_NEW(FixedBehaviourManager, kMemManager)();
    s_LateBehaviourManager = FENRA_NEW(LateBehaviourManager, kMemManager)();
}

void DestroyBehaviourManagers()
{
    // Each destructor unlinks the nodes still registered, so a behaviour that outlives the
    // managers can still call Unlink, which then does nothing.
    FENRA_DELETE(s_BehaviourManager, kMemManager);
    FENRA_DELETE(s_FixedBehaviourManager, kMemManager);
    FENRA_DELETE(s_LateBehaviourManager, kMemManager);
    s_BehaviourManager = nullptr;
    s_FixedBehaviourManager = nullptr;
    s_LateBehaviourManager = nullptr;
}

BehaviourManager& GetBehaviourManager()
{
    // Valid only between CreateBehaviourManagers and DestroyBehaviourManagers; the pointer is not
    // checked.
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}
