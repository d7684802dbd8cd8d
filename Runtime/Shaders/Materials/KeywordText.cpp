/*
 * Turns a space-separated keyword string into a keyword set, and a set back into sorted names or
 * text. Reading registers each name and enables its index; writing collects the names of the
 * enabled indices, sorts them and joins them. The input's order and repeated names therefore do
 * not survive a round trip.
 */
#include "Runtime/Shaders/Materials/KeywordText.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Utilities/StringComparison.h"

namespace
{
// Texts up to this length are cut on the stack.
constexpr size_t kStackTextBytes = 1998;
}

void KeywordSetFromText(const core::string& text, ShaderKeywordSet& keywords)
{
    keywords.Reset();
    const size_t length = text.size();
    // The extra byte holds the terminator, so a text of exactly 1998 characters still fits on the
    // stack.
    char stackBuffer[kStackTextBytes + 1];
    char* scratch = length <= kStackTextBytes ? stackBuffer
                                              : static_cast<char*>(FENRA_MALLOC_ALIGNED(kMemTempAlloc, length + 1, 1));
    std::memcpy(scratch, text.c_str(), length + 1);
    size_t start = 0;
    while (start < length)
    {
        if (scratch[start] == ' ')
        {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < length && scratch[end] != ' ')
            ++end;
        // Cuts the piece in place so it can be registered as a C string. For the last piece end
        // may equal length, which is where the terminator already stands.
        scratch[end] = '\0';
        keywords.Enable(ShaderKeywordRegistry::Register(scratch + start));
        start = end + 1;
    }
    if (scratch != stackBuffer)
        FENRA_FREE(kMemTempAlloc, scratch);
}

void KeywordSetToNames(const ShaderKeywordSet& keywords, dynamic_array<core::string>& names)
{
    names.clear();
    names.reserve(keywords.CountEnabled());
    for (int index = 0; index < ShaderKeywordSet::kMaxKeywords; ++index)
    {
        if (keywords.IsEnabled(index))
            names.emplace_back(ShaderKeywordRegistry::GetName(index), kMemString);
    }
    std::sort(names.begin(), names.end(),
              [](const core::string& a, const core::string& b) { return StrCmp(a.c_str(), b.c_str()) < 0; });
}

void KeywordSetToText(const ShaderKeywordSet& keywords, core::string& text)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    KeywordSetToNames(keywords, names);
    // Starts with one space between neighbours: names of 3 and 4 characters need 1 + 7 = 8.
    size_t length = names.empty() ? 0 : names.size() - 1;
    for (const core::string& name : names)
        length += name.size();
    text.clear();
    text.reserve(length);
    for (const core::string& name : names)
    {
        if (!text.empty())
            text += ' ';
        text += name;
    }
}
