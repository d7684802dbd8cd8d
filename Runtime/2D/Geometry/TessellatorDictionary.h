#pragma once

// The sweep's edge dictionary: the active regions in bottom-to-top order, as
// a circular list through a head node (key null) for walking to neighbours,
// and as a treap over the same nodes for searching in logarithmic time. The
// order is kept by the sweep (insertions name their place); the treap only
// mirrors it. Priorities come from a fixed-seed generator, so a sweep's tree
// shapes, like its results, are the same on every run.

#include <cstdint>

struct TessActiveRegion;

struct TessDictNode
{
    TessActiveRegion* key;
    TessDictNode* next;
    TessDictNode* prev;
    TessDictNode* parent;
    TessDictNode* left;
    TessDictNode* right;
    uint32_t priority;
};

class TessEdgeDictionary
{
public:
    TessEdgeDictionary() { head.next = head.prev = &head; }
    TessEdgeDictionary(const TessEdgeDictionary&) = delete;
    TessEdgeDictionary& operator=(const TessEdgeDictionary&) = delete;

    TessDictNode head{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};

    // Links node (storage from the caller) right above below; below may be the head.
    void InsertAbove(TessDictNode* below, TessDictNode* node, TessActiveRegion* key)
    {
        node->key = key;
        node->next = below->next;
        node->prev = below;
        below->next->prev = node;
        below->next = node;
        node->left = node->right = nullptr;
        node->priority = NextPriority();

        // The in-order place right after below: below's empty right slot, or the
        // empty left slot of its successor.
        TessDictNode* above = node->next;
        if (m_Root == nullptr)
        {
            node->parent = nullptr;
            m_Root = node;
            return;
        }
        if (below != &head && below->right == nullptr)
        {
            below->right = node;
            node->parent = below;
        }
        else
        {
            above->left = node;
            node->parent = above;
        }
        while (node->parent != nullptr && node->parent->priority < node->priority)
            RotateUp(node);
    }

    // Unlinks node; its storage goes back to the caller.
    void Remove(TessDictNode* node)
    {
        while (node->left != nullptr || node->right != nullptr)
        {
            TessDictNode* child = node->left == nullptr                                    ? node->right
                                  : node->right == nullptr                                 ? node->left
                                  : node->left->priority > node->right->priority ? node->left
                                                                                           : node->right;
            RotateUp(child);
        }
        ReplaceChild(node->parent, node, nullptr);
        node->next->prev = node->prev;
        node->prev->next = node->next;
    }

    // The lowest node for which atOrAbove(node's key) holds, the head when none does;
    // atOrAbove must be false for a bottom part of the order and true above it.
    template<typename Predicate>
    TessDictNode* SearchLowest(Predicate atOrAbove) const
    {
        TessDictNode* found = const_cast<TessDictNode*>(&head);
        for (TessDictNode* node = m_Root; node != nullptr;)
        {
            if (atOrAbove(node->key))
            {
                found = node;
                node = node->left;
            }
            else
            {
                node = node->right;
            }
        }
        return found;
    }

private:
    uint32_t NextPriority()
    {
        m_Seed ^= m_Seed << 13;
        m_Seed ^= m_Seed >> 17;
        m_Seed ^= m_Seed << 5;
        return m_Seed;
    }

    void ReplaceChild(TessDictNode* parent, TessDictNode* old, TessDictNode* replacement)
    {
        if (parent == nullptr)
            m_Root = replacement;
        else if (parent->left == old)
            parent->left = replacement;
        else
            parent->right = replacement;
        if (replacement != nullptr)
            replacement->parent = parent;
    }

    // Rotates node above its parent, keeping the in-order sequence.
    void RotateUp(TessDictNode* node)
    {
        TessDictNode* parent = node->parent;
        ReplaceChild(parent->parent, parent, node);
        if (parent->left == node)
        {
            parent->left = node->right;
            if (node->right != nullptr)
                node->right->parent = parent;
            node->right = parent;
        }
        else
        {
            parent->right = node->left;
            if (node->left != nullptr)
                node->left->parent = parent;
            node->left = parent;
        }
        parent->parent = node;
    }

    TessDictNode* m_Root = nullptr;
    uint32_t m_Seed = 2463534242u;
};
