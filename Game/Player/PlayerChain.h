#pragma once

// A cord or streamer that hangs from its object and trails behind the player:
// a chain of points held one segment apart, drooping and swaying across the
// direction of travel, drawn by a ribbon mesh that lives in world space under
// one container shared by every chain.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ManagedGenerics.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class PlayerController;
class RibbonMesh;

class PlayerChain : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    struct Statics
    {
        // Holds every chain's ribbon object; made on first use.
        FenraEngine::GameObject* container;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<PlayerChain>()); }

#define GAME_PLAYER_CHAIN_FIELDS(FIELD)                               \
    FIELD(orrery::String*, chainName, nullptr)                        \
    FIELD(float, linkScale, 0.0f)                                     \
    FIELD(int32_t, pointsPerUnit, 0)                                  \
    FIELD(int32_t, units, 0)                                          \
    FIELD(float, startWidth, 0.0f)                                    \
    FIELD(float, endWidth, 0.0f)                                      \
    FIELD(FenraEngine::Material*, material, nullptr)                  \
    FIELD(float, textureTiling, 0.0f)                                 \
    FIELD(float, textureV, 0.0f)                                      \
    FIELD(FenraEngine::Color, color, FenraEngine::Color::get_white()) \
    FIELD(bool, sway, true)                                           \
    FIELD(float, swayAmplitude, 0.0f)                                 \
    FIELD(float, swaySpeed, 0.0f)                                     \
    FIELD(bool, droop, false)                                         \
    /* Units per second. */                                           \
    FIELD(float, droopRate, 0.0f)                                     \
    FIELD(bool, fixedSegmentLength, false)                            \
    FIELD(bool, warnIfFixed, false)                                   \
    FIELD(bool, taperEnd, true)                                       \
    FIELD(FenraEngine::Transform*, endObject, nullptr)                \
    FIELD(float, segmentLength, 0.0f)                                 \
    FIELD(float, lengthScale, 1.0f)                                   \
    FIELD(float, baseSegmentLength, 0.0f)                             \
    /* Degrees to radians. */                                         \
    FIELD(float, swayFrequency, 0.0174533f)
    GAME_CONTENT_FIELDS(PlayerChain, GAME_PLAYER_CHAIN_FIELDS)
    int32_t pointCount;
    float segmentFactor;
    Vector3 anchorPosition;
    orrery::ArrayOf<float>* xs;
    orrery::ArrayOf<float>* ys;
    int32_t pointIndex;
    // Degrees.
    float swayPhase;
    float swayOffset;
    Vector3 swayDirection;
    RibbonMesh* ribbon;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::GameObject* cachedGameObject;
    PlayerController* player;
    FenraEngine::GameObject* ribbonObject;
    FenraEngine::MeshRenderer* ribbonRenderer;

    void Construct();
    void Awake() { CacheReferences(); }
    void Start() { Build(); }
    void Update() { Simulate(); }
    void OnEnable() { Show(); }
    void OnDisable() { Hide(); }

    void CacheReferences();
    void Build();
    void Simulate();
    // Point i from its predecessor's coordinates (or at them, for the anchor), then its sway.
    void PlacePoint(int32_t index, bool anchor, float previousX, float previousY);
    void Show();
    // Stops the chain's tweens and hides the ribbon.
    void Hide();
    // The same width along the chain; the last point 0 with the end taper.
    void SetWidth(float width);
    void SetLengthScale(float value) { lengthScale = value; }
    // Tweens lengthScale from one value to another over the seconds.
    void TweenLengthScale(float from, float to, float seconds);
    void SetColor(FenraEngine::Color value);

private:
    void PlaceAllPoints();
    void TaperLastPoint();
};
}
