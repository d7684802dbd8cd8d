#pragma once

// The engine's growable array: contiguous elements in one block taken with the
// array's memory label and the alignment given as the second parameter.
//
// Growth: push_back doubles the capacity (1 from empty), a resize doubles it
// unless the new size is at least double, reserve is exact. An array can wrap
// memory it does not own (assign_external): it never frees that memory and
// copies the elements into a block of its own before growing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"

template<typename T, size_t Align = alignof(T)>
class dynamic_array
{
    static_assert(Align >= alignof(T), "the block alignment must suit the element type");

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    dynamic_array() noexcept : dynamic_array(kMemDynamicArray) {}
    explicit dynamic_array(MemLabelId label) noexcept : m_data(nullptr), m_label(label), m_size(0), m_capacity(0) {}
    dynamic_array(size_t count, const T& value, MemLabelId label = kMemDynamicArray) : dynamic_array(label)
    {
        resize_fill(count, value);
    }
    dynamic_array(std::initializer_list<T> values, MemLabelId label = kMemDynamicArray) : dynamic_array(label)
    {
        assign(values.begin(), values.end());
    }
    // Same label, capacity exactly the source's size.
    dynamic_array(const dynamic_array& other) : dynamic_array(other.m_label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept
        : m_data(other.m_data), m_label(other.m_label), m_ownsData(other.m_ownsData), m_size(other.m_size),
          m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_ownsData = true;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    [[gnu::always_inline]] ~dynamic_array() { clear_dealloc(); }

    // Assignment keeps this array's label.
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (&other != this)
            assign(other.begin(), other.end());
        return *this;
    }
    // A block moves only between arrays of one label; otherwise the elements are moved one by one.
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (&other == this)
            return *this;
        if (other.m_label != m_label)
        {
            clear();
            reserve(other.m_size);
            for (T& element : other)
                new (m_data + m_size++) T(std::move(element));
            other.clear_dealloc();
            return *this;
        }
        clear_dealloc();
        m_data = other.m_data;
        m_ownsData = other.m_ownsData;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_ownsData = true;
        other.m_size = 0;
        other.m_capacity = 0;
        return *this;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    bool owns_data() const { return m_ownsData; }
    MemLabelId get_memory_label() const { return m_label; }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T& operator[](size_t index) { return m_data[index]; }
    const T& operator[](size_t index) const { return m_data[index]; }
    T& front() { return m_data[0]; }
    const T& front() const { return m_data[0]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }

    // Room for at least n elements; a wrapped block is copied into an owned one.
    void reserve(size_t n)
    {
        if (capacity() >= n)
            return;
        m_data = reallocated_block(m_data, m_size, owns_data(), n, m_label);
        m_ownsData = true;
        m_capacity = n;
    }

    void push_back(const T& value)
    {
        if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) <= 2 * sizeof(void*))
        {
            // Copied first, as the growth may move the element value refers
            // to; the copy stays in registers, where a reference kept for the
            // growth path would cost the hot path a store.
            const T copy = value;
            if (m_size == m_capacity) [[unlikely]]
                grow_for_push();
            new (m_data + m_size++) T(copy);
        }
        else
            emplace_back(value);
    }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template<typename... Arguments>
    T& emplace_back(Arguments&&... arguments)
    {
        if (m_size == capacity()) [[unlikely]]
        {
            // The arguments may refer to elements that the growth moves.
            T value(std::forward<Arguments>(arguments)...);
            grow_for_push();
            return *new (m_data + m_size++) T(std::move(value));
        }
        return *new (m_data + m_size++) T(std::forward<Arguments>(arguments)...);
    }
    void pop_back()
    {
        --m_size;
        m_data[m_size].~T();
    }

    // Sets the size to n without initialising new elements.
    void resize_uninitialized(size_t n, bool exact = false)
    {
        static_assert(std::is_trivially_destructible_v<T>, "uninitialised elements must need no destruction");
        grow_for_resize(n, exact);
        m_size = n;
    }
    // Sets the size to n; new elements are copies of value.
    void resize_fill(size_t n, const T& value = T(), bool exact = false)
    {
        if (n <= m_size)
        {
            destroy_range(n, m_size);
            m_size = n;
            return;
        }
        if (n > capacity() && points_into(&value))
        {
            T copy(value);
            resize_fill(n, copy, exact);
            return;
        }
        grow_for_resize(n, exact);
        for (; m_size < n; ++m_size)
            new (m_data + m_size) T(value);
    }

    // Replaces the elements with copies of [first, last).
    void assign(const T* first, const T* last)
    {
        size_t count = static_cast<size_t>(last - first);
        if (count != 0 && points_into(first))
        {
            dynamic_array copy(first, last, m_label);
            *this = std::move(copy);
            return;
        }
        clear();
        reserve(count);
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (count != 0)
                std::memcpy(static_cast<void*>(m_data), first, count * sizeof(T));
            m_size = count;
        }
        else
            for (; first != last; ++first)
                new (m_data + m_size++) T(*first);
    }

    // Inserts copies of [first, last) before position; returns the first inserted element.
    T* insert(T* position, const T* first, const T* last)
    {
        size_t index = static_cast<size_t>(position - m_data);
        size_t count = static_cast<size_t>(last - first);
        if (count == 0)
            return position;
        if (points_into(first))
        {
            dynamic_array copy(first, last, m_label);
            return insert(m_data + index, copy.begin(), copy.end());
        }

        size_t newSize = m_size + count;
        if (newSize > capacity())
        {
            size_t doubled = 2 * capacity();
            size_t newCapacity = newSize < doubled ? doubled : newSize;
            T* block = allocate_block(newCapacity);
            for (size_t i = 0; i < index; ++i)
                new (block + i) T(std::move(m_data[i]));
            for (size_t i = 0; i < count; ++i)
                new (block + index + i) T(first[i]);
            for (size_t i = index; i < m_size; ++i)
                new (block + count + i) T(std::move(m_data[i]));
            destroy_range(0, m_size);
            release_block(m_data, owns_data(), m_label);
            m_data = block;
            m_ownsData = true;
            m_capacity = newCapacity;
            m_size = newSize;
            return m_data + index;
        }

        // Shift the tail up by count, then copy the new elements in.
        for (size_t i = m_size; i-- > index;)
        {
            if (i + count >= m_size)
                new (m_data + i + count) T(std::move(m_data[i]));
            else
                m_data[i + count] = std::move(m_data[i]);
        }
        for (size_t i = 0; i < count; ++i)
        {
            if (index + i < m_size)
                m_data[index + i] = first[i];
            else
                new (m_data + index + i) T(first[i]);
        }
        m_size = newSize;
        return m_data + index;
    }
    T* insert(T* position, const T& value)
    {
        if (points_into(&value))
        {
            T copy(value);
            return insert(position, &copy, &copy + 1);
        }
        return insert(position, &value, &value + 1);
    }

    // Removes [first, last); returns the element that follows them.
    T* erase(T* first, T* last)
    {
        T* end = m_data + m_size;
        T* to = first;
        for (T* from = last; from != end; ++from, ++to)
            *to = std::move(*from);
        destroy_range(static_cast<size_t>(to - m_data), m_size);
        m_size = static_cast<size_t>(to - m_data);
        return first;
    }
    T* erase(T* position) { return erase(position, position + 1); }

    // Wraps size elements of foreign memory; they are never freed by the array.
    void assign_external(T* data, size_t size)
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain elements can be wrapped");
        clear_dealloc();
        m_data = data;
        m_size = size;
        m_ownsData = false;
        m_capacity = size;
    }

    // Destroys the elements and keeps the block.
    void clear()
    {
        destroy_range(0, m_size);
        m_size = 0;
    }
    // Destroys the elements and frees an owned block.
    [[gnu::always_inline]] void clear_dealloc()
    {
        clear();
        release_block(m_data, owns_data(), m_label);
        m_data = nullptr;
        m_ownsData = true;
        m_capacity = 0;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_label, other.m_label);
        std::swap(m_ownsData, other.m_ownsData);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    dynamic_array(const T* first, const T* last, MemLabelId label) : dynamic_array(label) { assign(first, last); }

    bool points_into(const T* pointer) const
    {
        uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
        uintptr_t first = reinterpret_cast<uintptr_t>(m_data);
        return address >= first && address < first + m_size * sizeof(T);
    }

    T* allocate_block(size_t n) { return static_cast<T*>(FENRA_MALLOC_ALIGNED(m_label, n * sizeof(T), Align)); }

    // A block of capacity elements holding the size elements of data, which is
    // released if owned (a wrapped block is copied out and left alone). It takes
    // the array's fields by value so that the growth path, which the compiler
    // keeps out of line, does not take the array's address: the hot push-back
    // loop then keeps the fields in registers.
    [[gnu::noinline]] static T* reallocated_block(T* data, size_t size, bool owned, size_t capacity, MemLabelId label)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (data != nullptr && owned)
                return static_cast<T*>(FENRA_REALLOC_ALIGNED(label, data, capacity * sizeof(T), Align));
        }
        T* block = static_cast<T*>(FENRA_MALLOC_ALIGNED(label, capacity * sizeof(T), Align));
        if (size != 0)
        {
            if constexpr (std::is_trivially_copyable_v<T>)
                std::memcpy(static_cast<void*>(block), data, size * sizeof(T));
            else
            {
                for (size_t i = 0; i < size; ++i)
                {
                    new (block + i) T(std::move(data[i]));
                    data[i].~T();
                }
            }
        }
        release_block(data, owned, label);
        return block;
    }

    // By value, like reallocated_block, so that an out-of-line call does not take the array's address.
    static void release_block(T* data, bool owned, MemLabelId label)
    {
        if (data != nullptr && owned)
            FENRA_FREE(label, data);
    }

    void destroy_range(size_t first, size_t last)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            while (last > first)
                m_data[--last].~T();
        }
    }

    void grow_for_push()
    {
        size_t capacity = this->capacity();
        reserve(capacity == 0 ? 1 : 2 * capacity);
    }

    void grow_for_resize(size_t n, bool exact)
    {
        size_t capacity = this->capacity();
        if (capacity < n)
            reserve(exact || n >= 2 * capacity ? n : 2 * capacity);
    }

    T* m_data;
    MemLabelId m_label;
    // False for wrapped memory (beside the label, in what would be padding).
    bool m_ownsData = true;
    size_t m_size;
    size_t m_capacity;
};
