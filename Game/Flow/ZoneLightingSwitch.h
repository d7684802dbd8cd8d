#pragma once

// The zen zone switch: follows the main menu's scroll toward its zen side
// (0..1). Above 0.01 it takes the lighting out of the lighting manager's
// hands; any amount above 0 frames a fixed camera point, moves and turns the
// scenery and blends the lighting scheme, tint and gradient; crossing the
// threshold swaps the normal and the zen sets of objects.

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class LightingScheme;
class VertexGradient;

class ZoneLightingSwitch : public Singleton<ZoneLightingSwitch>
{
public:
    using GameObject = FenraEngine::GameObject;
    using ObjectList = orrery::List<GameObject*>;
    // The message that carries the tint value to its target: the float setter of the game's faders and mesh sprites.
    static constexpr const char* kTintMessage = "SetAlpha";

#define GAME_ZONE_LIGHTING_SWITCH_FIELDS(FIELD)                  \
    FIELD(GameObject*, zenShownObject, nullptr)                  \
    FIELD(GameObject*, normalOnlyObject, nullptr)                \
    FIELD(FenraEngine::Transform*, cameraAnchor, nullptr)        \
    FIELD(ObjectList*, zenObjects, ObjectList::New())            \
    FIELD(ObjectList*, normalRenderedObjects, ObjectList::New()) \
    FIELD(ObjectList*, normalObjects, ObjectList::New())         \
    FIELD(GameObject*, scenery, nullptr)                         \
    FIELD(GameObject*, tintTarget, nullptr)                      \
    FIELD(FenraEngine::AnimationCurve*, tintCurve, nullptr)      \
    FIELD(float, threshold, 0.5f)                                \
    FIELD(Vector3Range, sceneryPath, {})                         \
    FIELD(float, sceneryTurn, 0.0f)                              \
    FIELD(FenraEngine::AnimationCurve*, schemeCurve, nullptr)    \
    FIELD(LightingScheme*, scheme, nullptr)                      \
    FIELD(VertexGradient*, gradient, nullptr)                    \
    FIELD(FenraEngine::AnimationCurve*, gradientCurve, nullptr)  \
    FIELD(FenraEngine::AnimationCurve*, cameraCurve, nullptr)
    GAME_CONTENT_FIELDS(ZoneLightingSwitch, GAME_ZONE_LIGHTING_SWITCH_FIELDS)
    bool hasSavedLighting;
    float savedLightingValue;
    GameObject* lightAnchor;
    FenraEngine::Vector3 savedAnchorPosition;
    bool zenApplied;

    void Construct();
    void Start();
    // A switch that goes away holding the lighting (the scene reloads for a run) gives the clock back first.
    void OnDisable();
    void SetAmount(float amount);
    void SetZoneActive(bool active);
    void ApplyZenLook(bool on);
    void EnableMenuBehaviour();

private:
    void GiveLightingBack();
};
}
