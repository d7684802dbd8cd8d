#pragma once

// The session tracker: turns the engine's lifecycle notices (the first
// scene's load, pause, resume, quit) into analytics sessions. Each start, and
// each resume after a pause of more than 30 minutes, begins a session with a
// random 64-bit id; sessions are counted across runs in the player
// preferences. Every change is announced on the engine's session-state list
// and to managed code. It also keeps the anonymous user id, and holds the user
// id and session id across a managed delete-all of the preferences. Main
// thread only.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

namespace FenraEngine::Connect
{
// The managed AnalyticsSessionState's numbering.
enum SessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

// The preferences the tracker keeps.
inline constexpr const char* kSessionCountPref = "fenra.player_session_count";
inline constexpr const char* kSessionIdPref = "fenra.player_sessionid";
inline constexpr const char* kUserIdPref = "fenra.cloud_userid";

class FenraConnectService
{
public:
    FenraConnectService() = default;
    ~FenraConnectService();
    FenraConnectService(const FenraConnectService&) = delete;
    FenraConnectService& operator=(const FenraConnectService&) = delete;

    // Joins the pause, quit, clean-up, first-scene and delete-all lists (once).
    void RegisterCallbacks();
    void UnregisterCallbacks();

    void SetSessionState(int32_t state);
    // The same at a given time since engine start, in milliseconds.
    void SetSessionStateAt(int32_t state, uint64_t nowMs);

    // Time started or resumed in this session, the running stretch included.
    uint64_t GetSessionElapsedMilliseconds() const;
    // The cached, stored, legacy or newly made anonymous id: 32 lower-case hexadecimal digits.
    const core::string& GetUserId();

    int32_t GetSessionState() const { return m_SessionState; }
    uint64_t GetSessionId() const { return m_SessionId; }
    uint64_t GetSessionCount() const { return m_SessionCount; }

    // The delete-all hook's two phases.
    void OnPlayerPrefsDeleteAll(bool after);

    // Pauses longer than this begin a new session on resume.
    static constexpr uint64_t kNewSessionPauseMs = 1800000;

private:
    void NotifySessionStateChanged(bool isNewSession);

    bool m_CallbacksRegistered = false;
    int32_t m_SessionState = kSessionStopped;
    uint64_t m_SessionId = 0;
    uint64_t m_SessionCount = 0;
    uint64_t m_SessionElapsedMs = 0;
    uint64_t m_LastStartMs = 0;
    uint64_t m_LastStopMs = 0;
    core::string m_UserId{kMemString};
};

FenraConnectService* GetFenraConnectService();
void CreateFenraConnectService();
void DestroyFenraConnectService();

// One step of Xorshift128 seeded from the clock's low 32 bits: low word r, high word r without its top bit.
uint64_t GenerateSessionId(uint32_t seed);
// The id of "values" in the legacy analytics folders of the persistent data folder; empty when none.
core::string ReadLegacyUserId(const core::string& persistentDataPath, const core::string& cloudProjectId);
// The text between the first "userid":" and the next double quote; empty when either is missing.
core::string ExtractLegacyUserId(const core::string& text);
}
