#pragma once

// The player's progress: every saved field of the player data under its own
// key in the player preferences and, while cloud saving is on, under the same
// key in the cloud key-value store. At start-up the local and the cloud
// copies are compared and the one further ahead is adopted, except that a
// local record never saved yields to the cloud copy and one whose last save
// did not reach the cloud is kept while the cloud still holds the copy that
// save was to replace; after a run and after a settings change
// the record is written back (the preferences flushed to their file, then the
// cloud copy); a change of the cloud copy made on another device is adopted
// when it is ahead (or the local record was never saved). Also the
// cloud-saving switch of the settings menu and the dialog sequence that
// resets all progress.

#include <cstdint>
#include <string>

#include "Game/Flow/PlayerData.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/StringBuilder.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
class SaveManager : public Singleton<SaveManager>
{
public:
    static constexpr const char* kDefaultPrefix = "PlayerData";
    // Fields whose name holds this text are not stored.
    static constexpr const char* kUnsavedMarker = "Unsaved";
    static constexpr const char* kCloudEnabledKey = "CloudSaveEnabled";
    // "<prefix>.<this>" is in the preferences from a save's preferences write
    // until its cloud write is done, holding the fingerprint of the cloud copy
    // that write replaces: while the cloud still holds that copy, the local
    // record is the newer one; a cloud copy written since by another device is
    // compared as usual. Not a field, never in the cloud.
    static constexpr const char* kCloudBehindName = "CloudCopyBehind";

#define GAME_SAVE_MANAGER_FIELDS(FIELD)                                                       \
    /* Prefix of every progress key; the key equal to the prefix marks that a save exists. */ \
    FIELD(orrery::String*, savePrefix, Text(kDefaultPrefix))                                  \
    /* When off, the start-up skips the sync and nobody saves automatically. */               \
    FIELD(bool, syncEnabled, true)                                                            \
    FIELD(orrery::String*, unavailableTitleKey, nullptr)                                      \
    FIELD(orrery::String*, unavailableTextKey, nullptr)                                       \
    FIELD(orrery::String*, unavailableButtonKey, nullptr)
    GAME_CONTENT_FIELDS(SaveManager, GAME_SAVE_MANAGER_FIELDS)
    // The player's choice to mirror the progress in the cloud.
    bool cloudEnabled;
    bool started;
    // A record has been adopted; saving writes nothing before.
    bool loaded;
    orrery::StringBuilder* log;

    void Construct();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    // Kept across loads of the game scene: each newly loaded scene's systems take the adopted record.
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene scene, FenraEngine::SceneManagement::LoadSceneMode mode);

    // "<prefix>.<field name>" under the default prefix.
    static std::string KeyOf(const char* fieldName);
    static bool HasSavedData();
    static bool IsCloudAvailable();

    void SyncOnStart();
    void Sync();
    void Save();
    void SetCloudEnabled(bool on);
    void StartResetRoutine();
    void Resync();
    PlayerData* PickPreferred(PlayerData* first, PlayerData* second);
    orrery::String* GetLog();
    void AddLog(orrery::String* text);

    PlayerData* LoadRecord(bool fromPreferences);
    void WriteRecord(PlayerData* record);
    bool CompareRecords(PlayerData* first, PlayerData* second);
    PlayerData* CollectLocalData();
    void ApplyLoadedData();
    void SubscribeCloudEvents(bool subscribe);
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
    // The cloud store's notifications: the changed keys (ignored), an account change, the first synchronisation.
    void OnCloudChanged(orrery::String* changedKeys);
    void OnCloudAccountChanged(orrery::String* unused);
    void OnCloudSynced(orrery::String* unused);

    orrery::Enumerator MakeResetRoutine();

private:
    std::string KeyFor(const char* fieldName);
    // A hash of every saved key the cloud holds, with its value.
    int32_t CloudFingerprint();
    // Unless a mark is there already, marks in the preferences that the cloud copy as it stands is older than
    // the record about to be written.
    void MarkCloudBehind();
    void AddLogLine(const std::string& line);
    static bool IsSuspended();
};
}
