#pragma once

// An immutable, shareable name: one pointer to zero-terminated characters.
// Empty names point at the built-in empty string and the common strings of
// the serialized type names at their pool copies (CommonStrings.h), which are
// never counted or freed; any other text lives in a counted heap block
// {int32 count, int32 memory label, characters, zero}, 16-byte aligned,
// shared by every copy of the handle and freed with its label by the last one.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"

class ConstantString
{
public:
    ConstantString() noexcept;
    ConstantString(const ConstantString& other) noexcept;
    ConstantString& operator=(const ConstantString& other) noexcept;
    ~ConstantString() { Release(); }

    // Replaces the text with a copy of text (null is the empty name) in memory of the label.
    void Assign(const char* text, MemLabelId label);
    void AssignEmpty();

    const char* c_str() const { return m_Text; }
    bool empty() const { return m_Text[0] == '\0'; }
    // Whether the text is in a counted block (false for built-in texts).
    bool IsHeapText() const;

private:
    void Release() noexcept;

    const char* m_Text;
};
