/*
 * Defines the two dialects that the header declares and instantiates the engine's parser and
 * serializer once for each, so that their template code is emitted here.
 */
#include "Game/Util/Json.h"

#include "Runtime/Export/JSON/MiniJsonDefinitions.h"

namespace Game
{
using FenraEngine::IsJsonLineWhitespace;
using FenraEngine::IsJsonStructural;
using FenraEngine::IsJsonUnicodeWhitespace;

const JsonDialect kGameJsonDialect{"GameJson", IsJsonLineWhitespace,
                                   [](char16_t c) { return IsJsonLineWhitespace(c) || IsJsonStructural(c); }, false,
                                   true};
const JsonDialect kPluginJsonDialect{"PluginJson", IsJsonUnicodeWhitespace,
                                     [](char16_t c) { return IsJsonUnicodeWhitespace(c) || IsJsonStructural(c); }, true,
                                     true};
}

// These stand outside namespace Game because an explicit instantiation must appear in a namespace
// that encloses its template.
template class FenraEngine::JsonParser<Game::kGameJsonDialect>;
template class FenraEngine::JsonParser<Game::kPluginJsonDialect>;
template class FenraEngine::JsonSerializer<Game::kGameJsonDialect>;
template class FenraEngine::JsonSerializer<Game::kPluginJsonDialect>;
