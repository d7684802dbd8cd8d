#pragma once

// A link of an intrusive circular doubly linked list of behaviours (the GUI
// and render-object lists); an unlinked node has null links.

class Behaviour;

struct BehaviourListNode
{
    BehaviourListNode* previous = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    // Nothing when not linked.
    void Unlink()
    {
        if (!IsLinked())
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
    // Links the node before position (at the tail when position is a list head).
    void InsertBefore(BehaviourListNode& position)
    {
        previous = position.previous;
        next = &position;
        position.previous->next = this;
        position.previous = this;
    }
};
