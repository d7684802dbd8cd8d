/*
 * Builds a ribbon mesh through a chain of child nodes. ForEachPair walks the nodes and yields one
 * left and right vertex pair per cross-section, in the strip's local space, and both mesh paths
 * consume it: BuildMesh makes a fresh mesh outside play mode, while RefreshMesh rewrites reusable
 * arrays during play. Nodes must be collected before either runs, and CountVertices must agree
 * exactly with what the walk visits, since it sizes those arrays.
 */
#include "Game/World/CurveStripMesh.h"

#include <algorithm>
#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/RibbonMesh.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

void CurveStripNode::Construct()
{
    SetContentDefaults();
    widthScale = 1.0f;
}

// The centre can shift at most half the width to either side, and scaling comes after the clamp.
// With width 2, offset 3 and scale 0.5 the offset is held at 1 and the result is 0.5. The width
// must not be negative, or the clamp bounds would cross.
float CurveStripNode::GetOffset() const
{
    return std::clamp(offset, -width / 2.0f, width / 2.0f) * widthScale;
}

// A live orientation transform overrides the node's own, so the strip can bank without turning the
// node.
Vector3 CurveStripNode::GetRight()
{
    return (Live(orientation) ? orientation : get_transform())->get_right();
}

Vector3 CurveStripNode::GetCenter()
{
    return get_transform()->get_position() + GetRight() * GetOffset();
}

void CurveStripMesh::Construct()
{
    SetContentDefaults();
    // An empty array rather than null lets the counting and walking code run before any nodes are
    // collected.
    nodes = orrery::ArrayOf<CurveStripNode*>::New(0);
}

void CurveStripMesh::Awake()
{
    CollectNodes();
}

void CurveStripMesh::Start()
{
    Initialize();
}

void CurveStripMesh::LateUpdate()
{
    Rebuild();
}

void CurveStripMesh::CollectNodes()
{
    meshFilter = get_gameObject()->GetComponent<FenraEngine::MeshFilter>();
    orrery::ArrayOf<FenraEngine::Component*>* found =
        get_gameObject()->GetComponentsInChildren(FenraEngine::SystemTypeOf<CurveStripNode>(), true);
    // The order in which the children are found becomes the order along the strip.
    nodes = orrery::ArrayOf<CurveStripNode*>::New(found->GetLength());
    for (int32_t i = 0; i < found->GetLength(); ++i)
        (*nodes)[i] = static_cast<CurveStripNode*>((*found)[i]);
}

void CurveStripMesh::Initialize()
{
    if (!Live(meshFilter))
        meshFilter = get_gameObject()->GetComponent<FenraEngine::MeshFilter>();
    Build();
}

void CurveStripMesh::Build()
{
    if (FenraEngine::Application::get_isPlaying())
        RefreshMesh();
    else
        BuildMesh();
}

orrery::ArrayOf<int32_t>* CurveStripMesh::BuildStripIndices(int32_t firstVertex, int32_t vertexCount, bool startOdd)
{
    return RibbonMesh::BuildStripIndices(firstVertex, vertexCount, startOdd);
}

// Visits each node's pair, then the pairs between it and the next node if it is subdivided. The
// visitor is called once per two vertices, in strip order.
template<class Visit>
void CurveStripMesh::ForEachPair(Visit visit)
{
    FenraEngine::Transform* transform = get_transform();
    const int32_t n = nodes->GetLength();
    const auto local = [transform](Vector3 world) { return transform->InverseTransformPoint(world); };
    const auto along = [this](float g) { return uvMin.y + (uvMax.y - uvMin.y) * g; };
    for (int32_t i = 0; i < n; ++i)
    {
        CurveStripNode* a = (*nodes)[i];
        // Set before the centre is read, because the node's offset depends on it.
        a->widthScale = widthScale;
        const Vector3 right = a->GetRight();
        const Vector3 centre = a->GetCenter();
        const float half = a->GetWidth() / 2.0f;
        const Color colour = tint * a->color;
        // Runs from 1 at the first node down to 1/n at the last: four nodes give 1, 0.75, 0.5 and
        // 0.25.
        const float g = 1.0f - static_cast<float>(i) / static_cast<float>(n);
        visit(Pair{local(centre - right * half), local(centre + right * half), colour, along(g)});
        // The last node has no successor to blend towards, so its subdivide flag is ignored.
        if (!a->subdivide || i >= n - 1)
            continue;
        CurveStripNode* b = (*nodes)[i + 1];
        // The next node's own turn comes later, so it needs the current scale already here.
        b->widthScale = widthScale;
        const Vector3 rightB = b->GetRight();
        const Vector3 centreB = b->GetCenter();
        const Color colourB = tint * b->color;
        const float gB = 1.0f - static_cast<float>(i + 1) / static_cast<float>(n);
        for (int32_t k = 0; k < a->subdivisions; ++k)
        {
            // Starts at 0 and stops short of 1, as the next node adds its own pair. Four
            // subdivisions give 0, 0.25, 0.5 and 0.75.
            const float s = static_cast<float>(k) / static_cast<float>(a->subdivisions);
            const Vector3 c = centre + (centreB - centre) * s;
            const Vector3 cross = right + (rightB - right) * s;
            // The curve shapes only the width. Without one the factor is 1, so every pair in
            // between takes the next node's width.
            const float e = FenraEngine::Mathf::Clamp01(
                a->widthCurve != nullptr ? a->widthCurve->Evaluate(s) : 1.0f);
            const float w = a->GetWidth() + (b->GetWidth() - a->GetWidth()) * e;
            visit(Pair{local(c - cross * (w / 2.0f)), local(c + cross * (w / 2.0f)), colour + (colourB - colour) * s,
                       along(g + (gB - g) * s)});
        }
    }
}

// Mirrors the walk: three nodes with only the first subdivided, by 4, give 6 + 8 = 14 vertices.
int32_t CurveStripMesh::CountVertices()
{
    const int32_t n = nodes->GetLength();
    int32_t count = 2 * n;
    for (int32_t i = 0; i + 1 < n; ++i)
        if ((*nodes)[i]->subdivide)
            count += 2 * (*nodes)[i]->subdivisions;
    return count;
}

void CurveStripMesh::BuildMesh()
{
    const int32_t n = nodes != nullptr ? nodes->GetLength() : 0;
    // One cross-section spans no surface, so the filter keeps whatever mesh it had.
    if (n < 2)
    {
        FenraEngine::Debug::LogWarning(Text(world_texts::kTooFewStripNodes + std::to_string(n)), get_gameObject());
        return;
    }
    if (!Live(meshFilter))
    {
        FenraEngine::Debug::LogWarning(Text(world_texts::kStripWithoutFilter), get_gameObject());
        meshFilter = get_gameObject()->GetComponent<FenraEngine::MeshFilter>();
        if (!Live(meshFilter))
        {
            FenraEngine::Debug::LogWarning(Text(world_texts::kStripNoFilterFound), get_gameObject());
            return;
        }
    }
    auto* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    auto* vertexList = orrery::List<Vector3>::New();
    auto* uvList = orrery::List<Vector2>::New();
    auto* colorList = orrery::List<Color>::New();
    ForEachPair([&](const Pair& pair) {
        vertexList->Add(pair.left);
        vertexList->Add(pair.right);
        uvList->Add(Vector2(uvMin.x, pair.v));
        uvList->Add(Vector2(uvMax.x, pair.v));
        colorList->Add(pair.color);
        colorList->Add(pair.color);
    });
    mesh->SetVertices(vertexList);
    // Indices refer to vertices, which therefore have to be set first.
    mesh->set_triangles(BuildStripIndices(0, vertexList->get_Count(), false));
    mesh->SetUVs(0, uvList);
    mesh->SetColors(colorList);
    mesh->RecalculateBounds();
    meshFilter->set_sharedMesh(mesh);
}

void CurveStripMesh::RefreshMesh()
{
    if (!Live(meshFilter))
        return;
    FenraEngine::Mesh* mesh = meshFilter->get_mesh();
    // Sized again should the nodes have changed after all (a strip must not write past its arrays).
    const int32_t count = CountVertices();
    // The flag is tested first because the position array may not exist before the first pass.
    const bool first = !arraysReady || positions->GetLength() != count;
    if (first)
    {
        positions = orrery::ArrayOf<Vector3>::New(count);
        uvs = orrery::ArrayOf<Vector2>::New(count);
        colors = orrery::ArrayOf<Color>::New(count);
        indices = BuildStripIndices(0, count, false);
    }
    const bool writeColors = first || updateColors;
    int32_t slot = 0;
    ForEachPair([&](const Pair& pair) {
        (*positions)[slot] = pair.left;
        (*positions)[slot + 1] = pair.right;
        // Texture coordinates and indices stay fixed until the arrays are rebuilt, so a changed UV
        // range does not show on an ordinary refresh.
        if (first)
        {
            (*uvs)[slot] = Vector2(uvMin.x, pair.v);
            (*uvs)[slot + 1] = Vector2(uvMax.x, pair.v);
        }
        if (writeColors)
            (*colors)[slot] = (*colors)[slot + 1] = pair.color;
        slot += 2;
    });
    mesh->set_vertices(positions);
    if (first)
    {
        mesh->set_uv(uvs);
        mesh->set_triangles(indices);
        mesh->set_colors(colors);
        arraysReady = true;
    }
    else
    {
        if (updateColors)
            mesh->set_colors(colors);
        // The vertices have moved under unchanged triangles, so the old bounds no longer fit.
        mesh->RecalculateBounds();
    }
    meshFilter->set_mesh(mesh);
}
}
