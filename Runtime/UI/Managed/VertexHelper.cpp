#include "Runtime/UI/Managed/VertexHelper.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace FenraEngine::UI
{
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

void VertexHelper::Clear()
{
    m_Positions->Clear();
    m_Colors->Clear();
    m_Uv0S->Clear();
    m_Uv1S->Clear();
    m_Uv2S->Clear();
    m_Uv3S->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0)
{
    m_Positions->Add(position);
    m_Colors->Add(color);
    m_Uv0S->Add(uv0);
    m_Uv1S->Add(Vector2(0.0f, 0.0f));
    m_Uv2S->Add(Vector2(0.0f, 0.0f));
    m_Uv3S->Add(Vector2(0.0f, 0.0f));
    m_Normals->Add(Vector3(0.0f, 0.0f, -1.0f));
    m_Tangents->Add(Vector4(1.0f, 0.0f, 0.0f, -1.0f));
}

void VertexHelper::AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2)
{
    m_Indices->Add(idx0);
    m_Indices->Add(idx1);
    m_Indices->Add(idx2);
}

void VertexHelper::FillMesh(Mesh* mesh)
{
    mesh->Clear();
    if (m_Positions->get_Count() > kMaxVertices)
        orrery::Throw(orrery::MakeArgumentException("Mesh can not have more than 65000 vertices", "mesh"));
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
