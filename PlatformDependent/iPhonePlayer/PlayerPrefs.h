#pragma once

// The player preferences: integers, floats and strings under text keys, kept
// across launches in one file of the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config, then the bundle identifier). Every value
// keeps its type code, and whether the store wrote it or other code of the
// application did. Changes reach the file at PlayerPrefsSync, which writes a
// temporary file beside it, syncs it and renames it over the old one, so the
// file on disk is always whole. Any thread.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

// The stored key: the key up to its first NUL byte, with every "@" replaced
// by "_", nothing else changed.
core::string PlayerPrefsMakeKey(const core::string& key);

namespace PlayerPrefs
{
// The setters always succeed. SetInt stores a 64-bit integer ("q"), SetFloat
// a single-precision float ("f").
bool SetInt(const core::string& key, int32_t value);
bool SetFloat(const core::string& key, float value);
bool SetString(const core::string& key, const core::string& value);

// The stored value, or the default when the key is missing or holds another
// type: integers of type codes "cCiIsSlLqQ" only (and within 32 bits), floats
// of "f" or "d" only. A value of another type is logged as a warning, once
// per stored value; so is, at load, a stored key holding a NUL byte, which no
// key can name.
int32_t GetInt(const core::string& key, int32_t defaultValue);
float GetFloat(const core::string& key, float defaultValue);
core::string GetString(const core::string& key, const core::string& defaultValue);

// True for a value of any type, whoever wrote it.
bool HasKey(const core::string& key);
void DeleteKey(const core::string& key);
// Removes every value, also those of other code (the launch's "language" copy).
void DeleteAll();
}

// Values that other code of the application keeps beside the preferences
// (under the key as given, not mapped). A flag has type code "c".
void PlayerPrefsSetApplicationString(const char* key, const char* value);
void PlayerPrefsSetApplicationFlag(const char* key, bool value);

// Writes the values to the file when anything changed since the last write.
void PlayerPrefsSync();

// Registers PlayerPrefsSync with every pause-state change and the player's
// clean-up at quit. Once at start-up; a second call adds nothing.
void RegisterPlayerPrefsFlushPoints();

// The file the preferences live in (created on first use from the folder
// rules above). A test or tool can point the store at another file: the
// pending changes are written first, then the new file is read.
const char* GetPlayerPrefsFilePath();
void UsePlayerPrefsFile(const char* path);

