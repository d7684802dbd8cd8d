#pragma once

// The runtime form of a shader asset: sub-shaders in order of preference
// (fallback clones appended), each with its passes, which are shared by
// reference count between sub-shaders, fallback clones and UsePass users.
// Decided here once the objects exist: the active sub-shader and the
// sub-shader of each render path, the render queue, the flags taken from
// tags, fallbacks and dependencies, and the removal of what the device
// cannot run. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Shaders/Runtime/GloamtexPassState.h"
#include "Runtime/Shaders/Serialized/SerializedTagMap.h"

class GrabTextureMap;
class Shader;
class ShaderPropertySheet;
struct PassApplyContext;
struct SerializedShader;

enum GloamtexPassKind : int32_t
{
    kGloamtexPassNormal = 0,
    // Replaced by the referenced passes when the shader is built; never supported.
    kGloamtexPassUse = 1,
    kGloamtexPassGrab = 2,
};

// Index into the light-mode table: the values of a pass's LIGHTMODE tag.
enum PassLightMode : int32_t
{
    kPassLightModeAlways = 0,
    kPassLightModeVertex = 1,
    kPassLightModeVertexLM = 2,
    kPassLightModeVertexLMRGBM = 3,
    kPassLightModeForwardBase = 4,
    kPassLightModeForwardAdd = 5,
    kPassLightModePrepassBase = 6,
    kPassLightModePrepassFinal = 7,
    kPassLightModeShadowCaster = 8,
    kPassLightModeShadowCollector = 9,
    kPassLightModeDeferred = 10,
    kPassLightModeMeta = 11,
    kPassLightModeMotionVectors = 12,
    // Also every LIGHTMODE value outside the table.
    kPassLightModeNeverExecuted = 13,
    kPassLightModeSRPDefaultUnlit = 14,
};

enum RenderPath : int32_t
{
    kRenderPathVertex = 0,
    kRenderPathVertexLightmapped = 1,
    kRenderPathForward = 2,
    kRenderPathPrepass = 3,
    kRenderPathDeferred = 4,
    kRenderPathMotionVectors = 5,
    kRenderPathShadowCaster = 6,
    // The paths a sub-shader is chosen for.
    kRenderPathChoiceCount = 6,
};
// Vertex, forward and prepass.
inline constexpr uint32_t kLightingRenderPathMask = 13;

enum GloamtexPassFlags : uint32_t
{
    kPassFlagSoftVegetation = 1 << 0,
    kPassFlagOnlyDirectional = 1 << 1,
};

// "Transparent+1" is 3001, "Geometry-1" 1999; false for a text that starts
// with no queue name or has no number after the name.
bool ParseRenderQueue(const core::string& text, int& value);

class GloamtexPass
{
public:
    GloamtexPass() = default;
    GloamtexPass(const GloamtexPass&) = delete;
    GloamtexPass& operator=(const GloamtexPass&) = delete;

    void AddRef() { ++m_RefCount; }
    // Destroys and frees the pass when the last reference goes.
    void Release();

    // Prints why a pass the device cannot run is unsupported.
    bool IsSupported(const core::string& shaderName) const;
    // The light mode from the LIGHTMODE tag and the flags from REQUIREOPTIONS and PASSFLAGS.
    void ComputeLightModeAndFlags();

    // Draw set-up on the main thread: a normal pass's programs for the
    // context's keywords with their values (local sheet, then context sheet),
    // then its device state objects for the state key (the key-0 ones when
    // the key has none), replaced by the override's where its mask says.
    // Returns the vertex program's vertex inputs, -1 without one. A grab pass
    // grabs (the prepared grab of the map, when given) and, like a use pass,
    // returns -1. The out record gets the selected programs (zeroed when none).
    int ApplyPass(int stateKey, const ShaderPropertySheet* localSheet, PassApplyContext& context, const Shader* shader,
                  GrabTextureMap* grabs, GloamtexSubProgram* (*outPrograms)[kShaderStageCount],
                  const DeviceStateOverride* stateOverride);

    int32_t m_Kind = kGloamtexPassNormal;
    int32_t m_RefCount = 1;
    GloamtexPassState m_State;
    int32_t m_LightMode = kPassLightModeAlways;
    uint32_t m_PassFlags = 0;
    core::string m_Name{kMemShader};
    TagIDMap m_Tags;
    // A grab pass's texture; -1 for "_GrabTexture".
    int32_t m_GrabTextureName = -1;
    // The property ids the pass reads.
    PropertyIdSet m_UsedPropertyIDs;
    uint8_t m_HasInstancingVariant = 0;
};

class GloamtexSubShader
{
public:
    GloamtexSubShader() = default;
    // Releases its passes.
    ~GloamtexSubShader();
    GloamtexSubShader(const GloamtexSubShader&) = delete;
    GloamtexSubShader& operator=(const GloamtexSubShader&) = delete;

    // A copy sharing the passes, with the mask and queue left to PostBuild.
    GloamtexSubShader* Clone() const;
    // Appends every pass of exactly that name, with a reference each.
    void FindPassesByName(const core::string& name, dynamic_array<GloamtexPass*>& out) const;
    // The first SHADOWCASTER pass, or -1.
    int FindShadowCasterPass() const;
    // Releases and erases the passes the device cannot run (and their light
    // mode groups); false when the sub-shader cannot be used at all.
    bool RemoveUnsupportedPasses(const core::string& shaderName);
    // Render paths, shadow and queue values from the passes and tags; the asset names the messages.
    void PostBuild(const Shader* asset);

    // Each entry holds one reference on its pass.
    dynamic_array<GloamtexPass*> m_Passes{kMemShader};
    TagIDMap m_Tags;
    int32_t m_LOD = 0;
    // Bit n: render path n.
    uint32_t m_RenderPathMask = 0;
    bool m_HasForwardAddPass = false;
    bool m_ForwardBaseOnlyDirectional = false;
    bool m_ForwardAddShadows = false;
    bool m_HasLightingPasses = false;
    int32_t m_CastsShadows = 1;
    // The sub-shader's SHADOWCASTER pass; -1 when it has none.
    int32_t m_ShadowCasterPassIndex = -1;
    // -1 without a QUEUE tag.
    int32_t m_SubShaderQueue = -1;
};

class GloamtexShader
{
public:
    GloamtexShader() = default;
    // Releases the default properties, prunes and destroys every sub-shader.
    ~GloamtexShader();
    GloamtexShader(const GloamtexShader&) = delete;
    GloamtexShader& operator=(const GloamtexShader&) = delete;

    // Right after the sub-shaders are built, in this order. The fallback's
    // sub-shaders are cloned in; the dependencies are resolved, then the
    // unsupported sub-shaders pruned.
    void ResolveFallback(const SerializedShader& parsed, dynamic_array<PPtr<Shader>>& dependencies, bool isBaked);
    void ResolveDependencies(const SerializedShader& parsed, dynamic_array<PPtr<Shader>>& dependencies,
                             bool isBaked);
    // Once the runtime form is built (and whenever it is rebuilt); the asset names the messages, or is null.
    void PostBuild(const Shader* asset);
    // Moves the sub-shaders without a supported pass to m_UnsupportedSubShaders.
    void RemoveUnsupportedSubShaders();
    // Destroys the unsupported sub-shaders.
    void PruneSubShaders();
    // Every pass's device state objects for the state key (a material's).
    void CreateStateObjectsForKey(int stateKey, const ShaderPropertySheet* local, const ShaderPropertySheet* context);

    // The tag's value in the active sub-shader, or in the first that has it; 0 when absent.
    int FindTag(int tagID, bool activeOnly) const;
    int GetSubShaderRenderQueue(int subShaderIndex) const;

    dynamic_array<GloamtexSubShader*> m_SubShaders{kMemShader};
    dynamic_array<GloamtexSubShader*> m_UnsupportedSubShaders{kMemShader};
    int32_t m_SubShaderForRenderPath[kRenderPathChoiceCount] = {-1, -1, -1, -1, -1, -1};
    int32_t m_ActiveSubShader = 0;
    int32_t m_RenderQueue = 2000;
    // -1: the global maximum.
    int32_t m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    // 0 none, 1 "true", 2 "LodFading".
    int32_t m_DisableBatching = 0;
    bool m_HasLightingPasses = false;
    // Property ids that any pass's render state is bound to.
    dynamic_array<int32_t> m_StatePropertyIDs{kMemShader};
    // The declared property defaults; one reference, released with the shader.
    ShaderPropertySheet* m_DefaultProperties = nullptr;
    core::string m_Name{kMemShader};
    core::string m_CustomEditorName{kMemShader};
    // Empty for none or the shader's own name.
    core::string m_FallbackName{kMemShader};
    // {dependency name, shader name}.
    dynamic_array<std::pair<core::string, core::string>> m_DependencyNames{kMemShader};
};

// What the pass's programs chosen for the keywords read from the sheet,
// hashed with the pass's identity and the keywords (a material's hash of its
// shadow caster pass).
int32_t ComputePassParameterHash(GloamtexPass& pass, const ShaderKeywordSet& keywords,
                                 const ShaderPropertySheet& sheet);

// The name of the render pipeline in use; sub-shaders tagged for another are never active.
core::string& GetCurrentRenderPipelineName();

class SharedMaterialData;

// The sub-shader a replacement render draws a material's shader with:
// without a replacement shader the shader's active one; with a tag id of 0 or
// less, 0; else the first sub-shader of the replacement whose tag has the
// material's value for it (its override, else the shader's active
// sub-shader's); -1 when the value is absent or no sub-shader matches.
int SelectReplacementSubShader(const GloamtexShader& shader, const GloamtexShader* replacement, int tagID,
                               const SharedMaterialData* material);
