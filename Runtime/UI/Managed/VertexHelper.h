#pragma once

// FenraEngine.UI.VertexHelper: the mesh builder UI graphics fill, eight
// vertex channels and a triangle list, handed to a mesh in one go.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Mesh;
}

namespace FenraEngine::UI
{
class VertexHelper : public orrery::Object
{
public:
    static constexpr int32_t kMaxVertices = 64999;

    void Construct();
    void Clear();
    int32_t get_currentVertCount() { return m_Positions->get_Count(); }
    int32_t get_currentIndexCount() { return m_Indices->get_Count(); }
    // Normal (0, 0, -1), tangent (1, 0, 0, -1), the other uv channels zero.
    void AddVert(Vector3 position, Color32 color, Vector2 uv0);
    void AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2);
    // Replaces the mesh's content; more than 64999 vertices raise ArgumentException.
    void FillMesh(Mesh* mesh);

    orrery::List<Vector3>* m_Positions;
    orrery::List<Color32>* m_Colors;
    orrery::List<Vector2>* m_Uv0S;
    orrery::List<Vector2>* m_Uv1S;
    orrery::List<Vector2>* m_Uv2S;
    orrery::List<Vector2>* m_Uv3S;
    orrery::List<Vector3>* m_Normals;
    orrery::List<Vector4>* m_Tangents;
    orrery::List<int32_t>* m_Indices;
};
}
