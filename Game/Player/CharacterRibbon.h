#pragma once

// A loose part of the character (its tip) hanging from an anchor on a damped
// spring that drifts with the wind, optionally drawn as a curved line from
// the anchor to the tip.

#include "Game/Util/ContentFields.h"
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

#define GAME_CHARACTER_RIBBON_FIELDS(FIELD)                                             \
    /* Made at initialisation where the tip stood, beside it under the tip's parent. */ \
    FIELD(FenraEngine::Transform*, anchor, nullptr)                                     \
    FIELD(FenraEngine::Transform*, tip, nullptr)                                        \
    /* Height of the rest point above the anchor, along the anchor's up. */             \
    FIELD(float, restLength, 1.5f)                                                      \
    /* The simulated point never strays farther than this from the rest point. */       \
    FIELD(float, maxDistance, 1.5f)                                                     \
    FIELD(float, windResponse, 1.0f)                                                    \
    FIELD(float, rotationRate, 4.0f)                                                    \
    /* Share of the spring force added straight to the position. */                     \
    FIELD(float, forceScale, 0.01f)                                                     \
    /* Per second, for each velocity component. */                                      \
    FIELD(float, maxSpeed, 0.5f)                                                        \
    FIELD(float, stiffness, 0.75f)                                                      \
    FIELD(float, mass, 0.9f)                                                            \
    FIELD(float, damping, 0.75f)                                                        \
    FIELD(FenraEngine::LineRenderer*, line, nullptr)                                    \
    FIELD(float, curveSmoothness, 2.0f)                                                 \
    FIELD(float, midpointBias, 0.6f)                                                    \
    FIELD(float, forceToCurve, 2.0f)                                                    \
    FIELD(bool, drawGizmos, true)
    GAME_CONTENT_FIELDS(CharacterRibbon, GAME_CHARACTER_RIBBON_FIELDS)
    Vector3 restPoint;
    Vector3 position;
    FenraEngine::Quaternion rotation;
    Vector3 force;
    Vector3 acceleration;
    Vector3 velocity;
    bool initialised;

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
