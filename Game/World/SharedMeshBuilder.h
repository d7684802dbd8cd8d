#pragma once

// A flat regular polygon (triangle, square, hexagon, ...) with texture
// coordinates on a circle, stored as the mesh filter's shared mesh and
// recoloured by the object's vertex gradient when it has one.

#include <cstdint>

#include "Game/Presentation/VertexGradient.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class SharedMeshBuilder : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;

    // Raised to 3 when 2 or less.
    int32_t sides;
    float radius;
    // Degrees of the first corner, counter-clockwise from straight up.
    float rotation;
    // Fan around a vertex at the centre instead of triangulating the outline.
    bool centerVertex;
    Vector2 uvScale;
    Vector2 uvOffset;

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
