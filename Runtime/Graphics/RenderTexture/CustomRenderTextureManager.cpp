/*
 * Initialises and redraws the registered custom render textures from a player loop callback, at
 * most once a frame unless forced. Registration and the queue calls only put textures into lists;
 * Update then refreshes dependencies, steps each texture, runs the initialisations and last draws
 * the update zones. Textures that read others are drawn after them. The lists hold plain pointers,
 * so a texture must be unregistered before it dies. The manager also makes and destroys the second
 * buffers of double-buffered textures.
 */
#include "Runtime/Graphics/RenderTexture/CustomRenderTextureManager.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/RenderTexture/CustomRenderTexture.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/TextureCopy.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr uint32_t kEngineHideFlags = 61;
// Null before Create and after Destroy. The static callbacks reach the manager through it and do
// nothing while it is null.
CustomRenderTextureManager* s_Manager = nullptr;

void UpdateCustomRenderTextures()
{
    if (s_Manager != nullptr)
        s_Manager->Update(false);
}

// A linear search keeps each list free of duplicates, so a texture queued from several places in
// one frame is drawn once per list.
template<typename T>
void AddOnce(dynamic_array<T>& list, T value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

template<typename T>
void RemoveAll(dynamic_array<T>& list, T value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

int32_t ContentHash(Material* material)
{
    // No material hashes to 0, the value the texture's stored hashes start with, so a texture
    // without materials reports no change.
    if (material == nullptr)
        return 0;
    if (material->GetSharedMaterialData() == nullptr)
        material->BuildProperties();
    return int32_t(material->ComputeCRC());
}

// A second buffer stays while it has the texture's size, formats and flags.
bool SecondBufferMatches(const RenderTexture& second, const RenderTexture& texture)
{
    const RenderTextureDescriptor& a = second.GetDescriptor();
    const RenderTextureDescriptor& b = texture.GetDescriptor();
    // MakeSecondBuffer copies just these three flags. Comparing another one could make a new
    // buffer mismatch at once and be remade every frame.
    constexpr uint32_t kCompared = kRTFlagMipMap | kRTFlagAutoGenerateMips | kRTFlagSRGB;
    return a.width == b.width && a.height == b.height && a.volumeDepth == b.volumeDepth &&
           a.colorFormat == b.colorFormat && a.dimension == b.dimension && (a.flags & kCompared) == (b.flags & kCompared) &&
           a.depthFormat == b.depthFormat;
}

void DestroySecondBuffer(CustomRenderTexture& texture)
{
    // StepTexture calls this each frame for textures without double buffering, so a missing buffer
    // has to be a plain no-op.
    if (texture.m_SecondBuffer == nullptr)
        return;
    texture.m_SecondBuffer->Release();
    DestroyObjectImmediate(texture.m_SecondBuffer, true);
    texture.m_SecondBuffer = nullptr;
}

RenderTexture* MakeSecondBuffer(const CustomRenderTexture& texture)
{
    auto* second = static_cast<RenderTexture*>(Object::ProduceObject(
        RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    if (second == nullptr)
        return nullptr;
    const RenderTextureDescriptor& desc = texture.GetDescriptor();
    // Defaults come first, or they would overwrite the copied settings, and the texture is created
    // last, once all are in place. Each property SecondBufferMatches compares must be copied here.
    second->ResetToDefaults();
    second->SetHideFlags(kEngineHideFlags);
    second->SetName(FormatString("%s_2", texture.GetName()).c_str());
    second->SetColorFormat(desc.colorFormat);
    second->SetWidth(desc.width);
    second->SetHeight(desc.height);
    second->SetVolumeDepth(desc.volumeDepth);
    second->SetSRGB((desc.flags & kRTFlagSRGB) != 0);
    second->SetMipMap((desc.flags & kRTFlagMipMap) != 0);
    second->SetAutoGenerateMips((desc.flags & kRTFlagAutoGenerateMips) != 0);
    second->SetDepthFormat(desc.depthFormat);
    second->SetDimension(desc.dimension);
    second->AwakeAfterLoad(kAwakeAfterScriptCreation);
    second->Create();
    return second;
}

// Draws the material's pass over the whole bound target.
void DrawOverTarget(Material& material, int pass)
{
    if (gGlobalPassApplyContext == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Kept by value because GLLoadOrtho and the identity world matrix replace the device's
    // matrices; they are put back even when nothing is drawn.
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    GLLoadOrtho();
    device.SetWorldMatrix(Matrix4x4f::identity);
    // A negative result means the pass could not be set, and the quad is then skipped.
    const int channels = material.SetPass(pass, *gGlobalPassApplyContext, 0, false);
    DynamicVBOChunkHandle chunk;
    if (channels >= 0 && WriteBlitQuad(false, Rectf(0.0f, 0.0f, 1.0f, 1.0f), chunk))
        DrawBlitQuad(chunk, uint32_t(channels));
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
}

// Number of slices to initialise: one for 2D, the six faces of a cube, otherwise the volume depth.
// A negative depth becomes 0, so the caller's loop does not run.
int SliceCount(const CustomRenderTexture& texture)
{
    const int dimension = texture.GetDimension();
    if (dimension == kTexDim2D)
        return 1;
    if (dimension == kTexDimCube)
        return 6;
    return std::max(texture.GetDescriptor().volumeDepth, 0);
}
}  // namespace

CustomRenderTextureManager::CustomRenderTextureManager()
    : m_All(kMemTexture), m_ToInitialize(kMemTexture), m_ToInitializeAgain(kMemTexture), m_OnRequest(kMemTexture),
      m_ToUpdate(kMemTexture), m_DependenciesDirty(kMemTexture),
      m_CentersID(FastPropertyName::GetID("CustomRenderTextureCenters")),
      m_SizesAndRotationsID(FastPropertyName::GetID("CustomRenderTextureSizesAndRotations")),
      m_PrimitiveIDsID(FastPropertyName::GetID("CustomRenderTexturePrimitiveIDs")),
      m_ParametersID(FastPropertyName::GetID("CustomRenderTextureParameters")),
      m_InfoID(FastPropertyName::GetID("_CustomRenderTextureInfo")),
      m_SelfTexture2DID(FastPropertyName::GetID("_SelfTexture2D")),
      m_SelfTexture3DID(FastPropertyName::GetID("_SelfTexture3D")),
      m_SelfTextureCubeID(FastPropertyName::GetID("_SelfTextureCube"))
{
}

CustomRenderTextureManager::~CustomRenderTextureManager() = default;

void CustomRenderTextureManager::Create()
{
    // A second call leaves the existing manager alone, so the device callback is registered once.
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW(CustomRenderTextureManager, kMemTexture)();
    GfxDeviceCallbacks::Get().recreateResources.Register(&CustomRenderTextureManager::Reinitialize);
    GetPlayerLoopSubsystemCalls().updateCustomRenderTextures = &UpdateCustomRenderTextures;
}

void CustomRenderTextureManager::Destroy()
{
    if (s_Manager == nullptr)
        return;
    // Both hooks go before the manager is deleted. The player loop entry is cleared only if it
    // still points at this file's function, so a replacement stays.
    GfxDeviceCallbacks::Get().recreateResources.Unregister(&CustomRenderTextureManager::Reinitialize);
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    if (calls.updateCustomRenderTextures == &UpdateCustomRenderTextures)
        calls.updateCustomRenderTextures = nullptr;
    FENRA_DELETE(s_Manager, kMemTexture);
    s_Manager = nullptr;
}

CustomRenderTextureManager* CustomRenderTextureManager::Get()
{
    return s_Manager;
}

void CustomRenderTextureManager::Register(CustomRenderTexture& texture)
{
    // Dependencies are worked out in the next Update, not here. No update is queued either:
    // StepTexture does that when it sees the material's hash differ from the stored one.
    AddOnce(m_All, &texture);
    AddOnce(m_DependenciesDirty, &texture);
    if (texture.m_InitializationMode != kCustomTextureOnDemand)
        AddOnce(m_ToInitialize, &texture);
}

void CustomRenderTextureManager::Unregister(CustomRenderTexture& texture)
{
    // Every list that can hold the texture must be named here; one left out would keep a dangling
    // pointer for the next Update.
    for (dynamic_array<CustomRenderTexture*>* list :
         {&m_All, &m_ToInitialize, &m_ToInitializeAgain, &m_OnRequest, &m_ToUpdate, &m_DependenciesDirty})
        RemoveAll(*list, &texture);
    DestroySecondBuffer(texture);
}

void CustomRenderTextureManager::QueueInitialization(CustomRenderTexture& texture)
{
    AddOnce(m_ToInitializeAgain, &texture);
}

void CustomRenderTextureManager::QueueUpdateOnRequest(CustomRenderTexture& texture)
{
    AddOnce(m_OnRequest, &texture);
    // UpdateList sorts the requested textures only while this is set, so a frame without new
    // requests keeps the earlier order.
    m_SortOnRequest = true;
}

void CustomRenderTextureManager::CreateBlitResources()
{
    // Without a script mapper or the shader, the blit material is not set here, and
    // InitializeSlice does nothing for a source texture while it is null.
    const ScriptMapper* mapper = GetScriptMapper();
    if (Shader* shader = mapper != nullptr ? mapper->FindShader(core::string("Hidden/BlitCopy")) : nullptr)
        m_BlitMaterial = Material::CreateMaterial(shader, kEngineHideFlags);
    if (IsGfxDeviceCreated())
        m_DepthState = GetGfxDevice().CreateDepthState({0, 8});
}

void CustomRenderTextureManager::Reinitialize()
{
    if (s_Manager == nullptr)
        return;
    CustomRenderTextureManager& manager = *s_Manager;
    manager.CreateBlitResources();
    // Zeroed at the full length of 16, the largest zone count a draw command can carry.
    const Vector4f zeroVectors[CustomRenderTexture::kZonesPerCommand] = {};
    const float zeros[CustomRenderTexture::kZonesPerCommand] = {};
    for (CustomRenderTexture* texture : manager.m_All)
    {
        if (Material* material = texture->m_UpdateMaterial)
        {
            material->SetVectorArray(manager.m_CentersID, zeroVectors, CustomRenderTexture::kZonesPerCommand);
            material->SetVectorArray(manager.m_SizesAndRotationsID, zeroVectors, CustomRenderTexture::kZonesPerCommand);
            material->SetFloatArray(manager.m_PrimitiveIDsID, zeros, CustomRenderTexture::kZonesPerCommand);
        }
        // Recreated resources do not bring the drawn contents back, so textures that are not on
        // demand are queued for initialisation and update again.
        if (texture->m_InitializationMode != kCustomTextureOnDemand)
            AddOnce(manager.m_ToInitialize, texture);
        if (texture->m_UpdateMode != kCustomTextureOnDemand)
            AddOnce(manager.m_ToUpdate, texture);
    }
}

void CustomRenderTextureManager::Update(bool force)
{
    // Without a time manager the frame number stays 0 and the time step 0, so after one update
    // only forced calls get past the check below.
    const TimeManager* time = GetTimeManagerPtr();
    const int frame = time != nullptr ? time->GetFrameCount() : 0;
    if (frame == m_LastFrame && !force)
        return;
    m_LastFrame = frame;
    if (!m_Initialized)
    {
        CreateBlitResources();
        m_Initialized = true;
    }
    // Done before the drawing because UpdateList orders textures by these links.
    for (CustomRenderTexture* texture : m_DependenciesDirty)
        RecomputeDependencies(*texture);
    m_DependenciesDirty.clear();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Every texture is stepped before the first draw, so that targets, zone data and second
    // buffers are up to date, and changed materials have queued their textures.
    for (CustomRenderTexture* texture : m_All)
        StepTexture(*texture, deltaTime);
    // Initialisation comes before the updates, which draw zones over the existing contents; the
    // other way round it would wipe out what they drew.
    InitializeList(m_ToInitialize);
    InitializeList(m_ToInitializeAgain);
    UpdateList(m_ToUpdate, true);
    UpdateList(m_OnRequest, m_SortOnRequest);
    m_ToUpdate.clear();
    m_ToInitialize.clear();
    m_SortOnRequest = false;
}

void CustomRenderTextureManager::StepTexture(CustomRenderTexture& texture, float deltaTime)
{
    texture.m_TimeSinceLastUpdate += deltaTime;
    if (!texture.IsCreated())
        texture.Create();
    // Code that changes the zones, their space, the wrapping or the update pass has to set this
    // flag, or the old arrays and commands stay in use.
    if (texture.m_ZonesChanged)
    {
        texture.RebuildZoneShaderData();
        texture.m_ZonesChanged = false;
    }
    if (texture.m_DoubleBuffered)
    {
        // A change of size or format on the texture shows up here as a mismatch and replaces the
        // buffer. If making one fails, the pointer stays null and UpdateList draws straight into
        // the texture.
        if (texture.m_SecondBuffer == nullptr || !SecondBufferMatches(*texture.m_SecondBuffer, texture))
        {
            DestroySecondBuffer(texture);
            texture.m_SecondBuffer = MakeSecondBuffer(texture);
        }
    }
    else
    {
        DestroySecondBuffer(texture);
    }
    const int32_t updateHash = ContentHash(texture.m_UpdateMaterial);
    // When the contents do not come from a material, the stored hash is compared with itself, so
    // this half never reports a change.
    const int32_t initializationHash = texture.m_InitializationSource == kCustomTextureInitFromMaterial
                                           ? ContentHash(texture.m_InitializationMaterial)
                                           : texture.m_InitializationMaterialHash;
    if (updateHash != texture.m_UpdateMaterialHash || initializationHash != texture.m_InitializationMaterialHash)
    {
        texture.m_UpdateMaterialHash = updateHash;
        texture.m_InitializationMaterialHash = initializationHash;
        // A changed material may read other textures than before, so the links are rebuilt before
        // the sort in this same Update.
        RecomputeDependencies(texture);
        if (texture.m_UpdateMode != kCustomTextureOnDemand)
            AddOnce(m_ToUpdate, &texture);
    }
}

void CustomRenderTextureManager::RecomputeDependencies(CustomRenderTexture& texture)
{
    // Links are kept as instance ids and looked up among the registered textures, so an id that is
    // no longer registered gives null and not a stale pointer.
    auto registered = [this](int instanceID) -> CustomRenderTexture* {
        for (CustomRenderTexture* candidate : m_All)
            if (candidate->GetInstanceID() == instanceID)
                return candidate;
        return nullptr;
    };
    // The old links are taken back from the other side first; otherwise a texture that is no
    // longer read would still list this one as a dependent.
    for (int id : texture.m_Dependencies)
    {
        if (CustomRenderTexture* dependency = registered(id))
            RemoveAll(dependency->m_Dependents, texture.GetInstanceID());
    }
    texture.m_Dependencies.clear();
    auto addDependency = [&](int instanceID) {
        // Ordinary textures are not registered and need no ordering. A texture that reads itself
        // is left out too, since it would form a cycle in the sort.
        CustomRenderTexture* dependency = registered(instanceID);
        if (dependency == nullptr || dependency == &texture)
            return;
        AddOnce(texture.m_Dependencies, instanceID);
        AddOnce(dependency->m_Dependents, texture.GetInstanceID());
    };
    addDependency(texture.m_InitializationTexture.GetInstanceID());
    for (Material* material : {static_cast<Material*>(texture.m_UpdateMaterial),
                               static_cast<Material*>(texture.m_InitializationMaterial)})
    {
        if (material == nullptr)
            continue;
        for (const auto& [id, texEnv] : material->GetSavedProperties().m_TexEnvs)
            addDependency(texEnv.m_Texture.instanceID);
    }
}

void CustomRenderTextureManager::BindSlice(CustomRenderTexture& texture, RenderTexture* target, int slice)
{
    const int dimension = texture.GetDimension();
    // Slice 3 selects face 3 of a cube or depth slice 3 of a 3D texture. For other dimensions it
    // has no effect: the face is -1 and the depth slice 0.
    RenderTexture::SetActive(target, 0, dimension == kTexDimCube ? slice : -1, dimension == kTexDim3D ? slice : 0);
}

void CustomRenderTextureManager::SetInfoProperties(CustomRenderTexture& texture, Material& material, int slice) const
{
    const RenderTextureDescriptor& desc = texture.GetDescriptor();
    const float depth = float(desc.volumeDepth);
    // The slice is also given as a fraction of the depth: slice 2 of 8 becomes 0.25. The first and
    // third components are switches for zones in pixels and for 3D textures.
    material.SetBuiltVector(m_ParametersID,
                            Vector4f(texture.m_UpdateZoneSpace == kCustomTextureZonesInPixels ? 1.0f : 0.0f,
                                     float(slice) / depth, desc.dimension == kTexDim3D ? 1.0f : 0.0f, 0.0f));
    material.SetBuiltVector(m_InfoID, Vector4f(float(desc.width), float(desc.height), depth, float(slice)));
}

void CustomRenderTextureManager::InitializeList(dynamic_array<CustomRenderTexture*>& list)
{
    // Binding slices changes the active render texture, so the caller's one is remembered and set
    // again at the end.
    RenderTexture* remembered = RenderTexture::GetActive(0);
    for (CustomRenderTexture* texture : list)
    {
        const int slices = SliceCount(*texture);
        for (int slice = 0; slice < slices; ++slice)
        {
            // Both buffers get the initial contents. The first update copies the second buffer
            // into the texture, which would bring undefined pixels if only the texture were
            // filled.
            const bool doubled = texture->m_DoubleBuffered && texture->m_SecondBuffer != nullptr;
            BindSlice(*texture, doubled ? texture->m_SecondBuffer : texture, slice);
            InitializeSlice(*texture, slice);
            if (doubled)
            {
                BindSlice(*texture, texture, slice);
                InitializeSlice(*texture, slice);
            }
        }
    }
    RenderTexture::SetActive(remembered);
}

void CustomRenderTextureManager::InitializeSlice(CustomRenderTexture& texture, int slice)
{
    Material* initializationMaterial = texture.m_InitializationMaterial;
    // The material has first claim. If it is missing, or the source is another kind, the texture
    // is used, and without a texture the plain colour.
    if (texture.m_InitializationSource == kCustomTextureInitFromMaterial && initializationMaterial != nullptr)
    {
        SetInfoProperties(texture, *initializationMaterial, slice);
        DrawOverTarget(*initializationMaterial, 0);
        return;
    }
    Texture* source = texture.m_InitializationTexture;
    if (source == nullptr)
    {
        const ColorRGBAf& color = texture.m_InitializationColor;
        const float values[4] = {color.r, color.g, color.b, color.a};
        // Only the colour is cleared; the depth and stencil values are passed but not selected by
        // the flag.
        GetGfxDevice().Clear(kGfxClearColor, values, 1.0f, 0);
        return;
    }
    if (m_BlitMaterial == nullptr)
        return;
    // The colour tints the source texture, so the default white leaves it unchanged.
    m_BlitMaterial->SetColor(FastPropertyName::GetID("_Color"), texture.m_InitializationColor);
    m_BlitMaterial->SetTexture(FastPropertyName::GetID("_MainTex"), source);
    DrawOverTarget(*m_BlitMaterial, 0);
}

void CustomRenderTextureManager::UpdateList(dynamic_array<CustomRenderTexture*>& list, bool sort)
{
    RenderTexture* remembered = RenderTexture::GetActive(0);
    if (sort)
    {
        // A texture comes after everything it reads, however indirectly.
        auto depthOf = [this](CustomRenderTexture* texture) {
            int depth = 0;
            dynamic_array<CustomRenderTexture*> frontier(kMemTempAlloc);
            frontier.push_back(texture);
            while (!frontier.empty() && depth <= int(m_All.size()))
            {
                dynamic_array<CustomRenderTexture*> next(kMemTempAlloc);
                for (CustomRenderTexture* current : frontier)
                    for (CustomRenderTexture* candidate : m_All)
                        if (std::find(current->m_Dependencies.begin(), current->m_Dependencies.end(),
                                      candidate->GetInstanceID()) != current->m_Dependencies.end())
                            next.push_back(candidate);
                if (next.empty())
                    break;
                ++depth;
                frontier.swap(next);
            }
            return depth;
        };
        // Stable, so textures of equal depth keep the order in which they were queued.
        std::stable_sort(list.begin(), list.end(),
                         [&](CustomRenderTexture* a, CustomRenderTexture* b) { return depthOf(a) < depthOf(b); });
    }
    for (CustomRenderTexture* texture : list)
    {
        // With a period of 0.5, a texture at 0.3 is passed over and keeps its elapsed time; at 0.5
        // it is drawn and starts again from zero.
        if (texture->m_UpdateMode == kCustomTexturePeriodicUpdate &&
            texture->m_UpdatePeriod > texture->m_TimeSinceLastUpdate)
            continue;
        texture->m_TimeSinceLastUpdate = 0.0f;
        // Draws go into the second buffer while the material reads the texture. The previous
        // result is therefore copied into the texture first, so that the material can build on it.
        RenderTexture* second = texture->m_DoubleBuffered ? texture->m_SecondBuffer : nullptr;
        if (second != nullptr)
            CopyTexture(second, texture);
        // The range is half open: 0 to 1 for 2D, 0 to 6 for a cube, and the whole depth for a 3D
        // texture without zones.
        int first = 0, last = 1;
        const int dimension = texture->GetDimension();
        const int depth = texture->GetDescriptor().volumeDepth;
        if (dimension == kTexDimCube)
            last = 6;
        else if (dimension == kTexDim3D && texture->m_UpdateZones.empty())
            last = depth;
        else if (dimension == kTexDim3D)
        {
            const bool inPixels = texture->m_UpdateZoneSpace == kCustomTextureZonesInPixels;
            // Starting from an inverted range lets the first zone set both ends; later zones can
            // only widen it.
            first = INT32_MAX;
            last = INT32_MIN;
            for (const CustomRenderTextureZone& zone : texture->m_UpdateZones)
            {
                // With depth 32, a normalised zone centred at 0.5 with size 0.25 runs from 0.375
                // to 0.625, so slices 12 to 19 are drawn. Slices between two separate zones are
                // drawn as well.
                float start = zone.center.z - zone.size.z / 2;
                float end = start + zone.size.z;
                if (!inPixels)
                {
                    start *= float(depth);
                    end *= float(depth);
                }
                first = std::min(first, int(start));
                last = std::max(last, int(end));
            }
        }
        for (int slice = first; slice < last; ++slice)
        {
            // One bit per face: the default 0x3F draws all six, while 0x05 would draw faces 0 and
            // 2.
            if (dimension == kTexDimCube && (texture->m_CubeFaceMask & (1 << slice)) == 0)
                continue;
            BindSlice(*texture, second != nullptr ? second : texture, slice);
            UpdateSlice(*texture, slice);
        }
    }
    RenderTexture::SetActive(remembered);
}

void CustomRenderTextureManager::UpdateSlice(CustomRenderTexture& texture, int slice)
{
    Material* material = texture.m_UpdateMaterial;
    if (material == nullptr || gGlobalPassApplyContext == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectInt{0, 0, texture.GetDataWidth(), texture.GetDataHeight()});
    SetInfoProperties(texture, *material, slice);
    if (texture.m_DoubleBuffered)
    {
        const int dimension = texture.GetDimension();
        // Only the property that fits the texture's dimension gets the texture; the other two are
        // set to null so that none keeps an earlier binding.
        material->SetTexture(m_SelfTexture2DID, dimension == kTexDim2D ? &texture : nullptr);
        material->SetTexture(m_SelfTextureCubeID, dimension == kTexDimCube ? &texture : nullptr);
        material->SetTexture(m_SelfTexture3DID, dimension == kTexDim3D ? &texture : nullptr);
    }
    device.SetDepthState(m_DepthState);
    // Index of the current command's first zone in the three arrays. It relies on AddZone adding
    // zones and commands in the same order: after a command of 16 zones the next one starts at 16.
    int firstZone = 0;
    for (size_t c = 0; c < texture.m_DrawCommands.size(); ++c)
    {
        const CustomRenderTextureDrawCommand& command = texture.m_DrawCommands[c];
        // Brings the earlier commands' output into the texture so that this command's zones can
        // read it. The first command needs no copy, because UpdateList made one before the slices.
        if (c > 0 && command.swapFirst && texture.m_SecondBuffer != nullptr)
            CopyTexture(texture.m_SecondBuffer, &texture);
        material->SetVectorArray(m_CentersID, &texture.m_ZoneCenters[firstZone], command.zoneCount);
        material->SetVectorArray(m_SizesAndRotationsID, &texture.m_ZoneSizesAndRotations[firstZone],
                                 command.zoneCount);
        material->SetFloatArray(m_PrimitiveIDsID, &texture.m_ZonePrimitiveIDs[firstZone], command.zoneCount);
        // -1 resolves to the same pass that AddZone assumed when it merged zones into this
        // command.
        const int pass = command.pass == -1 ? texture.m_UpdatePass : command.pass;
        // No vertex data is bound: the shader gets six vertices, or two triangles, per zone and
        // has the arrays to place them, so 16 zones make 96 vertices.
        if (material->SetPass(pass, *gGlobalPassApplyContext, 0, false) >= 0)
            device.DrawNullGeometry(kPrimitiveTriangles, 6 * command.zoneCount, 1);
        // Advances even when the pass could not be set, or the later commands would read the wrong
        // zones.
        firstZone += command.zoneCount;
    }
}
