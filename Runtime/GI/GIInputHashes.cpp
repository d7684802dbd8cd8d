/*
 * Turns lights, materials and the ambient environment into 128-bit keys that change with the
 * inputs realtime GI reads, and renders the environment itself into six float faces. The keys are
 * built by feeding values one after another through ChainedHash, so the order of the Add calls is
 * part of the result. CollectGILights picks the lights, and ComputeGILightHash makes the key of
 * one. ComputeGIEnvironmentHash starts from ComputeMaterialGIHash for a skybox and follows the
 * same choice of ambient mode as RenderGIEnvironment, so a new input to the rendering needs a
 * matching one in the key.
 */
#include "Runtime/GI/GIInputHashes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/SkyboxDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Utilities/SpookyHash.h"

namespace
{
// The cast drops the fraction after the half is added: 0.7071 becomes 707.6 and is kept as 707.
// Changes well below a thousandth mostly leave the key alone.
int32_t Quantise(float value)
{
    return int32_t(value * 1000.0f + 0.5f);
}

// Hashes each piece with the running words as its seed.
struct ChainedHash
{
    // Hash128 reads these two words as seeds and writes its result back into them, so each piece
    // depends on all before it.
    uint64_t first = 0;
    uint64_t second = 0;

    // Hashes the raw bytes of the value, so T must have no padding and no pointers; either could
    // give equal values different keys.
    template<typename T>
    void Add(const T& value)
    {
        SpookyHash::Hash128(&value, sizeof(T), &first, &second);
    }
    void AddBytes(const void* bytes, size_t size) { SpookyHash::Hash128(bytes, size, &first, &second); }
    Hash128 Result() const { return Hash128(first, second); }
};

template<typename T>
Hash128 HashOfValue(const T& value)
{
    ChainedHash hash;
    hash.Add(value);
    return hash.Result();
}
}  // namespace

Hash128 ComputeMaterialGIHash(const Material* material)
{
    if (material == nullptr)
        return Hash128();
    const FenraPropertySheet& sheet = material->GetSavedProperties();
    std::vector<Hash128> entries;
    // Each texture entry gets its own chain, started from zero, so its hash does not depend on its
    // place in the sheet.
    for (const auto& [id, texEnv] : sheet.m_TexEnvs)
    {
        ChainedHash entry;
        // The name's text is hashed rather than the id, which is only a handle for the name.
        const char* name = FastPropertyName::GetName(id);
        entry.AddBytes(name, std::strlen(name));
        entry.Add(texEnv.m_Scale);
        entry.Add(texEnv.m_Offset);
        // The texture's size, mip count and upload ticket change with its size or content.
        const Object* object = texEnv.m_Texture.Resolve();
        // An empty slot, or an object that is not a texture, adds only its name, scale and offset.
        if (object != nullptr && object->IsDerivedFrom(Texture::s_ClassTypeRecord))
        {
            const Texture& texture = *static_cast<const Texture*>(object);
            // The content is not read: the upload ticket stands for it, which keeps the key cheap
            // for large textures.
            const int32_t fields[4] = {texture.GetDataWidth(), texture.GetDataHeight(), texture.GetMipmapCount(),
                                       int32_t(texture.GetUploadTicket())};
            entry.Add(fields);
        }
        entries.push_back(entry.Result());
    }
    for (const auto& [id, value] : sheet.m_Floats)
        entries.push_back(HashOfValue(value));
    for (const auto& [id, colour] : sheet.m_Colors)
        entries.push_back(HashOfValue(colour));
    // Sorted, so that the properties' order does not matter.
    std::sort(entries.begin(), entries.end(), [](const Hash128& a, const Hash128& b) {
        // Compares the first word and falls back on the second, a strict order over the full 128
        // bits. Entries that compare equal are identical, so their order cannot affect the result.
        return a.u64[0] != b.u64[0] ? a.u64[0] < b.u64[0] : a.u64[1] < b.u64[1];
    });
    ChainedHash hash;
    // A sheet without properties skips this piece and starts with the lightmap flags.
    if (!entries.empty())
        hash.AddBytes(entries.data(), entries.size() * sizeof(Hash128));
    hash.Add(material->GetLightmapFlags());
    const core::string& keywords = material->GetShaderKeywordsText();
    hash.AddBytes(keywords.c_str(), keywords.size());
    hash.Add(int32_t(GetActiveColorSpace()));
    const LightmapSettings* lightmaps = GetLightmapSettings();
    // Without lightmap settings a boost of 1 is hashed, the same as settings that hold 1.
    hash.Add(lightmaps != nullptr ? lightmaps->GetGISettings().m_AlbedoBoost : 1.0f);
    return hash.Result();
}

// The light's type is tested first, so an area light counts as baked even when its baking output
// says otherwise.
int EffectiveLightBakeType(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    if (data.m_Type == kLightArea)
        return kLightmapBaked;
    return data.m_BakingOutput.isBaked ? data.m_BakingOutput.lightmapBakeMode.lightmapBakeType : int(kLightmapRealtime);
}

// Appends to the list without clearing it, and leaves it untouched without a light manager. The
// pointers are borrowed and last only as long as the lights.
void CollectGILights(std::vector<const Light*>& lights)
{
    const LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return;
    for (const Light* light = manager->First(); light != nullptr; light = manager->Next(*light))
    {
        const GameObject* owner = light->GetGameObjectPtr();
        // Written as a negated comparison so that a NaN intensity is rejected along with zero and
        // negative ones.
        if (!light->GetEnabled() || owner == nullptr || !owner->IsActiveInHierarchy() ||
            !(light->GetLightData().m_Intensity > 0.0f) || EffectiveLightBakeType(*light) != kLightmapRealtime)
            continue;
        lights.push_back(light);
    }
}

Hash128 ComputeGILightHash(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    Matrix4x4f world = data.lightToWorld;
    if (data.m_Type == kLightDirectional)
    {
        // Elements 12 to 14 hold the translation. A directional light shines the same from
        // anywhere, so moving it must not change its key, while turning it must.
        world.m_Data[12] = world.m_Data[13] = world.m_Data[14] = 0.0f;
        world.m_Data[15] = 1.0f;
    }
    // Only the matrix is quantised, which hides tiny drift in the transform. Range, angle, colour
    // and intensities go in exactly, so the smallest edit to them changes the key.
    int32_t quantised[16];
    for (int i = 0; i < 16; ++i)
        quantised[i] = Quantise(world.m_Data[i]);
    uint64_t matrixFirst = 0, matrixSecond = 0;
    SpookyHash::Hash128(quantised, sizeof(quantised), &matrixFirst, &matrixSecond);
    const GraphicsSettings& settings = GetGraphicsSettings();
    ChainedHash hash;
    hash.Add(data.m_Type);
    hash.Add(Hash128(matrixFirst, matrixSecond));
    hash.Add(data.GetRange());
    hash.Add(data.m_SpotAngle);
    hash.Add(data.m_Color);
    hash.Add(data.m_Intensity);
    hash.Add(data.m_BounceIntensity);
    hash.Add(data.m_Shadows.m_Type);
    hash.Add(data.m_ColorTemperature);
    // Project-wide switches, so flipping one changes the key of every light.
    hash.Add(uint8_t(settings.GetLightsUseLinearIntensity() ? 1 : 0));
    hash.Add(uint8_t(settings.GetLightsUseColorTemperature() ? 1 : 0));
    // Constant words still move the chain on, so dropping them would change the keys of all
    // lights.
    hash.Add(int32_t(0));
    hash.Add(int32_t(0));
    hash.Add(int64_t(0));
    return hash.Result();
}

namespace
{
// Alpha is passed through unconverted, and the channels are not clamped.
ColorRGBAf LinearColour(const ColorRGBAf& colour)
{
    return ColorRGBAf(GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a);
}

// Writes resolution * resolution * 4 floats; the caller provides the room.
void FillFace(float* face, int resolution, const ColorRGBAf& colour)
{
    for (int texel = 0; texel < resolution * resolution; ++texel)
    {
        face[texel * 4 + 0] = colour.r;
        face[texel * 4 + 1] = colour.g;
        face[texel * 4 + 2] = colour.b;
        face[texel * 4 + 3] = colour.a;
    }
}

// A colour as a face written in gamma space gets it: clamped, stored in bytes, made linear, alpha 1.
ColorRGBAf FaceColourFromBytes(const ColorRGBAf& colour)
{
    const auto channel = [](float value) {
        // Rounds to the nearest of 256 steps: 0.5 gives 127.5, stored as 128 / 255, about 0.502,
        // before it is made linear. Values above 1 are cut to 1.
        const float stored = std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f;
        return GammaToLinearSpace(stored);
    };
    return ColorRGBAf(channel(colour.r), channel(colour.g), channel(colour.b), 1.0f);
}
}  // namespace

namespace
{
constexpr int32_t kRTFormatARGB32 = 0;
constexpr int32_t kRTFormatARGBHalf = 2;

// The sky's direction as skybox shaders read it: the sun's transform applied to (0, 0, -1).
Vector3f SunDirection(const RenderSettings& settings)
{
    const Light* sun = settings.GetSun();
    // Without a sun the result is the same as for a sun with an identity transform.
    if (sun == nullptr || sun->GetGameObjectPtr() == nullptr)
        return Vector3f(0, 0, -1);
    return sun->GetLightData().lightToWorld.MultiplyVector3(Vector3f(0, 0, -1));
}

// Draws the skybox material into each face of a temporary square target and reads it back as linear RGB
// times the ambient intensity, alpha 1.
bool CaptureSkyboxFaces(const RenderSettings& settings, Material& skybox, int resolution, float* output)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    // Remembers whether the frame is opened here, so that a frame the caller already opened is not
    // closed.
    const bool frameBegun = !device.IsInsideFrame();
    if (frameBegun)
    {
        if (!device.CanBeginFrame())
            return false;
        device.BeginFrame();
    }
    const bool half = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf];
    // Half floats hold linear values; 8-bit targets are sRGB in a linear project.
    RenderTexture* target =
        pool->GetTempBufferWithParameters(resolution, resolution, 0, half ? kRTFormatARGBHalf : kRTFormatARGB32, 0,
                                          half ? 1 : 0, 1, 0);
    if (target == nullptr)
    {
        // This early exit must close the frame too, if it was opened here.
        if (frameBegun)
            device.EndFrame();
        return false;
    }
    // True when the values read back are gamma encoded: from an sRGB target, or from either format
    // in a gamma project. They are then made linear on the CPU.
    const bool gammaFaces = (target->GetDescriptor().flags & kRTFlagSRGB) != 0 || GetActiveColorSpace() == kGammaColorSpace;
    const float intensity = settings.GetAmbientIntensity();
    const bool sRGBWrite = device.GetSRGBWrite();
    RenderTexture* previousTarget = RenderTexture::GetActive();
    {
        // The inner block ends this scope, and so restores the matrices, before the target is
        // released and the frame ended.
        DeviceMatricesScope matrices(device);
        device.SetSRGBWrite(true);
        Matrix4x4f projection;
        // A 90 degree view with aspect 1 covers exactly one cube face, so the six together close
        // without gaps or overlap.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        device.SetProjectionMatrix(projection);
        device.SetWorldMatrix(Matrix4x4f::identity);
        SetupSkyboxLightGlobals(device);
        // The face matrices mirror, as the cube renders of cameras do.
        device.SetInvertCulling(true);
        const Shader* shader = skybox.GetShader();
        const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
        // Such a material is drawn one pass per face; others draw the whole sphere for each face
        // and let the view select the part.
        const bool sixSided = skybox.GetPassCount() == 6 && runtime != nullptr && !runtime->m_HasLightingPasses;
        // Indexed by face in the order +X, -X, +Y, -Y, +Z, -Z: +X draws pass 2, +Y pass 4 and +Z
        // pass 0.
        constexpr int kSixSidedPass[6] = {2, 3, 4, 5, 0, 1};
        const size_t faceFloats = size_t(resolution) * size_t(resolution) * 4;
        // Both buffers are reused for the six faces; only the one matching the target's format is
        // read into.
        std::vector<float> face(faceFloats);
        std::vector<uint8_t> bytes(size_t(resolution) * size_t(resolution) * 4);
        for (int i = 0; i < 6; ++i)
        {
            RenderTexture::SetActive(target);
            device.SetViewport(RectInt{0, 0, resolution, resolution});
            device.SetViewMatrix(FaceWorldToCamera(i, Vector3f::zero));
            device.UpdateViewProjectionMatrix();
            const float black[4] = {0, 0, 0, 1};
            // The target is shared by the faces, so without the clear the previous face's colour
            // and depth would remain.
            device.Clear(kGfxClearAll, black, 1.0f, 0);
            if (sixSided)
                DrawSkyboxFace(skybox, kSixSidedPass[i]);
            else
                DrawSkyboxSphere(skybox);
            const RectInt rect{0, 0, resolution, resolution};
            const bool read = half ? device.ReadPixels(rect, int(kGfxFormatRGBA32SFloat), face.data())
                                   : device.ReadPixels(rect, int(kGfxFormatRGBA8UNorm), bytes.data());
            if (!read)
                std::fill(face.begin(), face.end(), 0.0f);
            // The faces lie one after another in the output, each faceFloats long.
            float* out = output + size_t(i) * faceFloats;
            // Read bottom row first: the faces' rows go from the top.
            for (int y = 0; y < resolution; ++y)
                for (int x = 0; x < resolution; ++x)
                {
                    // Flips the rows: at resolution 4, output row 0 comes from read row 3.
                    const size_t from = (size_t(resolution - 1 - y) * size_t(resolution) + size_t(x)) * 4;
                    float* texel = out + (size_t(y) * size_t(resolution) + size_t(x)) * 4;
                    for (int c = 0; c < 3; ++c)
                    {
                        const float stored = half ? face[from + size_t(c)] : float(bytes[from + size_t(c)]) / 255.0f;
                        // The intensity is applied before the conversion, so the value can pass 1:
                        // 0.8 at intensity 1.5 gives 1.2, which SRGBToLinear turns into about
                        // 1.49.
                        const float scaled = stored * intensity;
                        texel[c] = gammaFaces ? SRGBToLinear(scaled) : scaled;
                    }
                    texel[3] = 1.0f;
                }
        }
    }
    device.SetInvertCulling(false);
    device.SetSRGBWrite(sRGBWrite);
    RenderTexture::SetActive(previousTarget);
    pool->ReleaseTempBuffer(target);
    if (frameBegun)
        device.EndFrame();
    return true;
}
}  // namespace

float SRGBToLinear(float value)
{
    // Negative values take this branch too, so they stay negative and never reach pow.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return value == 1.0f ? 1.0f : std::pow(value, 2.2f);
}

// Output must hold 6 * resolution * resolution * 4 floats, 6144 at resolution 16. When it returns
// false, nothing has been written.
bool RenderGIEnvironment(int resolution, float* output)
{
    const RenderSettings* settings = GetRenderSettings();
    if (output == nullptr || resolution < 1 || settings == nullptr)
        return false;
    Material* skybox = settings->GetSkyboxMaterial();
    // A skybox with a material needs the device; the two colour modes below fill memory only and
    // work without one.
    if (settings->GetAmbientMode() == kAmbientSkybox && skybox != nullptr)
        return IsGfxDeviceCreated() && CaptureSkyboxFaces(*settings, *skybox, resolution, output);
    const size_t faceFloats = size_t(resolution) * size_t(resolution) * 4;
    if (settings->GetAmbientMode() == kAmbientThreeColor)
    {
        // +X, -X, +Y, -Y, +Z, -Z: the sky above, the ground below, the equator around.
        const ColorRGBAf sky = FaceColourFromBytes(settings->GetAmbientSkyColor());
        const ColorRGBAf equator = FaceColourFromBytes(settings->GetAmbientEquatorColor());
        const ColorRGBAf ground = FaceColourFromBytes(settings->GetAmbientGroundColor());
        // One colour per face in face order, so the sky lands only on +Y and the ground only on
        // -Y.
        const ColorRGBAf faces[6] = {equator, equator, sky, ground, equator, equator};
        for (int face = 0; face < 6; ++face)
            FillFace(output + size_t(face) * faceFloats, resolution, faces[face]);
        return true;
    }
    // Flat ambient, and a skybox without its material: the sky colour everywhere.
    const ColorRGBAf sky = LinearColour(settings->GetAmbientSkyColor());
    // Unlike the three-colour faces, these are neither clamped nor rounded to bytes, and they keep
    // the colour's own alpha.
    for (int face = 0; face < 6; ++face)
        FillFace(output + size_t(face) * faceFloats, resolution, sky);
    return true;
}

// Without render settings the key is all zero, with no mode or version mixed in.
Hash128 ComputeGIEnvironmentHash()
{
    ChainedHash hash;
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return Hash128();
    const int32_t mode = settings->GetAmbientMode();
    if (mode == kAmbientSkybox && settings->GetSkyboxMaterial() != nullptr)
    {
        const Hash128 material = ComputeMaterialGIHash(settings->GetSkyboxMaterial());
        // The material's hash becomes the seed instead of being added as a piece, so what follows
        // chains on from it.
        hash.first = material.u64[0];
        hash.second = material.u64[1];
        const uint8_t zeros[16] = {};
        hash.Add(zeros);
        const Vector3f sun = SunDirection(*settings);
        // Quantised like the light matrix, so tiny drift in the sun's rotation does not force an
        // update.
        const int32_t quantised[3] = {Quantise(sun.x), Quantise(sun.y), Quantise(sun.z)};
        ChainedHash sunHash;
        sunHash.Add(quantised);
        hash.Add(sunHash.Result());
        hash.Add(settings->GetAmbientIntensity());
    }
    else if (mode == kAmbientThreeColor)
    {
        hash.Add(LinearColour(settings->GetAmbientSkyColor()));
        hash.Add(LinearColour(settings->GetAmbientEquatorColor()));
        hash.Add(LinearColour(settings->GetAmbientGroundColor()));
    }
    else
    {
        const ColorRGBAf& sky = settings->GetAmbientSkyColor();
        // Alpha is not tested, so a black sky adds nothing whatever its alpha.
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            hash.Add(LinearColour(sky));
    }
    // Keeps the modes apart when their other pieces agree, such as a black flat sky and a skybox
    // mode without a material.
    hash.Add(mode);
    const int32_t version = 201512230;
    // Changing this constant changes each key made here, apart from the zero one above.
    hash.Add(version);
    return hash.Result();
}
