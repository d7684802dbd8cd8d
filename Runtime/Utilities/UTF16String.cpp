/*
 * Builds, copies and frees strings of UTF-16 units that are either owned or borrowed. The
 * constructors with arguments first delegate to the empty one, so an early return leaves a valid
 * empty string. CopyFrom is the shared path for copies, and m_Owns alone decides whether FreeOwned
 * releases the buffer.
 */
#include "Runtime/Utilities/UTF16String.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Utilities/UnicodeConversion.h"

UTF16String::UTF16String(const char* utf8Text, MemLabelId label) : UTF16String(label)
{
    size_t byteLength = utf8Text != nullptr ? std::strlen(utf8Text) : 0;
    if (byteLength == 0)
        return;
    // No character takes more code units than bytes.
    m_Text = static_cast<uint16_t*>(FENRA_MALLOC(m_Label, byteLength * sizeof(uint16_t)));
    // Set before the conversion, so the buffer is freed even when illegal input leaves the length
    // at 0.
    m_Owns = true;
    int32_t unitCount = 0;
    ConvertUTF8toUTF16(utf8Text, static_cast<int32_t>(byteLength), m_Text, unitCount);
    m_Length = unitCount;
}

UTF16String::UTF16String(const uint16_t* text, int32_t length, MemLabelId label) : UTF16String(label)
{
    CopyFrom(text, length);
}

UTF16String::UTF16String(const UTF16String& other) : UTF16String(other.m_Label)
{
    CopyFrom(other.m_Text, other.m_Length);
}

UTF16String::~UTF16String()
{
    FreeOwned();
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // Self-assignment is skipped, which also lets a view stay a view instead of becoming an owned
    // copy.
    if (&other != this)
        Assign(other.m_Text, other.m_Length);
    return *this;
}

void UTF16String::Assign(const uint16_t* text, int32_t length)
{
    // The source may lie in the buffer this string frees.
    uint16_t* previous = m_Owns ? m_Text : nullptr;
    // Cleared first because CopyFrom returns without touching the fields when the source is null
    // or empty.
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
    CopyFrom(text, length);
    if (previous != nullptr)
        FENRA_FREE(m_Label, previous);
}

void UTF16String::AssignManagedString(const uint16_t* characters, int32_t length)
{
    FreeOwned();
    if (characters == nullptr || length <= 0)
        return;
    // The cast is only for storage: m_Owns is false after FreeOwned, so this memory is neither
    // written nor freed here.
    m_Text = const_cast<uint16_t*>(characters);
    m_Length = length;
}

// Overwrites m_Text without freeing it, so callers must have released or saved an owned buffer.
void UTF16String::CopyFrom(const uint16_t* text, int32_t length)
{
    if (text == nullptr || length <= 0)
        return;
    m_Text = static_cast<uint16_t*>(FENRA_MALLOC(m_Label, static_cast<size_t>(length) * sizeof(uint16_t)));
    std::memcpy(m_Text, text, static_cast<size_t>(length) * sizeof(uint16_t));
    m_Length = length;
    m_Owns = true;
}

void UTF16String::FreeOwned()
{
    if (m_Owns)
        FENRA_FREE(m_Label, m_Text);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

bool IsASCIIUTF16(const uint16_t* units, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (units[i] >= 128)
            return false;
    }
    return true;
}
