/*
 * Picks the next mode popup to show and remembers the one on screen. Two routes end in ShowPopup:
 * ShowModeUnlock looks for an unlocked mode not yet announced and otherwise hands over to
 * ShowNext, which takes items from the popup manager's queue. Update calls ShowNext while items
 * wait and no popup is open. Both routes ask CanShow first, which uses `current` and `currentData`
 * to tell whether the last popup is still up.
 */
#include "Game/UI/ModeUnlockPopups.h"

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/PopupTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
namespace
{
orrery::String* AnnouncedKey(int32_t modeKind)
{
    return Text(ui_texts::kModeUnlockAnnouncedKey + std::to_string(modeKind));
}

// The mode whose levels hold the item, or null.
GameMode* ModeHolding(GameModeList* list, GameModeItem* item)
{
    // Modes are searched in list order, so an item held by two modes counts for the earlier one.
    for (GameMode* mode : *list->modes)
        if (Live(mode))
            for (GameModeLevel* level : *mode->levels)
                if (Live(level) && level->items->Contains(item))
                    return mode;
    return nullptr;
}
}

void ModeUnlockPopups::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void ModeUnlockPopups::Flush()
{
    // The page is closed only while it still carries the data shown from here; a page that has
    // since been given other data stays open.
    if (Live(current) && current->data == currentData)
        current->Close(true);
    current = nullptr;
    currentData = nullptr;
}

void ModeUnlockPopups::ShowModeUnlock()
{
    GameModeList* list = Live(GameModeList::get_Instance());
    if (list == nullptr || !CanShow())
        return;
    for (ModeUnlockEntry* entry : *entries)
        if (entry != nullptr && list->IsAvailable(entry->modeKind) &&
            FenraEngine::PlayerPrefs::GetInt(AnnouncedKey(entry->modeKind), 0) == 0)
        {
            // The flag is saved before the popup opens, and the return below leaves further
            // unlocked modes to later calls.
            FenraEngine::PlayerPrefs::SetInt(AnnouncedKey(entry->modeKind), 1);
            FenraEngine::PlayerPrefs::Save();
            ShowPopup(entry->unlockedPopup);
            return;
        }
    ShowNext();
}

void ModeUnlockPopups::ShowNext()
{
    PopupManager* popups = Live(PopupManager::get_Instance());
    GameModeList* list = Live(GameModeList::get_Instance());
    if (popups == nullptr || list == nullptr || !CanShow())
        return;
    while (popups->queuedItems->get_Count() > 0)
    {
        GameModeItem* item = popups->queuedItems->get_Item(0);
        // The item leaves the queue before it is checked, so a skipped one cannot hold up the
        // loop.
        popups->queuedItems->RemoveAt(0);
        if (item == nullptr || item->shown)
            continue;
        // Marked before the entry is looked up, so an item whose mode has no entry is logged once
        // and skipped if it is queued again.
        item->shown = true;
        GameMode* mode = ModeHolding(list, item);
        ModeUnlockEntry* entry = mode != nullptr ? FindEntry(mode->kind) : nullptr;
        if (entry == nullptr)
        {
            FenraEngine::Debug::LogError(Text(ui_texts::kNoModeUnlockEntry));
            continue;
        }
        ShowPopup(entry->lockedPopup);
        return;
    }
}

void ModeUnlockPopups::Update()
{
    PopupManager* popups = Live(PopupManager::get_Instance());
    if (popups != nullptr && popups->queuedItems->get_Count() > 0 && !popups->IsPopupOpen())
        ShowNext();
}

bool ModeUnlockPopups::CanShow()
{
    if (Live(current) && current->data == currentData && currentData != nullptr)
        return false;
    GameController* controller = Live(GameController::get_Instance());
    // With no live controller the zen mode test passes and the state alone decides.
    return GameController::GetStatics().state == GameController::kPlaying && (controller == nullptr || !controller->zenMode);
}

ModeUnlockEntry* ModeUnlockPopups::FindEntry(int32_t modeKind)
{
    for (ModeUnlockEntry* entry : *entries)
        if (entry != nullptr && entry->modeKind == modeKind)
            return entry;
    return nullptr;
}

void ModeUnlockPopups::ShowPopup(PopupData* data)
{
    PopupManager* popups = Live(PopupManager::get_Instance());
    // When no page opens, both fields become null, so CanShow is not held back by a popup that did
    // not appear.
    current = popups != nullptr ? popups->Show(data, false) : nullptr;
    currentData = current != nullptr ? data : nullptr;
}
}
