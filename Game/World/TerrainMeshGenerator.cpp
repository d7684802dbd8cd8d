/*
 * Turns a row of ground points into a strip: a front mesh with a rounded lip, a plain back mesh
 * behind it and an edge collider. BuildStripMesh does the work, and BuildSegments and BuildAll
 * feed it points sampled by TerrainManager. Strips go round a fixed ring of slots made in Awake,
 * which must have run first. A point whose z is not zero opens a gap of that width to its right.
 * Texture offset, low mark and last point carry over from strip to strip, so in play strips have
 * to be built from left to right.
 */
#include "Game/World/TerrainMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "Game/Presentation/QualityTier.h"
#include "Game/Util/Easing.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/WorldTexts.h"
#include "Platform/Orrery/ClassLibrary/CollectionsMarshal.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
namespace
{
using FenraEngine::Application;
using FenraEngine::GameObject;
using FenraEngine::Mesh;
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr int32_t kCircularIn = 4;

// The filter's own mesh in play mode, its shared one outside it; made when it has none.
Mesh* TargetMesh(FenraEngine::MeshFilter* filter, bool playing)
{
    Mesh* mesh = playing ? filter->get_mesh() : filter->get_sharedMesh();
    if (!Live(mesh))
    {
        mesh = orrery::New<Mesh>();
        mesh->Construct();
        filter->set_sharedMesh(mesh);
    }
    return mesh;
}

GameObject* NewChild(const std::string& name, FenraEngine::Transform* parent, int32_t layer)
{
    auto* child = orrery::New<GameObject>();
    child->Construct(Text(name));
    child->get_transform()->SetParent(parent, false);
    child->set_layer(layer);
    return child;
}
}

void TerrainMeshGenerator::Construct()
{
    SetContentDefaults();
    // The index is advanced before use, so the first strip lands in slot 0.
    slotIndex = -1;
    frontVertices = orrery::List<Vector3>::New();
    frontUVs = orrery::List<Vector2>::New();
    frontTriangles = orrery::List<int32_t>::New();
    backVertices = orrery::List<Vector3>::New();
    backUVs = orrery::List<Vector2>::New();
    backTriangles = orrery::List<int32_t>::New();
    Singleton::Construct();
}

void TerrainMeshGenerator::Awake()
{
    QualityTier* quality = QualityTier::get_Instance();
    if (Live(quality) && quality->activeProfile != nullptr)
    {
        // The profile's value is used directly as the distance between points, so a larger one
        // gives coarser ground. Both settings are read before the slots are made, because MakeSlot
        // picks the front material by simpleLook.
        pointSpacing = quality->activeProfile->terrainQuality;
        simpleLook = quality->activeProfile->simpleTerrain;
    }
    // The slot index is taken modulo this count, so it must not be zero.
    slotCount = std::max(slotCount, 1);
    frontFilters = orrery::ArrayOf<MeshFilter*>::New(slotCount);
    backFilters = orrery::ArrayOf<MeshFilter*>::New(slotCount);
    colliders = orrery::ArrayOf<EdgeCollider2D*>::New(slotCount);
    for (int32_t i = 0; i < slotCount; ++i)
        MakeSlot(i);
    ComputeRowDepths();
}

// Only the front object gets a collider and a body. The body is kinematic, so gravity and contacts
// do not move the ground.
void TerrainMeshGenerator::MakeSlot(int32_t index)
{
    FenraEngine::Transform* parent = get_transform();
    GameObject* front = NewChild(world_texts::kFrontStripPrefix + std::to_string(index), parent, kFrontLayer);
    front->set_tag(Text(world_texts::kTerrainTag));
    (*frontFilters)[index] = front->AddComponent<MeshFilter>();
    EdgeCollider2D* collider = front->AddComponent<EdgeCollider2D>();
    collider->set_sharedMaterial(colliderMaterial);
    (*colliders)[index] = collider;
    front->AddComponent<FenraEngine::Rigidbody2D>()->set_isKinematic(true);
    front->AddComponent<FenraEngine::MeshRenderer>()->set_sharedMaterial(simpleLook ? simpleMaterial : detailMaterial);

    GameObject* back = NewChild(world_texts::kBackStripPrefix + std::to_string(index), parent, kBackLayer);
    (*backFilters)[index] = back->AddComponent<MeshFilter>();
    back->AddComponent<FenraEngine::MeshRenderer>()->set_sharedMaterial(simpleMaterial);
    back->get_transform()->set_position(kBackStripPosition);
}

// The lip drops by up to lipDepth along a quarter circle: the upper rows
// cover its first half, the lower rows its second.
void TerrainMeshGenerator::ComputeRowDepths()
{
    // A column holds the upper rows, the lower rows with both their ends, and one vertex at the
    // bottom, which has no entry in rowDepths. With 4 upper and 2 lower rows that is 8 vertices
    // and 7 depths, taken at 0, 0.125, 0.25 and 0.375 of the curve, then at 0.5, 0.75 and 1.
    columnSize = upperRows + lowerRows + 2;
    rowDepths = orrery::ArrayOf<float>::New(upperRows + lowerRows + 1);
    for (int32_t j = 0; j < upperRows; ++j)
        (*rowDepths)[j] = Easing::Evaluate(kCircularIn, 0.0f, lipDepth, static_cast<float>(j), 2.0f * upperRows);
    for (int32_t k = 0; k <= lowerRows; ++k)
        (*rowDepths)[upperRows + k] =
            Easing::Evaluate(kCircularIn, 0.0f, lipDepth, static_cast<float>(lowerRows + k), 2.0f * lowerRows);
}

void TerrainMeshGenerator::SetSimpleLook(bool value)
{
    if (value == simpleLook)
        return;
    simpleLook = value;
    // Before Awake there are no slots to change, and the stored flag decides their material later
    // unless a quality profile replaces it.
    if (frontFilters == nullptr)
        return;
    for (MeshFilter* filter : *frontFilters)
        if (Live(filter))
            if (auto* renderer = filter->GetComponent<FenraEngine::Renderer>(); Live(renderer))
                renderer->set_sharedMaterial(value ? simpleMaterial : detailMaterial);
}

// The strip starts at the end of segment first and runs to the end of last, so first itself is not
// drawn. Gap widths are requested in z, since the triangles and the collider depend on them.
void TerrainMeshGenerator::BuildSegments(int32_t first, int32_t last)
{
    TerrainSegmentList* list = TerrainManager::get_segments();
    TerrainManager* manager = TerrainManager::get_Instance();
    if (list == nullptr || !Live(manager))
        return;
    BuildStripMesh(manager->BuildSegmentPoints(list->segments, first, last, true, true, false, 0.0f), nullptr, nullptr,
                   nullptr, 0.0f);
}

void TerrainMeshGenerator::BuildAll(orrery::ArrayOf<TerrainSegment>* segments)
{
    TerrainManager* manager = TerrainManager::get_Instance();
    if (orrery::NullCheck(segments)->GetLength() == 0 || !Live(manager))
        return;
    // Record 0 serves only as the starting point; the drawn ground begins where it ends.
    BuildStripMesh(manager->BuildSegmentPoints(segments, 0, segments->GetLength() - 1, true, true, false, 0.0f),
                   nullptr, nullptr, nullptr, 0.0f);
}

// Tells how strongly a gap pulls at x: the full amount inside the gap, easing to nothing at
// halfWidth from its edge. Where several gaps reach x the strongest counts, not their sum.
float TerrainMeshGenerator::GapFalloff(float halfWidth, float amount, float x)
{
    TerrainSegmentList* list = TerrainManager::get_segments();
    if (list == nullptr)
        return 0.0f;
    float result = 0.0f;
    for (int32_t i = 0; i <= list->current; ++i)
    {
        const TerrainSegment& segment = (*list->segments)[i];
        const float startX = segment.get_StartX();
        if (!segment.gap || !(startX - halfWidth < x && x < segment.endX + halfWidth))
            continue;
        const float distance = x < startX ? startX - x : (x > segment.endX ? x - segment.endX : 0.0f);
        // The cosine runs from a quarter turn to a half turn. At distance 0 it is 0 and the result
        // is the amount; at half of halfWidth it is -0.707, giving 0.293 of the amount; at
        // halfWidth it is -1, giving 0.
        const float falloff =
            (std::cos(std::numbers::pi_v<float> / (2.0f * halfWidth) * (distance + halfWidth)) + 1.0f) * amount;
        result = std::max(result, falloff);
    }
    return result;
}

// Has to agree with columnSize, because the vertices are laid out by this count and the triangles
// are indexed by the other.
int32_t TerrainMeshGenerator::VerticesPerColumn() const
{
    return std::max(upperRows, 0) + std::max(lowerRows + 1, 0) + 1;
}

void TerrainMeshGenerator::WriteColumn(Vector3 point, float firstX, float c, Vector3* vertices, Vector2* uvs)
{
    const float fullDepth = static_cast<float>(depth);
    // f is 1 away from gaps and falls to -0.4 inside one, where c equals the full depth. It
    // changes sign at about 0.71 of the depth, which is where the lip stops bulging.
    const float f = 1.0f - 1.4f * c / fullDepth;
    // One texture width covers as much ground as the strip is deep, continuing from where the last
    // strip ended.
    const float u = uOffset + (point.x - firstX) / fullDepth;
    // Each call moves both output pointers on, so the rows have to be written from top to bottom;
    // the bottom vertex then goes into the place left after them.
    auto writeLipRow = [&](int32_t row, float offsetStep, float rowPosition, float vBase) {
        // Away from gaps g is negative and pushes the row out along -z, reaching -lipDepth / 2
        // where the two row groups meet and -lipDepth at the last row. The bottom vertex has that
        // same z, so the face below hangs straight down. Close to a gap g turns positive: z is
        // held at 0 and the row shifts by g * lipLift in y instead.
        const float g = offsetStep * -0.5f * rowPosition * f;
        const float rowDepth = (*rowDepths)[row];
        *vertices++ = Vector3(point.x, point.y - rowDepth + g * lipLift, std::min(g, 0.0f));
        *uvs++ = simpleLook ? simpleUV : Vector2(u, vBase - rowDepth / lipDepth);
    };
    for (int32_t j = 0; j < upperRows; ++j)
        writeLipRow(j, lipDepth / upperRows, static_cast<float>(j), 1.0f - 0.5f * j / upperRows);
    for (int32_t k = 0; k <= lowerRows; ++k)
        writeLipRow(upperRows + k, lipDepth / lowerRows, static_cast<float>(lowerRows + k),
                    1.0f - 0.5f * (lowerRows + k) / lowerRows);
    *vertices = Vector3(point.x, point.y - fullDepth, -lipDepth * (1.0f - c / fullDepth));
    *uvs = simpleLook ? simpleUV : Vector2(u, -2.0f - fullDepth / lipDepth);
}

void TerrainMeshGenerator::WriteTriangles(orrery::List<Vector3>* points)
{
    const int32_t count = points->get_Count();
    const int32_t c = columnSize;
    const Vector3* columns = orrery::CollectionsMarshal::AsSpan(points);
    // A gap begins at a point with z set: no ground to its right.
    int32_t groundPairs = 0;
    for (int32_t m = 0; m + 1 < count; ++m)
        groundPairs += columns[m].z == 0.0f ? 1 : 0;
    // The exact size is needed because the loop below fills the list through a raw pointer. Four
    // points with a gap at the second leave 2 ground pairs, and with 8 vertices a column that
    // makes 2 * 7 * 6 = 84 indexes.
    orrery::CollectionsMarshal::SetCount(frontTriangles, groundPairs * std::max(c - 1, 0) * 6);
    int32_t* front = orrery::CollectionsMarshal::AsSpan(frontTriangles);
    for (int32_t m = 0; m + 1 < count; ++m)
    {
        if (columns[m].z != 0.0f)
            continue;
        for (int32_t r = 0; r <= c - 2; ++r)
        {
            const int32_t left = r + m * c;
            const int32_t right = r + (m + 1) * c;
            const int32_t quad[6] = {left, right, left + 1, left + 1, right, right + 1};
            std::copy(quad, quad + 6, front);
            front += 6;
        }
    }
    const int32_t backCount = backVertices->get_Count();
    // Back columns have two vertices, so 4 columns make 8 vertices, 3 quads and 18 indexes, while
    // a single column makes none. The back strip runs on across gaps; its top edge sinks there
    // instead.
    orrery::CollectionsMarshal::SetCount(backTriangles, backCount >= 3 ? ((backCount - 3) / 2 + 1) * 6 : 0);
    int32_t* back = orrery::CollectionsMarshal::AsSpan(backTriangles);
    for (int32_t i = 0; i <= backCount - 3; i += 2)
    {
        const int32_t quad[6] = {i + 2, i + 1, i, i + 3, i + 1, i + 2};
        std::copy(quad, quad + 6, back);
        back += 6;
    }
}

void TerrainMeshGenerator::FillMesh(Mesh* mesh, orrery::List<Vector3>* vertices, orrery::List<Vector2>* uvs,
                                    orrery::List<int32_t>* triangles, bool opaqueWhite)
{
    // The old triangles are cleared first, since they could refer to vertices that a shorter strip
    // no longer has. The normals come last because they are computed from the new vertices and
    // triangles.
    mesh->Clear();
    mesh->SetVertices(vertices);
    mesh->SetUVs(0, uvs);
    mesh->SetTriangles(triangles, 0);
    mesh->RecalculateNormals();
    if (opaqueWhite)
    {
        auto* colours = orrery::ArrayOf<FenraEngine::Color32>::New(vertices->get_Count());
        for (FenraEngine::Color32& colour : *colours)
            colour = FenraEngine::Color32(255, 255, 255, 255);
        mesh->set_colors32(colours);
    }
}

// A null filter or collider means the next slot of the ring. The points list may come back longer,
// because the collider step inserts the pit corners into it.
void TerrainMeshGenerator::BuildStripMesh(orrery::List<Vector3>* points, MeshFilter* frontFilter,
                                          MeshFilter* backFilter, EdgeCollider2D* collider, float backgroundOffset)
{
    orrery::NullCheck(points);
    const int32_t count = points->get_Count();
    if (count == 0 || rowDepths == nullptr)
        return;
    // Every item of the six lists is written below: they are sized once, not cleared.
    const int32_t perColumn = VerticesPerColumn();
    orrery::CollectionsMarshal::SetCount(frontVertices, count * perColumn);
    orrery::CollectionsMarshal::SetCount(frontUVs, count * perColumn);
    orrery::CollectionsMarshal::SetCount(backVertices, count * 2);
    orrery::CollectionsMarshal::SetCount(backUVs, count * 2);
    Vector3* frontOut = orrery::CollectionsMarshal::AsSpan(frontVertices);
    Vector2* frontUVOut = orrery::CollectionsMarshal::AsSpan(frontUVs);
    Vector3* backOut = orrery::CollectionsMarshal::AsSpan(backVertices);
    Vector2* backUVOut = orrery::CollectionsMarshal::AsSpan(backUVs);
    const Vector3* columns = orrery::CollectionsMarshal::AsSpan(points);
    lastBuiltPoint = columns[count - 1];
    const bool playing = Application::get_isPlaying();
    // A strip for a given filter, or one built outside play mode, stands alone and takes nothing
    // over from the strip before.
    if (Live(frontFilter) || !playing)
    {
        backLowMark = 0.0f;
        uOffset = 0.0f;
    }

    // A background offset other than zero replaces the biome lookup for the whole strip.
    BiomeList* biomes = backgroundOffset != 0.0f ? nullptr : BiomeList::get_Instance();
    if (backgroundOffset == 0.0f && !Live(biomes))
        FenraEngine::Debug::LogError(orrery::String::New(world_texts::kNoBiomeList));
    const bool hasList = TerrainManager::get_segments() != nullptr;
    const float firstX = columns[0].x;
    const float fullDepth = static_cast<float>(depth);
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 point = columns[i];
        const float c = hasList ? GapFalloff(kGapFalloffWidth, fullDepth, point.x) : 0.0f;
        WriteColumn(point, firstX, c, frontOut + i * perColumn, frontUVOut + i * perColumn);

        float b = 0.0f;
        if (point.y > backLowMark)
        {
            const float rise = point.y - backLowMark;
            // Lets the back follow small rises and level off under high ground: its height over
            // the mark is 7.1746 - 0.87^(rise - 14.15), about 0 at no rise, 5.4 at a rise of 10
            // and never above 7.1746.
            b = rise + std::pow(0.87f, rise - 14.15f) - 7.1746f;
        }
        else if (i >= 2 && point.y > columns[i - 1].y)
        {
            // The ground has turned upwards below the mark, so the mark drops to the valley just
            // passed. With the mark at 0 and heights -3, -5, -4, it becomes -5 and b is 0.8.
            backLowMark = columns[i - 1].y;
            b = (point.y - backLowMark) * 0.8f;
        }
        float offset = backgroundOffset;
        if (offset == 0.0f && Live(biomes))
            offset = biomes->GetBackgroundOffsetAt(point.x);
        // Inside a gap c equals the full depth, which brings the top edge down to the bottom edge
        // plus the offset.
        backOut[2 * i] = Vector3(point.x, offset + point.y - c - b, 0.0f);
        backOut[2 * i + 1] = Vector3(point.x, point.y - fullDepth, 0.0f);
        backUVOut[2 * i] = backUV;
        backUVOut[2 * i + 1] = backUV;
    }
    if (simpleLook)
        uOffset = 0.0f;
    else
    {
        const float lastU = uOffset + (columns[count - 1].x - firstX) / fullDepth;
        // Only the fraction is carried on, which keeps the coordinates small over a long run and
        // still matches a repeating texture: an end at 3.25 lets the next strip start at 0.25.
        uOffset = lastU - std::floor(lastU);
    }
    // Must come before the collider step, whose inserted points would no longer match the vertex
    // columns.
    WriteTriangles(points);

    // The ring reuses its oldest strip: with 4 slots, slot 3 is followed by slot 0.
    slotIndex = (slotIndex + 1) % slotCount;
    MeshFilter* front = Live(frontFilter) ? frontFilter : (*frontFilters)[slotIndex];
    MeshFilter* back = Live(backFilter) ? backFilter : (*backFilters)[slotIndex];
    FillMesh(TargetMesh(front, playing), frontVertices, frontUVs, frontTriangles, false);
    FillMesh(TargetMesh(back, playing), backVertices, backUVs, backTriangles, true);

    EdgeCollider2D* target = collider;
    // The ring's colliders are used only in play and only for ring strips, so a strip built into a
    // given filter does not alter the ground being played on.
    if (!Live(target) && playing && !Live(frontFilter))
        target = (*colliders)[slotIndex];
    if (Live(target))
        SetColliderPoints(target, points);
}

// Adds the pit's two bottom corners after each gap point, so that the outline goes down, across
// and up again. With depth 10, a gap of width 3 at (4, 1) adds (4, -9) and (7, -9).
void TerrainMeshGenerator::SetColliderPoints(EdgeCollider2D* collider, orrery::List<Vector3>* points)
{
    const float fullDepth = static_cast<float>(depth);
    const int32_t walked = points->get_Count();
    // original counts the points given, while index follows them through the growing list and
    // skips the corners just inserted.
    for (int32_t original = 0, index = 0; original < walked; ++original, ++index)
    {
        const Vector3 point = points->get_Item(index);
        if (point.z == 0.0f)
            continue;
        const Vector3 pitFar(point.x + point.z, point.y - fullDepth, 0.0f);
        points->Insert(index + 1, Vector3(point.x, point.y - fullDepth, 0.0f));
        points->Insert(index + 2, pitFar);
        index += 2;
        // A strip ending in a gap is counted as built to the gap's far side, which is where the
        // next strip has to join.
        if (original == walked - 1)
            lastBuiltPoint = pitFar;
    }
    auto* outline = orrery::ArrayOf<Vector2>::New(points->get_Count());
    for (int32_t i = 0; i < points->get_Count(); ++i)
        (*outline)[i] = Vector2(points->get_Item(i).x, points->get_Item(i).y);
    collider->set_points(outline);
}

FenraEngine::Bounds TerrainMeshGenerator::GetTerrainBounds()
{
    FenraEngine::Bounds bounds;
    bool any = false;
    for (int32_t i = 0; frontFilters != nullptr && i < frontFilters->GetLength(); ++i)
    {
        MeshFilter* filter = (*frontFilters)[i];
        Mesh* mesh = !Live(filter) ? nullptr : filter->get_sharedMesh();
        if (!Live(mesh) || mesh->get_vertexCount() == 0)
            continue;
        // The first mesh replaces the default box; encapsulating it there would stretch the result
        // to the origin.
        if (any)
            bounds.Encapsulate(mesh->get_bounds());
        else
            bounds = mesh->get_bounds();
        any = true;
    }
    if (TerrainSegmentList* list = TerrainManager::get_segments())
        for (int32_t i = 0; i <= list->current; ++i)
        {
            const TerrainSegment& segment = (*list->segments)[i];
            if (!segment.gap)
                continue;
            FenraEngine::Bounds grown = segment.GetBounds();
            // Growing the size by 1 adds half a unit on each side, so a gap that merely borders
            // the built ground still counts, while gaps further off do not widen the result.
            grown.Expand(Vector3(1.0f, 1.0f, 1.0f));
            if (grown.Intersects(bounds))
                bounds.Encapsulate(segment.GetBounds());
        }
    return bounds;
}
}
