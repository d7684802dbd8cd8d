#pragma once

// Circular intrusive lists of the manager (rigid bodies, effectors, breakable
// joints): each node lives in its owner, each head in the manager.

#include "Runtime/Core/Containers/IntrusiveListNode.h"

template<typename Owner>
using ListNode2D = IntrusiveListNode<Owner>;

class Rigidbody2D;
using RigidbodyListNode2D = ListNode2D<Rigidbody2D>;
