#pragma once

// A world object that grind rails join: each anchor connects to the most
// recently registered earlier anchor of the same rail id within
// maxRailLength, and rail i of its list then spans from rail i of that
// anchor to itself. The anchors are listed class-wide in registration order.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Game/World/GrindRail.h"
#include "Game/World/GrindTexts.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class CameraController;
class RailItem;
class StatCounter;

class GrindRailAnchor : public ResettableBehaviour
{
public:
    struct Statics
    {
        orrery::List<GrindRailAnchor*>* registry;
    };
    static Statics& GetStatics();
    static orrery::List<GrindRailAnchor*>* Registry();

#define GAME_GRIND_RAIL_ANCHOR_FIELDS(FIELD)                                                                                                 \
    FIELD(int32_t, railId, 0, orrery::kFieldPublic, kHeader<grind_texts::kRailsSection>)                                                     \
    FIELD(float, maxRailLength, 60.0f)                                                                                                       \
    FIELD(orrery::ArrayOf<GrindRail*>*, rails, nullptr)                                                                                      \
    FIELD(FenraEngine::GameObject*, hangingItem, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kHangingItemSection>)                   \
    FIELD(bool, hideHangingItemBetweenRails, true)                                                                                           \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, originItems, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kOriginItemsSection>) \
    FIELD(StatCounter*, railsBrokenStat, nullptr, orrery::kFieldPublic, kHeader<grind_texts::kStatsSection>)
    GAME_CONTENT_FIELDS(GrindRailAnchor, GAME_GRIND_RAIL_ANCHOR_FIELDS)
    float railLength;
    FenraEngine::Vector3 previousPosition;
    FenraEngine::Vector3 position;
    bool hasNextRail;
    bool hasPreviousRail;
    FenraEngine::Transform* ownTransform;
    GrindRailAnchor* previousAnchor;
    bool initialized;
    FenraEngine::GameObject* hideTarget;
    CameraController* cameraController;
    FenraEngine::Transform* cameraTransform;
    int32_t registryIndex;
    bool originalIdSaved;
    int32_t originalRailId;

    void Init();
    void SaveOriginalRailId();
    void SetRailId(int32_t value);
    void Register();
    void Unregister();
    void Connect();
    void PlaceOriginItems();
    void AddItem(RailItem* item, bool align);
    // Every breakable rail breaks halfway between the two anchors.
    void BreakAllRails();
    // The wait, the board's reaction and the pieces' swing of a rail that broke.
    orrery::Enumerator BreakRoutine(orrery::Object* rail);
    // Rail i of the list, or null when there is none.
    GrindRail* GetRail(int32_t i);
    int32_t RailCount() { return rails == nullptr ? 0 : rails->GetLength(); }

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();

    void Construct();
};
}
