#pragma once

// The preferences file's form. Text, in this order:
//   "FenraPlayerPrefs 1\n"
//   per value: "<type> <origin> <key length> <value length>\n", the key's
//     bytes, the value's bytes, "\n"
//   "end <value count>\n"
// The type is one of the number codes "cCiIsSlLqQfd" or "@" for a string;
// the origin "p" for a value the store wrote, "a" for one of other code.
// Integers are written in decimal, floats in hexadecimal floating point, so
// every value reads back exactly. The end line tells a whole file from a cut
// one.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Containers/StringHashMap.h"

struct PlayerPrefsValue
{
    // A number code of "cCiIsSlLqQfd", or kPlayerPrefsStringType.
    char type = 0;
    bool writtenByStore = true;
    int64_t integer = 0;
    double real = 0.0;
    core::string text;
    // A read found this value of another type than it asked for, and said so (not stored).
    bool unreadReported = false;
};

inline constexpr char kPlayerPrefsStringType = '@';

using PlayerPrefsTable = StringHashMap<PlayerPrefsValue>;

bool IsPlayerPrefsIntegerType(char type);
bool IsPlayerPrefsFloatType(char type);

// Fills the table from a file's text; false (and an empty table) when the
// text is not one whole, well-formed file.
bool ReadPlayerPrefsText(const char* text, size_t length, PlayerPrefsTable& table);
core::string WritePlayerPrefsText(const PlayerPrefsTable& table);
