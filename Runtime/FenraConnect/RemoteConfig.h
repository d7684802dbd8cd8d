#pragma once

// The remote configuration's sections and the remote settings. The
// configuration file is one JSON object whose members are sections; readers
// register for a section by name and are called, section by section in name
// order, with the JSON reader on the document's root. The "prefs" section
// fills the remote settings store, which then tells managed code on the main
// thread ("CallOnUpdate" of RemoteSettings).

#include <cstdint>
#include <map>

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"

class JsonReadTransfer;

namespace FenraEngine::Connect
{
// A section reader: (section name, reader on the root).
using ConfigSectionReaders = CallbackArray<const char*, JsonReadTransfer&>;

class ConfigListenerMap
{
public:
    // A reader with user data is called with it first.
    bool Register(const char* section, ConfigSectionReaders::FunctionWithUserData reader, void* userData);
    void Unregister(const char* section, ConfigSectionReaders::FunctionWithUserData reader, void* userData);
    // Parses text and calls the readers of every section it holds; nothing for text that is no JSON object.
    // Any thread; registrations wait while a dispatch runs.
    void Dispatch(const core::string& text);

private:
    Mutex m_Lock;
    std::map<core::string, ConfigSectionReaders> m_Sections;
};

struct RemoteSettingValue
{
    enum Kind : int32_t
    {
        kInt = 0,
        kDouble = 1,
        kBool = 2,
        kString = 3,
    };
    int32_t kind = kInt;
    int32_t intValue = 0;
    double doubleValue = 0.0;
    bool boolValue = false;
    core::string stringValue{kMemString};
};

class RemoteSettingsStore
{
public:
    void Register(ConfigListenerMap& map);
    void Unregister(ConfigListenerMap& map);
    bool IsRegistered() const { return m_Registered; }

    // The "prefs" reader: an object section replaces the store (the first of
    // a repeated key wins) and queues the managed update on the main thread.
    void Update(JsonReadTransfer& reader);

    size_t GetCount();
    // False when the key is not there.
    bool TryGet(const core::string& key, RemoteSettingValue& value);

private:
    static void ReadPrefs(void* store, const char* section, JsonReadTransfer& reader);

    Mutex m_Lock;
    std::map<core::string, RemoteSettingValue> m_Values;
    bool m_Registered = false;
};

// Invokes the managed RemoteSettings.CallOnUpdate (main thread).
void CallRemoteSettingsOnUpdate();
}
