/*
 * Keeps a string's characters in one of three places and moves them between these as the text
 * grows, shrinks or is reassigned. A null m_data means the inline buffer, a non-null m_data with a
 * non-zero m_capacity an owned heap block, and a non-null m_data with zero m_capacity foreign
 * memory that is only referenced. The storage class switches between these states, and the string
 * class builds assignment, growth, editing and search on it. Edits first turn referenced text into
 * an owned copy, grow through resize, and leave a terminator at index m_size.
 */
#include "Runtime/Core/Containers/String.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"

namespace core
{
namespace
{
template<typename TChar>
using Traits = std::char_traits<TChar>;

// The extra character holds the terminator, so capacities throughout count characters without it:
// room for 40 chars takes 41 bytes.
template<typename TChar>
TChar* AllocateBlock(size_t characterCount, MemLabelId label)
{
    return static_cast<TChar*>(FENRA_MALLOC(label, (characterCount + 1) * sizeof(TChar)));
}
}

// ---- Storage -------------------------------------------------------------

template<typename TChar>
void StringStorageDefault<TChar>::free_block()
{
    // m_data still points at the freed block afterwards, so a caller must replace it at once. The
    // label must be the one the block was allocated with.
    FENRA_FREE(m_label, m_data);
}

// Picks the place for n characters but neither frees the previous block nor carries its text over;
// callers do both around it. m_size is left alone, and the caller still has to write the
// characters and the terminator.
template<typename TChar>
void StringStorageDefault<TChar>::allocate_storage(size_t n)
{
    if (n <= kInlineCapacity)
    {
        m_data = nullptr;
        m_capacity = 0;
    }
    else
    {
        m_data = AllocateBlock<TChar>(n, m_label);
        m_capacity = n;
    }
}

// Changes the capacity to n while keeping the text, cut to n characters if it is longer. The three
// branches handle inline, owned and referenced text in that order, and each ends with owned,
// terminated characters.
template<typename TChar>
void StringStorageDefault<TChar>::reallocate_storage(size_t n)
{
    if (m_size > n)
        m_size = n;

    if (m_data == nullptr)
    {
        if (n <= kInlineCapacity)
        {
            m_inline[m_size] = 0;
            return;
        }
        TChar* block = AllocateBlock<TChar>(n, m_label);
        // The inline characters must be copied out before m_capacity is set below, because the
        // capacity shares its bytes with the inline buffer.
        Traits<TChar>::copy(block, m_inline, m_size);
        block[m_size] = 0;
        m_data = block;
        m_capacity = n;
    }
    else if (m_capacity != 0)
    {
        if (n > kInlineCapacity)
        {
            m_data = static_cast<TChar*>(FENRA_REALLOC(m_label, m_data, (n + 1) * sizeof(TChar)));
            m_capacity = n;
            // When the block shrinks, the old terminator may have been cut off with the tail, so
            // it is written again.
            m_data[m_size] = 0;
            return;
        }
        // The text now fits inline. Writing m_inline overwrites the shared capacity, which is no
        // longer needed, and the block is freed last because the copy reads from it.
        TChar* block = m_data;
        Traits<TChar>::copy(m_inline, block, m_size);
        m_inline[m_size] = 0;
        m_data = nullptr;
        FENRA_FREE(m_label, block);
    }
    else
    {
        // allocate_storage overwrites m_data, so the foreign pointer is saved first. That memory
        // is copied from and never freed.
        const TChar* referenced = m_data;
        allocate_storage(n);
        TChar* characters = owned_chars();
        Traits<TChar>::copy(characters, referenced, m_size);
        characters[m_size] = 0;
    }
}

template<typename TChar>
void StringStorageDefault<TChar>::deallocate()
{
    if (owns_block())
        free_block();
    // Null data with zero capacity is the empty inline state, so the string can be used again
    // straight away. The label stays.
    m_data = nullptr;
    m_capacity = 0;
    m_size = 0;
}

// Referenced text becomes a private copy. For text already in a block this also trims the block to
// the exact size, or moves the text inline if it is short enough.
template<typename TChar>
void StringStorageDefault<TChar>::make_owned()
{
    reallocate_storage(m_size);
}

// Frees nothing and ignores labels: the caller makes sure that this string holds no block and that
// both labels match. The source ends up empty and inline.
template<typename TChar>
void StringStorageDefault<TChar>::take_storage_of(StringStorageDefault& other)
{
    m_data = other.m_data;
    // These bytes hold either inline characters or the capacity, so one copy serves both cases and
    // m_capacity needs no line of its own.
    std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
    m_size = other.m_size;
    other.m_data = nullptr;
    other.m_capacity = 0;
    other.m_size = 0;
}

// Labels travel with the blocks, so each block is later freed under the label it was allocated
// with. Nothing is allocated, and inline text is exchanged by value.
template<typename TChar>
void StringStorageDefault<TChar>::swap_storage(StringStorageDefault& other)
{
    TChar* data = m_data;
    TChar unionBytes[sizeof(m_inline) / sizeof(TChar)];
    std::memcpy(unionBytes, m_inline, sizeof(m_inline));
    uint64_t size = m_size;
    MemLabelId label = m_label;

    m_data = other.m_data;
    std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
    m_size = other.m_size;
    m_label = other.m_label;

    other.m_data = data;
    std::memcpy(other.m_inline, unionBytes, sizeof(m_inline));
    other.m_size = size;
    other.m_label = label;
}

// ---- Construction and assignment ------------------------------------------

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>::basic_string(const TChar* text) : TStorage(kMemString)
{
    assign(text);
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>::basic_string(const TChar* text, MemLabelId label) : TStorage(label)
{
    assign(text);
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>::basic_string(const TChar* text, size_t length, MemLabelId label) : TStorage(label)
{
    assign(text, length);
}

// The range is half open, and end must not lie before begin: the difference is cast to an unsigned
// length.
template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>::basic_string(const TChar* begin, const TChar* end, MemLabelId label)
    : TStorage(label)
{
    assign(begin, static_cast<size_t>(end - begin));
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>::basic_string(const basic_string& other) : TStorage(other.m_label)
{
    *this = other;
}

// The given label applies to blocks this string allocates itself. If other only references foreign
// memory, the new string references it too.
template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>::basic_string(const basic_string& other, MemLabelId label) : TStorage(label)
{
    *this = other;
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>::basic_string(basic_string&& other) noexcept : TStorage(other.m_label)
{
    // Starting with other's label is what allows its block to be taken over without a copy.
    this->take_storage_of(other);
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::operator=(const basic_string& other)
{
    if (&other == this)
        return *this;
    // Copying a referencing string copies the reference, not the text, so the foreign memory has
    // to outlive both strings.
    if (other.is_external())
        return assign_external(other.m_data, other.m_size);
    return assign(other.data(), other.size());
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::operator=(basic_string&& other) noexcept
{
    if (&other == this)
        return *this;
    // A block moves only between strings of one label; otherwise the text is copied.
    if (other.m_label != this->m_label)
        return *this = static_cast<const basic_string&>(other);
    // The old block has to go first, since take_storage_of overwrites m_data without freeing it.
    this->deallocate();
    this->take_storage_of(other);
    return *this;
}

// Replaces the text with length characters, where null text counts as empty. Three cases follow: a
// piece of the string's own text, a target that needs new storage, and a target whose present
// storage is large enough and is reused.
template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::assign_out_of_line(const TChar* text, size_t length)
{
    if (text == nullptr)
        length = 0;

    // A part of our own text: move it to the front, nothing is allocated.
    if (text != nullptr && !this->is_external() && points_into(text))
    {
        TChar* characters = this->owned_chars();
        size_t offset = static_cast<size_t>(text - characters);
        // The length is limited to what follows the offset. With "abcdef", offset 2 and length 3
        // the result is "cde"; a length of 10 would be cut to 4 and give "cdef".
        if (length > this->m_size - offset)
            length = this->m_size - offset;
        Traits<TChar>::move(characters, text, length);
        characters[length] = 0;
        this->m_size = length;
        return *this;
    }

    // Foreign memory is simply let go, so text may still point into it during the copy below.
    if (this->is_external())
        this->allocate_storage(length);
    else if (length > this->capacity())
    {
        // The old characters are not needed, so the block is freed before the new one is taken
        // instead of being reallocated. Text inside this block was dealt with above.
        if (this->owns_block())
            this->free_block();
        this->allocate_storage(length);
    }

    TChar* characters = this->owned_chars();
    if (length != 0)
        Traits<TChar>::copy(characters, text, length);
    characters[length] = 0;
    this->m_size = length;
    return *this;
}

// Makes the string refer to text without copying it. The caller keeps that memory alive and
// unchanged in place until the string is reassigned, modified or destroyed.
template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::assign_external(const TChar* text, size_t length)
{
    // Referring into our own block would leave the reference dangling once it is freed.
    if (text != nullptr && this->owns_block() && points_into(text))
        return assign(text, length);

    if (this->owns_block())
        this->free_block();
    this->m_data = const_cast<TChar*>(text);
    // Zero capacity beside a non-null pointer is what marks the text as foreign. With null text
    // the same values describe an empty inline string.
    this->m_capacity = 0;
    this->m_size = text != nullptr ? length : 0;
    return *this;
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::assign_external(const TChar* text)
{
    return assign_external(text, length_of(text));
}

// ---- Growth -------------------------------------------------------------

template<typename TChar, typename TStorage>
void basic_string<TChar, TStorage>::reserve(size_t n)
{
    // A request below the current capacity does nothing. At equality the storage is still rebuilt,
    // so referenced text whose capacity equals n becomes owned.
    if (n >= this->capacity())
        this->reallocate_storage(n);
}

// Sets the size and the terminator but leaves any added characters uninitialised for the caller to
// fill. With grow set the capacity at least doubles, which keeps repeated appends cheap: from 100,
// asking for 101 gives 200, while asking for 250 gives 250.
template<typename TChar, typename TStorage>
void basic_string<TChar, TStorage>::resize(size_t n, bool grow)
{
    size_t capacity = this->capacity();
    if (n > capacity)
        this->reallocate_storage(grow && n < 2 * capacity ? 2 * capacity : n);
    else if (this->is_external())
        this->reallocate_storage(n);

    // Set after the reallocation, which uses the old size to know how many characters to carry
    // over.
    this->m_size = n;
    this->owned_chars()[n] = 0;
}

template<typename TChar, typename TStorage>
void basic_string<TChar, TStorage>::clear()
{
    // A terminator must not be written into foreign memory, so the reference is dropped instead.
    // Owned storage is kept for reuse.
    if (this->is_external())
    {
        this->deallocate();
        return;
    }
    this->m_size = 0;
    this->owned_chars()[0] = 0;
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::append_out_of_line(const TChar* text, size_t length)
{
    if (length == 0 || text == nullptr)
        return *this;

    size_t oldSize = this->m_size;
    // Both values are taken before resize, which may free or move the characters text points at.
    // Appending the last two characters of "abc" to itself saves offset 1, grows to size 5 and
    // yields "abcbc".
    bool fromSelf = points_into(text);
    size_t offset = fromSelf ? static_cast<size_t>(text - this->c_str()) : 0;

    resize(oldSize + length, true);

    TChar* characters = this->owned_chars();
    // Our own characters may have moved: read them at the same offset.
    const TChar* source = fromSelf ? characters + offset : text;
    Traits<TChar>::move(characters + oldSize, source, length);
    return *this;
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::append(size_t count, TChar character)
{
    if (count == 0)
        return *this;
    size_t oldSize = this->m_size;
    resize(oldSize + count, true);
    // resize has already written the terminator after the new characters, so only the gap is
    // filled.
    Traits<TChar>::assign(this->owned_chars() + oldSize, count, character);
    return *this;
}

// Opens a gap by shifting the tail, then fills it. Inserting "cd" at 2 in "abef" grows the size
// from 4 to 6, moves "ef" from 2 to 4 and gives "abcdef". A position at or past the end appends.
template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::insert(size_t position, const TChar* text, size_t length)
{
    if (position >= this->m_size)
        return append(text, length);
    if (length == 0 || text == nullptr)
        return *this;

    // Inserting our own text: take a copy first, the shift below overwrites it.
    if (points_into(text))
    {
        basic_string copy(text, length, this->m_label);
        return insert(position, copy.data(), copy.size());
    }

    size_t oldSize = this->m_size;
    resize(oldSize + length, true);
    TChar* characters = this->owned_chars();
    // The tail's old and new places can overlap, hence move; the inserted text lies outside this
    // string by now, so copy is enough.
    Traits<TChar>::move(characters + position + length, characters + position, oldSize - position);
    Traits<TChar>::copy(characters + position, text, length);
    return *this;
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::insert(size_t position, const TChar* text)
{
    return insert(position, text, length_of(text));
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage>& basic_string<TChar, TStorage>::erase(size_t position, size_t count)
{
    size_t size = this->m_size;
    if (position >= size)
        return *this;
    // Comparing with size - position rather than adding position and count means a huge count such
    // as npos cannot overflow.
    if (count > size - position)
        count = size - position;
    if (count == 0)
        return *this;

    TChar* characters = data();
    // Erasing 2 characters at 1 from "abcdef" moves the 3 characters "def" down to index 1, and
    // the terminator then goes to index 4.
    Traits<TChar>::move(characters + position, characters + position + count, size - position - count);
    this->m_size = size - count;
    characters[this->m_size] = 0;
    return *this;
}

// ---- Search and comparison -----------------------------------------------

template<typename TChar, typename TStorage>
size_t basic_string<TChar, TStorage>::find(const TChar* text, size_t start) const
{
    size_t length = length_of(text);
    size_t size = this->m_size;
    // The first test keeps size - start from wrapping. Empty text is found at start itself, even
    // when start equals the size.
    if (start > size || length > size - start)
        return npos;
    if (length == 0)
        return start;

    const TChar* characters = data();
    // The last place a match can begin, so the comparison never reads past the end: size 10 and
    // length 3 give index 7.
    const TChar* last = characters + size - length;
    for (const TChar* at = characters + start; at <= last; ++at)
    {
        // Jumps to the next occurrence of the first character, and the whole text is compared only
        // there.
        at = Traits<TChar>::find(at, static_cast<size_t>(last - at) + 1, text[0]);
        if (at == nullptr)
            return npos;
        if (Traits<TChar>::compare(at, text, length) == 0)
            return static_cast<size_t>(at - characters);
    }
    return npos;
}

template<typename TChar, typename TStorage>
size_t basic_string<TChar, TStorage>::find(const basic_string& text, size_t start) const
{
    // The length of the searched text is measured again from its characters, not taken from its
    // size().
    return find(text.c_str(), start);
}

template<typename TChar, typename TStorage>
size_t basic_string<TChar, TStorage>::find(TChar character, size_t start) const
{
    if (start >= this->m_size)
        return npos;
    const TChar* characters = data();
    const TChar* found = Traits<TChar>::find(characters + start, this->m_size - start, character);
    return found != nullptr ? static_cast<size_t>(found - characters) : npos;
}

template<typename TChar, typename TStorage>
size_t basic_string<TChar, TStorage>::rfind(const TChar* text, size_t start) const
{
    size_t length = length_of(text);
    size_t size = this->m_size;
    if (length > size)
        return npos;
    // start is the highest index at which a match may begin, so npos searches from the very end.
    // Size 7 and length 2 start at 5 at most.
    size_t position = size - length;
    if (start < position)
        position = start;

    const TChar* characters = data();
    for (;; --position)
    {
        if (Traits<TChar>::compare(characters + position, text, length) == 0)
            return position;
        // Tested before the decrement, because an unsigned position would wrap below zero.
        if (position == 0)
            return npos;
    }
}

template<typename TChar, typename TStorage>
size_t basic_string<TChar, TStorage>::rfind(TChar character, size_t start) const
{
    size_t size = this->m_size;
    if (size == 0)
        return npos;
    size_t position = start < size ? start : size - 1;
    const TChar* characters = data();
    for (;; --position)
    {
        if (characters[position] == character)
            return position;
        if (position == 0)
            return npos;
    }
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage> basic_string<TChar, TStorage>::substr(size_t position, size_t count) const
{
    size_t size = this->m_size;
    // A position past the end yields an empty string, and count is cut to what remains: substr(3,
    // 10) of five characters returns the last two.
    if (position > size)
        position = size;
    if (count > size - position)
        count = size - position;
    return basic_string(data() + position, count, this->m_label);
}

// Compares the shared prefix first and lets the length decide a tie, so "ab" against "abc" gives
// -1. A difference in the prefix returns the traits' own value, of which only the sign matters.
template<typename TChar, typename TStorage>
int basic_string<TChar, TStorage>::compare_bytes(const TChar* text, size_t length) const
{
    size_t size = this->m_size;
    int result = Traits<TChar>::compare(data(), text, size < length ? size : length);
    if (result != 0)
        return result;
    return size < length ? -1 : (size > length ? 1 : 0);
}

template<typename TChar, typename TStorage>
int basic_string<TChar, TStorage>::compare(const basic_string& other) const
{
    return compare_bytes(other.data(), other.size());
}

template<typename TChar, typename TStorage>
int basic_string<TChar, TStorage>::compare(const TChar* text) const
{
    return compare_bytes(text, length_of(text));
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage> basic_string<TChar, TStorage>::concatenate(const basic_string& a, const TChar* b,
                                                                         size_t bLength)
{
    basic_string result(a.m_label);
    // Room for both parts is requested up front, and the result allocates under the label of a.
    result.reserve(a.size() + bLength);
    result = a;
    result.append(b, bLength);
    return result;
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage> basic_string<TChar, TStorage>::concatenate(const basic_string& a, const TChar* b)
{
    return concatenate(a, b, length_of(b));
}

template<typename TChar, typename TStorage>
basic_string<TChar, TStorage> basic_string<TChar, TStorage>::concatenate(const TChar* a, const basic_string& b)
{
    size_t aLength = length_of(a);
    // The left part is a bare pointer, so the label comes from b, the only string operand.
    basic_string result(b.m_label);
    result.reserve(aLength + b.size());
    result.assign(a, aLength);
    result.append(b);
    return result;
}

// The member templates are defined in this source file, so other files can link only against what
// is instantiated here. Another character type needs its own pair of lines.
template class StringStorageDefault<char>;
template class basic_string<char, StringStorageDefault<char>>;
}
