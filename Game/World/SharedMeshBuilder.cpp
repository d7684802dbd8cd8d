/*
 * Computes the corners of a regular polygon and uploads them as a new mesh on each build. Start
 * builds once, and outside play mode Update builds again when the sum of the watched settings
 * moves. Build places corners and texture coordinates from the same angles, picks one of two ways
 * to make triangles, then hands the mesh to the filter and lets the gradient recolour it.
 */
#include "Game/World/SharedMeshBuilder.h"

#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/PolygonUtil.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
// The point (0, length) turned counter-clockwise by the angle in degrees.
Vector2 Turned(float length, float degrees)
{
    // Angle 0 gives (0, length) and 90 gives (-length, 0).
    const float a = degrees * Mathf::Deg2Rad;
    return Vector2(-length * Mathf::Sin(a), length * Mathf::Cos(a));
}
}

void SharedMeshBuilder::Construct()
{
    SetContentDefaults();
}

void SharedMeshBuilder::Start()
{
    // Fetched before Build, which ends by applying it.
    gradient = get_gameObject()->GetComponent<VertexGradient>();
    Build();
}

void SharedMeshBuilder::Update()
{
    if (FenraEngine::Application::get_isPlaying())
        return;
    const float sum = radius + static_cast<float>(sides) + rotation + uvScale.x + uvScale.y + uvOffset.x + uvOffset.y;
    if (sum == lastSettingsSum)
        return;
    lastSettingsSum = sum;
    Build();
}

void SharedMeshBuilder::Build()
{
    // Looked up here so that Build works whether Start or Update calls it first.
    if (!Live(meshFilter))
        meshFilter = get_gameObject()->GetComponent<FenraEngine::MeshFilter>();
    mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    if (sides <= 2)
        sides = 3;
    // The centre takes vertex 0 and shifts the corners up by one; outline holds corners only and
    // is not shifted.
    const int32_t first = centerVertex ? 1 : 0;
    auto* vertices = orrery::ArrayOf<Vector3>::New(sides + first);
    auto* uvs = orrery::ArrayOf<Vector2>::New(sides + first);
    auto* outline = orrery::ArrayOf<Vector2>::New(sides);
    const Vector2 centre(0.5f, 0.5f);
    for (int32_t i = 0; i < sides; ++i)
    {
        // With 4 sides and rotation 45 the corners lie at 45, 135, 225 and 315 degrees, an upright
        // square.
        const float angle = 360.0f / static_cast<float>(sides) * static_cast<float>(i) + rotation;
        const Vector2 corner = Turned(radius, angle);
        // Texture coordinates ignore radius, so resizing the polygon stretches the texture with
        // it. At 45 degrees with default scale and offset, the corner reads about (0.005, 0.995).
        const Vector2 d = Turned(0.7f, angle);
        (*vertices)[first + i] = Vector3(corner.x, corner.y, 0.0f);
        (*outline)[i] = corner;
        (*uvs)[first + i] = centre + Vector2(d.x * uvScale.x, d.y * uvScale.y) + uvOffset;
    }
    orrery::ArrayOf<int32_t>* triangles = nullptr;
    if (centerVertex)
    {
        (*vertices)[0] = Vector3(0.0f, 0.0f, 0.0f);
        (*uvs)[0] = centre + uvOffset;
        // Four sides give (0,2,1), (0,3,2), (0,4,3) and (0,1,4), each running against the
        // counter-clockwise order of the corners.
        triangles = orrery::ArrayOf<int32_t>::New(3 * sides);
        for (int32_t k = 0; k < sides; ++k)
        {
            // (0, k + 2, k + 1) for the corners 1..sides, closed by (0, 1, sides).
            const bool closing = k == sides - 1;
            (*triangles)[3 * k] = 0;
            (*triangles)[3 * k + 1] = closing ? 1 : k + 2;
            (*triangles)[3 * k + 2] = closing ? sides : k + 1;
        }
    }
    else
    {
        // There is no centre vertex on this path, so positions in outline are also vertex indices.
        auto* polygon = orrery::New<PolygonUtil>();
        polygon->Construct(outline);
        triangles = polygon->Triangulate();
    }
    // Vertices go in before the triangles that index them.
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uvs);
    mesh->set_name(Text(world_texts::kPolygonMeshName + std::to_string(sides)));
    orrery::NullCheck(meshFilter)->set_sharedMesh(mesh);
    if (Live(gradient))
    {
        // The filter now holds a new mesh, so the gradient must let go of the one it worked on
        // before.
        gradient->workingMesh = nullptr;
        gradient->Apply();
    }
}
}
