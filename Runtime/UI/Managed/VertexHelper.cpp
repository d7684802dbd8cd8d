/*
 * Collects UI geometry in nine parallel lists and moves it to and from meshes and vertex records.
 * Entry i of the eight channel lists together forms vertex i, and the index list holds three
 * entries per triangle, so code that adds a vertex must add to all eight. Construct creates the
 * lists and has to run before anything else; Clear empties them for reuse, and Dispose ends the
 * helper's use.
 */
#include "Runtime/UI/Managed/VertexHelper.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/UI/Canvas.h"

namespace FenraEngine::UI
{
namespace
{
constexpr Vector3 kDefaultNormal{0.0f, 0.0f, -1.0f};
// Points along +x, at a right angle to the normal; w holds the sign that gives the bitangent its
// direction.
constexpr Vector4 kDefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};

template<class T>
void Append(orrery::List<T>* list, orrery::ArrayOf<T>* values)
{
    // A channel that comes back null adds nothing, which leaves its list shorter than the
    // positions.
    if (values == nullptr)
        return;
    for (int32_t i = 0; i < values->GetLength(); ++i)
        list->Add((*values)[i]);
}
}

void VertexHelper::Construct()
{
    m_Positions = orrery::List<Vector3>::New();
    m_Colors = orrery::List<Color32>::New();
    m_Uv0S = orrery::List<Vector2>::New();
    m_Uv1S = orrery::List<Vector2>::New();
    m_Uv2S = orrery::List<Vector2>::New();
    m_Uv3S = orrery::List<Vector2>::New();
    m_Normals = orrery::List<Vector3>::New();
    m_Tangents = orrery::List<Vector4>::New();
    m_Indices = orrery::List<int32_t>::New();
}

void VertexHelper::Construct(Mesh* mesh)
{
    Construct();
    orrery::NullCheck(mesh);
    Append(m_Positions, mesh->get_vertices());
    Append(m_Colors, mesh->get_colors32());
    Append(m_Uv0S, mesh->get_uv());
    Append(m_Uv1S, mesh->get_uv2());
    Append(m_Uv2S, mesh->get_uv3());
    Append(m_Uv3S, mesh->get_uv4());
    Append(m_Normals, mesh->get_normals());
    Append(m_Tangents, mesh->get_tangents());
    // Only sub-mesh 0 is read; indices of further sub-meshes are not taken over.
    Append(m_Indices, mesh->GetIndices(0));
}

void VertexHelper::Clear()
{
    // One null check is enough, because Construct and Dispose set and drop all nine lists
    // together.
    orrery::NullCheck(m_Positions)->Clear();
    m_Colors->Clear();
    m_Uv0S->Clear();
    m_Uv1S->Clear();
    m_Uv2S->Clear();
    m_Uv3S->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

void VertexHelper::Dispose()
{
    // A second Dispose fails here, since the first one left the list null.
    orrery::NullCheck(m_Positions);
    m_Positions = nullptr;
    m_Colors = nullptr;
    m_Uv0S = nullptr;
    m_Uv1S = nullptr;
    m_Uv2S = nullptr;
    m_Uv3S = nullptr;
    m_Normals = nullptr;
    m_Tangents = nullptr;
    m_Indices = nullptr;
}

void VertexHelper::ReadVertex(UIVertex* vertex, int32_t i)
{
    // Each list is checked against its own count, because channels loaded from a mesh can differ
    // in length. The first one that is too short throws, and the fields read before it are already
    // filled in.
    const auto checked = [i](auto* list) -> decltype(auto) {
        if (i < 0 || i >= orrery::NullCheck(list)->get_Count())
            orrery::Throw(orrery::MakeException(orrery::ClassOf<orrery::ArgumentOutOfRangeException>(),
                                                "Index was out of range. Must be non-negative and less than the size of the collection."));
        return list->get_Item(i);
    };
    vertex->position = checked(m_Positions);
    vertex->color = checked(m_Colors);
    vertex->uv0 = checked(m_Uv0S);
    vertex->uv1 = checked(m_Uv1S);
    vertex->uv2 = checked(m_Uv2S);
    vertex->uv3 = checked(m_Uv3S);
    vertex->normal = checked(m_Normals);
    vertex->tangent = checked(m_Tangents);
}

void VertexHelper::WriteVertex(UIVertex vertex, int32_t i)
{
    // The same check per list on writing: if a later channel is too short, the earlier ones keep
    // the new values.
    const auto write = [i](auto* list, auto value) {
        if (i < 0 || i >= orrery::NullCheck(list)->get_Count())
            orrery::Throw(orrery::MakeException(orrery::ClassOf<orrery::ArgumentOutOfRangeException>(),
                                                "Index was out of range. Must be non-negative and less than the size of the collection."));
        list->set_Item(i, value);
    };
    write(m_Positions, vertex.position);
    write(m_Colors, vertex.color);
    write(m_Uv0S, vertex.uv0);
    write(m_Uv1S, vertex.uv1);
    write(m_Uv2S, vertex.uv2);
    write(m_Uv3S, vertex.uv3);
    write(m_Normals, vertex.normal);
    write(m_Tangents, vertex.tangent);
}

void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
{
    orrery::NullCheck(m_Positions)->Add(position);
    m_Colors->Add(color);
    m_Uv0S->Add(uv0);
    m_Uv1S->Add(uv1);
    // Zeros fill the channels the caller did not give, so all eight lists keep the same length and
    // index.
    m_Uv2S->Add(Vector2(0.0f, 0.0f));
    m_Uv3S->Add(Vector2(0.0f, 0.0f));
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0)
{
    AddVertex(position, color, uv0, Vector2(0.0f, 0.0f), kDefaultNormal, kDefaultTangent);
}

void VertexHelper::AddVertex(UIVertex vertex)
{
    AddVertex(vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.normal, vertex.tangent);
}

void VertexHelper::AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2)
{
    orrery::NullCheck(m_Indices)->Add(idx0);
    m_Indices->Add(idx1);
    m_Indices->Add(idx2);
}

void VertexHelper::AddQuad(orrery::ArrayOf<UIVertex>* verts)
{
    // Taken before the vertices are added, so the triangles point at the new ones. With 4 vertices
    // present, the quad gets 4 to 7 and the triangles (4, 5, 6) and (6, 7, 4), which share the
    // diagonal 4-6. The four records must therefore go round the outline in order.
    const int32_t start = get_vertexCount();
    for (int32_t i = 0; i < 4; ++i)
        AddVertex(orrery::NullCheck(verts)->At(i));
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::LoadVertexStream(orrery::List<UIVertex>* verts, orrery::List<int32_t>* indices)
{
    if (verts != nullptr)
        CanvasRenderer::SplitUIVertexStreams(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Uv2S, m_Uv3S, m_Normals,
                                             m_Tangents);
    // The indices are copied without an offset, so they count from the first record in verts, or
    // from the first vertex already held when verts is null.
    if (indices != nullptr)
        for (int32_t i = 0; i < indices->get_Count(); ++i)
            orrery::NullCheck(m_Indices)->Add(indices->get_Item(i));
}

void VertexHelper::LoadTriangleStream(orrery::List<UIVertex>* verts)
{
    if (verts == nullptr)
        return;
    // Passing m_Indices as well has the indices rebuilt along with the channels, unlike in
    // LoadVertexStream.
    CanvasRenderer::SplitUIVertexStreams(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Uv2S, m_Uv3S, m_Normals,
                                         m_Tangents, m_Indices);
}

void VertexHelper::ExpandToTriangleStream(orrery::List<UIVertex>* stream)
{
    if (stream == nullptr)
        return;
    // Shared vertices are repeated: a quad with 4 vertices and 6 indices becomes 6 records.
    CanvasRenderer::CreateUIVertexStream(stream, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Uv2S, m_Uv3S, m_Normals,
                                         m_Tangents, m_Indices);
}

void VertexHelper::WriteToMesh(Mesh* mesh)
{
    // Cleared before the size test, which is why a rejected helper leaves the mesh empty.
    orrery::NullCheck(mesh)->Clear();
    if (get_vertexCount() > kMaxVertices)
        orrery::Throw(orrery::MakeArgumentException("Mesh can not have more than 65000 vertices", "mesh"));
    // Positions go first because they set the mesh's vertex count, which the other channels and
    // the indices must fit.
    mesh->SetVertices(m_Positions);
    mesh->SetColors(m_Colors);
    mesh->SetUVs(0, m_Uv0S);
    mesh->SetUVs(1, m_Uv1S);
    mesh->SetUVs(2, m_Uv2S);
    mesh->SetUVs(3, m_Uv3S);
    mesh->SetNormals(m_Normals);
    mesh->SetTangents(m_Tangents);
    mesh->SetTriangles(m_Indices, 0);
    mesh->RecalculateBounds();
}
}
