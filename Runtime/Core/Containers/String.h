#pragma once

// The engine's byte string, core::string.
//
// Text of up to 15 characters is kept inline; longer text lives in a heap
// block taken with the string's memory label. A string can also refer to
// characters it does not own (assign_external): it never writes or frees
// them, and copies them into owned storage before any change. Owned text is
// always zero-terminated.

#include <compare>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"

namespace core
{
// The fields of a string and the primitives that set up its storage.
//
//   mode      m_data                       m_capacity       characters
//   inline    null                         (holds the text) m_inline
//   heap      block of m_capacity + 1      above 15         the block
//   external  the referenced characters    0                not owned
template<typename TChar>
class StringStorageDefault
{
public:
    static constexpr size_t kInlineCapacity = 16 / sizeof(TChar) - 1;

    constexpr explicit StringStorageDefault(MemLabelId label) noexcept
        : m_data(nullptr), m_inline{}, m_size(0), m_label(label)
    {
    }
    ~StringStorageDefault()
    {
        if (owns_block())
            free_block();
    }
    StringStorageDefault(const StringStorageDefault&) = delete;
    StringStorageDefault& operator=(const StringStorageDefault&) = delete;

    size_t size() const { return m_size; }
    const TChar* c_str() const { return m_data != nullptr ? m_data : m_inline; }
    MemLabelId get_memory_label() const { return m_label; }

    bool is_inline() const { return m_data == nullptr; }
    bool is_external() const { return m_data != nullptr && m_capacity == 0; }

    // The room for characters before the storage must grow: 15 inline, the
    // block's capacity on the heap, the size for an external reference.
    size_t capacity() const
    {
        if (m_data == nullptr)
            return kInlineCapacity;
        return m_capacity != 0 ? m_capacity : m_size;
    }

    // Sets up empty storage for n characters (inline below 16). Any owned
    // block must have been freed by the caller.
    void allocate_storage(size_t n);
    // Gives the storage room for n characters; the text (cut to n) survives.
    // A heap string that fits inline moves back inline; an external
    // reference becomes owned.
    void reallocate_storage(size_t n);
    // Frees owned storage and leaves an empty inline string.
    void deallocate();

protected:
    bool owns_block() const { return m_data != nullptr && m_capacity != 0; }
    void free_block();
    TChar* owned_chars() { return m_data != nullptr ? m_data : m_inline; }
    void make_owned();
    void take_storage_of(StringStorageDefault& other);
    void swap_storage(StringStorageDefault& other);

    TChar* m_data;
    union
    {
        uint64_t m_capacity;
        TChar m_inline[16 / sizeof(TChar)];
    };
    uint64_t m_size;
    MemLabelId m_label;
};

template<typename TChar, typename TStorage = StringStorageDefault<TChar>>
class basic_string : public TStorage
{
public:
    using value_type = TChar;
    using size_type = size_t;
    using iterator = TChar*;
    using const_iterator = const TChar*;
    static constexpr size_t npos = static_cast<size_t>(-1);

    constexpr basic_string() noexcept : TStorage(kMemString) {}
    constexpr explicit basic_string(MemLabelId label) noexcept : TStorage(label) {}
    basic_string(const TChar* text);
    basic_string(const TChar* text, MemLabelId label);
    basic_string(const TChar* text, size_t length, MemLabelId label = kMemString);
    basic_string(const TChar* begin, const TChar* end, MemLabelId label = kMemString);
    // A copy takes the source's label; a copy of an external reference refers
    // to the same characters.
    basic_string(const basic_string& other);
    basic_string(const basic_string& other, MemLabelId label);
    basic_string(basic_string&& other) noexcept;

    // Assignment keeps this string's label.
    basic_string& operator=(const basic_string& other);
    basic_string& operator=(basic_string&& other) noexcept;
    basic_string& operator=(const TChar* text) { return assign(text); }

    basic_string& assign(const TChar* text, size_t length)
    {
        // Fits the owned storage and is not our own text: copy in place.
        if (text != nullptr && !this->is_external() && length <= this->capacity() && !points_into(text)) [[likely]]
        {
            TChar* characters = this->owned_chars();
            __builtin_memmove(characters, text, length * sizeof(TChar));
            characters[length] = 0;
            this->m_size = length;
            return *this;
        }
        // An inline string taking longer text, as a new string given a path
        // does: a block (the text is past the inline room), then the
        // characters, copied here where the length is often known.
        if (text != nullptr && this->is_inline() && !points_into(text))
        {
            this->allocate_storage(length);
            TChar* characters = this->m_data;
            __builtin_memcpy(characters, text, length * sizeof(TChar));
            characters[length] = 0;
            this->m_size = length;
            return *this;
        }
        return assign_out_of_line(text, length);
    }
    basic_string& assign(const TChar* text) { return assign(text, length_of(text)); }
    // Refers to length characters at text without copying them. They must
    // outlive the reference and be followed by a zero (for c_str()).
    basic_string& assign_external(const TChar* text, size_t length);
    basic_string& assign_external(const TChar* text);

    const TChar* data() const { return this->c_str(); }
    // Writable characters; an external reference is copied into owned storage first.
    TChar* data()
    {
        if (this->is_external())
            this->make_owned();
        return this->owned_chars();
    }
    size_t length() const { return this->m_size; }
    bool empty() const { return this->m_size == 0; }

    const TChar* begin() const { return data(); }
    const TChar* end() const { return data() + this->m_size; }
    TChar* begin() { return data(); }
    TChar* end() { return mutable_end(); }
    TChar* mutable_end() { return data() + this->m_size; }

    const TChar& operator[](size_t index) const { return data()[index]; }
    TChar& operator[](size_t index) { return data()[index]; }
    const TChar& front() const { return data()[0]; }
    const TChar& back() const { return data()[this->m_size - 1]; }

    // Room for at least n characters.
    void reserve(size_t n);
    // Sets the length to n; characters past the old length are not
    // initialised. With grow set, a needed reallocation doubles the capacity
    // when that suffices.
    void resize(size_t n, bool grow = false);
    // Empties the string; owned storage is kept.
    void clear();
    void swap(basic_string& other) { this->swap_storage(other); }

    basic_string& append(const TChar* text, size_t length)
    {
        // Room left in owned storage: the characters stay where they are.
        if (!this->is_external() && length <= this->capacity() - this->m_size) [[likely]]
        {
            TChar* characters = this->owned_chars();
            if (length != 0)
                __builtin_memmove(characters + this->m_size, text, length * sizeof(TChar));
            this->m_size += length;
            characters[this->m_size] = 0;
            return *this;
        }
        return append_out_of_line(text, length);
    }
    basic_string& append(const TChar* text) { return append(text, length_of(text)); }
    basic_string& append(const basic_string& other) { return append(other.data(), other.size()); }
    basic_string& append(size_t count, TChar character);
    void push_back(TChar character)
    {
        // Room left in owned storage: no call out of line.
        if (this->m_size < this->capacity() && !this->is_external()) [[likely]]
        {
            TChar* characters = this->owned_chars();
            characters[this->m_size++] = character;
            characters[this->m_size] = 0;
            return;
        }
        append(1, character);
    }
    basic_string& operator+=(const basic_string& other) { return append(other.data(), other.size()); }
    basic_string& operator+=(const TChar* text) { return append(text); }
    basic_string& operator+=(TChar character)
    {
        push_back(character);
        return *this;
    }

    basic_string& insert(size_t position, const TChar* text, size_t length);
    basic_string& insert(size_t position, const TChar* text);
    // Removes up to count characters from position (both cut to the length).
    basic_string& erase(size_t position = 0, size_t count = npos);

    // Position of the first occurrence at or after start, or npos.
    size_t find(const TChar* text, size_t start = 0) const;
    size_t find(const basic_string& text, size_t start = 0) const;
    size_t find(TChar character, size_t start = 0) const;
    // Position of the last occurrence that begins at or before start, or npos.
    size_t rfind(const TChar* text, size_t start = npos) const;
    size_t rfind(TChar character, size_t start = npos) const;
    // Up to count characters from position, with this string's label.
    basic_string substr(size_t position = 0, size_t count = npos) const;

    // Byte-wise order; on a common prefix the shorter string comes first.
    int compare(const basic_string& other) const;
    int compare(const TChar* text) const;

    friend bool operator==(const basic_string& a, const basic_string& b)
    {
        return a.size() == b.size() && a.compare(b) == 0;
    }
    friend bool operator==(const basic_string& a, const TChar* b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const basic_string& a, const basic_string& b)
    {
        return a.compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const basic_string& a, const TChar* b) { return a.compare(b) <=> 0; }

    // The result takes the label of its string operand (the left one when both are strings).
    friend basic_string operator+(const basic_string& a, const basic_string& b)
    {
        return concatenate(a, b.data(), b.size());
    }
    friend basic_string operator+(const basic_string& a, const TChar* b) { return concatenate(a, b); }
    friend basic_string operator+(const TChar* a, const basic_string& b) { return concatenate(a, b); }

private:
    static basic_string concatenate(const basic_string& a, const TChar* b, size_t bLength);
    static basic_string concatenate(const basic_string& a, const TChar* b);
    static basic_string concatenate(const TChar* a, const basic_string& b);
    static size_t length_of(const TChar* text)
    {
        if (text == nullptr)
            return 0;
        if constexpr (sizeof(TChar) == 1)
            return __builtin_strlen(reinterpret_cast<const char*>(text));
        size_t length = 0;
        while (text[length] != 0)
            ++length;
        return length;
    }
    // True when pointer lies within our characters or at their end.
    bool points_into(const TChar* pointer) const
    {
        uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
        uintptr_t first = reinterpret_cast<uintptr_t>(this->c_str());
        return address >= first && address <= first + this->m_size * sizeof(TChar);
    }
    basic_string& assign_out_of_line(const TChar* text, size_t length);
    basic_string& append_out_of_line(const TChar* text, size_t length);
    int compare_bytes(const TChar* text, size_t length) const;
};

extern template class StringStorageDefault<char>;
extern template class basic_string<char, StringStorageDefault<char>>;

using string = basic_string<char, StringStorageDefault<char>>;
}
