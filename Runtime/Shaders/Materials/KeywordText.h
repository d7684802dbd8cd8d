#pragma once

// Keyword sets as text: names separated by single spaces, in byte-wise order,
// as serialized files store them and managed code sees them.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

// Splits at spaces only (empty pieces skipped) and registers every name.
void KeywordSetFromText(const core::string& text, ShaderKeywordSet& keywords);
// Replaces names with the names of the set's keywords, sorted byte-wise.
void KeywordSetToNames(const ShaderKeywordSet& keywords, dynamic_array<core::string>& names);
void KeywordSetToText(const ShaderKeywordSet& keywords, core::string& text);
