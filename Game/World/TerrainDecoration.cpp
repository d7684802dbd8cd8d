/*
 * Builds low mounds of mesh on the terrain and places them through spawners. A spawner takes a
 * piece from the object pool when it is enabled and hands it a position, a size and two width
 * factors. The piece samples the terrain under its left end, centre and right end, and raises a
 * strip of bottom and top vertices between them, shaped by a randomly picked profile. It
 * deactivates itself if the place does not suit, or later, once its owner is inactive and it is
 * out of view.
 */
#include "Game/World/TerrainDecoration.h"

#include <cmath>

#include "Game/Creatures/ViewBounds.h"
#include "Game/Util/CurveValues.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Object;
using FenraEngine::Vector3;

namespace
{
// A spawner's object higher than this above the ground is in the air.
constexpr float kMaxHeightAboveGround = 1.0f;

// The lerp factor of column k of a half of n columns; a half of one column stands at its start.
float HalfFactor(int32_t k, int32_t n)
{
    // Four columns stand at 0, 1/3, 2/3 and 1. The test also avoids dividing by zero for a single
    // column.
    return n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
}
}

FenraEngine::AnimationCurve* DecorationProfile::TwoKeys(float first, float second)
{
    auto* curve = orrery::New<FenraEngine::AnimationCurve>();
    curve->Construct();
    curve->AddKey(FenraEngine::Keyframe(0.0f, first));
    curve->AddKey(FenraEngine::Keyframe(1.0f, second));
    return curve;
}

void DecorationProfile::Construct()
{
    SetContentDefaults();
}

void TerrainDecorationPiece::Construct()
{
    SetContentDefaults();
}

void TerrainDecorationPiece::Awake()
{
    // Build may come before Awake, so both check the flag and the arrays are made once.
    if (!initialised)
        Init();
}

void TerrainDecorationPiece::Init()
{
    initialised = true;
    // Each column has two vertices: the bottom at 2k and the top at 2k + 1. The triangles rely on
    // this order.
    const int32_t count = columns * 2;
    vertices = orrery::ArrayOf<Vector3>::New(count);
    uvs = orrery::ArrayOf<FenraEngine::Vector2>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*uvs)[i] = uv;
    triangles = StripTriangles(0, count, false);
}

orrery::ArrayOf<int32_t>* TerrainDecorationPiece::StripTriangles(int32_t first, int32_t vertexCount, bool flip)
{
    // Fewer than three vertices form no triangle, and the size computed below would be zero or
    // negative.
    if (vertexCount < 3)
        return orrery::ArrayOf<int32_t>::New(0);
    auto* indices = orrery::ArrayOf<int32_t>::New(3 * (vertexCount - 2));
    // Swapping the first two indices of every other triangle keeps the winding the same along the
    // strip. Four vertices from 0 give (0, 1, 2) and (2, 1, 3).
    bool odd = flip;
    for (int32_t k = 0; k < vertexCount - 2; ++k, odd = !odd)
    {
        const int32_t c = first + k;
        (*indices)[3 * k] = odd ? c + 1 : c;
        (*indices)[3 * k + 1] = odd ? c : c + 1;
        (*indices)[3 * k + 2] = c + 2;
    }
    return indices;
}

void TerrainDecorationPiece::Build(FenraEngine::GameObject* newOwner, Vector3 position, Vector3 offset, float size, float leftFactor,
                                   float rightFactor)
{
    if (!initialised)
        Init();
    owner = newOwner;
    const Vector3 p = position + offset;
    if (Live(centerMarker))
        centerMarker->set_position(p);

    const Vector3 centre = TerrainManager::GetSurfacePoint(p.x, p.y).GetPoint();
    float s = size;
    if (const float above = centre.y - p.y; above > 0.0f)
    {
        // Ground above the wanted base swallows part of the mound: size 3 with ground 1 higher
        // leaves 2. If the ground is 4 higher nothing remains, and the piece is switched off.
        s -= above;
        if (s < 0.0f)
        {
            get_gameObject()->SetActive(false);
            return;
        }
    }
    // The reduced size is used here, so a partly buried mound is narrower as well as lower. Factor
    // 1 and size 2 reach 4 units to the side.
    const Vector3 left = TerrainManager::GetSurfacePoint(p.x - 2.0f * leftFactor * s, p.y).GetPoint();
    const Vector3 right = TerrainManager::GetSurfacePoint(p.x + 2.0f * rightFactor * s, p.y).GetPoint();
    if (TerrainManager::IsNearChasm(left.x, 0.0f) || TerrainManager::IsNearChasm(right.x, 0.0f) || profiles == nullptr ||
        profiles->GetLength() == 0)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    // The integer range excludes its upper end, so the index is valid; the test above has ruled
    // out an empty array.
    DecorationProfile* profile = (*profiles)[FenraEngine::Random::Range(0, profiles->GetLength())];

    // With an odd count the right half gets the extra column: 5 columns split into 2 and 3. When
    // both halves have at least two columns, they each place one at the centre, so the halves join
    // there.
    const int32_t leftColumns = columns / 2;
    for (int32_t k = 0; k < leftColumns; ++k)
    {
        const float a = HalfFactor(k, leftColumns);
        Vector3 bottom = Vector3::Lerp(left, centre, a);
        // The top follows the straight chord between the two hits.
        const Vector3 top = bottom + Vector3(0.0f, Mathf::Lerp(0.0f, s, EvaluateOr(profile->rise, a, a)), 0.0f);
        // Must follow the computation of the top: the bottom moves onto the terrain while the top
        // stays measured from the chord.
        bottom.y = TerrainManager::GetHeightAt(bottom.x);
        (*vertices)[2 * k] = bottom;
        (*vertices)[2 * k + 1] = top;
    }
    const int32_t rightColumns = columns - leftColumns;
    for (int32_t k = 0; k < rightColumns; ++k)
    {
        const float b = HalfFactor(k, rightColumns);
        Vector3 bottom = Vector3::Lerp(centre, right, b);
        bottom.y = TerrainManager::GetHeightAt(bottom.x);
        // On this half the top follows the terrain.
        const Vector3 top = bottom + Vector3(0.0f, Mathf::Lerp(0.0f, s, EvaluateOr(profile->fall, b, 1.0f - b)), 0.0f);
        (*vertices)[2 * (leftColumns + k)] = bottom;
        (*vertices)[2 * (leftColumns + k) + 1] = top;
    }
    FenraEngine::Transform* own = get_transform();
    for (int32_t i = 0; i < vertices->GetLength(); ++i)
    {
        Vector3 v = (*vertices)[i];
        v.z = p.z;
        // Lowers the mound by half its distance from z 0, in front or behind: z 3 and z -3 both
        // lower it by 1.5.
        v.y -= std::fabs(p.z * 0.5f);
        (*vertices)[i] = own->InverseTransformPoint(v);
    }
    // The mesh is kept with the piece, so a piece built again gets new vertices in the same mesh.
    if (mesh == nullptr)
    {
        mesh = orrery::New<FenraEngine::Mesh>();
        mesh->Construct();
    }
    mesh->set_vertices(vertices);
    // Triangles and uvs depend on the vertex count alone, which Init fixes, so one upload is
    // enough. It comes after the vertices because the indices refer to them.
    if (!topologySet)
    {
        topologySet = true;
        mesh->set_triangles(triangles);
        mesh->set_uv(uvs);
    }
    mesh->RecalculateBounds();
    if (Live(meshFilter))
        meshFilter->set_mesh(mesh);
}

void TerrainDecorationPiece::Update()
{
    if (!Live(owner) || owner->get_activeInHierarchy())
        return;
    // The owner is inactive but the mound can still be seen, so it stays until a later update
    // finds it out of view.
    if (ViewBounds::Contains(false, get_transform()->get_position(), 0.0f))
        return;
    owner = nullptr;
    get_gameObject()->SetActive(false);
}

void TerrainDecorationSpawner::Construct()
{
    SetContentDefaults();
}

void TerrainDecorationSpawner::OnEnable()
{
    if (!enabledOnce)
    {
        // Set-up of the object; mounds come with its later enables.
        enabledOnce = true;
        return;
    }
    const Vector3 position = cachedTransform->get_position();
    // With ground at 5, an object at 6.5 is more than 1 above it and gets no mound.
    if (position.y > TerrainManager::GetHeightAt(position.x) + kMaxHeightAboveGround || !Live(piecePrefab))
        return;
    FenraEngine::GameObject* copy = ObjectPool::Spawn(piecePrefab, false, true, nullptr, position,
                                                      FenraEngine::Quaternion::get_identity(), Vector3(1.0f, 1.0f, 1.0f));
    TerrainDecorationPiece* piece = Live(copy) ? copy->GetComponent<TerrainDecorationPiece>() : nullptr;
    // Build must run for each copy, as a reused piece still holds its former owner and shape. It
    // may also switch the copy off again.
    if (Live(piece))
        piece->Build(get_gameObject(), position, offset, sizeRange.Random(), leftFactor, rightFactor);
}

void TerrainDecorationSpawner::OnDrawGizmos()
{
    using FenraEngine::Gizmos;
    const Vector3 centre = get_transform()->get_position() + offset;
    Gizmos::DrawWireSphere(centre, 1.0f);
    Gizmos::set_color(FenraEngine::Color(1.0f, 1.0f, 1.0f, 0.5f));
    Gizmos::DrawLine(centre, centre + Vector3(0.0f, sizeRange.min, 0.0f));
    Gizmos::DrawLine(centre, centre + Vector3(0.0f, sizeRange.max, 0.0f));
    Gizmos::DrawSphere(centre + Vector3(0.0f, sizeRange.Lerp(0.5f), 0.0f), 0.5f);
    // Shows the width at the smallest and largest size with the same 2 x factor x size as Build,
    // but without the shrinking for higher ground.
    for (const float size : {sizeRange.min, sizeRange.max})
    {
        Gizmos::DrawLine(centre, centre - Vector3(2.0f * leftFactor * size, 0.0f, 0.0f));
        Gizmos::DrawLine(centre, centre + Vector3(2.0f * rightFactor * size, 0.0f, 0.0f));
    }
}
}
