/*
 * Renders the albedo or emission of a list of mesh renderers into a CPU image and cleans that
 * image up for the GI solver. RenderAlbedo and RenderEmission pack their arguments into a
 * MetaPassDraw and hand it to RenderAndProcess, which starts the off-screen render; the installed
 * hook then brings control back to DrawMetaPassObjects with the same struct. The pixels read back
 * go through optional channel reordering, dilation between two swapped buffers and halving in
 * place before they reach the caller's array. Alpha serves as coverage throughout: zero marks a
 * texel that nothing was drawn to. The hook has to be installed before either render call for the
 * objects to be drawn.
 */
#include "Runtime/GI/MetaPass.h"

#include <cstring>
#include <vector>

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Mesh/DefaultMaterials.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/RenderTexture/MetaPassRender.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// A material's (realtime, baked, black) emission bits of "m_LightmapFlags".
bool IsRealtimeEmissive(const Material& material)
{
    // Mask 5 keeps the realtime and black bits, so the realtime bit must be set and the black bit
    // clear: flags 1 and 3 pass, 5 does not.
    return (material.GetLightmapFlags() & 5u) == 1u;
}

bool IsBakedEmissive(const Material& material)
{
    // The same test for the baked bit: flags 2 and 3 pass, while 6 fails because the black bit
    // overrides it.
    return (material.GetLightmapFlags() & 6u) == 2u;
}

// Carries the draw arguments through the hook's untyped context pointer. It borrows the object
// array and lives on the stack of RenderAlbedo or RenderEmission, so neither may be kept after the
// render call returns.
struct MetaPassDraw
{
    uint32_t flags;
    const MetaPassObject* objects;
    size_t count;
    bool isEmission;
};

// The context must point to a MetaPassDraw, since the cast has no check. The two integers are
// ignored; the flags come from the struct.
void DrawMetaPassHook(int, int, const void* context)
{
    const auto& draw = *static_cast<const MetaPassDraw*>(context);
    DrawMetaPassObjects(draw.flags, draw.objects, draw.count, draw.isEmission);
}

// A null material means that no usable meta pass was found; callers test that field, not the pass
// index.
struct MetaPassMaterial
{
    Material* material = nullptr;
    int pass = -1;
    int subShader = 0;
};

MetaPassMaterial MetaPassOf(Material* material)
{
    MetaPassMaterial found;
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr)
        return found;
    found.pass = FindMetaPassIndex(*material);
    if (found.pass < 0)
        return found;
    found.material = material;
    // The pass index counts within the active sub-shader, so both are stored together and must go
    // to SetPass as a pair.
    found.subShader = shader->GetActiveSubShaderIndex();
    return found;
}

const char* NameOrNA(const Object* object)
{
    const char* name = object != nullptr ? object->GetName() : nullptr;
    return name != nullptr && name[0] != '\0' ? name : "N/A";
}

void SetMetaGlobals(ShaderPropertySheet& globals, uint32_t flags, bool isEmission)
{
    static const int vertexControl = FastPropertyName::GetID("fenra_MetaVertexControl");
    static const int fragmentControl = FastPropertyName::GetID("fenra_MetaFragmentControl");
    static const int oneOverBoost = FastPropertyName::GetID("fenra_OneOverOutputBoost");
    static const int maxOutput = FastPropertyName::GetID("fenra_MaxOutputValue");
    static const int linearSpace = FastPropertyName::GetID("fenra_UseLinearSpace");
    // Exactly one of x and y is 1: x selects the baked lightmap UVs, y the realtime ones.
    globals.SetVector(vertexControl, (flags & kMetaBakedUVs) != 0 ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0), 0);
    // An albedo render outputs albedo even if its flags lack the albedo bit, whereas an emission
    // render does so only on request. Emission with flags 2 gives (0, 1, 0, 0), and with flags 3
    // gives (1, 1, 0, 0).
    const bool albedo = (flags & kMetaAlbedo) != 0 || !isEmission;
    const bool emission = (flags & (kMetaRealtimeEmission | kMetaBakedEmission)) != 0;
    globals.SetVector(fragmentControl, Vector4f(albedo ? 1.0f : 0.0f, emission ? 1.0f : 0.0f, 0, 0), 0);
    const LightmapSettings* settings = GetLightmapSettings();
    const float boost = settings != nullptr ? settings->GetGISettings().m_AlbedoBoost : 1.0f;
    // A boost of 2 gives 0.5. A boost of zero falls back to 1 to avoid the division.
    globals.SetFloat(oneOverBoost, 0, boost != 0.0f ? 1.0f / boost : 1.0f);
    globals.SetFloat(maxOutput, 0, 0.97f);
    globals.SetFloat(linearSpace, 0, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f);
}

void ResetMetaControls(ShaderPropertySheet& globals)
{
    static const int vertexControl = FastPropertyName::GetID("fenra_MetaVertexControl");
    static const int fragmentControl = FastPropertyName::GetID("fenra_MetaFragmentControl");
    globals.SetVector(vertexControl, Vector4f(0, 0, 0, 0), 0);
    globals.SetVector(fragmentControl, Vector4f(0, 0, 0, 0), 0);
}

// The covered neighbours' weighted mean; for the 8-bit and half-float images alike.
template<typename Texel, typename ToFloat, typename FromFloat>
void Dilate(const Texel* input, Texel* output, int width, int height, const GIChartMap* chartMap, ToFloat toFloat,
            FromFloat fromFloat)
{
    // A chart map whose size or texel count differs from the image is ignored, and dilation then
    // crosses chart borders freely. This check also keeps the chart lookups below in bounds.
    const bool charted = chartMap != nullptr && chartMap->width == width && chartMap->height == height &&
                         chartMap->chartIDs.size() == size_t(width) * size_t(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
            if (toFloat(input[at + 3]) != 0.0f)
            {
                // Covered texels are copied bit for bit, so repeated passes do not alter them
                // through the float conversions.
                std::memcpy(output + at, input + at, sizeof(Texel) * 4);
                continue;
            }
            const int32_t chart = charted ? chartMap->chartIDs[at / 4] : 0;
            float weight = 0.0f, rgb[3] = {0, 0, 0};
            int covered = 0;
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx)
                {
                    const size_t neighbour = (size_t(ny) * size_t(width) + size_t(nx)) * 4;
                    const float w = toFloat(input[neighbour + 3]);
                    // Neighbours of another chart are skipped so that colour does not bleed
                    // between charts that merely lie side by side in the image.
                    if (w == 0.0f || (charted && chartMap->chartIDs[neighbour / 4] != chart))
                        continue;
                    weight += w;
                    for (int c = 0; c < 3; ++c)
                        rgb[c] += w * toFloat(input[neighbour + size_t(c)]);
                    ++covered;
                }
            // Nothing is written here, so the output keeps its earlier content for this texel and
            // must be initialised by the caller. Each pass grows coverage by at most one texel, so
            // later passes may still reach it.
            if (covered == 0)
                continue;
            // Colour is weighted by alpha, and the new alpha is the plain mean over the covered
            // neighbours. Two neighbours with alpha 1 and 0.5 and red 1 and 0 give red 1 / 1.5 =
            // 0.667 and alpha 1.5 / 2 = 0.75.
            for (int c = 0; c < 3; ++c)
                output[at + size_t(c)] = fromFloat(rgb[c] / weight);
            output[at + 3] = fromFloat(weight / float(covered));
        }
}

float ByteToUnit(uint8_t value)
{
    return float(value) / 255.0f;
}

uint8_t UnitToByteTruncated(float value)
{
    // The cast drops the fraction: 0.5 becomes 127.5 and is stored as 127. Clamping first keeps
    // the conversion within the byte range.
    return uint8_t(std::clamp(value * 255.0f, 0.0f, 255.0f));
}

// The shared steps of both images: render, then dilate and halve into the output.
template<typename Texel>
bool RenderAndProcess(int mode, int width, int height, TextureFormat format, const MetaPassDraw& draw,
                      dynamic_array<Texel>& output, int downsampleCount, int dilationPasses, bool postProcess,
                      const GIChartMap* chartMap, void (*reorder)(Texel*, size_t),
                      void (*dilate)(const Texel*, Texel*, int, int, const GIChartMap*), void (*halve)(Texel*, int&, int&))
{
    if (width <= 0 || height <= 0)
        return false;
    // The image reference below points straight into this buffer, so it must not be resized while
    // the render writes to it.
    std::vector<Texel> working(size_t(width) * size_t(height) * 4);
    ImageReference image(width, height, width * 4 * int(sizeof(Texel)), format, working.data());
    // On failure the caller's output array is left as it was.
    if (!RenderMetaPassToImage(mode, &draw, int(draw.flags), image, false))
        return false;
    // This has to come before dilation, which expects coverage in the fourth channel.
    if (reorder != nullptr)
        reorder(working.data(), size_t(width) * size_t(height));
    if (!postProcess)
    {
        output.assign(working.data(), working.data() + working.size());
        return true;
    }
    // The second buffer starts at zero because dilation leaves texels without covered neighbours
    // unwritten.
    std::vector<Texel> first(working), second(working.size(), Texel(0));
    for (int pass = 0; pass < dilationPasses; ++pass)
    {
        dilate(first.data(), second.data(), width, height, chartMap);
        // After the swap the newest result is in the first buffer, which therefore holds the final
        // image for any number of passes, including none.
        first.swap(second);
    }
    // Halving stops as soon as either side is 1, since another step would make that side 0. An 8 x
    // 2 image with three steps requested ends at 4 x 1 after one.
    for (int step = 0; step < downsampleCount && width > 1 && height > 1; ++step)
        halve(first.data(), width, height);
    // The halving steps updated width and height, so only the reduced image at the front of the
    // buffer is copied.
    output.assign(first.data(), first.data() + size_t(width) * size_t(height) * 4);
    return true;
}

// Read-back ARGB bytes into R, G, B, A order.
void ArgbToRgba(uint8_t* texels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* t = texels + i * 4;
        // Alpha is saved before its byte is overwritten: 10, 20, 30, 40 becomes 20, 30, 40, 10.
        const uint8_t alpha = t[0];
        t[0] = t[1];
        t[1] = t[2];
        t[2] = t[3];
        t[3] = alpha;
    }
}
}  // namespace

Object* FindLiveObjectOfExactClass(int32_t instanceID, const ClassTypeRecord& classRecord)
{
    Object* object = instanceID != 0 ? Object::FindLiveObject(instanceID) : nullptr;
    // Comparing the record's address rejects subclasses, which is what lets DrawMetaPassObjects
    // cast the result directly to MeshRenderer.
    return object != nullptr && object->GetClassTypeRecord() == &classRecord ? object : nullptr;
}

int FindMetaPassIndex(const Material& material)
{
    const Shader* shader = material.GetShader();
    const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    if (runtime == nullptr || subShader < 0 || size_t(subShader) >= runtime->m_SubShaders.size())
        return -1;
    const GloamtexSubShader& sub = *runtime->m_SubShaders[size_t(subShader)];
    // The search runs backwards so that the last meta pass wins. Decrementing inside the condition
    // keeps the unsigned counter from wrapping, and an empty pass list falls through to -1.
    for (size_t pass = sub.m_Passes.size(); pass-- > 0;)
        if (sub.m_Passes[pass]->m_LightMode == kPassLightModeMeta)
            return int(pass);
    return -1;
}

void DrawMetaPassObjects(uint32_t flags, const MetaPassObject* objects, size_t count, bool isEmission)
{
    if (gGlobalPassApplyContext == nullptr || !IsGfxDeviceCreated())
        return;
    // The pipeline's default material, else the built-in "Standard" one; that one when the first has no meta pass.
    Material* fallbackMaterial = GetDefaultMaterialFromPipeline(0);
    if (fallbackMaterial == nullptr || FindMetaPassIndex(*fallbackMaterial) < 0)
        fallbackMaterial = Material::GetStandardMaterial();
    const MetaPassMaterial fallback = MetaPassOf(fallbackMaterial);
    PassApplyContext context;
    context.CopyFrom(*gGlobalPassApplyContext);
    // The meta values go into the context that each SetPass call below receives, so they must be
    // set before the loop.
    SetMetaGlobals(context.properties, flags, isEmission);
    GfxDevice& device = GetGfxDevice();
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    for (size_t i = 0; i < count; ++i)
    {
        const MetaPassObject& object = objects[i];
        auto* renderer = static_cast<MeshRenderer*>(
            FindLiveObjectOfExactClass(object.renderer, MeshRenderer::s_ClassTypeRecord));
        // This build has no terrain, whose chunks the terrain module would draw.
        if (renderer == nullptr)
            continue;
        // The cached mesh is refreshed before it is read, so that the draw does not use an
        // outdated one.
        renderer->UpdateCachedMesh();
        Mesh* mesh = renderer->GetCachedMesh();
        if (mesh == nullptr || renderer->GetMaterialCount() == 0)
            continue;
        // Both names receive the same transform, so the object lands in the same place of the
        // image whichever UV set the flags select.
        SetBuiltinVectorByName(builtins, "fenra_LightmapST", object.uvScaleOffset);
        SetBuiltinVectorByName(builtins, "fenra_DynamicLightmapST", object.uvScaleOffset);
        for (int m = 0; m < renderer->GetMaterialCount(); ++m)
        {
            Object* stored = Object::FindLiveObject(renderer->GetMaterial(m));
            // Unlike the renderer lookup, this accepts subclasses of Material. An empty or
            // mistyped slot becomes null and is drawn with the fallback.
            Material* material = stored != nullptr && stored->IsDerivedFrom(Material::s_ClassTypeRecord)
                                     ? static_cast<Material*>(stored)
                                     : nullptr;
            MetaPassMaterial drawn = MetaPassOf(material);
            if (drawn.material == nullptr)
                drawn = fallback;
            if (drawn.material == nullptr)
            {
                LogString(FormatString("GI: material '%s' does not have Meta pass, and could not find default "
                                       "material. Object '%s' will not be affecting GI.\n",
                                       NameOrNA(fallbackMaterial), NameOrNA(renderer)));
                continue;
            }
            // The test looks at the material actually drawn, which may be the fallback. With only
            // the realtime bit requested, a material flagged as baked only is skipped; albedo
            // renders skip nothing here.
            if (isEmission && !(((flags & kMetaRealtimeEmission) != 0 && IsRealtimeEmissive(*drawn.material)) ||
                                ((flags & kMetaBakedEmission) != 0 && IsBakedEmissive(*drawn.material))))
                continue;
            // A negative result means failure; otherwise it is the channel mask that the sub-mesh
            // draw needs.
            const int channels = drawn.material->SetPass(drawn.pass, context, drawn.subShader, false);
            if (channels < 0)
            {
                ErrorStringWithInstanceID(
                    FormatString("GI: Setting up material '%s' failed. Does your shader have compilation errors? "
                                 "Object '%s' will not be affecting GI.",
                                 NameOrNA(drawn.material), NameOrNA(renderer)),
                    renderer->GetInstanceID());
                continue;
            }
            // The renderer's own property block on top of its material.
            if (const ShaderPropertySheet* properties = renderer->GetCustomProperties())
                device.ApplyShaderProgramsForward(properties);
            // The material slot is translated to the mesh's subset, since the two need not have
            // the same number.
            DrawMeshSubMesh(*mesh, renderer->GetSubsetIndex(m), uint32_t(channels));
        }
    }
    ResetMetaControls(context.properties);
}

bool RenderAlbedo(int width, int height, const MetaPassObject* objects, size_t count, dynamic_array<uint8_t>& output,
                  int downsampleCount, int dilationPasses, uint32_t flags, bool postProcess, const GIChartMap* chartMap)
{
    // The null renderer is refused as well, because it exists as a device but draws nothing that
    // could be read back.
    if (!IsGfxDeviceCreated() || GetGfxDevice().GetRenderer() == kGfxRendererNull)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    const MetaPassDraw draw{flags, objects, count, false};
    return RenderAndProcess<uint8_t>(0, width, height, kTexFormatARGB32, draw, output, downsampleCount, dilationPasses,
                                     postProcess, chartMap, &ArgbToRgba, &DilateRGBA8, &HalveRGBA8);
}

bool RenderEmission(int width, int height, const MetaPassObject* objects, size_t count,
                    dynamic_array<uint16_t>& output, int downsampleCount, int dilationPasses, uint32_t flags,
                    bool postProcess, const GIChartMap* chartMap)
{
    if (!IsGfxDeviceCreated())
        return false;
    const MetaPassDraw draw{flags, objects, count, true};
    // No reorder function is passed, as the half-float format already has its channels in R, G, B,
    // A order. Half floats also let emission exceed 1.
    return RenderAndProcess<uint16_t>(1, width, height, kTexFormatRGBAHalf, draw, output, downsampleCount,
                                      dilationPasses, postProcess, chartMap, nullptr, &DilateRGBAHalf, &HalveRGBAHalf);
}

void DilateRGBA8(const uint8_t* input, uint8_t* output, int width, int height, const GIChartMap* chartMap)
{
    Dilate(input, output, width, height, chartMap, &ByteToUnit, &UnitToByteTruncated);
}

void DilateRGBAHalf(const uint16_t* input, uint16_t* output, int width, int height, const GIChartMap* chartMap)
{
    Dilate(input, output, width, height, chartMap, &HalfToFloat, &FloatToHalf);
}

// Working in place is possible because each result lands no later in the buffer than the texels
// still to be read. An odd last column or row is dropped, so 5 x 4 becomes 2 x 2.
void HalveRGBA8(uint8_t* image, int& width, int& height)
{
    const int halfWidth = width / 2, halfHeight = height / 2;
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x)
            for (int c = 0; c < 4; ++c)
            {
                auto at = [&](int px, int py) { return uint32_t(image[(size_t(py) * size_t(width) + size_t(px)) * 4 + size_t(c)]); };
                const uint32_t sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                // The shift truncates: 1 + 2 + 2 + 2 = 7 gives 1. Rows are now packed at the
                // halved width.
                image[(size_t(y) * size_t(halfWidth) + size_t(x)) * 4 + size_t(c)] = uint8_t(sum >> 2);
            }
    // The sizes change only after the loop, because the reads above use the old width as their row
    // stride.
    width = halfWidth;
    height = halfHeight;
}

// Follows the same in-place scheme as HalveRGBA8, but averages in float, so values above 1 survive
// and there is no integer truncation.
void HalveRGBAHalf(uint16_t* image, int& width, int& height)
{
    const int halfWidth = width / 2, halfHeight = height / 2;
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x)
            for (int c = 0; c < 4; ++c)
            {
                auto at = [&](int px, int py) { return HalfToFloat(image[(size_t(py) * size_t(width) + size_t(px)) * 4 + size_t(c)]); };
                const float sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                image[(size_t(y) * size_t(halfWidth) + size_t(x)) * 4 + size_t(c)] = FloatToHalf(sum * 0.25f);
            }
    width = halfWidth;
    height = halfHeight;
}

// Passing false clears the hook again; the second hook is set to null in both cases.
void InstallMetaPassDrawing(bool install)
{
    SetMetaPassHooks(install ? &DrawMetaPassHook : nullptr, nullptr);
}
