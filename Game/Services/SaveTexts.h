/*
 * Keeps the save manager's strings as compile-time constants in three groups: method names for the
 * cloud notifications, localization keys for the reset dialogs, and whole lines for the sync log.
 * The constants are inline, so several sources can include them and still share one definition.
 * The method names and the keys are looked up elsewhere by their exact spelling, while the log
 * lines are plain text.
 */
#pragma once

// The save manager's fixed texts: the notification methods, the reset
// dialogs' localization keys and the sync log's lines.

namespace Game::save_texts
{
// These three must match the SaveManager methods registered in kSaveMethods letter for letter;
// renaming a method means changing both places.
inline constexpr const char* kCloudChangedMethod = "OnCloudChanged";
inline constexpr const char* kCloudAccountMethod = "OnCloudAccountChanged";
inline constexpr const char* kCloudSyncedMethod = "OnCloudSynced";

inline constexpr const char* kResetTitle = "reset.title";
inline constexpr const char* kResetText = "reset.text";
inline constexpr const char* kResetConfirm = "reset.confirm";
inline constexpr const char* kCancel = "common.cancel";
// The second question has its own title and text keys, so its wording can differ from the first.
inline constexpr const char* kResetSecondTitle = "reset.second.title";
inline constexpr const char* kResetSecondText = "reset.second.text";
inline constexpr const char* kResetDoneTitle = "reset.done.title";
inline constexpr const char* kResetDoneText = "reset.done.text";
inline constexpr const char* kOk = "common.ok";

inline constexpr const char* kCloudAccountChanged = "Cloud: the account changed";
inline constexpr const char* kCloudSynced = "Cloud: the store finished its first synchronisation";
inline constexpr const char* kCloudOff = "Sync: cloud saving is off, the local record is kept";
inline constexpr const char* kCloudEmpty = "Sync: the cloud holds no save, the local record is kept";
inline constexpr const char* kLocalMissing = "Sync: no local save, a new record";
inline constexpr const char* kNeverSavedYields = "The local record was never saved: the cloud record is adopted";
// Goes with a CloudCopyBehind mark whose fingerprint still matches the cloud; the next line is for
// a mark that no longer matches.
inline constexpr const char* kCloudBehind =
    "Sync: the last save did not reach the cloud, the local record is newer and kept";
inline constexpr const char* kCloudWrittenElsewhere =
    "Sync: the cloud was written elsewhere since the last save cut short here; the records are compared";
inline constexpr const char* kCloudWriteFailed = "Save: the cloud copy could not be written; the preferences are ahead of it";
inline constexpr const char* kNotLoaded = "Save: nothing loaded yet, nothing written";
inline constexpr const char* kSuspended = "Save: suspended by the marker, nothing written";
inline constexpr const char* kFirstWins = "Compare: the first record is ahead";
inline constexpr const char* kSecondWins = "Compare: the second record is ahead";
// A tie goes to the first argument, so the order in which records are passed matters.
inline constexpr const char* kEqualFirstWins = "Compare: the records are equal, the first is kept";
inline constexpr const char* kCloudAdopted = "Cloud change: the cloud record is ahead and adopted";
inline constexpr const char* kCloudNotAhead = "Cloud change: the local record is kept";
inline constexpr const char* kCloudTurnedOn = "Cloud saving turned on";
inline constexpr const char* kCloudTurnedOff = "Cloud saving turned off; the cloud copy stays";
}
