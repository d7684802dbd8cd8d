/*
 * Fills a sprite's mesh in one call: the plain and the mirrored vertices are written in one pass
 * under the same index, so the one triangle list fits both arrays.
 */
#include "Game/Util/SpriteMeshData.h"

namespace Game
{
void SpriteMeshData::Construct(orrery::ArrayOf<FenraEngine::Vector2>* spriteVertices,
                               orrery::ArrayOf<uint16_t>* spriteTriangles)
{
    triangles = orrery::List<int32_t>::New();
    workVertices = orrery::List<FenraEngine::Vector3>::New();
    // Null vertices raise here, when only the two empty lists have been set.
    const int32_t count = orrery::NullCheck(spriteVertices)->GetLength();
    vertices = orrery::ArrayOf<FenraEngine::Vector3>::New(count);
    triangles = orrery::List<int32_t>::New(orrery::NullCheck(spriteTriangles)->GetLength());
    mirroredVertices = orrery::ArrayOf<FenraEngine::Vector3>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const FenraEngine::Vector2 v = spriteVertices->Data()[i];
        vertices->Data()[i] = FenraEngine::Vector3(v.x, v.y, 0.0f);
        mirroredVertices->Data()[i] = FenraEngine::Vector3(-v.x, v.y, 0.0f);
    }
    for (uint16_t index : *spriteTriangles)
        triangles->Add(index);
    workVertices = orrery::List<FenraEngine::Vector3>::New(count);
}
}
