#pragma once

// A link of the audio module's intrusive circular lists (constant-time link
// and unlink); each node knows its owner. A list head is a node whose owner
// is null; an unlinked node has null links.

#include "Runtime/Core/Containers/IntrusiveListNode.h"

template<typename T>
struct AudioListNode : IntrusiveListNode<T>
{
    explicit AudioListNode(T* listOwner = nullptr) { this->owner = listOwner; }
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;
    ~AudioListNode() { this->Unlink(); }
};

template<typename T>
class AudioList
{
public:
    AudioList() { m_Head.MakeEmptyHead(); }
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;
    ~AudioList() { Clear(); }

    bool IsEmpty() const { return m_Head.IsEmptyHead(); }
    // Unlinks the node from any list, then appends it.
    void PushBack(AudioListNode<T>& node) { m_Head.Append(node); }
    // Unlinks the node from any list, then links it first.
    void PushFront(AudioListNode<T>& node)
    {
        node.Unlink();
        m_Head.next->Append(node);
    }
    void Clear() { m_Head.UnlinkAll(); }
    AudioListNode<T>* First() { return IsEmpty() ? nullptr : Linked(m_Head.next); }
    AudioListNode<T>* Last() { return IsEmpty() ? nullptr : Linked(m_Head.previous); }
    // The node after this one, or null at the end.
    AudioListNode<T>* Next(AudioListNode<T>& node) { return node.next == &m_Head ? nullptr : Linked(node.next); }

    // Calls visit(owner) for each node, reading the next node first so that
    // the visit may unlink its own node.
    template<typename Visit>
    void ForEach(Visit&& visit)
    {
        for (AudioListNode<T>* node = First(); node != nullptr;)
        {
            AudioListNode<T>* next = Next(*node);
            visit(*node->owner);
            node = next;
        }
    }

private:
    // Every node of the list but the head is an audio list node.
    static AudioListNode<T>* Linked(IntrusiveListNode<T>* node) { return static_cast<AudioListNode<T>*>(node); }

    AudioListNode<T> m_Head;
};
