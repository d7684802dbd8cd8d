#pragma once

// The device side of a pass: its stage program sets (stage 1 vertex,
// stage 2 fragment, up to the domain stage), whether the device can run it
// and the keyword sets whose variants failed anywhere in the pass, with the
// selection of one variant per stage for a keyword set; and its render
// state, with the device state objects cached per state key (a hash of the
// values of the properties the state reads, computed when a material's
// state is built). Pass application runs on the main thread: the cache takes
// no lock.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Runtime/GloamtexProgramSet.h"
#include "Runtime/Shaders/Runtime/PassRenderState.h"

class GloamtexPass;
class GloamtexSubProgram;
class Shader;
class ShaderPropertySheet;

// A selection: one variant per stage with what the device binds of it, its
// GPU program and parameter table (null where a stage has none). Left
// unset until a selection fills it.
struct PassPrograms
{
    GloamtexSubProgram* programs[kShaderStageCount];
    GpuProgram* gpuPrograms[kShaderStageCount];
    const GpuProgramParamTable* parameters[kShaderStageCount];

    // Reads the GPU programs and tables of the variants; false when a variant has no GPU program.
    bool ReadStages();
};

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
    // The same selection with its stages: the kept one while it holds, else
    // one made into `unkept`.
    const PassPrograms& SelectPrograms(const Shader* asset, const ShaderKeywordSet& wanted, PassPrograms& unkept)
    {
        return m_LastSelection.stagesRead && LastSelectionHolds(wanted) ? m_LastSelection.selected
                                                                        : SelectProgramsAndStages(asset, wanted, unkept);
    }

    GloamtexProgramSet* GetProgramSet(int stage) const { return m_ProgramSets[stage]; }
    bool IsUnsupported() const { return m_Unsupported; }
    bool IsFailed(const ShaderKeywordSet& keywords) const;

    // Render state ---------------------------------------------------------

    // Adds the entry of the key, its objects made from the values resolved
    // against the sheets; false when the key had one (or there is no device).
    bool EnsureStateObjects(int key, const ShaderPropertySheet* local, const ShaderPropertySheet* context);
    // The key's entry, else the first (key 0); null while the cache is empty.
    const DeviceStateSet* FindStateObjects(int key) const
    {
        return !m_StateCache.empty() && m_StateCache[0].key == key ? &m_StateCache[0] : FindOtherStateObjects(key);
    }
    // Objects made from the sheets without caching them; needs a device.
    DeviceStateSet CreateStateObjects(const ShaderPropertySheet* local, const ShaderPropertySheet* context) const;
    // The descriptors the values give under the sheets.
    GfxBlendState BuildBlendState(const ShaderPropertySheet* local, const ShaderPropertySheet* context) const;
    GfxDepthState BuildDepthState(const ShaderPropertySheet* local, const ShaderPropertySheet* context) const;
    GfxRasterState BuildRasterState(const ShaderPropertySheet* local, const ShaderPropertySheet* context) const;
    GfxStencilState BuildStencilState(const ShaderPropertySheet* local, const ShaderPropertySheet* context) const;
    int ResolveStencilRef(const ShaderPropertySheet* local, const ShaderPropertySheet* context) const
    {
        return m_Values.stencilRef.IsConstant() ? StateValueToInt(m_Values.stencilRef.value)
                                                : ResolveBoundStencilRef(local, context);
    }
    // Whether the device blends as the state asks (global values only).
    bool IsBlendSupported() const;
    // The running property ids the state reads (the stencil reference aside),
    // added to the shader's list too; an id the defaults lack as a float marks
    // the pass as using undeclared properties.
    void CollectStateProperties(const ShaderPropertySheet* defaults, dynamic_array<int32_t>& shaderStatePropertyIDs);
    bool UsesUndeclaredProperty() const { return m_UsesUndeclaredProperty; }
    const dynamic_array<DeviceStateSet>& GetStateCache() const { return m_StateCache; }
    const dynamic_array<int32_t>& GetStatePropertyIDs() const { return m_StatePropertyIDs; }

    int32_t m_GpuProgramID = -1;
    PassStateValues m_Values;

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
    bool LastSelectionHolds(const ShaderKeywordSet& wanted) const
    {
        return m_LastSelection.valid &&
               m_LastSelection.variantsGeneration == GloamtexProgramSet::GetVariantsGeneration() &&
               m_LastSelection.keywords == wanted;
    }
    const PassPrograms& SelectProgramsAndStages(const Shader* asset, const ShaderKeywordSet& wanted,
                                                PassPrograms& unkept);
    const DeviceStateSet* FindOtherStateObjects(int key) const;
    int ResolveBoundStencilRef(const ShaderPropertySheet* local, const ShaderPropertySheet* context) const;
    [[gnu::noinline]] void SelectProgramsAnew(const Shader* asset, const ShaderKeywordSet& wanted,
                                              GloamtexSubProgram* (&out)[kShaderStageCount]);

    // The last selection that went through without a failed variant: a pass
    // applied again with the same keywords reuses it while no set changed.
    // A GPU program, once made, lives as long as its variant: the stages
    // read with the selection stand with it (unless a program was missing).
    struct LastSelection
    {
        bool valid = false;
        bool stagesRead = false;
        ShaderKeywordSet keywords;
        uint32_t variantsGeneration = 0;
        PassPrograms selected;
    };

    GloamtexProgramSet* m_ProgramSets[kShaderStageCount] = {};
    LastSelection m_LastSelection;
    bool m_Unsupported = false;
    KeywordSetList m_FailedKeywords{kMemShader};
    mutable SharedSpinLock m_FailedLock;
    dynamic_array<DeviceStateSet> m_StateCache{kMemDynamicArray};
    dynamic_array<int32_t> m_StatePropertyIDs{kMemShader};
    bool m_UsesUndeclaredProperty = false;
};

// 0 without ids; else XXH32 of the ids' float values (local sheet, then the
// context sheet, the global context's for a material, else 0), in list
// order, with the shader hash seed.
int32_t ComputeStateKey(const dynamic_array<int32_t>& statePropertyIDs, const ShaderPropertySheet* local,
                        const ShaderPropertySheet* context);

// The first variant of each stage of the first pass of the error shader's
// active sub-shader, made on the device (null where it has none).
void SelectErrorShaderPrograms(GloamtexSubProgram* (&out)[kShaderStageCount]);
