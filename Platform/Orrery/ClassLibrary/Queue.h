/*
 * A first-in, first-out queue in a circular managed array, with its runtime class description.
 * Enqueue writes at m_Tail, Dequeue takes from m_Head, and both indexes wrap to 0 at the array's
 * end. Equal indexes can mean either empty or full, so m_Size tells the two apart. When the array
 * is full, Enqueue calls Grow before it writes.
 */
#pragma once

// System.Collections.Generic.Queue<T>: a ring of items, the oldest at the head.

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Registration.h"

namespace orrery
{
// Tag of the generic definition "Queue`1".
class QueueDefinition : public Object
{
};

template<class T>
class Queue : public Object
{
public:
    static Queue* New(int32_t capacity = 0)
    {
        Queue* queue = orrery::New<Queue>();
        // An array is made even for capacity 0, because the other methods read its length without
        // a null test.
        queue->m_Array = ArrayOf<T>::New(capacity > 0 ? capacity : 0);
        return queue;
    }

    int32_t get_Count() const { return m_Size; }
    void Enqueue(T item)
    {
        // Must come before the write: a full ring would lose its oldest item, and an array of
        // length 0 would make the remainder below divide by zero.
        if (m_Size == m_Array->GetLength())
            Grow();
        (*m_Array)[m_Tail] = item;
        m_Tail = (m_Tail + 1) % m_Array->GetLength();
        ++m_Size;
        ++m_Version;
    }
    // InvalidOperationException "Queue empty." when there is nothing to take.
    T Dequeue()
    {
        if (m_Size == 0)
            ThrowNew<InvalidOperationException>("Queue empty.");
        // Copied out before the slot is reset; the reset keeps the array from holding on to an
        // object that has left the queue.
        T item = (*m_Array)[m_Head];
        (*m_Array)[m_Head] = T{};
        // In an array of 4, a head of 3 goes back to 0.
        m_Head = (m_Head + 1) % m_Array->GetLength();
        --m_Size;
        ++m_Version;
        return item;
    }

    ArrayOf<T>* m_Array;
    int32_t m_Head;
    int32_t m_Tail;
    int32_t m_Size;
    int32_t m_Version;

private:
    // Called only when the ring is full. It unrolls the items in queue order: with head 2 and
    // slots e, f, c, d, the new array of 8 starts c, d, e, f, with head 0 and tail 4.
    void Grow()
    {
        const int32_t capacity = m_Array->GetLength();
        ArrayOf<T>* items = ArrayOf<T>::New(capacity < 4 ? 4 : capacity * 2);
        // With capacity 0 there are no items, so the remainder is never computed.
        for (int32_t i = 0; i < m_Size; ++i)
            (*items)[i] = (*m_Array)[(m_Head + i) % capacity];
        m_Array = items;
        m_Head = 0;
        // The new array is longer than the item count, so the tail is a valid free slot without
        // wrapping.
        m_Tail = m_Size;
    }
};

template<class T>
struct QueueClass
{
    static constexpr FieldDefinition kFields[] = {
        ORRERY_FIELD(Queue<T>, m_Array, kFieldPrivate), ORRERY_FIELD(Queue<T>, m_Head, kFieldPrivate),
        ORRERY_FIELD(Queue<T>, m_Tail, kFieldPrivate),  ORRERY_FIELD(Queue<T>, m_Size, kFieldPrivate),
        ORRERY_FIELD(Queue<T>, m_Version, kFieldPrivate),
    };
    static constexpr ClassDefinition kDefinition{
        .namespaceName = "System.Collections.Generic",
        .name = "Queue`1",
        ORRERY_CLASS(Queue<T>),
        .parent = &ClassOf<Object>,
        .typeAttributes = kTypePublic | kTypeSerializable,
        .fields = kFields,
    };
};

template<class T>
struct ManagedClassOf<Queue<T>>
{
    static Class* Get()
    {
        if (Class* instance = g_ClassSlot<Queue<T>>.Get())
            return instance;
        Class* const arguments[] = {ClassOf<T>()};
        return InstantiateGenericClass(QueueClass<T>::kDefinition, ClassOf<QueueDefinition>(), arguments);
    }
};
}
