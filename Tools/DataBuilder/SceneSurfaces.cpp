/*
 * Looks up fields of a scene's JSON descriptions by name and turns meshes into world-space surface
 * data. The lookups pass absence along: a missing member gives null, 0 or the caller's fallback,
 * and LocalReference and JsonNumber accept null, so calls can be chained without checks between
 * them. SceneIndex groups component ids by owning game object once, on construction, and Component
 * and WorldMatrix rest on that grouping. RasterizeSurface and CollectWorldTriangles both start
 * from ExtractSurface, which copies the vertex channels into float arrays and keeps triangles with
 * valid indices, and then apply the world matrix.
 */
#include "Tools/DataBuilder/SceneSurfaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"

const rapidjson::Value* JsonMember(const rapidjson::Value& value, const char* name)
{
    if (!value.IsObject())
        return nullptr;
    const auto member = value.FindMember(name);
    return member != value.MemberEnd() ? &member->value : nullptr;
}

const rapidjson::Value* SceneField(const BakeSceneObject& object, const char* name)
{
    const rapidjson::Value* fields = JsonMember(*object.description, "fields");
    return fields != nullptr ? JsonMember(*fields, name) : nullptr;
}

float JsonNumber(const rapidjson::Value* value, const char* name, float fallback)
{
    const rapidjson::Value* member = value != nullptr ? JsonMember(*value, name) : nullptr;
    return member != nullptr && member->IsNumber() ? member->GetFloat() : fallback;
}

int64_t LocalReference(const rapidjson::Value* reference)
{
    const rapidjson::Value* file = reference != nullptr ? JsonMember(*reference, "fileID") : nullptr;
    const rapidjson::Value* path = reference != nullptr ? JsonMember(*reference, "pathID") : nullptr;
    // A fileID other than 0 points into another file, so such a reference counts as none, just
    // like a malformed one.
    if (file == nullptr || !file->IsInt() || file->GetInt() != 0 || path == nullptr || !path->IsInt64())
        return 0;
    return path->GetInt64();
}

const char* SceneClassName(const BakeSceneObject& object)
{
    // The description must hold a string "class": rapidjson checks for the member and its type by
    // assertion only.
    return (*object.description)["class"].GetString();
}

// The index keeps a reference to the map, so the map must outlive it. Objects added to the map
// later are seen by Find but not by Component.
SceneIndex::SceneIndex(const std::map<int64_t, BakeSceneObject>& objects) : m_Objects(objects)
{
    for (const auto& [id, object] : objects)
    {
        const int64_t owner = LocalReference(SceneField(object, "m_GameObject"));
        if (owner != 0)
            m_Components[owner].push_back(id);
    }
}

const BakeSceneObject* SceneIndex::Find(int64_t id) const
{
    const auto found = m_Objects.find(id);
    return found != m_Objects.end() ? &found->second : nullptr;
}

const BakeSceneObject* SceneIndex::Component(int64_t gameObject, const char* className) const
{
    const auto found = m_Components.find(gameObject);
    if (found == m_Components.end())
        return nullptr;
    // The ids were gathered in the map's key order, so of two components of one class the one with
    // the lowest id is returned.
    for (int64_t id : found->second)
    {
        const BakeSceneObject* component = Find(id);
        if (std::strcmp(SceneClassName(*component), className) == 0)
            return component;
    }
    return nullptr;
}

// Climbs from the game object's own Transform to the root, and gives the identity when there is no
// Transform.
Matrix4x4f SceneIndex::WorldMatrix(const BakeSceneObject& component) const
{
    Matrix4x4f world = Matrix4x4f::identity;
    const BakeSceneObject* transform = Component(LocalReference(SceneField(component, "m_GameObject")), "Transform");
    // The depth bound ends the walk when the fathers form a loop: a chain without one cannot be
    // longer than the number of objects.
    for (size_t depth = 0; transform != nullptr && depth < m_Objects.size(); ++depth)
    {
        const rapidjson::Value* position = SceneField(*transform, "m_LocalPosition");
        const rapidjson::Value* rotation = SceneField(*transform, "m_LocalRotation");
        const rapidjson::Value* scale = SceneField(*transform, "m_LocalScale");
        Matrix4x4f local;
        local.SetTRS(Vector3f(JsonNumber(position, "x", 0), JsonNumber(position, "y", 0), JsonNumber(position, "z", 0)),
                     Quaternionf(JsonNumber(rotation, "x", 0), JsonNumber(rotation, "y", 0), JsonNumber(rotation, "z", 0),
                                 JsonNumber(rotation, "w", 1)),
                     Vector3f(JsonNumber(scale, "x", 1), JsonNumber(scale, "y", 1), JsonNumber(scale, "z", 1)));
        // The father's matrix goes on the left: with child C and father F the result is F * C, so
        // a point passes through the child's transform first.
        world = local * world;
        transform = Find(LocalReference(SceneField(*transform, "m_Father")));
    }
    return world;
}

namespace
{
struct MeshSurface
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> triangles;
};

void ExtractSurface(const Mesh& mesh, MeshSurface& surface)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    surface.positions.assign(vertexCount, Vector3f(0, 0, 0));
    // These values stand for meshes that lack a channel. Without a second UV set all UVs are
    // equal, every triangle has no area in the image, and RasterizeSurface visits nothing.
    surface.normals.assign(vertexCount, Vector3f(0, 0, 1));
    surface.uvs.assign(vertexCount, Vector2f(0, 0));
    if (vertexCount == 0)
        return;
    mesh.ExtractChannelAsFloats(kShaderChannelVertex, 3, &surface.positions[0].x);
    if (mesh.HasChannel(kShaderChannelNormal))
        mesh.ExtractChannelAsFloats(kShaderChannelNormal, 3, &surface.normals[0].x);
    if (mesh.HasChannel(kShaderChannelTexCoord1))
        mesh.ExtractChannelAsFloats(kShaderChannelTexCoord1, 2, &surface.uvs[0].x);
    for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        mesh.GetTriangles(indices, subMesh, true);
        // A triangle with an index out of range is dropped whole, so later code can index the
        // vertex arrays unchecked.
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
            if (indices[t] < vertexCount && indices[t + 1] < vertexCount && indices[t + 2] < vertexCount)
                surface.triangles.insert(surface.triangles.end(), {indices[t], indices[t + 1], indices[t + 2]});
    }
}
}  // namespace

void RasterizeSurface(const Mesh& mesh, const Matrix4x4f& world, const float scaleOffset[4], int width, int height,
                      const std::function<void(const SurfaceTexel&)>& visit)
{
    MeshSurface surface;
    ExtractSurface(mesh, surface);
    Matrix4x4f normalMatrix;
    // Normals need the inverse transpose to stay perpendicular under uneven scale. Scaling x by 2
    // turns the direction (1, 1, 0) into (2, 1, 0) and the normal (1, -1, 0) into (0.5, -1, 0),
    // whose product is still 0.
    if (!InvertAffineMatrix4x4(world, normalMatrix))
        return;
    normalMatrix.Transpose();
    for (size_t t = 0; t + 2 < surface.triangles.size(); t += 3)
    {
        const uint32_t corner[3] = {surface.triangles[t], surface.triangles[t + 1], surface.triangles[t + 2]};
        Vector2f at[3];
        for (int k = 0; k < 3; ++k)
            at[k] = Vector2f((surface.uvs[corner[k]].x * scaleOffset[0] + scaleOffset[2]) * float(width),
                             (surface.uvs[corner[k]].y * scaleOffset[1] + scaleOffset[3]) * float(height));
        // Twice the signed area in texels. The sign cancels out in the weights below, so mirrored
        // UVs work as well; an area near zero is skipped because the weights divide by it.
        const float area = (at[1].x - at[0].x) * (at[2].y - at[0].y) - (at[2].x - at[0].x) * (at[1].y - at[0].y);
        if (std::fabs(area) < 1e-12f)
            continue;
        const Vector3f w0 = world.MultiplyPoint3(surface.positions[corner[0]]);
        const Vector3f w1 = world.MultiplyPoint3(surface.positions[corner[1]]);
        const Vector3f w2 = world.MultiplyPoint3(surface.positions[corner[2]]);
        // World area of the triangle divided by its area in texels: 2 square units spread over 8
        // texels give 0.25 per texel.
        const float texelArea = 0.5f * Magnitude(Cross(w1 - w0, w2 - w0)) / (0.5f * std::fabs(area));
        // The bounds are clipped to the image, so parts of a triangle outside it are cut off and
        // do not wrap round.
        const int x0 = std::max(0, int(std::floor(std::min({at[0].x, at[1].x, at[2].x}))));
        const int x1 = std::min(width - 1, int(std::ceil(std::max({at[0].x, at[1].x, at[2].x}))));
        const int y0 = std::max(0, int(std::floor(std::min({at[0].y, at[1].y, at[2].y}))));
        const int y1 = std::min(height - 1, int(std::ceil(std::max({at[0].y, at[1].y, at[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const Vector2f p(float(x) + 0.5f, float(y) + 0.5f);
                // Barycentric weights of the texel centre.
                const float b1 = ((p.x - at[0].x) * (at[2].y - at[0].y) - (at[2].x - at[0].x) * (p.y - at[0].y)) / area;
                const float b2 = ((at[1].x - at[0].x) * (p.y - at[0].y) - (p.x - at[0].x) * (at[1].y - at[0].y)) / area;
                const float b0 = 1.0f - b1 - b2;
                // The small tolerance keeps centres that rounding puts just outside an edge. A
                // centre on an edge shared by two triangles can therefore be visited twice.
                constexpr float kEdge = -1e-5f;
                if (b0 < kEdge || b1 < kEdge || b2 < kEdge)
                    continue;
                const Vector3f local = surface.positions[corner[0]] * b0 + surface.positions[corner[1]] * b1 +
                                       surface.positions[corner[2]] * b2;
                const Vector3f localNormal =
                    surface.normals[corner[0]] * b0 + surface.normals[corner[1]] * b1 + surface.normals[corner[2]] * b2;
                SurfaceTexel texel;
                texel.x = x;
                texel.y = y;
                texel.point = world.MultiplyPoint3(local);
                texel.normal = Normalize(normalMatrix.MultiplyVector3(localNormal));
                texel.area = texelArea;
                visit(texel);
            }
    }
}

// Appends to corners, so calls for several meshes can gather their triangles in one list.
void CollectWorldTriangles(const Mesh& mesh, const Matrix4x4f& world, std::vector<Vector3f>& corners)
{
    MeshSurface surface;
    ExtractSurface(mesh, surface);
    for (uint32_t index : surface.triangles)
        corners.push_back(world.MultiplyPoint3(surface.positions[index]));
}
