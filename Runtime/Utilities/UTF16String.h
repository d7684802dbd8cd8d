#pragma once

// A sequence of UTF-16 code units, the form in which text is measured and laid
// out and in which managed strings hold their characters. The string either
// owns its units (converted from UTF-8 or copied) or views a managed string's
// characters without copying; a view stays valid only while that string lives.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"

class UTF16String
{
public:
    explicit UTF16String(MemLabelId label = kMemUTF16String) : m_Text(nullptr), m_Length(0), m_Owns(false), m_Label(label) {}
    // Illegal UTF-8 gives length 0 (the buffer stays owned).
    explicit UTF16String(const char* utf8Text, MemLabelId label = kMemUTF16String);
    UTF16String(const uint16_t* text, int32_t length, MemLabelId label = kMemUTF16String);
    // An owned copy, also of a view, with the other string's label.
    UTF16String(const UTF16String& other);
    ~UTF16String();

    // Owned copies with this string's label.
    UTF16String& operator=(const UTF16String& other);
    void Assign(const uint16_t* text, int32_t length);
    // Views the characters of a managed string (null or empty: an empty string).
    void AssignManagedString(const uint16_t* characters, int32_t length);

    const uint16_t* GetText() const { return m_Text; }
    int32_t GetLength() const { return m_Length; }
    bool OwnsText() const { return m_Owns; }
    MemLabelId GetLabel() const { return m_Label; }

private:
    void CopyFrom(const uint16_t* text, int32_t length);
    void FreeOwned();

    uint16_t* m_Text;
    int32_t m_Length;
    bool m_Owns;
    MemLabelId m_Label;
};

// True when every one of the count code units is below 128.
bool IsASCIIUTF16(const uint16_t* units, int32_t count);
