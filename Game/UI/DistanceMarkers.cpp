/*
 * Places distance markers along the terrain, each pairing a pooled object with a popup that
 * follows it. DistanceMarkers decides when markers may appear and keeps the entries: one for the
 * best distance and a list shared by the leaderboard and test markers. Each entry spawns its own
 * marker and popup in Construct and takes them down in Remove. The Show methods act only in the
 * playing state and remove the markers they replace before adding new ones; ClearMarkers works in
 * any state.
 */
#include "Game/UI/DistanceMarkers.h"

#include <algorithm>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/RunStats.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/UI/Localization.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/PopupTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSnap.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Kits/UIKit/TextureWidget.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
namespace
{
constexpr int32_t kMarkerPopupWidth = 250;
constexpr int32_t kMarkerTailOffset = 80;
constexpr int32_t kTailBelow = 3;
constexpr int32_t kMarkerScreenAnchor = 8;

bool InPlayingState()
{
    return GameController::GetStatics().state == GameController::kPlaying;
}
}

// Spawns the marker first because the popup is anchored to its transform. If the pool yields no
// live marker the entry stays without a popup, and the caller still keeps it.
void DistanceMarkerEntry::Construct(orrery::String* label_, int32_t distance_, FenraEngine::Texture* icon_)
{
    label = label_;
    distance = distance_;
    icon = icon_;
    DistanceMarkers* markers = DistanceMarkers::get_Instance();
    TerrainManager* terrain = TerrainManager::get_Instance();
    // Distances count from the terrain's start, so with a start at x 12 a distance of 200 puts the
    // marker at x 212. Without a live terrain they count from x 0. The height is a placeholder of
    // 0 until the marker is snapped to the ground.
    const float startX = Live(terrain) ? terrain->startPoint.x : 0.0f;
    marker = ObjectPool::Spawn(markers->markerPrefab, false, false, nullptr,
                               FenraEngine::Vector3(startX + float(distance), 0.0f, 1.0f),
                               FenraEngine::Quaternion::get_identity(), FenraEngine::Vector3::get_one());
    if (!Live(marker))
        return;
    TerrainSnap* found = marker->GetComponent<TerrainSnap>();
    snap = Live(found) ? found : nullptr;

    orrery::ArrayOf<orrery::Object*>* value = orrery::ArrayOf<orrery::Object*>::New(1);
    (*value)[0] = orrery::Box(distance);
    orrery::String* body = orrery::FormatComposite(ui_texts::kMarkerDistanceFormat, value);
    page = PopupManager::get_Instance()->CreatePopup(label, body, marker->get_transform(), kMarkerPopupWidth,
                                                     kMarkerTailOffset, FenraEngine::Vector3::get_zero(), kTailBelow,
                                                     PopupData::kWorldAnchor, kMarkerScreenAnchor, true);
    if (page == nullptr)
        return;
    page->data->kind = 0;
    page->hideAtViewEdge = false;
    if (icon != nullptr)
    {
        // Without an icon the popup's icon settings are left as they were created; the
        // best-distance marker uses this.
        page->data->showIcon = true;
        if (auto* picture = dynamic_cast<FenraUI::TextureWidget*>(page->icon))
            picture->set_mainTexture(icon);
    }
    // A marker that has yet to find the ground gets the popup handed to its TerrainSnap instead of
    // opened, so it does not show at height 0. With no snap component, or one already snapped,
    // there is nothing to wait for and it opens now.
    if (snap != nullptr && !snap->snapped)
        snap->popup = page;
    else
        page->Open();
}

// Copes with an entry whose Construct stopped early: marker and popup are each checked before use.
void DistanceMarkerEntry::Remove()
{
    if (Live(marker))
        marker->SetActive(false);
    if (Live(page) && page->data != nullptr)
        page->Close(false);
}

void DistanceMarkers::Construct()
{
    SetContentDefaults();
    // Must exist before any leaderboard call, since RemoveLeaderboardMarkers walks the list
    // without a null check.
    leaderboardMarkers = orrery::List<DistanceMarkerEntry*>::New();
    Singleton::Construct();
}

void DistanceMarkers::ShowBestMarker()
{
    GameModeList* modes = GameModeList::get_Instance();
    PlayerData* data = RunStats::GetData();
    // These conditions come before the removal, so a call that fails them leaves an existing best
    // marker standing.
    if (data->modeUnlocked0 == 0 || (Live(modes) && modes->HasPendingMode()) || !InPlayingState())
        return;
    if (bestMarker != nullptr)
        bestMarker->Remove();
    // With no best distance yet, the old marker is already gone and no new one is made at the
    // start line.
    if (data->bestDistance <= 0)
        return;
    bestMarker = orrery::New<DistanceMarkerEntry>();
    bestMarker->Construct(Localization::Get(orrery::String::New(ui_texts::kBestDistanceKey), true),
                          data->bestDistance, nullptr);
}

void DistanceMarkers::RemoveLeaderboardMarkers()
{
    // The entries are taken down before the list is cleared, because the list is what this class
    // finds them by; cleared first, their markers and popups would stay in the world.
    for (DistanceMarkerEntry* entry : *leaderboardMarkers)
        entry->Remove();
    leaderboardMarkers->Clear();
}

void DistanceMarkers::ShowLeaderboardMarkers()
{
    if (!InPlayingState())
        return;
    // Done before the scores are looked up, so a missing board or missing scores leaves no
    // leaderboard markers rather than outdated ones.
    RemoveLeaderboardMarkers();
    using namespace FenraEngine::SocialPlatforms;
    SocialBoard* board = LeaderboardManager::GetStatics().distanceBoard;
    orrery::ArrayOf<SocialScore*>* scores = board != nullptr ? board->get_scores() : nullptr;
    if (scores == nullptr)
        return;
    orrery::String* localId = SocialApi::get_localUser()->get_id();
    // Limits the scores looked at, not the markers made. If the player's own score is among the
    // first five, four markers appear and the sixth score is not used to fill the gap.
    const int32_t count = std::min(scores->GetLength(), kMostLeaderboardMarkers);
    for (int32_t i = 0; i < count; ++i)
    {
        SocialScore* score = (*scores)[i];
        // The player's own score is skipped here; ShowBestMarker covers the player's own distance.
        if (score == nullptr || orrery::String::Equal(score->get_userID(), localId))
            continue;
        // The profile may be missing: the label then falls back to the raw user ID and the picture
        // to the default one. A profile without a live image also gets the default picture.
        SocialPlayerProfile* profile = LeaderboardManager::FindEntry(score->get_userID());
        orrery::String* name = profile != nullptr ? profile->get_userName() : score->get_userID();
        FenraEngine::Texture* picture = profile != nullptr && Live(profile->get_image())
                                            ? profile->get_image()
                                            : LeaderboardManager::GetDefaultPicture();
        auto* entry = orrery::New<DistanceMarkerEntry>();
        entry->Construct(name, int32_t(score->get_value()), picture);
        leaderboardMarkers->Add(entry);
    }
}

void DistanceMarkers::ClearMarkers()
{
    if (bestMarker != nullptr)
        bestMarker->Remove();
    RemoveLeaderboardMarkers();
}

// Fills the leaderboard list with made-up entries, which replace real ones and are cleared in the
// same way. The five markers are labelled with 0 to 4 and stand at 200, 400, 600, 800 and 1000
// from the start.
void DistanceMarkers::ShowTestMarkers()
{
    if (!InPlayingState())
        return;
    RemoveLeaderboardMarkers();
    for (int32_t i = 0; i < kMostLeaderboardMarkers; ++i)
    {
        orrery::ArrayOf<orrery::Object*>* number = orrery::ArrayOf<orrery::Object*>::New(1);
        (*number)[0] = orrery::Box(i);
        auto* entry = orrery::New<DistanceMarkerEntry>();
        entry->Construct(orrery::FormatComposite(ui_texts::kTestMarkerLabelFormat, number), 200 * (i + 1),
                         LeaderboardManager::GetDefaultPicture());
        leaderboardMarkers->Add(entry);
    }
}
}
