#pragma once

// A cord or streamer that hangs from its object and trails behind the player:
// a chain of points held one segment apart, drooping and swaying across the
// direction of travel, drawn by a ribbon mesh that lives in world space under
// one container shared by every chain.

#include <cstdint>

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

    orrery::String* chainName;
    float linkScale;
    int32_t pointsPerUnit;
    int32_t units;
    float startWidth;
    float endWidth;
    FenraEngine::Material* material;
    float textureTiling;
    float textureV;
    FenraEngine::Color color;
    bool sway;
    float swayAmplitude;
    float swaySpeed;
    bool droop;
    // Units per second.
    float droopRate;
    bool fixedSegmentLength;
    bool warnIfFixed;
    bool taperEnd;
    FenraEngine::Transform* endObject;
    float segmentLength;
    float lengthScale;
    int32_t pointCount;
    float segmentFactor;
    float baseSegmentLength;
    Vector3 anchorPosition;
    orrery::ArrayOf<float>* xs;
    orrery::ArrayOf<float>* ys;
    int32_t pointIndex;
    // Degrees.
    float swayPhase;
    // Degrees to radians.
    float swayFrequency;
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
