#pragma once

// The popups that tell the player about the game modes. The unlock item that
// a mode in progress queues (GameModeList::QueueUnlockPopups) shows its
// mode's locked popup (what finishing the mode unlocks); a mode once unlocked
// shows its unlocked popup at a run's start, once per player (remembered in
// the preferences). One popup at a time, only while a run is played outside
// the zen mode: the queue waits for the next run otherwise.

#include <cstdint>

#include "Game/UI/PopupData.h"
#include "Game/UI/PopupPage.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class ModeUnlockEntry : public orrery::Object
{
public:
#define GAME_MODE_UNLOCK_ENTRY_FIELDS(FIELD)  \
    FIELD(int32_t, modeKind, 0)               \
    FIELD(PopupData*, lockedPopup, nullptr)   \
    FIELD(PopupData*, unlockedPopup, nullptr)
    GAME_CONTENT_FIELDS(ModeUnlockEntry, GAME_MODE_UNLOCK_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class ModeUnlockPopups : public Singleton<ModeUnlockPopups>
{
public:
#define GAME_MODE_UNLOCK_POPUPS_FIELDS(FIELD)                                              \
    FIELD(orrery::List<ModeUnlockEntry*>*, entries, orrery::List<ModeUnlockEntry*>::New())
    GAME_CONTENT_FIELDS(ModeUnlockPopups, GAME_MODE_UNLOCK_POPUPS_FIELDS)
    PopupPage* current;
    PopupData* currentData;

    void Construct();
    // Hides the popup shown; the queue goes on with the next one.
    void Flush();
    // The unlocked popup of the first unlocked mode not yet announced, else the next queued one.
    void ShowModeUnlock();
    // The locked popup of the next queued unlock item.
    void ShowNext();
    void Update();

private:
    bool CanShow();
    ModeUnlockEntry* FindEntry(int32_t modeKind);
    void ShowPopup(PopupData* data);
};
}
