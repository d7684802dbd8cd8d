#include "Tools/DataBuilder/LightmapBaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The RGBM range of baked lightmaps: the decode vector of usage 2 multiplies by 5.
constexpr float kRGBMRange = 5.0f;
constexpr int kRGBMUsage = 2;

const rapidjson::Value* Member(const rapidjson::Value& value, const char* name)
{
    if (!value.IsObject())
        return nullptr;
    const auto member = value.FindMember(name);
    return member != value.MemberEnd() ? &member->value : nullptr;
}

const rapidjson::Value* Field(const BakeSceneObject& object, const char* name)
{
    const rapidjson::Value* fields = Member(*object.description, "fields");
    return fields != nullptr ? Member(*fields, name) : nullptr;
}

float Number(const rapidjson::Value* value, const char* name, float fallback)
{
    const rapidjson::Value* member = value != nullptr ? Member(*value, name) : nullptr;
    return member != nullptr && member->IsNumber() ? member->GetFloat() : fallback;
}

// The local identifier of an in-file reference ({"fileID": 0, "pathID": n}); 0 for none.
int64_t LocalReference(const rapidjson::Value* reference)
{
    const rapidjson::Value* file = reference != nullptr ? Member(*reference, "fileID") : nullptr;
    const rapidjson::Value* path = reference != nullptr ? Member(*reference, "pathID") : nullptr;
    if (file == nullptr || !file->IsInt() || file->GetInt() != 0 || path == nullptr || !path->IsInt64())
        return 0;
    return path->GetInt64();
}

const char* ClassName(const BakeSceneObject& object)
{
    return (*object.description)["class"].GetString();
}

class SceneIndex
{
public:
    explicit SceneIndex(const std::map<int64_t, BakeSceneObject>& objects) : m_Objects(objects)
    {
        for (const auto& [id, object] : objects)
        {
            const int64_t owner = LocalReference(Field(object, "m_GameObject"));
            if (owner != 0)
                m_Components[owner].push_back(id);
        }
    }

    const BakeSceneObject* Find(int64_t id) const
    {
        const auto found = m_Objects.find(id);
        return found != m_Objects.end() ? &found->second : nullptr;
    }
    // The game object's first component of the class, or null.
    const BakeSceneObject* Component(int64_t gameObject, const char* className) const
    {
        const auto found = m_Components.find(gameObject);
        if (found == m_Components.end())
            return nullptr;
        for (int64_t id : found->second)
        {
            const BakeSceneObject* component = Find(id);
            if (std::strcmp(ClassName(*component), className) == 0)
                return component;
        }
        return nullptr;
    }
    // The world matrix of the component's game object, through its Transform's fathers.
    Matrix4x4f WorldMatrix(const BakeSceneObject& component) const
    {
        Matrix4x4f world = Matrix4x4f::identity;
        const BakeSceneObject* transform = Component(LocalReference(Field(component, "m_GameObject")), "Transform");
        for (size_t depth = 0; transform != nullptr && depth < m_Objects.size(); ++depth)
        {
            const rapidjson::Value* position = Field(*transform, "m_LocalPosition");
            const rapidjson::Value* rotation = Field(*transform, "m_LocalRotation");
            const rapidjson::Value* scale = Field(*transform, "m_LocalScale");
            Matrix4x4f local;
            local.SetTRS(Vector3f(Number(position, "x", 0), Number(position, "y", 0), Number(position, "z", 0)),
                         Quaternionf(Number(rotation, "x", 0), Number(rotation, "y", 0), Number(rotation, "z", 0),
                                     Number(rotation, "w", 1)),
                         Vector3f(Number(scale, "x", 1), Number(scale, "y", 1), Number(scale, "z", 1)));
            world = local * world;
            transform = Find(LocalReference(Field(*transform, "m_Father")));
        }
        return world;
    }
    const std::map<int64_t, BakeSceneObject>& Objects() const { return m_Objects; }

private:
    const std::map<int64_t, BakeSceneObject>& m_Objects;
    std::map<int64_t, std::vector<int64_t>> m_Components;
};

struct BakedLight
{
    int type = kLightPoint;
    Vector3f position;
    // The way the light travels (directional and spot lights).
    Vector3f direction;
    Vector3f color;
    float range = 10.0f;
    float cosineHalfAngle = -1.0f;
};

Vector3f LightAt(const BakedLight& light, const Vector3f& point, const Vector3f& normal)
{
    Vector3f toLight = -light.direction;
    float attenuation = 1.0f;
    if (light.type != kLightDirectional)
    {
        toLight = light.position - point;
        const float distance = Magnitude(toLight);
        if (distance < 1e-6f)
            return Vector3f(0, 0, 0);
        toLight = toLight / distance;
        attenuation = LightFalloff(distance * distance / (light.range * light.range));
        if (light.type == kLightSpot && Dot(-toLight, light.direction) < light.cosineHalfAngle)
            attenuation = 0.0f;
    }
    return light.color * (std::max(0.0f, Dot(normal, toLight)) * attenuation);
}

// The scene's fully baked lights.
std::vector<BakedLight> CollectBakedLights(const SceneIndex& scene)
{
    std::vector<BakedLight> lights;
    for (const auto& [id, object] : scene.Objects())
    {
        if (!object.object->IsDerivedFrom(Light::s_ClassTypeRecord))
            continue;
        const SharedLightData& data = static_cast<const Light&>(*object.object).GetLightData();
        if (data.m_Lightmapping != kLightmapBaked || data.m_Type == kLightArea)
            continue;
        const Matrix4x4f world = scene.WorldMatrix(object);
        BakedLight baked;
        baked.type = data.m_Type;
        baked.position = world.GetPosition();
        baked.direction = Normalize(world.MultiplyVector3(Vector3f(0, 0, 1)));
        baked.color = Vector3f(data.m_Color.r, data.m_Color.g, data.m_Color.b) * data.m_Intensity;
        baked.range = std::max(data.m_Range, 1e-4f);
        baked.cosineHalfAngle = std::cos(data.m_SpotAngle * 0.5f * 3.14159265f / 180.0f);
        lights.push_back(baked);
    }
    return lights;
}

struct LightmapTexels
{
    int width = 0;
    int height = 0;
    std::vector<Vector3f> light;
    std::vector<uint8_t> covered;
};

// Every texel centre inside one of the renderer's triangles takes the light at its point.
void BakeRenderer(const Mesh& mesh, const Matrix4x4f& world, const float scaleOffset[4],
                  const std::vector<BakedLight>& lights, LightmapTexels& texels)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    std::vector<Vector3f> positions(vertexCount), normals(vertexCount);
    std::vector<Vector2f> uvs(vertexCount);
    mesh.ExtractChannelAsFloats(kShaderChannelVertex, 3, &positions[0].x);
    mesh.ExtractChannelAsFloats(kShaderChannelNormal, 3, &normals[0].x);
    mesh.ExtractChannelAsFloats(kShaderChannelTexCoord1, 2, &uvs[0].x);
    Matrix4x4f normalMatrix;
    if (!InvertAffineMatrix4x4(world, normalMatrix))
        return;
    normalMatrix.Transpose();
    for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        mesh.GetTriangles(indices, subMesh, true);
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            const uint32_t corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
            if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount)
                continue;
            Vector2f at[3];
            for (int k = 0; k < 3; ++k)
                at[k] = Vector2f((uvs[corner[k]].x * scaleOffset[0] + scaleOffset[2]) * float(texels.width),
                                 (uvs[corner[k]].y * scaleOffset[1] + scaleOffset[3]) * float(texels.height));
            const float area = (at[1].x - at[0].x) * (at[2].y - at[0].y) - (at[2].x - at[0].x) * (at[1].y - at[0].y);
            if (std::fabs(area) < 1e-12f)
                continue;
            const int x0 = std::max(0, int(std::floor(std::min({at[0].x, at[1].x, at[2].x}))));
            const int x1 = std::min(texels.width - 1, int(std::ceil(std::max({at[0].x, at[1].x, at[2].x}))));
            const int y0 = std::max(0, int(std::floor(std::min({at[0].y, at[1].y, at[2].y}))));
            const int y1 = std::min(texels.height - 1, int(std::ceil(std::max({at[0].y, at[1].y, at[2].y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    const Vector2f p(float(x) + 0.5f, float(y) + 0.5f);
                    // Barycentric weights of the texel centre.
                    const float w1 = ((p.x - at[0].x) * (at[2].y - at[0].y) - (at[2].x - at[0].x) * (p.y - at[0].y)) / area;
                    const float w2 = ((at[1].x - at[0].x) * (p.y - at[0].y) - (p.x - at[0].x) * (at[1].y - at[0].y)) / area;
                    const float w0 = 1.0f - w1 - w2;
                    constexpr float kEdge = -1e-5f;
                    if (w0 < kEdge || w1 < kEdge || w2 < kEdge)
                        continue;
                    const Vector3f local = positions[corner[0]] * w0 + positions[corner[1]] * w1 + positions[corner[2]] * w2;
                    const Vector3f localNormal = normals[corner[0]] * w0 + normals[corner[1]] * w1 + normals[corner[2]] * w2;
                    const Vector3f point = world.MultiplyPoint3(local);
                    const Vector3f normal = Normalize(normalMatrix.MultiplyVector3(localNormal));
                    Vector3f sum(0, 0, 0);
                    for (const BakedLight& light : lights)
                        sum = sum + LightAt(light, point, normal);
                    const size_t texel = size_t(y) * size_t(texels.width) + size_t(x);
                    texels.light[texel] = sum;
                    texels.covered[texel] = 1;
                }
        }
    }
}

// Uncovered texels next to covered ones take their mean, so that filtering at a chart's edge finds no black.
void DilateOnce(LightmapTexels& texels)
{
    const std::vector<uint8_t> covered = texels.covered;
    for (int y = 0; y < texels.height; ++y)
        for (int x = 0; x < texels.width; ++x)
        {
            const size_t texel = size_t(y) * size_t(texels.width) + size_t(x);
            if (covered[texel] != 0)
                continue;
            Vector3f sum(0, 0, 0);
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= texels.width || ny >= texels.height)
                        continue;
                    const size_t neighbour = size_t(ny) * size_t(texels.width) + size_t(nx);
                    if (covered[neighbour] != 0)
                    {
                        sum = sum + texels.light[neighbour];
                        ++count;
                    }
                }
            if (count > 0)
            {
                texels.light[texel] = sum / float(count);
                texels.covered[texel] = 1;
            }
        }
}

void EncodeRGBM(const LightmapTexels& texels, Texture2D& texture)
{
    ImageReference view;
    if (!texture.GetUnsharedImageData()->GetImageReference(view, 0, 0))
        return;
    for (int y = 0; y < texels.height; ++y)
    {
        uint8_t* row = view.GetRowPtr(y);
        for (int x = 0; x < texels.width; ++x)
        {
            const Vector3f& c = texels.light[size_t(y) * size_t(texels.width) + size_t(x)];
            const float largest = std::max({c.x, c.y, c.z, 1e-6f}) / kRGBMRange;
            const float multiplier = std::clamp(std::ceil(largest * 255.0f) / 255.0f, 1.0f / 255.0f, 1.0f);
            const float scale = 1.0f / (multiplier * kRGBMRange);
            uint8_t* texel = row + x * 4;
            texel[0] = uint8_t(std::clamp(c.x * scale, 0.0f, 1.0f) * 255.0f + 0.5f);
            texel[1] = uint8_t(std::clamp(c.y * scale, 0.0f, 1.0f) * 255.0f + 0.5f);
            texel[2] = uint8_t(std::clamp(c.z * scale, 0.0f, 1.0f) * 255.0f + 0.5f);
            texel[3] = uint8_t(multiplier * 255.0f + 0.5f);
        }
    }
}
}  // namespace

bool PrepareBakedLightmap(const rapidjson::Value& bake, Texture2D& texture, core::string& error)
{
    const rapidjson::Value* width = Member(bake, "width");
    const rapidjson::Value* height = Member(bake, "height");
    if (width == nullptr || height == nullptr || !width->IsInt() || !height->IsInt() || width->GetInt() < 1 ||
        height->GetInt() < 1 || width->GetInt() > ::kMaxTextureSide || height->GetInt() > ::kMaxTextureSide)
    {
        error = FormatString("\"bake\" gives the lightmap's \"width\" and \"height\", 1 to %d texels", ::kMaxTextureSide);
        return false;
    }
    if (!texture.InitTexture(width->GetInt(), height->GetInt(), kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D))
    {
        error = "the lightmap texture cannot be made";
        return false;
    }
    texture.SetUsageMode(kRGBMUsage);
    texture.SetStoredColorSpaceNoApply(0);
    return true;
}

bool BakeSceneLightmaps(const std::map<int64_t, BakeSceneObject>& objects, std::map<int64_t, bool>& changed,
                        core::string& error)
{
    const SceneIndex scene(objects);
    const rapidjson::Value* lightmaps = nullptr;
    for (const auto& [id, object] : objects)
        if (std::strcmp(ClassName(object), "LightmapSettings") == 0)
            lightmaps = Field(object, "m_Lightmaps");
    if (lightmaps == nullptr || !lightmaps->IsArray())
        return true;
    std::vector<BakedLight> lights;
    bool lightsCollected = false;
    for (rapidjson::SizeType index = 0; index < lightmaps->Size(); ++index)
    {
        const int64_t textureID = LocalReference(Member((*lightmaps)[index], "m_Lightmap"));
        const BakeSceneObject* target = scene.Find(textureID);
        if (target == nullptr || Member(*target->description, "bake") == nullptr)
            continue;
        if (!lightsCollected)
        {
            lights = CollectBakedLights(scene);
            lightsCollected = true;
        }
        auto& texture = static_cast<Texture2D&>(*target->object);
        LightmapTexels texels;
        texels.width = texture.GetDataWidth();
        texels.height = texture.GetDataHeight();
        texels.light.assign(size_t(texels.width) * size_t(texels.height), Vector3f(0, 0, 0));
        texels.covered.assign(texels.light.size(), 0);
        for (const auto& [id, object] : objects)
        {
            if (std::strcmp(ClassName(object), "MeshRenderer") != 0)
                continue;
            const rapidjson::Value* lightmapIndex = Field(object, "m_LightmapIndex");
            if (lightmapIndex == nullptr || !lightmapIndex->IsInt() || lightmapIndex->GetInt() != int(index))
                continue;
            const BakeSceneObject* filter =
                scene.Component(LocalReference(Field(object, "m_GameObject")), "MeshFilter");
            const BakeSceneObject* meshObject = filter != nullptr ? scene.Find(LocalReference(Field(*filter, "m_Mesh"))) : nullptr;
            if (meshObject == nullptr || !meshObject->object->IsDerivedFrom(Mesh::s_ClassTypeRecord))
            {
                error = FormatString("MeshRenderer %lld: a lightmapped renderer needs a mesh of its own file",
                                     static_cast<long long>(id));
                return false;
            }
            const auto& mesh = static_cast<const Mesh&>(*meshObject->object);
            if (!mesh.HasChannel(kShaderChannelTexCoord1) || !mesh.HasChannel(kShaderChannelNormal))
            {
                error = FormatString("MeshRenderer %lld: its mesh has no lightmap UVs (\"lightmapUVs\") or normals",
                                     static_cast<long long>(id));
                return false;
            }
            const rapidjson::Value* tiling = Field(object, "m_LightmapTilingOffset");
            const float scaleOffset[4] = {Number(tiling, "x", 1), Number(tiling, "y", 1), Number(tiling, "z", 0),
                                          Number(tiling, "w", 0)};
            BakeRenderer(mesh, scene.WorldMatrix(object), scaleOffset, lights, texels);
        }
        DilateOnce(texels);
        EncodeRGBM(texels, texture);
        changed[textureID] = true;
    }
    return true;
}

void MarkBakedLights(rapidjson::Value& descriptions, rapidjson::Document::AllocatorType& allocator)
{
    bool bakes = false;
    for (const rapidjson::Value& description : descriptions.GetArray())
        bakes = bakes || (description.IsObject() && description.HasMember("bake"));
    if (!bakes)
        return;
    for (rapidjson::Value& description : descriptions.GetArray())
    {
        rapidjson::Value* fields = description.IsObject() ? const_cast<rapidjson::Value*>(Member(description, "fields")) : nullptr;
        const rapidjson::Value* className = description.IsObject() ? Member(description, "class") : nullptr;
        const rapidjson::Value* mode = fields != nullptr ? Member(*fields, "m_Lightmapping") : nullptr;
        if (className == nullptr || !className->IsString() || std::strcmp(className->GetString(), "Light") != 0 ||
            mode == nullptr || !mode->IsInt() || mode->GetInt() != kLightmapBaked || fields->HasMember("m_BakingOutput"))
            continue;
        rapidjson::Value bakeMode(rapidjson::kObjectType);
        bakeMode.AddMember("lightmapBakeType", int(kLightmapBaked), allocator);
        rapidjson::Value output(rapidjson::kObjectType);
        output.AddMember("lightmapBakeMode", bakeMode, allocator);
        output.AddMember("isBaked", true, allocator);
        fields->AddMember("m_BakingOutput", output, allocator);
    }
}
