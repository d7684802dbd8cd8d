/*
 * Bakes direct light into lightmap textures and marks the baked lights in the scene's JSON. For
 * each lightmap whose texture is described with "bake", the renderers assigned to it are
 * rasterised in lightmap space, lit by the scene's baked lights, widened by one texel and encoded
 * as RGBM bytes. The texture has to be prepared first, because its size fixes the texel grid and
 * its four-byte format the encoding. Marking the lights is a separate step that works on the
 * descriptions alone.
 */
#include "Tools/DataBuilder/LightmapBaker.h"

#include "Tools/DataBuilder/SceneSurfaces.h"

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

// A light reduced to what shading a point needs, in world space, with the intensity already
// multiplied into the colour.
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

// Light reaching a surface point, worked out from its position and normal alone: colour times
// clamped cosine times attenuation. LightFalloff takes the squared share of the range, so a point
// 5 away from a light of range 10 passes 0.25. Directional lights keep an attenuation of 1.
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
        // The cone has a hard edge. Both vectors have unit length, so a dot product below the
        // cosine means an angle wider than half the cone, and the point gets nothing.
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
        // LightAt has no case for area lights, so they are left out along with lights that are not
        // fully baked.
        if (data.m_Lightmapping != kLightmapBaked || data.m_Type == kLightArea)
            continue;
        const Matrix4x4f world = scene.WorldMatrix(object);
        BakedLight baked;
        baked.type = data.m_Type;
        baked.position = world.GetPosition();
        // A light shines along its local +z. Normalising takes out the transform's scale, which
        // would upset the cone comparison in LightAt.
        baked.direction = Normalize(world.MultiplyVector3(Vector3f(0, 0, 1)));
        baked.color = Vector3f(data.m_Color.r, data.m_Color.g, data.m_Color.b) * data.m_Intensity;
        // Keeps the division by the squared range finite when the range is zero.
        baked.range = std::max(data.m_Range, 1e-4f);
        // Half of the full angle, turned into radians: 60 degrees gives the cosine of 30, about
        // 0.866.
        baked.cosineHalfAngle = std::cos(data.m_SpotAngle * 0.5f * 3.14159265f / 180.0f);
        lights.push_back(baked);
    }
    return lights;
}

// One lightmap while it is being baked, with texel (x, y) at y * width + x. Light stays in
// unbounded floats until it is encoded. The covered flags are needed because a texel that a
// surface covers may still be black.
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
    RasterizeSurface(mesh, world, scaleOffset, texels.width, texels.height, [&](const SurfaceTexel& surface) {
        Vector3f sum(0, 0, 0);
        for (const BakedLight& light : lights)
            sum = sum + LightAt(light, surface.point, surface.normal);
        const size_t texel = size_t(surface.y) * size_t(texels.width) + size_t(surface.x);
        // Assigned, not added: where surfaces overlap in the lightmap, the last one rasterised
        // decides the texel.
        texels.light[texel] = sum;
        texels.covered[texel] = 1;
    });
}

// Uncovered texels next to covered ones take their mean, so that filtering at a chart's edge finds no black.
void DilateOnce(LightmapTexels& texels)
{
    // The copy holds the state before the pass, so texels filled here do not feed their neighbours
    // and the border grows by one texel only. The light needs no copy, as covered texels are only
    // read and uncovered ones only written.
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

// Stores a colour as rgb * alpha * 5, with one alpha for the three channels. For (2.5, 1, 0) the
// largest share is 0.5, which rounds up to an alpha of 128 / 255; the bytes become 254, 102, 0,
// 128 and decode to about (2.5, 1, 0).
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
            // Rounding up keeps the scaled channels at or below 1, where rounding down would clip
            // the largest. The lower bound keeps the scale finite for black, and light above 5
            // saturates.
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

// Checks the size and allocates the texture; the pixels come later from BakeSceneLightmaps. A side
// that is missing, not an integer or out of range is an error, as is a failed allocation.
bool PrepareBakedLightmap(const rapidjson::Value& bake, Texture2D& texture, core::string& error)
{
    const rapidjson::Value* width = JsonMember(bake, "width");
    const rapidjson::Value* height = JsonMember(bake, "height");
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

// Bakes the entries of the scene's m_Lightmaps list in turn and notes each finished texture's ID
// in changed. A renderer that cannot be baked ends the call with false, while textures finished
// before it stay written and marked. A scene without the list counts as success.
bool BakeSceneLightmaps(const std::map<int64_t, BakeSceneObject>& objects, std::map<int64_t, bool>& changed,
                        core::string& error)
{
    const SceneIndex scene(objects);
    const rapidjson::Value* lightmaps = nullptr;
    for (const auto& [id, object] : objects)
        if (std::strcmp(SceneClassName(object), "LightmapSettings") == 0)
            lightmaps = SceneField(object, "m_Lightmaps");
    if (lightmaps == nullptr || !lightmaps->IsArray())
        return true;
    std::vector<BakedLight> lights;
    bool lightsCollected = false;
    for (rapidjson::SizeType index = 0; index < lightmaps->Size(); ++index)
    {
        const int64_t textureID = LocalReference(JsonMember((*lightmaps)[index], "m_Lightmap"));
        const BakeSceneObject* target = scene.Find(textureID);
        if (target == nullptr || JsonMember(*target->description, "bake") == nullptr)
            continue;
        // Gathered for the first lightmap that is baked and reused by the rest, so a scene without
        // one skips the work.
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
            if (std::strcmp(SceneClassName(object), "MeshRenderer") != 0)
                continue;
            // The index is the place in the m_Lightmaps list, so a renderer is baked into one
            // lightmap at most.
            const rapidjson::Value* lightmapIndex = SceneField(object, "m_LightmapIndex");
            if (lightmapIndex == nullptr || !lightmapIndex->IsInt() || lightmapIndex->GetInt() != int(index))
                continue;
            // The renderer does not name its mesh; the way leads through its game object to the
            // MeshFilter beside it, and from there to m_Mesh.
            const BakeSceneObject* filter =
                scene.Component(LocalReference(SceneField(object, "m_GameObject")), "MeshFilter");
            const BakeSceneObject* meshObject = filter != nullptr ? scene.Find(LocalReference(SceneField(*filter, "m_Mesh"))) : nullptr;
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
            const rapidjson::Value* tiling = SceneField(object, "m_LightmapTilingOffset");
            const float scaleOffset[4] = {JsonNumber(tiling, "x", 1), JsonNumber(tiling, "y", 1), JsonNumber(tiling, "z", 0),
                                          JsonNumber(tiling, "w", 0)};
            BakeRenderer(mesh, scene.WorldMatrix(object), scaleOffset, lights, texels);
        }
        // Runs after the last renderer, so a gap between two charts averages both sides, and
        // before encoding, because the mean has to be taken of light and not of RGBM bytes.
        DilateOnce(texels);
        EncodeRGBM(texels, texture);
        changed[textureID] = true;
    }
    return true;
}

// Adds m_BakingOutput to the fields of fully baked lights, provided some description asks for a
// bake. The descriptions must be an array, and the allocator that of the document owning them. An
// m_BakingOutput already present is kept, so a second call adds nothing.
void MarkBakedLights(rapidjson::Value& descriptions, rapidjson::Document::AllocatorType& allocator)
{
    bool bakes = false;
    for (const rapidjson::Value& description : descriptions.GetArray())
        bakes = bakes || (description.IsObject() && description.HasMember("bake"));
    if (!bakes)
        return;
    for (rapidjson::Value& description : descriptions.GetArray())
    {
        rapidjson::Value* fields = description.IsObject() ? const_cast<rapidjson::Value*>(JsonMember(description, "fields")) : nullptr;
        const rapidjson::Value* className = description.IsObject() ? JsonMember(description, "class") : nullptr;
        const rapidjson::Value* mode = fields != nullptr ? JsonMember(*fields, "m_Lightmapping") : nullptr;
        if (className == nullptr || !className->IsString() || std::strcmp(className->GetString(), "Light") != 0 ||
            mode == nullptr || !mode->IsInt() || mode->GetInt() != kLightmapBaked || fields->HasMember("m_BakingOutput"))
            continue;
        // AddMember moves its value and leaves the source null, so the inner object is completed
        // before it goes into the outer one.
        rapidjson::Value bakeMode(rapidjson::kObjectType);
        bakeMode.AddMember("lightmapBakeType", int(kLightmapBaked), allocator);
        rapidjson::Value output(rapidjson::kObjectType);
        output.AddMember("lightmapBakeMode", bakeMode, allocator);
        output.AddMember("isBaked", true, allocator);
        fields->AddMember("m_BakingOutput", output, allocator);
    }
}
