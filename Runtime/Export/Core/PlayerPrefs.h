#pragma once

// FenraEngine.PlayerPrefs: small named values kept across runs in the
// platform's user defaults. Every member is an internal call; a store that
// refuses a value raises PlayerPrefsException.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace FenraEngine
{
class PlayerPrefsException : public orrery::Exception
{
};

class PlayerPrefs : public orrery::Object
{
public:
    static void SetInt(orrery::String* key, int32_t value);
    static void SetFloat(orrery::String* key, float value);
    static void SetString(orrery::String* key, orrery::String* value);

    // The stored value of the getter's own kind, else the default.
    static int32_t GetInt(orrery::String* key, int32_t defaultValue = 0);
    static float GetFloat(orrery::String* key, float defaultValue = 0.0f);
    // The empty string when no default is given.
    static orrery::String* GetString(orrery::String* key);
    static orrery::String* GetString(orrery::String* key, orrery::String* defaultValue);

    static bool HasKey(orrery::String* key);
    static void DeleteKey(orrery::String* key);
    static void DeleteAll();
    static void Save();
};
}
