#pragma once

// Circular intrusive lists of rigid bodies: each node lives in its Rigidbody2D,
// each head in the manager (a head links to itself while the list is empty).

class Rigidbody2D;

struct RigidbodyListNode2D
{
    RigidbodyListNode2D* previous = nullptr;
    RigidbodyListNode2D* next = nullptr;
    Rigidbody2D* owner = nullptr;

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
    void Append(RigidbodyListNode2D& node)
    {
        node.Unlink();
        node.previous = previous;
        node.next = this;
        previous->next = &node;
        previous = &node;
    }
};
