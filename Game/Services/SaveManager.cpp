/*
 * Loads, compares, writes and resets the player's record, which is kept in the preferences and, if
 * switched on, in the cloud store. SyncOnStart reads both copies, chooses one, places it in
 * RunStats and pushes it into the live game objects. From then on the record in RunStats is the
 * working copy, and pausing or quitting writes it back. A mark in the preferences tells the next
 * sync that a cloud write was not completed. Saving is refused until a record has been loaded.
 */
#include "Game/Services/SaveManager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/SaveSuspendMarker.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/SaveTexts.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/ModeUnlockPopups.h"
#include "Game/UI/StorePage.h"
#include "Game/UI/UICharacterList.h"
#include "Game/Util/Live.h"
#include "Kits/CloudStore/CloudStorage.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
namespace
{
using FenraEngine::PlayerPrefs;

// The marker may stand anywhere in the field's name. Loading, writing and the fingerprint all use
// this test, so they agree on the set of stored fields.
bool IsSaved(const PlayerData::Field& field)
{
    return std::strstr(field.name, SaveManager::kUnsavedMarker) == nullptr;
}

std::string SaveUtf8(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

orrery::String* Localized(const char* key)
{
    return Localization::Get(Text(key), true);
}

// The sum of the completed goals' marks (-1 or -2 each); goals in progress add nothing.
int32_t CompletionScore(const PlayerData* record)
{
    // Goals at -1, 5 and -2 give a score of 3.
    int32_t score = 0;
    for (int32_t state : {record->goalProgress0, record->goalProgress1, record->goalProgress2})
        if (state < 0)
            score += -state;
    return score;
}

std::string KeyValues(const char* which, const PlayerData* record)
{
    return std::string(which) + ": goal set " + std::to_string(record->goalSetIndex) + ", goals " +
           std::to_string(record->goalProgress0) + " " + std::to_string(record->goalProgress1) + " " +
           std::to_string(record->goalProgress2) + ", distance " + std::to_string(record->totalDistance) + ", coins " +
           std::to_string(record->coins);
}

PlayerData* NewRecord()
{
    auto* record = orrery::New<PlayerData>();
    record->Construct();
    return record;
}
}

void SaveManager::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

// Uses the fixed default prefix, while KeyFor uses the prefix of this instance. The two give the
// same key only while savePrefix equals the default.
std::string SaveManager::KeyOf(const char* fieldName)
{
    return std::string(kDefaultPrefix) + "." + fieldName;
}

std::string SaveManager::KeyFor(const char* fieldName)
{
    return SaveUtf8(savePrefix) + "." + fieldName;
}

// The bare prefix, without a field name, is the key that says a record exists. WriteRecord sets it
// under savePrefix next to the fields.
bool SaveManager::HasSavedData()
{
    return PlayerPrefs::HasKey(Text(kDefaultPrefix));
}

bool SaveManager::IsCloudAvailable()
{
    return !CloudStore::GetIdentityToken().empty();
}

bool SaveManager::IsSuspended()
{
    return Live(SaveSuspendMarker::get_Instance());
}

void SaveManager::Awake()
{
    orrery::String* key = Text(kCloudEnabledKey);
    // Cloud saving is on by default: the first start stores 1. Afterwards any stored value other
    // than 1 means off.
    if (!PlayerPrefs::HasKey(key))
        PlayerPrefs::SetInt(key, 1);
    cloudEnabled = PlayerPrefs::GetInt(key, 0) == 1;
    log = orrery::StringBuilder::New();
}

void SaveManager::OnEnable()
{
    SubscribeCloudEvents(true);
    FenraEngine::SceneManagement::SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void SaveManager::OnDisable()
{
    SubscribeCloudEvents(false);
    FenraEngine::SceneManagement::SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

// OnEnable and OnDisable both get their delegate here, so adding and removing name the same target
// and method. The method is given as text with its parameter count, so renaming OnSceneLoaded
// means changing this line too.
FenraEngine::SceneManagement::SceneManager::LoadedHandler* SaveManager::SceneLoadedHandler()
{
    return MethodDelegate<FenraEngine::SceneManagement::SceneManager::LoadedHandler>(this, "OnSceneLoaded", 2);
}

void SaveManager::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    // A new scene brings new objects that have not seen the record yet. Before the first load
    // there is nothing to apply; Sync does it once the record is there.
    if (loaded)
        ApplyLoadedData();
}

void SaveManager::OnApplicationPause(bool paused)
{
    // Before SyncOnStart has run, the stored record has not been read, so nothing is written.
    if (paused && started && syncEnabled)
        Save();
}

void SaveManager::OnApplicationQuit()
{
    if (started && syncEnabled)
        Save();
}

void SaveManager::SubscribeCloudEvents(bool subscribe)
{
    if (!subscribe)
        return CloudStore::Unsubscribe();
    // The subscriber is described by names, not by pointers: that of the game object, as it is at
    // this moment, and those of the three callback methods.
    CloudStore::Subscribe(CloudStore::Subscriber{SaveUtf8(get_gameObject()->get_name()), save_texts::kCloudChangedMethod,
                                                 save_texts::kCloudAccountMethod, save_texts::kCloudSyncedMethod});
}

void SaveManager::SyncOnStart()
{
    if (started)
        return;
    AddLogLine(std::string("iCloud available: ") + (IsCloudAvailable() ? "yes" : "no"));
    AddLogLine(std::string("Cloud saving: ") + (cloudEnabled ? "on" : "off"));
    if (syncEnabled)
        Sync();
    // Set even when syncing is disabled, so the start runs once. Resync lowers the flag to let it
    // run again.
    started = true;
}

void SaveManager::Sync()
{
    // While suspended, neither the record nor the loaded flag changes.
    if (IsSuspended())
        return;
    const bool savedLocally = PlayerPrefs::HasKey(savePrefix);
    PlayerData* record = nullptr;
    if (savedLocally)
        record = LoadRecord(true);
    else
    {
        AddLogLine(save_texts::kLocalMissing);
        record = NewRecord();
    }
    if (!cloudEnabled)
        AddLogLine(save_texts::kCloudOff);
    else if (!CloudStore::HasKey(SaveUtf8(savePrefix)))
        AddLogLine(save_texts::kCloudEmpty);
    else
    {
        PlayerData* cloud = LoadRecord(false);
        // A record that was never saved holds only defaults, so the cloud's is taken without a
        // comparison.
        if (!savedLocally)
        {
            AddLogLine(save_texts::kNeverSavedYields);
            record = cloud;
        }
        else if (orrery::String* behindKey = Text(KeyFor(kCloudBehindName));
                 PlayerPrefs::HasKey(behindKey) && PlayerPrefs::GetInt(behindKey, 0) == CloudFingerprint())
            AddLogLine(save_texts::kCloudBehind);
        else
        {
            // Another device wrote the cloud since the save cut short here: that save's mark no longer applies.
            if (PlayerPrefs::HasKey(behindKey))
            {
                AddLogLine(save_texts::kCloudWrittenElsewhere);
                PlayerPrefs::DeleteKey(behindKey);
            }
            // The local record goes first, so it is kept on a tie.
            if (!CompareRecords(record, cloud))
                record = cloud;
        }
    }
    // Placed before ApplyLoadedData, which fetches the record from RunStats.
    RunStats::GetStatics().data = record;
    loaded = true;
    ApplyLoadedData();
}

// Starts from a record of defaults and overwrites only the fields whose keys exist. A field added
// later therefore loads with its default from an older save.
PlayerData* SaveManager::LoadRecord(bool fromPreferences)
{
    PlayerData* record = NewRecord();
    for (const PlayerData::Field& field : PlayerData::kFields)
    {
        if (!IsSaved(field))
            continue;
        const std::string key = KeyFor(field.name);
        if (fromPreferences)
        {
            orrery::String* text = Text(key);
            if (PlayerPrefs::HasKey(text))
                record->*field.member = PlayerPrefs::GetInt(text, record->*field.member);
        }
        else if (CloudStore::HasKey(key))
        {
            const int64_t stored = CloudStore::GetInteger(key);
            // The cloud store holds 64-bit integers. A value such as 2147483648 would change its
            // sign when cast, so it is rejected.
            if (stored >= INT32_MIN && stored <= INT32_MAX)
                record->*field.member = static_cast<int32_t>(stored);
            else
                FenraEngine::Debug::LogWarning(Text("Save: the cloud holds " + std::to_string(stored) + " under \"" + key +
                                                    "\", beyond a 32-bit integer; the field keeps its default"));
        }
    }
    AddLogLine(std::string("Loaded the record from ") + (fromPreferences ? "the preferences" : "the cloud") + ", coins " +
               std::to_string(record->coins));
    return record;
}

void SaveManager::Save()
{
    if (IsSuspended())
        return AddLogLine(save_texts::kSuspended);
    // Until a record has been loaded, RunStats may hold only defaults, and writing them would
    // replace the player's stored progress.
    if (!loaded)
        return AddLogLine(save_texts::kNotLoaded);
    WriteRecord(CollectLocalData());
}

// Condenses the cloud copy into one integer that fits a preference, using 32-bit FNV-1a, whose
// unsigned multiplication is meant to wrap. The result depends on the key names and on the order
// of kFields. Reordering them makes an existing mark stop matching, and Sync then compares the
// records instead of keeping the local one.
int32_t SaveManager::CloudFingerprint()
{
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](const std::string& text) {
        for (unsigned char c : text)
            hash = (hash ^ c) * 16777619u;
    };
    const auto mixKey = [&](const std::string& key) {
        // An absent key adds nothing, so it differs from a key that holds 0. The "=" and ";" keep
        // neighbouring entries apart.
        if (CloudStore::HasKey(key))
            mix(key + "=" + std::to_string(CloudStore::GetInteger(key)) + ";");
    };
    mixKey(SaveUtf8(savePrefix));
    for (const PlayerData::Field& field : PlayerData::kFields)
        if (IsSaved(field))
            mixKey(KeyFor(field.name));
    return static_cast<int32_t>(hash);
}

void SaveManager::MarkCloudBehind()
{
    // Taken before the write changes the cloud store; a mark left by an
    // earlier write that did not reach the cloud still names the copy there.
    orrery::String* behindKey = Text(KeyFor(kCloudBehindName));
    if (!PlayerPrefs::HasKey(behindKey))
        PlayerPrefs::SetInt(behindKey, CloudFingerprint());
}

void SaveManager::WriteRecord(PlayerData* record)
{
    AddLogLine("Writing the record: coins " + std::to_string(record->coins) + ", cloud " + (cloudEnabled ? "on" : "off"));
    // Comes before the loop, because the fingerprint must describe the cloud store before
    // SetInteger changes it.
    if (cloudEnabled)
        MarkCloudBehind();
    for (const PlayerData::Field& field : PlayerData::kFields)
    {
        if (!IsSaved(field))
            continue;
        const std::string key = KeyFor(field.name);
        PlayerPrefs::SetInt(Text(key), record->*field.member);
        if (cloudEnabled)
            CloudStore::SetInteger(key, record->*field.member);
    }
    PlayerPrefs::SetInt(savePrefix, 1);
    if (cloudEnabled)
        CloudStore::SetInteger(SaveUtf8(savePrefix), 1);
    // Written through at once, the preferences first: progress must survive
    // the process being killed. Until the cloud copy is written too, the
    // preferences say they are ahead of the copy there, so a kill between the
    // two writes leaves the newer record where the next start keeps it.
    PlayerPrefs::Save();
    if (!cloudEnabled)
        return;
    // On failure the mark stays, and the next Sync keeps the local record as long as the cloud is
    // unchanged.
    if (!CloudStore::Synchronize())
        return AddLogLine(save_texts::kCloudWriteFailed);
    // Removed only after the cloud write succeeded, and saved at once so that the removal lasts.
    // If the process ends between the two, the next Sync finds a mark that no longer fits the
    // cloud, deletes it and compares two equal records, which keeps the local one.
    PlayerPrefs::DeleteKey(Text(KeyFor(kCloudBehindName)));
    PlayerPrefs::Save();
}

// True means that the first record wins. The first value that differs decides: goal set, completed
// goals, distance, then coins. Goal set 4 beats goal set 3 whatever the distances are. A full tie
// goes to the first record, so the order of the arguments matters: Sync passes the local record
// first, OnCloudChanged the cloud's.
bool SaveManager::CompareRecords(PlayerData* first, PlayerData* second)
{
    AddLogLine(KeyValues("first", first));
    AddLogLine(KeyValues("second", second));
    const auto decide = [this](bool firstWins) {
        AddLogLine(firstWins ? save_texts::kFirstWins : save_texts::kSecondWins);
        return firstWins;
    };
    if (first->goalSetIndex != second->goalSetIndex)
        return decide(first->goalSetIndex > second->goalSetIndex);
    // Reached only with equal goal sets, so both scores refer to the same goals.
    if (CompletionScore(first) != CompletionScore(second))
        return decide(CompletionScore(first) > CompletionScore(second));
    if (first->totalDistance != second->totalDistance)
        return decide(first->totalDistance > second->totalDistance);
    if (first->coins != second->coins)
        return decide(first->coins < second->coins);
    AddLogLine(save_texts::kEqualFirstWins);
    return true;
}

PlayerData* SaveManager::PickPreferred(PlayerData* first, PlayerData* second)
{
    return CompareRecords(first, second) ? first : second;
}

// More than a getter: the goal and lighting managers are called first, so that what they add to
// the record is in the result. The comparison in OnCloudChanged triggers these calls too.
PlayerData* SaveManager::CollectLocalData()
{
    if (GoalManager* goals = Live(GoalManager::get_Instance()))
        goals->SaveProgress();
    if (LightingManager* lighting = Live(LightingManager::get_Instance()))
        lighting->UpdateDayCount();
    return RunStats::GetData();
}

// Passes the record in RunStats to whichever objects are alive and skips the others. It runs after
// a sync, a scene load, an adopted cloud change and a reset, so each step has to bear being
// repeated.
void SaveManager::ApplyLoadedData()
{
    PlayerData* record = RunStats::GetData();
    if (PlayerController* player = Live(PlayerController::get_Instance()))
        player->wingsuitUnlocked = record->wingsuitUnlocked == 1;
    GameModeList* modes = Live(GameModeList::get_Instance());
    if (modes != nullptr)
        for (const auto& [kind, flag] : {std::pair{0, record->modeUnlocked0}, std::pair{1, record->modeUnlocked1},
                                         std::pair{2, record->modeUnlocked2}})
            if (GameMode* mode = modes->GetByKind(kind))
                mode->SetUnlocked(flag == 1 ? 1 : 0);
    if (GoalManager* goals = Live(GoalManager::get_Instance()))
        goals->LoadProgress();
    GameController* controller = Live(GameController::get_Instance());
    ModeUnlockPopups* popups = Live(ModeUnlockPopups::get_Instance());
    // The popup is held back in zen mode and while the mode list has a pending mode. Without a
    // controller or a mode list, the matching condition does not apply.
    if (popups != nullptr && (controller == nullptr || !controller->zenMode) && (modes == nullptr || !modes->HasPendingMode()))
        popups->ShowModeUnlock();
    // Only the screen that belongs to the current state is refreshed.
    switch (GameController::GetStatics().state)
    {
    case GameController::kPaused:
    case GameController::kPagedMenu:
        if (MenuPages* pages = Live(MenuPages::get_Instance()))
        {
            pages->RefreshGoals();
            pages->RefreshStatistics();
        }
        break;
    case GameController::kStore:
    case GameController::kRunOverStore:
        if (StorePage* store = Live(StorePage::get_Instance()))
            store->Refresh();
        break;
    case GameController::kCharacters:
    case GameController::kRunOverCharacters:
        if (UICharacterList* characters = Live(UICharacterList::get_Instance()))
            characters->Refresh();
        break;
    default:
        break;
    }
    if (LightingManager* lighting = Live(LightingManager::get_Instance()))
        lighting->LoadState(false);
    if (modes != nullptr)
        modes->FlagFirstMode();
}

void SaveManager::OnCloudChanged(orrery::String*)
{
    if (!cloudEnabled || !CloudStore::HasKey(SaveUtf8(savePrefix)))
        return;
    PlayerData* cloud = LoadRecord(false);
    // Without a local save there is nothing to defend, so the cloud record is adopted uncompared.
    if (!PlayerPrefs::HasKey(savePrefix))
        AddLogLine(save_texts::kNeverSavedYields);
    else if (!CompareRecords(cloud, CollectLocalData()))
        return AddLogLine(save_texts::kCloudNotAhead);
    else
        AddLogLine(save_texts::kCloudAdopted);
    // The adopted record now lives in memory only; the preferences get it with the next Save.
    RunStats::GetStatics().data = cloud;
    loaded = true;
    ApplyLoadedData();
}

void SaveManager::OnCloudAccountChanged(orrery::String*)
{
    AddLogLine(save_texts::kCloudAccountChanged);
}

void SaveManager::OnCloudSynced(orrery::String*)
{
    AddLogLine(save_texts::kCloudSynced);
}

void SaveManager::SetCloudEnabled(bool on)
{
    if (IsCloudAvailable())
    {
        cloudEnabled = on;
        PlayerPrefs::SetInt(Text(kCloudEnabledKey), on ? 1 : 0);
        AddLogLine(on ? save_texts::kCloudTurnedOn : save_texts::kCloudTurnedOff);
        // Turning the cloud on syncs at once, since the cloud may hold a record that is ahead of
        // the local one.
        if (on)
            Sync();
        return;
    }
    // Without an identity, turning off changes nothing. This also ends the matter if resetting the
    // toggle below leads back here with false.
    if (!on)
        return;
    if (DialogBox* dialog = Live(DialogBox::get_Instance()))
        dialog->Show(DialogBox::kOneButton, Localization::Get(unavailableTitleKey, true),
                     Localization::Get(unavailableTextKey, true), Localization::Get(unavailableButtonKey, true), nullptr,
                     false);
    if (MenuPages* pages = Live(MenuPages::get_Instance()); pages != nullptr && Live(pages->cloudToggle))
        pages->cloudToggle->set_value(false);
}

void SaveManager::StartResetRoutine()
{
    StartCoroutine(MakeResetRoutine());
}

// Erases the progress after two confirmations, the second through a code-entry dialog. The waits
// yield once per step until the dialog is answered. The dialog can be destroyed meanwhile, so it
// is tested again after each wait; if it is gone or not confirmed, nothing is erased.
orrery::Enumerator SaveManager::MakeResetRoutine()
{
    DialogBox* dialog = DialogBox::get_Instance();
    if (!Live(dialog))
        co_return;
    dialog->Show(DialogBox::kQuestion, Localized(save_texts::kResetTitle), Localized(save_texts::kResetText),
                 Localized(save_texts::kResetConfirm), Localized(save_texts::kCancel), false);
    while (Live(dialog) && !dialog->answered)
        co_yield nullptr;
    if (Live(dialog) && dialog->confirmed)
    {
        dialog->Show(DialogBox::kCodeEntry, Localized(save_texts::kResetSecondTitle), Localized(save_texts::kResetSecondText), nullptr,
                     Localized(save_texts::kCancel), false);
        while (Live(dialog) && !dialog->answered)
            co_yield nullptr;
        if (Live(dialog) && dialog->confirmed)
        {
            AnalyticsEvents::SendResetEvent();
            PlayerData* fresh = NewRecord();
            // Replaced before the managers reset themselves, so that they no longer find the old
            // record in RunStats.
            RunStats::GetStatics().data = fresh;
            if (GoalManager* goals = Live(GoalManager::get_Instance()))
                goals->ResetAllLevels();
            if (AchievementManager* achievements = Live(AchievementManager::get_Instance()))
                achievements->ResetProgress();
            // Must come before MarkCloudBehind, whose mark is itself a preference and would be
            // deleted with the rest. WriteRecord then finds the mark and leaves it as it is.
            PlayerPrefs::DeleteAll();
            if (IsCloudAvailable() && cloudEnabled)
            {
                // Marked before the removal: the copy the fresh record replaces is the one still in the cloud.
                MarkCloudBehind();
                CloudStore::RemoveAllKeys();
            }
            // Called directly and not through Save, so the fresh record is written without the
            // checks for suspension and loading.
            WriteRecord(fresh);
            ApplyLoadedData();
            dialog->Show(DialogBox::kOneButton, Localized(save_texts::kResetDoneTitle), Localized(save_texts::kResetDoneText),
                         Localized(save_texts::kOk), nullptr, false);
            while (Live(dialog) && !dialog->answered)
                co_yield nullptr;
            if (GameModeList* modes = Live(GameModeList::get_Instance()))
                if (GameMode* mode = modes->GetByKind(0))
                    mode->StartWithIntro(true);
        }
    }
    if (Live(dialog))
        dialog->SetVisible(false);
}

// Drops the record in memory without saving it and reads the stored copies again. With loaded
// lowered, Save refuses to write the default record if the sync is suspended or disabled.
void SaveManager::Resync()
{
    RunStats::GetStatics().data = NewRecord();
    started = false;
    loaded = false;
    SyncOnStart();
}

orrery::String* SaveManager::GetLog()
{
    return log != nullptr ? log->ToString() : orrery::String::New("");
}

void SaveManager::AddLog(orrery::String* text)
{
    // Lines can arrive before Awake has created the builder.
    if (log == nullptr)
        log = orrery::StringBuilder::New();
    log->Append(text);
}

void SaveManager::AddLogLine(const std::string& line)
{
    AddLog(Text(line + "\n"));
}
}
