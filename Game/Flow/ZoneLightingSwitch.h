#pragma once

// The zen zone switch: follows the main menu's scroll toward its zen side
// (0..1). Above 0.01 it takes the lighting out of the lighting manager's
// hands; any amount above 0 frames a fixed camera point, moves and turns the
// scenery and blends the lighting scheme, tint and gradient; crossing the
// threshold swaps the normal and the zen sets of objects.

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

    GameObject* zenShownObject;
    GameObject* normalOnlyObject;
    FenraEngine::Transform* cameraAnchor;
    ObjectList* zenObjects;
    ObjectList* normalRenderedObjects;
    ObjectList* normalObjects;
    GameObject* scenery;
    GameObject* tintTarget;
    FenraEngine::AnimationCurve* tintCurve;
    float threshold;
    Vector3Range sceneryPath;
    float sceneryTurn;
    FenraEngine::AnimationCurve* schemeCurve;
    LightingScheme* scheme;
    bool hasSavedLighting;
    float savedLightingValue;
    VertexGradient* gradient;
    FenraEngine::AnimationCurve* gradientCurve;
    FenraEngine::AnimationCurve* cameraCurve;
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
