#pragma once

// The game's two facades of the engine's small JSON reader and writer
// (Runtime/Export/JSON/MiniJson.h), GameJson and PluginJson: they differ in
// the white space they skip, in what ends a bare word and in the letter case
// of "\u" escapes; both raise a FormatException for a text cut off where a
// token must follow.

#include "Runtime/Export/JSON/MiniJson.h"

namespace Game
{
using FenraEngine::JsonArray;
using FenraEngine::JsonClasses;
using FenraEngine::JsonDialect;
using FenraEngine::JsonFacade;
using FenraEngine::JsonObject;
using FenraEngine::JsonParser;
using FenraEngine::JsonSerializer;
using FenraEngine::JsonToken;
using FenraEngine::kMaxJsonDepth;

// Spaces, tabs and line ends; words end at those and at the structural characters.
extern const JsonDialect kGameJsonDialect;
// Every Unicode white space; words end at those and at the structural characters.
extern const JsonDialect kPluginJsonDialect;

using GameJson = JsonFacade<kGameJsonDialect>;
using PluginJson = JsonFacade<kPluginJsonDialect>;
}
