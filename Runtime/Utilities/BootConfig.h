#pragma once

// The boot configuration: keys with ordered lists of text values, read from
// "boot.config" of the data folder and then from the process arguments.
// Built before the memory manager exists, so its nodes come from the C heap.

#include <cstddef>

namespace BootConfig
{
struct KeyNode;

// One store. Keys keep the spelling of their first appearance and the order
// in which they first appeared; values keep the order they were added in.
// Keys compare without regard to ASCII letter case.
class Data
{
public:
    constexpr Data() = default;
    ~Data() { Clear(); }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // Frees every key and value.
    void Clear();

    KeyNode* m_Keys = nullptr;
};

// The process-wide store.
Data& GetGlobalConfig();

// Finds or creates the key and appends the value unless it is null; a null
// key does nothing.
void AddValue(Data& config, const char* key, size_t keyLength, const char* value, size_t valueLength);
// Finds or creates the key, drops its values, then appends the value unless it is null.
void SetValue(Data& config, const char* key, size_t keyLength, const char* value, size_t valueLength);
bool HasKey(const Data& config, const char* key);
// The index-th value of the key (0 first); null when the key or that value is absent.
const char* GetValue(const Data& config, const char* key, int index = 0);

// The arguments here are the process arguments without the program path.
// Options ("-name") become keys and drop what the key held; values go to the
// last option named (to the key "" before the first option).
void ParseCommandLine(Data& config, const char* const* argv, int argc);
// Parses the lines of a configuration text ("key=value" or a lone "key"),
// then the arguments.
void ParseText(Data& config, const char* const* argv, int argc, const char* text);
// Reads the file whole and parses it with the arguments; false when it cannot
// be opened or its length cannot be determined.
bool LoadFile(Data& config, const char* const* argv, int argc, const char* path);
// The arguments alone into the global store (used when there is no file).
void InitFromCommandLine(const char* const* argv, int argc);
}

// Formats the file path printf-style and loads it into the global store.
bool LoadBootConfig(const char* const* argv, int argc, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Start-up of both argument stores, before anything else of the engine: the
// boot configuration "<bundlePath>/Data/boot.config" with the arguments (or,
// when it is missing, a warning and the arguments alone), then the
// command-line store with the full argument vector.
void ReadBootConfigAndCommandLine(int argc, const char* const* argv, const char* bundlePath);

// A typed value read from the boot configuration.
class BootConfigParameter
{
public:
    constexpr BootConfigParameter(const char* key, bool defaultValue, const BootConfig::Data* config = nullptr)
        : m_Config(config), m_Key(key), m_Default(defaultValue)
    {
    }

    // The default when the key is absent; true for a key without a value;
    // "true", "yes", "1" and "false", "no", "0" (any case) as such; else the default.
    bool GetBool() const;

private:
    const BootConfig::Data* m_Config;  // null: the global store
    const char* m_Key;
    bool m_Default;
};

extern const BootConfigParameter kWaitForNativeDebugger;
extern const BootConfigParameter kWaitForManagedDebugger;
