#include "Runtime/Shaders/Runtime/BuildGloamtexShader.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Runtime/CreateSubProgram.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"

namespace
{
int FindBuildTagValue(const TagIDMap& tags, int tagID)
{
    const auto found = tags.find(tagID);
    return found != tags.end() ? found->second : 0;
}

BoundStateValue Bound(const SerializedShaderFloatValue& parsed)
{
    const int id = parsed.name.index;
    return {id == -1 ? parsed.val : 0.0f, id};
}

void ConvertBlendTarget(const SerializedShaderRTBlendState& parsed, BoundStateValue (&target)[kBlendTargetValueCount])
{
    target[kBlendSrcColor] = Bound(parsed.srcBlend);
    target[kBlendDstColor] = Bound(parsed.destBlend);
    target[kBlendSrcAlpha] = Bound(parsed.srcBlendAlpha);
    target[kBlendDstAlpha] = Bound(parsed.destBlendAlpha);
    target[kBlendColorOp] = Bound(parsed.blendOp);
    target[kBlendAlphaOp] = Bound(parsed.blendOpAlpha);
    target[kBlendWriteMask] = Bound(parsed.colMask);
}

bool IsConstantOne(const BoundStateValue& value)
{
    return value.IsConstant() && value.value == 1.0f;
}

void StoreDefault(ShaderPropertySheet& sheet, const SerializedProperty& property)
{
    const int id = FastPropertyName::GetID(property.m_Name.c_str());
    const float* value = property.m_DefValue;
    const bool gammaFlag = (property.m_Flags & SerializedProperty::kGammaFlag) != 0;
    switch (property.m_Type)
    {
        case kSerializedPropertyColor:
            sheet.SetVector(id, Vector4f(value[0], value[1], value[2], value[3]), kShaderPropertyIsColor);
            break;
        case kSerializedPropertyVector:
            sheet.SetVector(id, Vector4f(value[0], value[1], value[2], value[3]),
                            gammaFlag ? uint32_t(kShaderPropertyIsColor) : 0u);
            break;
        case kSerializedPropertyFloat:
        case kSerializedPropertyRange:
            sheet.SetFloat(id, gammaFlag ? uint32_t(kShaderPropertyIsColor) : 0u, value[0]);
            break;
        case kSerializedPropertyTexture:
        {
            const ShaderDefaultTexture defaultTexture = {property.m_DefTexture.m_DefaultName.c_str(),
                                                         property.m_DefTexture.m_TexDim};
            sheet.AddTextureProperty(TexturePropertyName(id), &defaultTexture);
            break;
        }
        default: break;
    }
}

// The shader and pass names of "shader/pass", split at the last '/'; false
// without one or when it is the first character.
bool SplitUseName(const core::string& useName, core::string& shaderName, core::string& passName)
{
    const size_t slash = useName.rfind('/');
    if (slash == core::string::npos || slash == 0)
        return false;
    shaderName = useName.substr(0, slash);
    passName = useName.substr(slash + 1);
    return true;
}

// Appends the named passes of the other shader's first sub-shader; false when none.
bool AppendUsedPasses(const core::string& useName, GloamtexSubShader& subShader,
                      dynamic_array<PPtr<Shader>>& dependencies, bool isBaked)
{
    core::string shaderName(kMemShader);
    core::string passName(kMemShader);
    if (!SplitUseName(useName, shaderName, passName))
        return false;
    Shader* other = FindReferencedShader(shaderName, dependencies, isBaked);
    const GloamtexShader* runtime = other != nullptr ? other->GetGloamtexShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return false;
    const size_t before = subShader.m_Passes.size();
    runtime->m_SubShaders[0]->FindPassesByName(passName, subShader.m_Passes);
    return subShader.m_Passes.size() > before;
}
}  // namespace

GloamtexShader* BuildGloamtexShaderChecked(SerializedShader& parsedForm, dynamic_array<PPtr<Shader>>& dependencies,
                                           bool isBaked, Shader* shader)
{
    GloamtexShader* runtime = BuildGloamtexShader(parsedForm, dependencies, isBaked, shader);
    if (!runtime->m_SubShaders.empty())
        return runtime;
    if (!parsedForm.m_DisableNoSubshadersMessage)
    {
        ConsolePrintf("ERROR: Shader ");
        ConsolePrintf("%s", "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
    }
    FENRA_DELETE(runtime, kMemShader);
    return nullptr;
}

GloamtexShader* BuildGloamtexShader(SerializedShader& parsed, dynamic_array<PPtr<Shader>>& dependencies, bool isBaked,
                                    Shader* shader)
{
    if (!isBaked)
        dependencies.clear();
    GloamtexShader* runtime = FENRA_NEW(GloamtexShader, kMemShader)();
    if (!parsed.m_FallbackName.empty() && parsed.m_FallbackName != parsed.m_Name)
        runtime->m_FallbackName = parsed.m_FallbackName;
    runtime->m_Name = parsed.m_Name;
    runtime->m_CustomEditorName = parsed.m_CustomEditorName;
    runtime->m_DependencyNames.reserve(parsed.m_Dependencies.size());
    for (const SerializedShaderDependency& dependency : parsed.m_Dependencies)
        runtime->m_DependencyNames.push_back({dependency.from, dependency.to});

    ShaderPropertySheet* defaults = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    for (const SerializedProperty& property : parsed.m_PropInfo.m_Props)
        StoreDefault(*defaults, property);
    runtime->m_DefaultProperties = defaults;

    runtime->m_SubShaders.reserve(parsed.m_SubShaders.size());
    for (const SerializedSubShader& subShader : parsed.m_SubShaders)
        if (GloamtexSubShader* built = BuildSubShader(subShader, dependencies, isBaked, shader))
            runtime->m_SubShaders.push_back(built);

    runtime->ResolveFallback(parsed, dependencies, isBaked);
    runtime->ResolveDependencies(parsed, dependencies, isBaked);
    return runtime;
}

GloamtexSubShader* BuildSubShader(const SerializedSubShader& parsed, dynamic_array<PPtr<Shader>>& dependencies,
                                  bool isBaked, Shader* shader)
{
    GloamtexSubShader* subShader = FENRA_NEW(GloamtexSubShader, kMemShader)();
    subShader->m_Passes.reserve(parsed.m_Passes.size());
    for (const SerializedPass& pass : parsed.m_Passes)
    {
        switch (pass.m_Type)
        {
            case kSerializedPassNormal:
                if (GloamtexPass* built = BuildNormalPass(pass, shader))
                    subShader->m_Passes.push_back(built);
                break;
            case kSerializedPassGrab: subShader->m_Passes.push_back(BuildGrabPass(pass)); break;
            case kSerializedPassUse:
                if (!AppendUsedPasses(pass.m_UseName, *subShader, dependencies, isBaked))
                {
                    FENRA_DELETE(subShader, kMemShader);
                    return nullptr;
                }
                break;
            default: break;
        }
    }
    subShader->m_Tags = parsed.m_Tags.tags;
    subShader->m_LOD = parsed.m_LOD;
    return subShader;
}

GloamtexPass* BuildNormalPass(const SerializedPass& parsed, Shader* shader)
{
    const TagIDMap& stateTags = parsed.m_State.m_Tags.tags;
    if (!GetGraphicsCaps().hasDeferred &&
        FindBuildTagValue(stateTags, gTagLightMode) == gLightModeTagIDs[kPassLightModeDeferred])
        return nullptr;
    GloamtexPass* pass = FENRA_NEW(GloamtexPass, kMemShader)();
    pass->m_Kind = kGloamtexPassNormal;
    ConvertPassState(parsed.m_State, pass->m_State, pass->m_UsedPropertyIDs);
    pass->m_Tags = stateTags;
    if (parsed.m_State.lighting && pass->m_Tags.find(gTagLightMode) == pass->m_Tags.end())
        pass->m_Tags[gTagLightMode] = gTagVertex;
    pass->m_HasInstancingVariant = parsed.m_HasInstancingVariant ? 1 : 0;
    pass->m_Name = parsed.m_State.m_Name;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if ((parsed.m_ProgramMask & (1u << stage)) == 0)
            continue;
        GloamtexProgramSet* set = BuildStageProgram(parsed.m_Programs[stage], stage, parsed.m_State.gpuProgramID,
                                                    pass->m_UsedPropertyIDs, shader);
        pass->m_State.SetProgramSet(stage, set);
        set->Release();
    }
    pass->m_State.RemoveFailedVariants();
    return pass;
}

GloamtexPass* BuildGrabPass(const SerializedPass& parsed)
{
    GloamtexPass* pass = FENRA_NEW(GloamtexPass, kMemShader)();
    pass->m_Kind = kGloamtexPassGrab;
    pass->m_Name = parsed.m_Name;
    pass->m_Tags = parsed.m_Tags.tags;
    if (!parsed.m_TextureName.empty())
        pass->m_GrabTextureName = FastPropertyName::GetID(parsed.m_TextureName.c_str());
    return pass;
}

void ConvertStencilOp(const SerializedStencilOp& parsed, BoundStateValue (&operation)[4])
{
    operation[kStencilCompare] = Bound(parsed.comp);
    operation[kStencilPass] = Bound(parsed.pass);
    operation[kStencilFail] = Bound(parsed.fail);
    operation[kStencilDepthFail] = Bound(parsed.zFail);
}

void ConvertPassState(const SerializedShaderState& parsed, GloamtexPassState& state, PropertyIdSet& passProperties)
{
    PassStateValues& values = state.m_Values;
    values.cullMode = Bound(parsed.culling);
    values.offsetUnits = Bound(parsed.offsetUnits);
    values.offsetFactor = Bound(parsed.offsetFactor);
    values.depthClip = Bound(parsed.zClip);
    if (IsConstantOne(values.offsetUnits) && IsConstantOne(values.offsetFactor) &&
        FindBuildTagValue(parsed.m_Tags.tags, gTagLightMode) == gTagShadowCaster)
    {
        values.offsetUnits.value = 0.0f;
        values.offsetFactor.value = 0.0f;
    }
    values.separateBlend = parsed.rtSeparateBlend ? 1 : 0;
    const int targets = parsed.rtSeparateBlend ? kBlendTargetCount : 1;
    for (int target = 0; target < targets; ++target)
        ConvertBlendTarget(parsed.rtBlend[target], values.blend[target]);
    values.alphaToMask = Bound(parsed.alphaToMask);
    values.depthCompare = Bound(parsed.zTest);
    values.depthWrite = Bound(parsed.zWrite);
    values.stencilRef = Bound(parsed.stencilRef);
    if ((static_cast<uint32_t>(values.stencilRef.propertyID) & 0xC0000000u) == 0)
        passProperties.insert(values.stencilRef.propertyID);
    values.stencilReadMask = Bound(parsed.stencilReadMask);
    values.stencilWriteMask = Bound(parsed.stencilWriteMask);
    ConvertStencilOp(parsed.stencilOp, values.stencil[kStencilBothFaces]);
    ConvertStencilOp(parsed.stencilOpFront, values.stencil[kStencilFrontFaces]);
    ConvertStencilOp(parsed.stencilOpBack, values.stencil[kStencilBackFaces]);
    state.m_GpuProgramID = parsed.gpuProgramID;
    const ShaderPropertySheet* global =
        gGlobalPassApplyContext != nullptr ? &gGlobalPassApplyContext->properties : nullptr;
    state.EnsureStateObjects(0, global, global);
}

GloamtexProgramSet* BuildStageProgram(const SerializedProgram& parsed, int stage, int gpuProgramID,
                                      PropertyIdSet& passProperties, Shader* shader)
{
    GloamtexProgramSet* set = FENRA_NEW(GloamtexProgramSet, kMemShader)(stage, gpuProgramID);
    bool first = true;
    for (const SerializedSubProgram& record : parsed.m_SubPrograms)
    {
        GloamtexSubProgram* variant = CreateSubProgram(record, &passProperties, *shader);
        if (variant == nullptr)
            continue;
        if (first)
            variant->EnsureGpuProgram();
        first = false;
        set->AddSubProgram(variant);
    }
    return set;
}
