#include "Runtime/Shaders/Runtime/GloamtexPassState.h"

#include <algorithm>

#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr int kPassVertexStage = 1;
constexpr int kPassFragmentStage = 2;
// The implementation kind of the GLSL programs, whose one program holds every stage.
constexpr int kWholePassProgramKind = 6;
}  // namespace

GloamtexPassState::~GloamtexPassState()
{
    for (GloamtexProgramSet* set : m_ProgramSets)
        if (set != nullptr)
            set->Release();
}

void GloamtexPassState::SetProgramSet(int stage, GloamtexProgramSet* set)
{
    if (set == nullptr || !set->HasPrograms() || set->GetSubProgramCount() == 0)
    {
        m_Unsupported = true;
        return;
    }
    set->AddRef();
    m_LastSelection.valid = false;
    if (m_ProgramSets[stage] != nullptr)
        m_ProgramSets[stage]->Release();
    m_ProgramSets[stage] = set;
    SharedSpinLock::WriteScope lock(m_FailedLock);
    set->AppendFailedTo(m_FailedKeywords);
}

bool GloamtexPassState::IsFailed(const ShaderKeywordSet& keywords) const
{
    SharedSpinLock::ReadScope lock(m_FailedLock);
    return std::find(m_FailedKeywords.begin(), m_FailedKeywords.end(), keywords) != m_FailedKeywords.end();
}

bool GloamtexPassState::AnySetHoldsFailedVariant() const
{
    SharedSpinLock::ReadScope lock(m_FailedLock);
    for (const GloamtexProgramSet* set : m_ProgramSets)
        if (set != nullptr && set->HoldsVariantIn(m_FailedKeywords))
            return true;
    return false;
}

void GloamtexPassState::RemoveFailedVariants()
{
    if (!AnySetHoldsFailedVariant())
        return;
    SharedSpinLock::ReadScope lock(m_FailedLock);
    for (GloamtexProgramSet* set : m_ProgramSets)
    {
        if (set == nullptr)
            continue;
        set->RemoveVariantsIn(m_FailedKeywords);
        if (set->GetSubProgramCount() == 0)
            m_Unsupported = true;
    }
}

void GloamtexPassState::CollectFailedFromSets()
{
    SharedSpinLock::WriteScope lock(m_FailedLock);
    for (const GloamtexProgramSet* set : m_ProgramSets)
        if (set != nullptr)
            set->AppendFailedTo(m_FailedKeywords);
}

GloamtexPassState::SelectionResult GloamtexPassState::SelectStages(const ShaderKeywordSet& wanted,
                                                                   GloamtexSubProgram* (&out)[kShaderStageCount],
                                                                   int& retries, bool& variantFailed)
{
    bool failed = false;
    const uint32_t hash = KeywordVariantCache::Hash(wanted);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        out[stage] = nullptr;
        GloamtexProgramSet* set = m_ProgramSets[stage];
        if (set == nullptr)
            continue;
        int status = kSelectFine;
        ShaderKeywordSet failedKeywords;
        out[stage] = set->GetSubProgramForKeywords(wanted, hash, &failedKeywords, status);
        if (status != kSelectVariantFailed)
            continue;
        variantFailed = true;
        for (GloamtexProgramSet* other : m_ProgramSets)
        {
            if (other == nullptr)
                continue;
            other->AddFailedKeywords(wanted);
            other->AddFailedKeywords(failedKeywords);
        }
        std::fill(std::begin(out), std::end(out), nullptr);
        if (++retries < kMaxSelectionRetries)
            return kSelectionAgain;
        // Out of retries: the other stages are still chosen, and the pass fails.
        failed = true;
    }
    if (!variantFailed)
        return kSelectionDone;
    CollectFailedFromSets();
    if (AnySetHoldsFailedVariant())
    {
        RemoveFailedVariants();
        return retries < kMaxSelectionRetries && !failed ? kSelectionAgain : kSelectionFailed;
    }
    return failed || m_Unsupported || retries >= kMaxSelectionRetries ? kSelectionFailed : kSelectionDone;
}

bool PassPrograms::ReadStages()
{
    bool complete = true;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        GloamtexSubProgram* program = programs[stage];
        gpuPrograms[stage] = program != nullptr ? program->GetGpuProgram() : nullptr;
        parameters[stage] = gpuPrograms[stage] != nullptr ? &program->GetParams() : nullptr;
        complete = complete && (program == nullptr || gpuPrograms[stage] != nullptr);
    }
    return complete;
}

void GloamtexPassState::SelectPrograms(const Shader* asset, const ShaderKeywordSet& wanted,
                                       GloamtexSubProgram* (&out)[kShaderStageCount])
{
    if (LastSelectionHolds(wanted))
    {
        std::copy(std::begin(m_LastSelection.selected.programs), std::end(m_LastSelection.selected.programs),
                  std::begin(out));
        return;
    }
    SelectProgramsAnew(asset, wanted, out);
}

const PassPrograms& GloamtexPassState::SelectProgramsAndStages(const Shader* asset, const ShaderKeywordSet& wanted,
                                                               PassPrograms& unkept)
{
    SelectPrograms(asset, wanted, unkept.programs);
    // Kept now: its stages are read once.
    if (LastSelectionHolds(wanted))
    {
        m_LastSelection.stagesRead = m_LastSelection.selected.ReadStages();
        if (m_LastSelection.stagesRead)
            return m_LastSelection.selected;
    }
    unkept.ReadStages();
    return unkept;
}

void GloamtexPassState::SelectProgramsAnew(const Shader* asset, const ShaderKeywordSet& wanted,
                                           GloamtexSubProgram* (&out)[kShaderStageCount])
{
    // Read first: variants added while selecting leave the selection unkept.
    const uint32_t variantsGeneration = GloamtexProgramSet::GetVariantsGeneration();
    int retries = 0;
    bool variantFailed = false;
    SelectionResult result;
    do
        result = SelectStages(wanted, out, retries, variantFailed);
    while (result == kSelectionAgain);

    if (out[kPassVertexStage] == nullptr && out[kPassFragmentStage] != nullptr)
    {
        const GpuProgram* fragment = out[kPassFragmentStage]->GetGpuProgram();
        if (fragment != nullptr && fragment->GetImplementationKind() == kWholePassProgramKind)
            result = kSelectionFailed;
    }
    if (result != kSelectionFailed)
    {
        m_LastSelection.valid = !variantFailed;
        if (m_LastSelection.valid)
        {
            m_LastSelection.keywords = wanted;
            std::copy(std::begin(out), std::end(out), std::begin(m_LastSelection.selected.programs));
            m_LastSelection.stagesRead = false;
            m_LastSelection.variantsGeneration = variantsGeneration;
        }
        return;
    }
    m_LastSelection.valid = false;
    SelectErrorShaderPrograms(out);
    if (asset == nullptr)
        return;
    if (variantFailed)
        Shader::QueueSubShaderRecheck(asset);
    else
        Shader::QueueFallbackToDefault(asset);
}

void SelectErrorShaderPrograms(GloamtexSubProgram* (&out)[kShaderStageCount])
{
    std::fill(std::begin(out), std::end(out), nullptr);
    const Shader* errorShader = Shader::GetErrorShader();
    const GloamtexShader* runtime = errorShader != nullptr ? errorShader->GetGloamtexShader() : nullptr;
    if (runtime == nullptr || runtime->m_ActiveSubShader < 0 ||
        size_t(runtime->m_ActiveSubShader) >= runtime->m_SubShaders.size())
        return;
    const GloamtexSubShader& subShader = *runtime->m_SubShaders[runtime->m_ActiveSubShader];
    if (subShader.m_Passes.empty())
        return;
    const GloamtexPassState& state = subShader.m_Passes[0]->m_State;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        const GloamtexProgramSet* set = state.GetProgramSet(stage);
        if (set == nullptr || set->GetSubProgramCount() == 0)
            continue;
        out[stage] = set->GetSubProgram(0);
        out[stage]->EnsureGpuProgram();
    }
}
