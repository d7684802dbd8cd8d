#include "Runtime/Objects/BehaviourManager.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Behaviour.h"

namespace
{
BehaviourListNode* MakeListHead()
{
    BehaviourListNode* head = FENRA_NEW(BehaviourListNode, kMemManager)();
    head->previous = head->next = head;
    return head;
}

bool IsEmptyList(const BehaviourListNode& head)
{
    return head.next == &head;
}

// Moves every node of from, in order, to the tail of to; from is left empty.
void SpliceToTail(BehaviourListNode& from, BehaviourListNode& to)
{
    if (IsEmptyList(from))
        return;
    BehaviourListNode* first = from.next;
    BehaviourListNode* last = from.previous;
    first->previous = to.previous;
    to.previous->next = first;
    last->next = &to;
    to.previous = last;
    from.previous = from.next = &from;
}
}

void BehaviourListNode::Unlink()
{
    if (!IsLinked())
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

void BehaviourListNode::InsertBefore(BehaviourListNode& position)
{
    previous = position.previous;
    next = &position;
    position.previous->next = this;
    position.previous = this;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [index, lists] : m_Queues)
    {
        // Behaviours still registered keep unlinked nodes.
        for (BehaviourListNode* head : {lists.live, lists.pending})
        {
            while (!IsEmptyList(*head))
                head->next->Unlink();
            FENRA_DELETE(head, kMemManager);
        }
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int queueIndex)
{
    auto found = m_Queues.find(queueIndex);
    if (found == m_Queues.end())
        found = m_Queues.emplace(queueIndex, QueueLists{MakeListHead(), MakeListHead()}).first;
    node.Unlink();
    node.InsertBefore(*found->second.pending);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& [index, lists] : m_Queues)
        SpliceToTail(*lists.pending, *lists.live);
}

void BaseBehaviourManager::CommonUpdate(UpdateHook hook)
{
    IntegrateLists();
    // Queues added by the hooks do not move the iterator; their behaviours are pending.
    for (auto& [index, lists] : m_Queues)
    {
        BehaviourListNode walk;
        walk.previous = walk.next = &walk;
        SpliceToTail(*lists.live, walk);
        while (!IsEmptyList(walk))
        {
            BehaviourListNode* node = walk.next;
            node->Unlink();
            node->InsertBefore(*lists.live);
            hook(*node);
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate([](BehaviourListNode& node) { node.owner->CallUpdate(); });
}

void FixedBehaviourManager::Update()
{
    CommonUpdate([](BehaviourListNode& node) { node.owner->CallFixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    CommonUpdate([](BehaviourListNode& node) { node.owner->CallLateUpdate(); });
}

namespace
{
constinit BehaviourManager* s_BehaviourManager = nullptr;
constinit FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
constinit LateBehaviourManager* s_LateBehaviourManager = nullptr;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager != nullptr)
        return;
    s_BehaviourManager = FENRA_NEW(BehaviourManager, kMemManager)();
    s_FixedBehaviourManager = FENRA_NEW(FixedBehaviourManager, kMemManager)();
    s_LateBehaviourManager = FENRA_NEW(LateBehaviourManager, kMemManager)();
}

void DestroyBehaviourManagers()
{
    FENRA_DELETE(s_BehaviourManager, kMemManager);
    FENRA_DELETE(s_FixedBehaviourManager, kMemManager);
    FENRA_DELETE(s_LateBehaviourManager, kMemManager);
    s_BehaviourManager = nullptr;
    s_FixedBehaviourManager = nullptr;
    s_LateBehaviourManager = nullptr;
}

BehaviourManager& GetBehaviourManager()
{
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
