#include "Runtime/FenraConnect/RemoteConfig.h"

#include <climits>
#include <cstring>

#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/FenraConnect/ConnectConfig.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Serialization/JsonTransfer.h"

namespace FenraEngine::Connect
{
namespace
{
// A configured list: its non-zero entries among the first 20 replace the stored ones, when there are any.
void ReadConfigList(JsonReadTransfer& transfer, dynamic_array<int32_t>& list, const char* name)
{
    dynamic_array<int32_t> read(kMemTempAlloc);
    transfer.Transfer(read, name);
    dynamic_array<int32_t> kept(kMemCloudService);
    for (size_t i = 0; i < read.size() && i < kMaxConfigListEntries; ++i)
        if (read[i] != 0)
            kept.push_back(read[i]);
    if (!kept.empty())
        list = kept;
}

void RunRemoteSettingsUpdate(void*)
{
    CallRemoteSettingsOnUpdate();
}
}

void GroupingConfig::Transfer(JsonReadTransfer& transfer)
{
    transfer.Transfer(max_num_in_queue, "max_num_in_queue");
    transfer.Transfer(max_num_in_group, "max_num_in_group");
    transfer.Transfer(min_wait_num_in_group, "min_wait_num_in_group");
    transfer.Transfer(max_timeout_in_sec, "max_timeout_in_sec");
    transfer.Transfer(archived_session_expiry_time_in_sec, "archived_session_expiry_time_in_sec");
    transfer.Transfer(max_continuous_request, "max_continuous_request");
    transfer.Transfer(max_continuous_request_timeout_in_sec, "max_continuous_request_timeout_in_sec");
}

void SessionConfig::Transfer(JsonReadTransfer& transfer)
{
    int32_t resumeTimeout = 0;
    transfer.Transfer(resumeTimeout, "resume_timeout_in_sec");
    if (resumeTimeout != 0)
        resume_timeout_in_sec = resumeTimeout;
    ReadConfigList(transfer, dispatch_retry_in_sec, "dispatch_retry_in_sec");
    transfer.Transfer(grouping, "grouping");
}

void ConfigValue::Transfer(JsonReadTransfer& transfer)
{
    transfer.Transfer(enabled, "enabled");
    transfer.Transfer(limit_user_tracking, "limit_user_tracking");
    transfer.Transfer(config_end_point, "config_end_point");
    transfer.Transfer(events_end_point, "events_end_point");
    transfer.Transfer(events_new_end_point, "events_new_end_point");
    transfer.Transfer(protocol_version, "protocol_version");
    ReadConfigList(transfer, app_running_timeout_in_sec, "app_running_timeout_in_sec");
    transfer.Transfer(session, "session");
}

bool ConfigListenerMap::Register(const char* section, ConfigSectionReaders::FunctionWithUserData reader,
                                 void* userData)
{
    Mutex::AutoLock lock(m_Lock);
    return m_Sections[core::string(section)].Register(nullptr, reader, userData);
}

void ConfigListenerMap::Unregister(const char* section, ConfigSectionReaders::FunctionWithUserData reader,
                                   void* userData)
{
    Mutex::AutoLock lock(m_Lock);
    auto found = m_Sections.find(core::string(section));
    if (found != m_Sections.end())
        found->second.Unregister(reader, userData);
}

void ConfigListenerMap::Dispatch(const core::string& text)
{
    dynamic_array<char> copy(kMemTempAlloc);
    copy.resize_uninitialized(text.size() + 1);
    std::memcpy(copy.data(), text.c_str(), text.size() + 1);
    JsonReadTransfer reader(copy.data(), 0, kMemCloudService, false);
    if (!reader.IsRootObject())
        return;
    Mutex::AutoLock lock(m_Lock);
    for (const auto& [name, readers] : m_Sections)
        if (reader.FindCurrentMember(name.c_str()) != nullptr)
            readers.Invoke(name.c_str(), reader);
}

void RemoteSettingsStore::Register(ConfigListenerMap& map)
{
    if (m_Registered)
        return;
    m_Registered = map.Register("prefs", &ReadPrefs, this);
}

void RemoteSettingsStore::Unregister(ConfigListenerMap& map)
{
    if (!m_Registered)
        return;
    map.Unregister("prefs", &ReadPrefs, this);
    m_Registered = false;
}

void RemoteSettingsStore::ReadPrefs(void* store, const char*, JsonReadTransfer& reader)
{
    static_cast<RemoteSettingsStore*>(store)->Update(reader);
}

void RemoteSettingsStore::Update(JsonReadTransfer& reader)
{
    const JsonValue* prefs = reader.FindCurrentMember("prefs");
    if (prefs == nullptr || !prefs->IsObject())
        return;
    {
        Mutex::AutoLock lock(m_Lock);
        m_Values.clear();
        for (auto member = prefs->MemberBegin(); member != prefs->MemberEnd(); ++member)
        {
            core::string key(member->name.GetString(), member->name.GetStringLength());
            if (m_Values.count(key) != 0)
                continue;
            const JsonValue& node = member->value;
            RemoteSettingValue value;
            if (node.IsInt())
                value.intValue = node.GetInt();
            else if (node.IsNumber())
                value.kind = RemoteSettingValue::kDouble, value.doubleValue = node.GetDouble();
            else if (node.IsBool())
                value.kind = RemoteSettingValue::kBool, value.boolValue = node.GetBool();
            else
            {
                // Null, arrays and objects are kept as empty texts.
                value.kind = RemoteSettingValue::kString;
                if (node.IsString())
                    value.stringValue.assign(node.GetString(), node.GetStringLength());
            }
            m_Values.emplace(std::move(key), std::move(value));
        }
    }
    if (BackgroundJobQueue* queue = GetBackgroundJobQueueIfExists())
        queue->ScheduleMainThreadJob(&RunRemoteSettingsUpdate, nullptr);
}

size_t RemoteSettingsStore::GetCount()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Values.size();
}

bool RemoteSettingsStore::TryGet(const core::string& key, RemoteSettingValue& value)
{
    Mutex::AutoLock lock(m_Lock);
    auto found = m_Values.find(key);
    if (found == m_Values.end())
        return false;
    value = found->second;
    return true;
}

void CallRemoteSettingsOnUpdate()
{
    if (ScriptingDomainGet() != nullptr)
        InvokeRemoteSettingsCallOnUpdate(nullptr);
}
}
