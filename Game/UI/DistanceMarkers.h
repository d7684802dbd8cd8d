#pragma once

// Markers on the terrain at notable distances from the run's start, each a
// pooled marker object with a world-anchored popup pointing down at it: one
// at the player's best distance, up to five at leaderboard scores.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
class PopupPage;
class TerrainSnap;

class DistanceMarkerEntry : public orrery::Object
{
public:
    orrery::String* label;
    // World units from the terrain's start.
    int32_t distance;
    FenraEngine::Texture* icon;
    PopupPage* page;
    FenraEngine::GameObject* marker;
    TerrainSnap* snap;

    // Spawns the marker and its popup; the popup opens once the marker stands on the ground.
    void Construct(orrery::String* label, int32_t distance, FenraEngine::Texture* icon);
    void Remove();
};

class DistanceMarkers : public Singleton<DistanceMarkers>
{
public:
    static constexpr int32_t kMostLeaderboardMarkers = 5;

#define GAME_DISTANCE_MARKERS_FIELDS(FIELD)                \
    FIELD(FenraEngine::GameObject*, markerPrefab, nullptr)
    GAME_CONTENT_FIELDS(DistanceMarkers, GAME_DISTANCE_MARKERS_FIELDS)
    DistanceMarkerEntry* bestMarker;
    orrery::List<DistanceMarkerEntry*>* leaderboardMarkers;

    // While playing, with the first run mode unlocked and no mode pending.
    void ShowBestMarker();
    void ShowLeaderboardMarkers();
    void ClearMarkers();
    void ShowTestMarkers();

    void Construct();

private:
    void RemoveLeaderboardMarkers();
};
}
