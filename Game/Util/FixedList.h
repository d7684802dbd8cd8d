#pragma once

// A list whose storage is allocated once, at construction, and never grows:
// preallocated buffers for per-frame queries, so that nothing is allocated
// while a run is played. Adding beyond the capacity is refused with an error
// in the log. Its fields are public: users read items and count directly and
// may set count after filling items themselves. The live elements are the
// first count slots; slots above may hold stale elements.

#include <cstdint>
#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
template<class T>
class FixedList : public orrery::Object
{
public:
    // Touched by none of the list's operations.
    T current;
    int32_t capacity;
    int32_t count;
    orrery::ArrayOf<T>* items;

    static FixedList* New(int32_t capacity)
    {
        auto* list = orrery::New<FixedList>();
        list->Construct(capacity);
        return list;
    }
    // A negative capacity raises the runtime's overflow error, as the array's allocation does.
    void Construct(int32_t capacity_)
    {
        capacity = capacity_;
        items = orrery::ArrayOf<T>::New(capacity_);
    }

    void Add(T item)
    {
        if (!HasRoom())
            return;
        items->Data()[count++] = item;
    }
    // At index 0 to count; the whole array shifts up by one, the last slot's element is lost.
    void Insert(T item, int32_t index)
    {
        if (!HasRoom())
            return;
        if (index < 0 || index > count)
        {
            FenraEngine::Debug::LogError(Text(texts::kFixedListBadIndex + std::to_string(index)));
            return;
        }
        ++count;
        T* slots = items->Data();
        for (int32_t k = capacity - 1; k > index; --k)
            slots[k] = slots[k - 1];
        slots[index] = item;
    }
    // Drops the first n elements, moving the rest to the front; refused (a
    // warning) unless 0 < n < count.
    void RemoveFirst(int32_t n)
    {
        if (n <= 0 || n >= count || count <= 1 || count > capacity)
        {
            FenraEngine::Debug::LogWarning(Text(texts::kFixedListRemoveRefused + std::to_string(n)));
            return;
        }
        T* slots = items->Data();
        for (int32_t i = 0; i < count - n; ++i)
            slots[i] = slots[n + i];
        count -= n;
    }

private:
    // A count that its users set outside 0 to capacity counts as full.
    bool HasRoom()
    {
        if (count >= 0 && count < capacity)
            return true;
        FenraEngine::Debug::LogError(Text(texts::kFixedListFull));
        return false;
    }
};

// Tag of the generic definition "FixedList`1".
class FixedListDefinition : public orrery::Object
{
};

template<class T>
struct FixedListClass
{
    using Base = FixedList<T>;
    static constexpr orrery::FieldDefinition kFields[] = {
        ORRERY_FIELD(Base, current), ORRERY_FIELD(Base, capacity), ORRERY_FIELD(Base, count),
        ORRERY_FIELD(Base, items)};
    static constexpr orrery::MethodDefinition kMethods[] = {
        ORRERY_CONSTRUCTOR(Base, Construct), ORRERY_METHOD(Base, Add), ORRERY_METHOD(Base, Insert),
        ORRERY_METHOD(Base, RemoveFirst)};
    static constexpr orrery::ClassDefinition kDefinition{
        .namespaceName = "", .name = "FixedList`1", ORRERY_CLASS(Base), .parent = &orrery::ClassOf<orrery::Object>,
        .fields = kFields, .methods = kMethods};
};
}

template<class T>
struct orrery::ManagedClassOf<Game::FixedList<T>>
{
    static Class* Get() { return Game::InstantiateGameGeneric<Game::FixedListClass<T>, Game::FixedListDefinition, T>(); }
};
