#pragma once

// Circular intrusive lists of the manager (rigid bodies, effectors, breakable
// joints): each node lives in its owner, each head in the manager (a head
// links to itself while the list is empty).

template<typename Owner>
struct ListNode2D
{
    ListNode2D* previous = nullptr;
    ListNode2D* next = nullptr;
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
    void Append(ListNode2D& node)
    {
        node.Unlink();
        node.previous = previous;
        node.next = this;
        previous->next = &node;
        previous = &node;
    }
};

class Rigidbody2D;
using RigidbodyListNode2D = ListNode2D<Rigidbody2D>;
