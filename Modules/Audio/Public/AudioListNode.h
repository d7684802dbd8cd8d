#pragma once

// A link of the audio module's intrusive circular lists (constant-time link
// and unlink); each node knows its owner. A list head is a node whose owner
// is null; an unlinked node has null links.

template<typename T>
struct AudioListNode
{
    AudioListNode* previous = nullptr;
    AudioListNode* next = nullptr;
    T* owner = nullptr;

    explicit AudioListNode(T* listOwner = nullptr) : owner(listOwner) {}
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;
    ~AudioListNode() { Unlink(); }

    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (!IsLinked())
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
};

template<typename T>
class AudioList
{
public:
    AudioList() { m_Head.previous = m_Head.next = &m_Head; }
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;
    ~AudioList() { Clear(); }

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    // Unlinks the node from any list, then appends it.
    void PushBack(AudioListNode<T>& node)
    {
        node.Unlink();
        node.previous = m_Head.previous;
        node.next = &m_Head;
        m_Head.previous->next = &node;
        m_Head.previous = &node;
    }
    void Clear()
    {
        while (!IsEmpty())
            m_Head.next->Unlink();
    }
    AudioListNode<T>* First() { return IsEmpty() ? nullptr : m_Head.next; }
    AudioListNode<T>* Last() { return IsEmpty() ? nullptr : m_Head.previous; }
    // The node after this one, or null at the end.
    AudioListNode<T>* Next(AudioListNode<T>& node) { return node.next == &m_Head ? nullptr : node.next; }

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
    AudioListNode<T> m_Head;
};
