#pragma once

// The mesh of one sprite as the sprite-to-mesh conversion of the generated
// world keeps it: the sprite's vertices at z = 0, the same mirrored in x (for
// a sprite renderer flipped horizontally), its triangles widened to int32 and
// an empty scratch list with room for every vertex.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class SpriteMeshData : public orrery::Object
{
public:
    orrery::ArrayOf<FenraEngine::Vector3>* vertices;
    orrery::List<int32_t>* triangles;
    orrery::ArrayOf<FenraEngine::Vector3>* mirroredVertices;
    orrery::List<FenraEngine::Vector3>* workVertices;

    // NullReferenceException for a null argument.
    void Construct(orrery::ArrayOf<FenraEngine::Vector2>* spriteVertices, orrery::ArrayOf<uint16_t>* spriteTriangles);
};
}
