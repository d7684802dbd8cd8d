/*
 * Turns engine callbacks for pause, quit, cleanup and first scene load into session states, and
 * keeps the session id, session count, elapsed time and user id that go with them. These callbacks
 * meet in SetSessionStateAt, which drops repeats, begins a new session when one is due and has the
 * outcome announced to native listeners, then to scripts. The ids and the count are also stored in
 * the preferences, so a hook carries the ids across a delete-all. One shared instance serves the
 * process, and its getter returns null before creation and after destruction.
 */
#include "Runtime/FenraConnect/FenraConnectService.h"

#include <time.h>

#include <cstring>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/FenraConnect/ConnectPlatformService.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::Connect
{
namespace
{
FenraConnectService* s_Service = nullptr;

// The ids a delete-all of the preferences takes away and gives back.
core::string s_SavedUserId;
uint64_t s_SavedSessionId = 0;

constexpr const char* kZeroUserId = "00000000000000000000000000000000";

void OnPauseChanged(void* service, bool paused)
{
    static_cast<FenraConnectService*>(service)->SetSessionState(paused ? kSessionPaused : kSessionResumed);
}

void OnStopping(void* service)
{
    static_cast<FenraConnectService*>(service)->SetSessionState(kSessionStopped);
}

void OnBeforeFirstSceneLoad(void* service)
{
    static_cast<FenraConnectService*>(service)->SetSessionState(kSessionStarted);
}

void OnDeleteAll(void* service, bool after)
{
    static_cast<FenraConnectService*>(service)->OnPlayerPrefsDeleteAll(after);
}

uint64_t NowMilliseconds()
{
    return uint64_t(PlatformHost::GetTimeSinceStartup() * 1000.0);
}

// Only a seed for the session id, so wrapping about every 4.29 seconds does no harm: 5 s of uptime
// gives 5000000000 - 4294967296 = 705032704.
uint32_t MonotonicNanosecondsLow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec));
}

// An empty file succeeds with empty text. A short read fails and clears the text, so a caller
// never parses half a file.
bool ReadWholeFile(const core::string& path, core::string& text)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), kFilePermissionRead))
        return false;
    const uint64_t size = file.Size();
    text.resize(size_t(size));
    uint64_t read = 0;
    if (size != 0 && (!file.Read(size, text.data(), &read) || read != size))
    {
        text.clear();
        return false;
    }
    return true;
}

// The words in order, each most significant digit first.
core::string UserIdText(const GUID& guid)
{
    // The padding keeps leading zeros, so 0x1a becomes 0000001a and the id has 32 digits, the same
    // length as kZeroUserId.
    return FormatString("%08x%08x%08x%08x", guid.data[0], guid.data[1], guid.data[2], guid.data[3]);
}
}

uint64_t GenerateSessionId(uint32_t seed)
{
    const uint32_t x = seed;
    const uint32_t w = seed * 1790253981u + 1900727103u;
    const uint32_t t = x ^ (x << 11);
    const uint32_t r = w ^ (w >> 19) ^ t ^ (t >> 8);
    // Both halves carry the same mixed word, but the upper one loses its top bit, so the id stays
    // non-negative when cast to int64_t for scripts. For r = 0x80000001 the id is
    // 0x0000000180000001.
    return (uint64_t(r & 0x7fffffffu) << 32) | r;
}

// A plain text search, not a JSON parse: the marker must match exactly, without spaces around the
// colon. Text holding "userid":"ab12" yields ab12; a missing marker or closing quote yields an
// empty string.
core::string ExtractLegacyUserId(const core::string& text)
{
    static constexpr const char kMarker[] = "\"userid\":\"";
    const char* found = std::strstr(text.c_str(), kMarker);
    if (found == nullptr)
        return core::string();
    const char* begin = found + sizeof(kMarker) - 1;
    const char* end = std::strchr(begin, '"');
    return end != nullptr ? core::string(begin, size_t(end - begin)) : core::string();
}

core::string ReadLegacyUserId(const core::string& persistentDataPath, const core::string& cloudProjectId)
{
    if (persistentDataPath.empty())
        return core::string();
    core::string text;
    const char* const kFolders[] = {"%s/Fenra/%s/Analytics/values", "%s/Fenra/%s/Cloud/Analytics/values"};
    // The first file that can be read decides, even when it holds no id; the second folder is
    // tried only if the first read fails.
    for (const char* folder : kFolders)
        if (ReadWholeFile(FormatString(folder, persistentDataPath.c_str(), cloudProjectId.c_str()), text))
            return ExtractLegacyUserId(text);
    return core::string();
}

FenraConnectService::~FenraConnectService()
{
    UnregisterCallbacks();
}

void FenraConnectService::RegisterCallbacks()
{
    if (m_CallbacksRegistered)
        return;
    // The callbacks hold this raw pointer, so UnregisterCallbacks must mirror the list below
    // before the object dies. The flag makes repeated calls on either side harmless, as when
    // DestroyFenraConnectService unregisters and the destructor does so again.
    m_CallbacksRegistered = true;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.pauseStateChanged.Register(nullptr, &OnPauseChanged, this);
    callbacks.beforeQuit.Register(nullptr, &OnStopping, this);
    callbacks.beforeCleanupAllObjects.Register(nullptr, &OnStopping, this);
    callbacks.afterCleanupAllObjects.Register(nullptr, &OnStopping, this);
    callbacks.beforeFirstSceneLoad.Register(nullptr, &OnBeforeFirstSceneLoad, this);
    ServiceRegistry::Get<ConnectPlatformService>().RegisterDeleteAllHook(&OnDeleteAll, this);
}

void FenraConnectService::UnregisterCallbacks()
{
    if (!m_CallbacksRegistered)
        return;
    m_CallbacksRegistered = false;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.pauseStateChanged.Unregister(&OnPauseChanged, this);
    callbacks.beforeQuit.Unregister(&OnStopping, this);
    callbacks.beforeCleanupAllObjects.Unregister(&OnStopping, this);
    callbacks.afterCleanupAllObjects.Unregister(&OnStopping, this);
    callbacks.beforeFirstSceneLoad.Unregister(&OnBeforeFirstSceneLoad, this);
    ServiceRegistry::Get<ConnectPlatformService>().UnregisterDeleteAllHook(&OnDeleteAll, this);
}

void FenraConnectService::SetSessionState(int32_t state)
{
    SetSessionStateAt(state, NowMilliseconds());
}

void FenraConnectService::SetSessionStateAt(int32_t state, uint64_t nowMs)
{
    // Stopping is registered on three callbacks, so repeats must fall out here or listeners would
    // hear of it several times. Once stopped, only kSessionStarted is accepted; a late pause or
    // resume is ignored.
    if (state == m_SessionState || (m_SessionState == kSessionStopped && state != kSessionStarted))
        return;
    m_SessionState = state;
    bool isNewSession = false;
    if (state == kSessionStarted || state == kSessionResumed)
    {
        m_LastStartMs = nowMs;
        // A resume keeps the session unless there is none yet or the pause exceeded
        // kNewSessionPauseMs; a pause of exactly that length still continues it. Started at 1000
        // and paused at 5000, a session holds 4000 ms, and a short pause leaves that total and the
        // id in place.
        isNewSession = state == kSessionStarted || m_SessionId == 0 || nowMs - m_LastStopMs > kNewSessionPauseMs;
        if (isNewSession)
        {
            m_SessionElapsedMs = 0;
            m_SessionId = GenerateSessionId(MonotonicNanosecondsLow());
            // The stored count carries on from earlier runs. If a delete-all removed it, the count
            // in memory is the fallback, so numbering does not restart at 1 within this run.
            m_SessionCount = GetPrefUInt64(kSessionCountPref, m_SessionCount) + 1;
            SetPrefUInt64(kSessionCountPref, m_SessionCount);
            SetPrefUInt64(kSessionIdPref, m_SessionId);
            ServiceRegistry::Get<ConnectPlatformService>().SyncPrefs();
        }
    }
    else
    {
        if (m_LastStartMs != 0)
            m_SessionElapsedMs += nowMs - m_LastStartMs;
        m_LastStopMs = nowMs;
    }
    NotifySessionStateChanged(isNewSession);
}

void FenraConnectService::NotifySessionStateChanged(bool isNewSession)
{
    GlobalCallbacks::Get().sessionStateChanged.Invoke(m_SessionState, m_SessionId, m_SessionElapsedMs);
    // Scripts can be called only while a scripting domain exists; native listeners are told
    // regardless, but do not receive the new-session flag.
    if (ScriptingDomainGet() != nullptr)
        InvokeCallSessionStateChanged(m_SessionState, int64_t(m_SessionId), int64_t(m_SessionElapsedMs),
                                      isNewSession, nullptr);
}

uint64_t FenraConnectService::GetSessionElapsedMilliseconds() const
{
    if (m_SessionState != kSessionStarted && m_SessionState != kSessionResumed)
        return m_SessionElapsedMs;
    const uint64_t running = m_LastStartMs != 0 ? NowMilliseconds() - m_LastStartMs : 0;
    return m_SessionElapsedMs + running;
}

const core::string& FenraConnectService::GetUserId()
{
    if (!m_UserId.empty())
        return m_UserId;
    ConnectPlatformService& platform = ServiceRegistry::Get<ConnectPlatformService>();
    m_UserId = platform.GetPrefString(kUserIdPref, core::string());
    // An all-zero stored id counts as missing. The search then moves on to the legacy file and
    // finally to a fresh GUID, and whichever is found is written back so that later runs read it
    // from the preferences.
    if (!m_UserId.empty() && m_UserId != kZeroUserId)
        return m_UserId;
    const PlayerSettings* player = GetPlayerSettingsIfExists();
    m_UserId = ReadLegacyUserId(GetPersistentDataPath(),
                                player != nullptr ? player->GetValues().cloudProjectId : core::string());
    if (!m_UserId.empty())
    {
        platform.SetPrefString(kUserIdPref, m_UserId);
        return m_UserId;
    }
    GUID guid{};
    CreateGUID(guid);
    m_UserId = UserIdText(guid);
    platform.SetPrefString(kUserIdPref, m_UserId);
    platform.SyncPrefs();
    return m_UserId;
}

void FenraConnectService::OnPlayerPrefsDeleteAll(bool after)
{
    // Called on both sides of the wipe: the first call saves the ids, the second writes them back.
    // An empty user id or a zero session id is not restored, so no blank entries are created.
    if (!after)
    {
        s_SavedUserId = ServiceRegistry::Get<ConnectPlatformService>().GetPrefString(kUserIdPref, core::string());
        s_SavedSessionId = GetPrefUInt64(kSessionIdPref, 0);
        return;
    }
    if (!s_SavedUserId.empty())
        ServiceRegistry::Get<ConnectPlatformService>().SetPrefString(kUserIdPref, s_SavedUserId);
    if (s_SavedSessionId != 0)
        SetPrefUInt64(kSessionIdPref, s_SavedSessionId);
}

FenraConnectService* GetFenraConnectService()
{
    return s_Service;
}

void CreateFenraConnectService()
{
    if (s_Service != nullptr)
        return;
    s_Service = FENRA_NEW(FenraConnectService, kMemCloudService)();
    s_Service->RegisterCallbacks();
}

void DestroyFenraConnectService()
{
    if (s_Service == nullptr)
        return;
    // Unregistering comes first, while the object is still whole, so no callback can reach it
    // during deletion.
    s_Service->UnregisterCallbacks();
    FENRA_DELETE(s_Service, kMemCloudService);
    s_Service = nullptr;
}
}
