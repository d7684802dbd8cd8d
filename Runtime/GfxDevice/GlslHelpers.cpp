/*
 * Splits GLSL source into stage blocks and classifies uniform and attribute names by plain text
 * search. Nothing here runs a preprocessor, so directives and names inside comments or inactive
 * branches count like any others. The functions keep no shared state and can be called in any
 * order.
 */
#include "Runtime/GfxDevice/GlslHelpers.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Utilities/StringFormat.h"

namespace
{
bool IsBlockSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr size_t kEndifLength = 6;  // "#endif"

// The position of the "#endif" closing a block whose body starts at `from`, or npos.
size_t FindMatchingEndif(const core::string& source, size_t from)
{
    // Starts at 1 for the block already open. In "#if A #endif #endif" the inner "#if" raises it
    // to 2, the first "#endif" lowers it to 1 and the second is returned. Searching for "#if" also
    // finds "#ifdef" and "#ifndef".
    int depth = 1;
    size_t cursor = from;
    for (;;)
    {
        const size_t endif = source.find("#endif", cursor);
        if (endif == core::string::npos)
            return core::string::npos;
        const size_t opening = source.find("#if", cursor);
        if (opening != core::string::npos && opening < endif)
        {
            ++depth;
            cursor = opening + 1;
            continue;
        }
        cursor = endif + 1;
        if (--depth == 0)
            return endif;
    }
}
}  // namespace

core::string ExtractGlslBlock(const char* stage, const core::string& source, core::string* rest)
{
    core::string marker("#ifdef ");
    marker.append(stage);
    core::string result(source.get_memory_label());
    // Cleared before the source is read, so it must not be the same string as the source.
    if (rest != nullptr)
        rest->clear();

    size_t searchFrom = 0;
    size_t restFrom = 0;
    bool taken = false;
    for (;;)
    {
        const size_t hit = source.find(marker, searchFrom);
        if (hit == core::string::npos)
            break;
        const size_t body = hit + marker.size();
        // Rejects longer names: "#ifdef VERTEX_A" is no block of stage VERTEX.
        if (body >= source.size() || !IsBlockSpace(source[body]))
        {
            searchFrom = body;
            continue;
        }
        const size_t endif = FindMatchingEndif(source, body);
        // An unclosed block ends the search; its text stays in the rest, and blocks found earlier
        // are kept.
        if (endif == core::string::npos)
            break;
        result.append(source.data() + body, endif - body);
        if (rest != nullptr && hit > restFrom)
            rest->append(source.data() + restFrom, hit - restFrom);
        // Also skips the one character after "#endif", normally its newline. This can pass the
        // next hit or the end of the source, so the lengths are checked before each unsigned
        // subtraction.
        restFrom = endif + kEndifLength + 1;
        taken = true;
        searchFrom = endif + 1;
    }

    if (rest != nullptr)
    {
        if (result.size() == 0)
            rest->assign(source.data(), source.size());
        else if (taken && restFrom < source.size())
            rest->append(source.data() + restFrom, source.size() - restFrom);
    }
    return result;
}

bool ParseStructParamName(const char* name, core::string& structName, core::string& memberName, int& arrayIndex,
                          core::string& error)
{
    const char* close = std::strstr(name, "].");
    if (close == nullptr)
        return false;
    if (std::strstr(close + 2, "].") != nullptr)
    {
        error = FormatString("struct parameter '%s' has nested arrays", name);
        return true;
    }
    const char* open = std::strchr(name, '[');
    if (open == nullptr || open > close)
    {
        error = FormatString("array index of struct parameter '%s' cannot be recognized", name);
        return true;
    }
    const core::string indexText(open + 1, close);
    arrayIndex = static_cast<int>(std::strtol(indexText.c_str(), nullptr, 10));
    // strtol also gives 0 for text that is no number, so index 0 counts only when spelled "0".
    // "lights[2].color" gives "lights", 2 and "color"; "lights[x].color" gives the error.
    if (std::strcmp(indexText.c_str(), "0") == 0 || arrayIndex != 0)
    {
        structName.assign(name, static_cast<size_t>(open - name));
        memberName.assign(close + 2);
        return true;
    }
    error = FormatString("array index of struct parameter '%s' cannot be recognized", name);
    return true;
}

bool IsArrayUniformName(const char* name, size_t length, int arraySize, bool* hasSuffix)
{
    // strcmp runs to the terminator, so length must be the name's full length.
    const bool suffix = length >= 4 && std::strcmp(name + length - 3, "[0]") == 0;
    if (hasSuffix != nullptr)
        *hasSuffix = suffix;
    return suffix || arraySize > 1;
}

uint32_t GlslAttributeChannelMask(const core::string& vertexText)
{
    uint32_t mask = 0;
    for (const GlslAttributeName& attribute : kGlslAttributeNames)
    {
        if (vertexText.find(attribute.name) != core::string::npos)
            mask |= 1u << attribute.channel;
    }
    return mask;
}
