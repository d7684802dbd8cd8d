#pragma once

// FenraEngine.UI.VertexHelper: the mesh builder UI graphics fill, eight
// vertex channels and a triangle list, handed to a mesh in one go. Mesh
// modifiers read and rewrite it in place or through the triangle-list form
// (one vertex record per index).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/TextRendering/TextGenerator.h"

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
    // Starts with the mesh's channels and the indices of its first sub-mesh.
    void Construct(Mesh* mesh);
    // Empties every channel and the indices, keeping the lists.
    void Clear();
    // Gives the lists up: any later use fails with a null reference.
    void Dispose();
    int32_t get_vertexCount() { return orrery::NullCheck(m_Positions)->get_Count(); }
    int32_t get_indexCount() { return orrery::NullCheck(m_Indices)->get_Count(); }
    int32_t get_currentVertCount() { return get_vertexCount(); }
    int32_t get_currentIndexCount() { return get_indexCount(); }
    // All eight channels of vertex i; ArgumentOutOfRangeException outside the vertices.
    void ReadVertex(UIVertex* vertex, int32_t i);
    void WriteVertex(UIVertex vertex, int32_t i);
    void AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    // Normal (0, 0, -1), tangent (1, 0, 0, -1), the other uv channels zero.
    void AddVertex(Vector3 position, Color32 color, Vector2 uv0);
    // The record's uv2 and uv3 are not kept.
    void AddVertex(UIVertex vertex);
    void AddVert(Vector3 position, Color32 color, Vector2 uv0) { AddVertex(position, color, uv0); }
    void AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2);
    // Four records and their two triangles; IndexOutOfRangeException for fewer.
    void AddQuad(orrery::ArrayOf<UIVertex>* verts);
    // Replaces the channels with the records (when given) and appends the indices (when given).
    void LoadVertexStream(orrery::List<UIVertex>* verts, orrery::List<int32_t>* indices);
    // Replaces the helper with the records read as a plain triangle list.
    void LoadTriangleStream(orrery::List<UIVertex>* verts);
    // Replaces the list with one record per index, in index order.
    void ExpandToTriangleStream(orrery::List<UIVertex>* stream);
    // Replaces the mesh's content; 65000 vertices or more raise ArgumentException and leave it empty.
    void WriteToMesh(Mesh* mesh);
    void FillMesh(Mesh* mesh) { WriteToMesh(mesh); }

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
