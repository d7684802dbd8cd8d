#pragma once

// A loose part of the character (its tip) hanging from an anchor on a damped
// spring that drifts with the wind, optionally drawn as a curved line from
// the anchor to the tip.

#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class CharacterRibbon : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    static constexpr int32_t kLineSortingOrder = -100;

    // Made at initialisation where the tip stood, beside it under the tip's parent.
    FenraEngine::Transform* anchor;
    FenraEngine::Transform* tip;
    // Height of the rest point above the anchor, along the anchor's up.
    float restLength;
    // The simulated point never strays farther than this from the rest point.
    float maxDistance;
    Vector3 restPoint;
    Vector3 position;
    FenraEngine::Quaternion rotation;
    float windResponse;
    float rotationRate;
    // Share of the spring force added straight to the position.
    float forceScale;
    // Per second, for each velocity component.
    float maxSpeed;
    float stiffness;
    float mass;
    float damping;
    Vector3 force;
    Vector3 acceleration;
    Vector3 velocity;
    bool initialised;
    FenraEngine::LineRenderer* line;
    float curveSmoothness;
    float midpointBias;
    float forceToCurve;
    bool drawGizmos;

    void Construct();
    void Start() { EnsureInitialised(); }
    void Update() { Step(); }
    void OnDrawGizmos() { DrawGizmos(); }

    void EnsureInitialised();
    void Initialise();
    void Step();
    // The Bezier curve of the points as control points at n x round(smoothness) points (smoothness at least 1).
    static orrery::ArrayOf<Vector3>* SmoothCurve(orrery::ArrayOf<Vector3>* points, float smoothness);
    // World right times the response and the weather's wind.
    Vector3 WindOffset();
    void DrawGizmos();

private:
    void DrawLine(Vector3 midpoint);
};
}
