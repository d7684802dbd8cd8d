#pragma once

// The device side of a pass: its stage program sets (stage 1 vertex,
// stage 2 fragment, up to the domain stage), whether the device can run it
// and the keyword sets whose variants failed anywhere in the pass, with the
// selection of one variant per stage for a keyword set.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Runtime/GloamtexProgramSet.h"

class GloamtexPass;
class GloamtexSubProgram;
class Shader;

class GloamtexPassState
{
public:
    static constexpr int kMaxSelectionRetries = 10;

    GloamtexPassState() = default;
    // Releases the program sets.
    ~GloamtexPassState();
    GloamtexPassState(const GloamtexPassState&) = delete;
    GloamtexPassState& operator=(const GloamtexPassState&) = delete;

    // At build time: takes a reference on a set with variants and copies its
    // failed list; a set without variants marks the pass unsupported.
    void SetProgramSet(int stage, GloamtexProgramSet* set);
    // Destroys the variants whose keyword sets failed, emptying the caches of
    // the sets; a set left without variants marks the pass unsupported.
    void RemoveFailedVariants();
    // One variant per stage (null where a stage has none) for the keyword
    // set. Variants that fail are excluded and the choice made again, up to
    // kMaxSelectionRetries times; a pass that still fails takes the error
    // shader's programs and queues the asset for a re-check or its fallback.
    void SelectPrograms(const Shader* asset, const ShaderKeywordSet& wanted,
                        GloamtexSubProgram* (&out)[kShaderStageCount]);

    GloamtexProgramSet* GetProgramSet(int stage) const { return m_ProgramSets[stage]; }
    bool IsUnsupported() const { return m_Unsupported; }
    bool IsFailed(const ShaderKeywordSet& keywords) const;

    int32_t m_GpuProgramID = -1;

private:
    enum SelectionResult
    {
        kSelectionDone,
        kSelectionFailed,
        kSelectionAgain,
    };

    // One pass over the stages; sets `variantFailed` when a variant failed.
    SelectionResult SelectStages(const ShaderKeywordSet& wanted, GloamtexSubProgram* (&out)[kShaderStageCount],
                                 int& retries, bool& variantFailed);
    void CollectFailedFromSets();
    bool AnySetHoldsFailedVariant() const;

    GloamtexProgramSet* m_ProgramSets[kShaderStageCount] = {};
    bool m_Unsupported = false;
    KeywordSetList m_FailedKeywords{kMemShader};
    mutable SharedSpinLock m_FailedLock;
};

// The first variant of each stage of the first pass of the error shader's
// active sub-shader, made on the device (null where it has none).
void SelectErrorShaderPrograms(GloamtexSubProgram* (&out)[kShaderStageCount]);
