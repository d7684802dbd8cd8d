#pragma once

// The variants of one stage of a pass, with the choice of the variant for a
// keyword set: the best match is the variant with the most wanted keywords
// and no extra ones (score: matched - 16 x extra; the first added wins a
// tie), made on the device on first choice and cached by keyword set.
// Variants the device refuses land in the failed list and are never chosen
// again. Reference counted; shared by the passes that hold it.
//
// Selection runs on the main thread, so the variant cache takes no lock; the
// failed list is read by the per-frame shader re-check too and stays under
// the set's lock.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Shaders/Runtime/KeywordVariantCache.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"
#include "Runtime/GfxDevice/SharedSpinLock.h"

class GloamtexSubProgram;

using KeywordSetList = dynamic_array<ShaderKeywordSet>;

enum GloamtexSelectStatus
{
    kSelectFine = 0,
    // The chosen variant failed on the device: the caller selects again.
    kSelectVariantFailed = 2,
};

class GloamtexProgramSet
{
public:
    explicit GloamtexProgramSet(int stage, int gpuProgramID = -1);
    GloamtexProgramSet(const GloamtexProgramSet&) = delete;
    GloamtexProgramSet& operator=(const GloamtexProgramSet&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the set and its variants (through the device) at zero.
    void Release();

    // Takes the variant; one whose program the device refused is destroyed
    // and its keyword set marked failed instead.
    void AddSubProgram(GloamtexSubProgram* subProgram);

    // The variant for the wanted keywords, or null. With status
    // kSelectVariantFailed the returned variant failed: its keyword set is
    // copied to `failedKeywords` (when given) and nothing is cached.
    GloamtexSubProgram* GetSubProgramForKeywords(const ShaderKeywordSet& wanted, ShaderKeywordSet* failedKeywords,
                                                 int& status);
    // The same with the wanted set's hash (KeywordVariantCache::Hash) given, for callers that ask several sets.
    GloamtexSubProgram* GetSubProgramForKeywords(const ShaderKeywordSet& wanted, uint32_t wantedHash,
                                                 ShaderKeywordSet* failedKeywords, int& status);
    // The best match among the variants not failed; null when none.
    GloamtexSubProgram* FindBestMatch(const ShaderKeywordSet& wanted) const;

    // The failed list, under the set's lock.
    void AddFailedKeywords(const ShaderKeywordSet& keywords);
    bool IsFailed(const ShaderKeywordSet& keywords) const;
    void AppendFailedTo(KeywordSetList& out) const;
    // Whether a variant's keyword set is in the list.
    bool HoldsVariantIn(const KeywordSetList& failed) const;
    // Empties the cache and destroys the variants whose keyword set is in the list.
    void RemoveVariantsIn(const KeywordSetList& failed);

    size_t GetSubProgramCount() const { return m_SubPrograms.size(); }
    GloamtexSubProgram* GetSubProgram(size_t index) const { return m_SubPrograms[index]; }
    int GetStage() const { return m_Stage; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    bool HasPrograms() const { return m_HasPrograms; }
    // Some variant has a shadow keyword (SHADOWS_DEPTH, SHADOWS_SCREEN, SHADOWS_CUBE).
    bool HasShadowVariants() const;
    const KeywordVariantCache& GetCache() const { return m_Cache; }
    // Changes whenever variants of any set are added or removed: a selection
    // cached outside stays valid while it holds.
    static uint32_t GetVariantsGeneration() { return s_VariantsGeneration.load(std::memory_order_relaxed); }

    // Only through Release.
    ~GloamtexProgramSet();

private:
    bool IsFailedLocked(const ShaderKeywordSet& keywords) const;

    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<GloamtexSubProgram*> m_SubPrograms{kMemShader};
    // The variants' keyword sets, in the same order.
    KeywordSetList m_SubProgramKeywords{kMemShader};
    KeywordVariantCache m_Cache;
    static std::atomic<uint32_t> s_VariantsGeneration;
    KeywordSetList m_FailedKeywords{kMemShader};
    mutable SharedSpinLock m_FailedLock;
    int32_t m_GpuProgramID;
    int32_t m_Stage;
    bool m_HasPrograms = false;
};

// Whether the device's renderer is the null renderer (also without a device),
// under which no variant is ever marked failed.
bool IsNullRendererRunning();
