#pragma once

// Splitting and trimming of text. Empty pieces are dropped.

#include <cstddef>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

// The pieces between separator bytes.
dynamic_array<core::string> SplitString(const char* text, size_t length, char separator);
// Appends the pieces to out. With maxParts n > 0 at most n - 1 pieces are
// split off and the rest of the text (when not empty) is the last piece;
// 0 or less means no limit.
void Split(const core::string& text, char separator, dynamic_array<core::string>& out, int maxParts = 0);
// The text without the leading and trailing characters that are in the set.
core::string Trim(const core::string& text, const char* characters);
