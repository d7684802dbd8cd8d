#pragma once

// Line-based visuals of the sky and the scenery: the lightning bolt, a jagged
// polyline made at each strike whose brightness the lighting manager's flash
// drives; the flash mesh, a line's polyline baked into a flat ribbon mesh;
// and the waving line, a hanging line swaying with a travelling sine wave.
// Coordinates are in the line renderer's own space.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class LightningBolt : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_LIGHTNING_BOLT_FIELDS(FIELD)                                               \
    FIELD(FenraEngine::LineRenderer*, lineRenderer, nullptr)                            \
    /* One is picked per strike; the bolt's x is drawn from it. */                      \
    FIELD(orrery::ArrayOf<MinMaxRange>*, horizontalRanges, nullptr)                     \
    FIELD(float, topHeight, 700.0f)                                                     \
    /* The last point lies this far below the first. */                                 \
    FIELD(float, drop, 800.0f)                                                          \
    /* Sideways displacement is drawn from -jitter to +jitter. */                       \
    FIELD(float, jitter, 300.0f)                                                        \
    /* Per unit of bolt length: larger makes neighbouring points more independent. */   \
    FIELD(float, jitterCoherence, 0.003f)                                               \
    /* Random interior points. */                                                       \
    FIELD(int32_t, segments, 20)                                                        \
    FIELD(float, startWidth, 20.0f)                                                     \
    FIELD(float, endWidth, 5.0f)                                                        \
    FIELD(FenraEngine::Color, startColor, (FenraEngine::Color(1.0f, 1.0f, 1.0f, 0.0f))) \
    FIELD(FenraEngine::Color, endColor, (FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))   \
    /* The width also follows the flash (a width curve). */                             \
    FIELD(bool, animateWidth, false)                                                    \
    /* Clear: a strike reuses the last polyline (the first strike still makes one). */  \
    FIELD(bool, regenerate, true)
    GAME_CONTENT_FIELDS(LightningBolt, GAME_LIGHTNING_BOLT_FIELDS)
    orrery::List<Vector3>* points;
    FenraEngine::Transform* ownTransform;

    // A bolt shown again strikes anew.
    void OnEnable() { Strike(); }
    // A new bolt at a random x, drawn invisible until a flash, counted in the run statistics.
    void Strike();
    // Line colours scaled by the flash amount (all four channels); with animateWidth the width curve follows it.
    void SetFlash(float value);
    // One key per point: at w = 1 the width runs from startWidth toward endWidth; at 0.5 or below the top is 0.
    void ApplyWidthCurve(float w);
    // segments + 2 points from start to end, zig-zagging sideways; the displacement fades out near the end.
    orrery::List<Vector3>* GeneratePoints(Vector3 start, Vector3 end);

    void Construct();
};

class LightningFlash : public orrery::Object
{
public:
    // The line's polyline as a flat ribbon of its start width, spread along
    // the line transform's right vector: two vertices a point, two triangles
    // a segment, then recalculated normals.
    static FenraEngine::Mesh* Create(FenraEngine::LineRenderer* line);
};

class WavingLine : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_WAVING_LINE_FIELDS(FIELD)                                                                              \
    /* Also animate when the application is not playing. */                                                         \
    FIELD(bool, animateOutsidePlay, false)                                                                          \
    FIELD(int32_t, pointCount, 10)                                                                                  \
    /* The line hangs from y = 0 down to about -length. */                                                          \
    FIELD(float, length, 10.0f)                                                                                     \
    FIELD(float, wavelength, 3.0f)                                                                                  \
    FIELD(float, waveSpeed, 3.0f)                                                                                   \
    FIELD(float, amplitude, 1.0f)                                                                                   \
    /* Swing factor over the distance from the top, 0 to 1. */                                                      \
    FIELD(FenraEngine::AnimationCurve*, amplitudeCurve, nullptr)                                                    \
    /* Pieces hung along the line, following the wave and turning along it. */                                      \
    FIELD(orrery::ArrayOf<FenraEngine::Transform*>*, attachments, orrery::ArrayOf<FenraEngine::Transform*>::New(0))
    GAME_CONTENT_FIELDS(WavingLine, GAME_WAVING_LINE_FIELDS)
    FenraEngine::LineRenderer* lineRenderer;
    orrery::ArrayOf<Vector3>* points;

    void Start();
    void Update();
    // The sideways offset of the wave at height y.
    float WaveAt(float y);

    void Construct();
};
}
