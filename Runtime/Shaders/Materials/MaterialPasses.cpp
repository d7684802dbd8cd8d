// A material's passes: the pass-state caches of its built state and the
// application of one pass with the material's or a snapshot's state.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexPassState.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/StringFormat.h"

static_assert(kShaderStageCount == 6, "MaterialPassArguments holds one program per stage");

namespace
{
// The sub-shader of the index, or null.
const GloamtexSubShader* SubShaderAt(const GloamtexShader& shader, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= shader.m_SubShaders.size())
        return nullptr;
    return shader.m_SubShaders[index];
}

// Out of line: the pass application's common path saves no registers for the message.
[[gnu::cold, gnu::noinline]] void ReportMissingPass(const Material& material, const GloamtexShader& runtime,
                                                    const GloamtexSubShader* subShader, int passIndex,
                                                    int subShaderIndex)
{
    ErrorStringWithInstanceID(
        FormatString("Trying to access pass %d of subshader %d, but material '%s' has %d subshaders and %d "
                     "passes in that subshader.",
                     passIndex, subShaderIndex, material.GetName(), static_cast<int>(runtime.m_SubShaders.size()),
                     subShader != nullptr ? static_cast<int>(subShader->m_Passes.size()) : 0),
        material.GetInstanceID());
}

// A built state whose pass-state caches stand: applied as it is.
bool IsReadyToApply(const SharedMaterialData* state)
{
    return state != nullptr && state->IsBuilt() && state->shader != nullptr &&
           !state->HasFlag(SharedMaterialData::kPassStateDirty);
}

// A pass applied with a built state: its keywords join the context's for the pass.
[[gnu::always_inline]] inline int ApplyPassWithState(const SharedMaterialData& state, PassApplyContext& context, Shader& shader, GloamtexPass& pass,
                       const MaterialPassArguments& arguments)
{
    auto apply = [&] {
        return pass.ApplyPass(static_cast<int>(state.stateKey), &state.properties, context, &shader,
                              arguments.grabTextures, arguments.appliedPrograms, arguments.stateOverride);
    };
    if (state.keywords.IsEmpty())
        return apply();
    const ShaderKeywordSet callerKeywords = context.keywords;
    context.keywords |= state.keywords;
    const int result = apply();
    context.keywords = callerKeywords;
    return result;
}
}

void Material::UpdatePassStateCaches()
{
    if (m_SharedMaterialData == nullptr)
        return;
    UnshareMaterialData();
    SharedMaterialData& state = *m_SharedMaterialData;
    state.SetFlag(SharedMaterialData::kPassStateDirty, false);
    state.shadowCasterHash = 0;
    state.stateKey = 0;
    // The error shader standing in for no shader keeps no caches.
    if (m_Shader.IsNull() || !state.IsBuilt())
        return;
    Shader* shader = m_Shader.Resolve();
    if (shader == nullptr || shader->GetGloamtexShader() == nullptr)
        return;
    GloamtexShader& runtime = *shader->GetGloamtexShader();
    const ShaderPropertySheet* globals = gGlobalPassApplyContext != nullptr ? &gGlobalPassApplyContext->properties : nullptr;
    if (GloamtexPass* shadowCaster = shader->GetShadowCasterPass())
        state.shadowCasterHash =
            static_cast<uint32_t>(ComputePassParameterHash(*shadowCaster, state.keywords, state.properties));
    state.stateKey = static_cast<uint32_t>(ComputeStateKey(runtime.m_StatePropertyIDs, &state.properties, globals));
    runtime.CreateStateObjectsForKey(static_cast<int>(state.stateKey), &state.properties, globals);
}

int Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    if (shader == nullptr || shader->GetGloamtexShader() == nullptr)
        return 0;
    const GloamtexShader& runtime = *shader->GetGloamtexShader();
    const GloamtexSubShader* active = SubShaderAt(runtime, runtime.m_ActiveSubShader);
    return active != nullptr ? static_cast<int>(active->m_Passes.size()) : 0;
}

int Material::SetPass(int passIndex, PassApplyContext& context, int subShaderIndex, bool)
{
    // While the built state's shader is the referenced one it stands for the
    // reference (a destroyed shader is replaced there): no lookup per pass.
    const SharedMaterialData* state = m_SharedMaterialData;
    Shader* shader = state != nullptr && state->shader != nullptr &&
                             state->shader->GetInstanceID() == m_Shader.GetInstanceID()
                         ? state->shader
                         : GetShader();
    const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    // While there is no runtime shader (no error shader either) there is nothing to apply.
    if (runtime == nullptr)
        return -1;
    const GloamtexSubShader* subShader = SubShaderAt(*runtime, subShaderIndex);
    if (subShader == nullptr || passIndex < 0 || static_cast<size_t>(passIndex) >= subShader->m_Passes.size())
    {
        ReportMissingPass(*this, *runtime, subShader, passIndex, subShaderIndex);
        return -1;
    }
    GloamtexPass& pass = *subShader->m_Passes[passIndex];
    if (IsReadyToApply(m_SharedMaterialData))
        return ApplyPassWithState(*m_SharedMaterialData, context, *shader, pass, MaterialPassArguments());
    return ApplyMaterialPass(pass, context, *shader, passIndex);
}

int Material::ApplyMaterialPass(GloamtexPass& pass, PassApplyContext& context, Shader& shader, int)
{
    const SharedMaterialData* built = m_SharedMaterialData;
    if (built == nullptr || !built->IsBuilt() || built->shader == nullptr)
        EnsureBuilt();
    if (m_SharedMaterialData->HasFlag(SharedMaterialData::kPassStateDirty))
        UpdatePassStateCaches();
    return ApplyPassWithState(*m_SharedMaterialData, context, shader, pass, MaterialPassArguments());
}

int Material::ApplyPassWithSharedMaterialData(const SharedMaterialData& state, PassApplyContext& context,
                                              Shader& shader, GloamtexPass& pass, int,
                                              const MaterialPassArguments& arguments)
{
    return ApplyPassWithState(state, context, shader, pass, arguments);
}
