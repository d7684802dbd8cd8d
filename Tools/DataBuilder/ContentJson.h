#pragma once

// The data builder's reading of a JSON source: the project's nesting limit,
// and a key that one object holds twice is refused too. Iterative: the parse
// takes no stack for the nesting.

#include <string>

#include <rapidjson/document.h>

#include "Runtime/Utilities/JsonParse.h"

// False with "line N: why" in `error`.
inline bool ParseContentJson(const char* text, size_t length, rapidjson::Document& document, std::string& error)
{
    const JsonParseResult parsed =
        ParseJson<rapidjson::kParseIterativeFlag>(document, text, length, {.refuseDuplicateKeys = true});
    if (!parsed.Failed())
        return true;
    error = DescribeJsonParseFailure(parsed, text, length);
    return false;
}
