#pragma once

// A link of a circular intrusive list: each node lives in its owner, each
// head in the list's keeper (a head links to itself while the list is empty);
// an unlinked node has null links.

template<typename Owner>
struct IntrusiveListNode
{
    IntrusiveListNode* previous = nullptr;
    IntrusiveListNode* next = nullptr;
    Owner* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void MakeEmptyHead() { previous = next = this; }
    bool IsEmptyHead() const { return next == this; }
    void Unlink()
    {
        if (!IsLinked())
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
    // Links node at the tail of the list this node heads, unlinking it first.
    void Append(IntrusiveListNode& node)
    {
        node.Unlink();
        node.previous = previous;
        node.next = this;
        previous->next = &node;
        previous = &node;
    }
    // Unlinks every node of the list this node heads.
    void UnlinkAll()
    {
        while (IsLinked() && !IsEmptyHead())
            next->Unlink();
    }
};
