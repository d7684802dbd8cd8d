#pragma once

// A flat regular polygon (triangle, square, hexagon, ...) with texture
// coordinates on a circle, stored as the mesh filter's shared mesh and
// recoloured by the object's vertex gradient when it has one.

#include <cstdint>

#include "Game/Presentation/VertexGradient.h"
#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class SharedMeshBuilder : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;

#define GAME_SHARED_MESH_BUILDER_FIELDS(FIELD)                                    \
    /* Raised to 3 when 2 or less. */                                             \
    FIELD(int32_t, sides, 4)                                                      \
    FIELD(float, radius, 1.0f)                                                    \
    /* Degrees of the first corner, counter-clockwise from straight up. */        \
    FIELD(float, rotation, 0.0f)                                                  \
    /* Fan around a vertex at the centre instead of triangulating the outline. */ \
    FIELD(bool, centerVertex, false)                                              \
    FIELD(Vector2, uvScale, Vector2(1.0f, 1.0f))                                  \
    FIELD(Vector2, uvOffset, {})
    GAME_CONTENT_FIELDS(SharedMeshBuilder, GAME_SHARED_MESH_BUILDER_FIELDS)

    FenraEngine::MeshFilter* meshFilter;
    FenraEngine::Mesh* mesh;
    VertexGradient* gradient;
    // Of the settings the editing update watches.
    float lastSettingsSum;

    void Construct();
    void Start();
    // Editing tools only: rebuilds when the watched settings changed.
    void Update();
    void Build();
};
}
