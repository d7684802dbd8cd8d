#pragma once

// A flat strip of triangles through the nodes placed as children of the
// strip's object, in hierarchy order: each node fixes the strip's centre,
// cross direction, width and colour there, and may subdivide the way to the
// next node, its width following the node's width curve. While playing the
// strip writes into arrays sized by its first build; the editing build makes
// a fresh mesh each time and warns about missing pieces.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class CurveStripNode : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_CURVE_STRIP_NODE_FIELDS(FIELD)                                                                        \
    FIELD(FenraEngine::Color, color, (FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))                                 \
    /* Its right axis is the strip's cross direction here. */                                                      \
    FIELD(FenraEngine::Transform*, orientation, nullptr)                                                           \
    FIELD(float, width, 1.0f)                                                                                      \
    /* Shift of the centre along the cross direction. */                                                           \
    FIELD(float, offset, 0.0f)                                                                                     \
    FIELD(bool, subdivide, false)                                                                                  \
    FIELD(int32_t, subdivisions, 5)                                                                                \
    /* Blend from this node's width to the next one's along the way. */                                            \
    FIELD(FenraEngine::AnimationCurve*, widthCurve, (FenraEngine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f)))
    GAME_CONTENT_FIELDS(CurveStripNode, GAME_CURVE_STRIP_NODE_FIELDS)
    // The strip's, copied in at every build.
    float widthScale;

    void Construct();
    float GetWidth() const { return width * widthScale; }
    // Clamped to half the unscaled width, then scaled.
    float GetOffset() const;
    // The orientation's right axis; the node's own without an orientation.
    Vector3 GetRight();
    Vector3 GetCenter();
};

class CurveStripMesh : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;
    using Color = FenraEngine::Color;

#define GAME_CURVE_STRIP_MESH_FIELDS(FIELD)                                      \
    FIELD(Color, tint, (FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))             \
    /* While playing, rewrite the colours on every build, not only the first. */ \
    FIELD(bool, updateColors, false)                                             \
    FIELD(float, widthScale, 1.0f)                                               \
    /* u of the left vertices, v at the far end. */                              \
    FIELD(Vector2, uvMin, {})                                                    \
    /* u of the right vertices, v at the first node. */                          \
    FIELD(Vector2, uvMax, (Vector2(1.0f, 1.0f)))
    GAME_CONTENT_FIELDS(CurveStripMesh, GAME_CURVE_STRIP_MESH_FIELDS)

    orrery::ArrayOf<CurveStripNode*>* nodes;
    FenraEngine::MeshFilter* meshFilter;
    orrery::ArrayOf<Vector3>* positions;
    orrery::ArrayOf<Vector2>* uvs;
    orrery::ArrayOf<Color>* colors;
    orrery::ArrayOf<int32_t>* indices;
    bool arraysReady;

    void Construct();
    void Awake();
    void Start();
    void LateUpdate();

    void CollectNodes();
    void Initialize();
    void Rebuild() { Build(); }
    void Build();
    // The editing build: a new mesh each time.
    void BuildMesh();
    // The playing build: the first run sizes the arrays, later runs rewrite them.
    void RefreshMesh();
    static orrery::ArrayOf<int32_t>* BuildStripIndices(int32_t firstVertex, int32_t vertexCount, bool startOdd);

private:
    struct Pair
    {
        Vector3 left;
        Vector3 right;
        Color color;
        float v;
    };
    // Hands out each pair of the strip in order: the nodes' own and their intermediate ones.
    template<class Visit>
    void ForEachPair(Visit visit);
    int32_t CountVertices();
};
}
