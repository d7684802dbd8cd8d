#pragma once

// A flat ribbon through an ordered list of points that turns its face towards
// the main camera: each point has its own width and colour and owns two
// vertices, one on either side of it across the ribbon. The triangles are one
// strip over the vertex pairs. The ribbon rebuilds itself every frame unless
// it is rebuilt by hand.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class RibbonPoint : public orrery::Object
{
public:
#define GAME_RIBBON_POINT_FIELDS(FIELD)                                \
    /* In the ribbon object's local space. */                          \
    FIELD(FenraEngine::Vector3, position, {})                          \
    FIELD(FenraEngine::Color, colour, (FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f))) \
    /* Full width; each vertex lies half of it away from the point. */ \
    FIELD(float, width, 1.0f)
    GAME_CONTENT_FIELDS(RibbonPoint, GAME_RIBBON_POINT_FIELDS)

    void Construct();
};

class RibbonMesh : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;
    using Color = FenraEngine::Color;

    static constexpr int32_t kMaxPoints = 32767;

#define GAME_RIBBON_MESH_FIELDS(FIELD)                                     \
    /* Skips the per-frame rebuild: the mesh changes only in SetPoints. */ \
    FIELD(bool, manualRebuild, false)                                      \
    /* x: u advanced per point; y: v of the second vertex of each pair. */ \
    FIELD(Vector2, uvScale, Vector2(1.0f, 1.0f))
    GAME_CONTENT_FIELDS(RibbonMesh, GAME_RIBBON_MESH_FIELDS)

    FenraEngine::Mesh* mesh;
    orrery::List<RibbonPoint*>* points;
    orrery::ArrayOf<Vector3>* positions;
    orrery::ArrayOf<Vector3>* normals;
    orrery::ArrayOf<Color>* colors;
    orrery::ArrayOf<Vector2>* uvs;
    orrery::ArrayOf<int32_t>* indices;
    FenraEngine::Transform* cameraTransform;
    FenraEngine::MeshFilter* meshFilter;

    void Construct();
    void Awake();
    void LateUpdate();
    void OnDestroy();
    void OnDrawGizmos();

    void SetPointCount(int32_t count);
    void SetPoint(int32_t index, float x, float y, float z);
    void SetPoints(orrery::ArrayOf<Vector3>* newPositions);
    Vector3 GetPoint(int32_t index);
    void SetPointWidth(int32_t index, float width);
    void SetPointColor(int32_t index, float r, float g, float b, float a);
    // Interpolated along the points; zeroEnds points the ends of a ribbon of 3 points or more.
    void SetWidths(float startWidth, float endWidth, bool zeroEnds);
    void SetColors(Color start, Color end);
    // The arrays themselves, as the last rebuild left them.
    orrery::ArrayOf<Vector3>* GetVertices() { return positions; }
    orrery::ArrayOf<int32_t>* GetIndices() { return indices; }
    // Triangles (f + k, f + k + 1, f + k + 2), every other one turned, so that all face one way.
    static orrery::ArrayOf<int32_t>* BuildStripIndices(int32_t firstVertex, int32_t vertexCount, bool startOdd);
    void Rebuild();

private:
    bool HasPoint(int32_t index) const { return index >= 0 && index < points->get_Count(); }
    // Sets the camera's position in local space, or, without a camera, the local direction of the game's
    // view (towards -z); false in that case.
    bool FindView(Vector3* viewPoint, Vector3* viewDirection);
};
}
