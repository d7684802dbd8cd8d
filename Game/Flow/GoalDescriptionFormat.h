#pragma once

// Helpers shared by the goals' descriptions and XML form: composite
// formatting of plain values, and the tables that requirements name entries of.

#include <cstdint>
#include <string>

#include "Game/Player/CharacterStats.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/WeatherType.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game::goal_format
{
std::string Utf8(orrery::String* text);
// The live object's name, or empty.
std::string ObjectName(FenraEngine::Object* object);
// The true or false word.
const char* Word(bool value);
std::string Number(float value);
// The lighting manager's weather entry and the effect table's entry at the index, or null.
WeatherType* WeatherAt(int32_t index);
EffectPlayer* EffectAt(int32_t index);
// The character set's characters, or null.
orrery::List<Character*>* Characters();

inline orrery::Object* FormatArgument(const std::string& text)
{
    return orrery::String::New(text.c_str(), text.size());
}
inline orrery::Object* FormatArgument(const char* text)
{
    return orrery::String::New(text);
}
template<class T>
orrery::Object* FormatArgument(T value)
{
    return orrery::Box(value);
}

// The format's items replaced by the arguments, in the invariant culture.
template<class... A>
std::string Format(const char* format, A... arguments)
{
    auto* array = orrery::ArrayOf<orrery::Object*>::New(sizeof...(A));
    int32_t i = 0;
    ((void)((*array)[i++] = FormatArgument(arguments)), ...);
    return orrery::FormatComposite(format, array)->ToUtf8();
}
}
