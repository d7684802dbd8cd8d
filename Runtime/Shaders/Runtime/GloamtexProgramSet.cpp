/*
 * Picks the variant of one stage for a set of wanted keywords and keeps account of the ones the
 * device refuses. A selection goes to the cache first, then to a scored scan of the variants that
 * have not failed, and the chosen variant gets its GPU program only then. A failure marks keyword
 * sets in the failed list and leaves the cache alone, so that the caller's next attempt scans
 * again without that variant. Adding or removing variants moves a counter common to all sets, by
 * which selections kept elsewhere notice the change.
 */
#include "Runtime/Shaders/Runtime/GloamtexProgramSet.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"

namespace
{
constexpr int kShadowKeywords[] = {5, 6, 7};

// Wanted keywords the variant lacks cost nothing, while an extra one outweighs up to 15 matches.
// With A and B wanted, a variant with A, B and C scores 2 - 16 = -14 and loses to one without
// keywords, which scores 0.
int MatchScore(const ShaderKeywordSet& variant, const ShaderKeywordSet& wanted)
{
    int matched = 0;
    int extra = 0;
    for (int word = 0; word < 4; ++word)
    {
        matched += __builtin_popcountll(variant.GetWord(word) & wanted.GetWord(word));
        extra += __builtin_popcountll(variant.GetWord(word) & ~wanted.GetWord(word));
    }
    return matched - 16 * extra;
}

bool Contains(const KeywordSetList& list, const ShaderKeywordSet& keywords)
{
    return std::find(list.begin(), list.end(), keywords) != list.end();
}
}  // namespace

bool IsNullRendererRunning()
{
    return !IsGfxDeviceCreated() || GetGfxDevice().GetRenderer() == kGfxRendererNull;
}

GloamtexProgramSet::GloamtexProgramSet(int stage, int gpuProgramID) : m_GpuProgramID(gpuProgramID), m_Stage(stage)
{
}

std::atomic<uint32_t> GloamtexProgramSet::s_VariantsGeneration{0};

GloamtexProgramSet::~GloamtexProgramSet()
{
    for (GloamtexSubProgram* subProgram : m_SubPrograms)
        GloamtexSubProgram::Destroy(subProgram);
}

void GloamtexProgramSet::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means that this was the last
    // reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FENRA_DELETE(this, kMemShader);
}

void GloamtexProgramSet::AddSubProgram(GloamtexSubProgram* subProgram)
{
    m_HasPrograms = true;
    s_VariantsGeneration.fetch_add(1, std::memory_order_relaxed);
    // A variant whose GPU program has not been made yet is accepted: it is made, and can fail,
    // when the variant is first chosen.
    if (subProgram->GetGpuProgram() == nullptr || subProgram->HasUsableGpuProgram() || IsNullRendererRunning())
    {
        m_SubPrograms.push_back(subProgram);
        m_SubProgramKeywords.push_back(subProgram->GetKeywords());
        return;
    }
    // The keywords are read before Destroy, as the variant is gone after it.
    AddFailedKeywords(subProgram->GetKeywords());
    GloamtexSubProgram::Destroy(subProgram);
}

// The caller holds m_FailedLock; FindBestMatch relies on this to test many variants under a single
// read lock.
bool GloamtexProgramSet::IsFailedLocked(const ShaderKeywordSet& keywords) const
{
    return Contains(m_FailedKeywords, keywords);
}

bool GloamtexProgramSet::IsFailed(const ShaderKeywordSet& keywords) const
{
    SharedSpinLock::ReadScope lock(m_FailedLock);
    return IsFailedLocked(keywords);
}

void GloamtexProgramSet::AddFailedKeywords(const ShaderKeywordSet& keywords)
{
    // The test and the insertion share one write lock, which keeps the list free of duplicates.
    SharedSpinLock::WriteScope lock(m_FailedLock);
    if (!IsFailedLocked(keywords))
        m_FailedKeywords.push_back(keywords);
}

void GloamtexProgramSet::AppendFailedTo(KeywordSetList& out) const
{
    SharedSpinLock::ReadScope lock(m_FailedLock);
    for (const ShaderKeywordSet& keywords : m_FailedKeywords)
        if (!Contains(out, keywords))
            out.push_back(keywords);
}

GloamtexSubProgram* GloamtexProgramSet::FindBestMatch(const ShaderKeywordSet& wanted) const
{
    SharedSpinLock::ReadScope lock(m_FailedLock);
    GloamtexSubProgram* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < m_SubPrograms.size(); ++i)
    {
        if (IsFailedLocked(m_SubProgramKeywords[i]))
            continue;
        const int score = MatchScore(m_SubProgramKeywords[i], wanted);
        // The null test lets the first candidate in even with a negative score, so a variant with
        // extra keywords is still returned when nothing better exists.
        if (best == nullptr || score > bestScore)
        {
            best = m_SubPrograms[i];
            bestScore = score;
        }
    }
    return best;
}

GloamtexSubProgram* GloamtexProgramSet::GetSubProgramForKeywords(const ShaderKeywordSet& wanted,
                                                                 ShaderKeywordSet* failedKeywords, int& status)
{
    return GetSubProgramForKeywords(wanted, KeywordVariantCache::Hash(wanted), failedKeywords, status);
}

GloamtexSubProgram* GloamtexProgramSet::GetSubProgramForKeywords(const ShaderKeywordSet& wanted, uint32_t hash,
                                                                 ShaderKeywordSet* failedKeywords, int& status)
{
    status = kSelectFine;
    if (m_SubPrograms.empty() && m_GpuProgramID == -1)
        return nullptr;
    // No shader-compiler extension is registered in this system, so a cached
    // result always stands.
    GloamtexSubProgram* result = nullptr;
    if (m_Cache.Find(wanted, hash, result))
        return result;

    result = FindBestMatch(wanted);
    if (result != nullptr)
    {
        result->EnsureGpuProgram();
        if (!result->HasUsableGpuProgram() && !IsNullRendererRunning())
        {
            // Marking the variant's own set is what makes the next FindBestMatch pass over it; the
            // wanted set can differ from it, as a match need not be exact.
            AddFailedKeywords(wanted);
            AddFailedKeywords(result->GetKeywords());
            if (failedKeywords != nullptr)
                *failedKeywords = result->GetKeywords();
            status = kSelectVariantFailed;
            return result;
        }
    }
    m_Cache.Insert(wanted, hash, result);
    return result;
}

bool GloamtexProgramSet::HoldsVariantIn(const KeywordSetList& failed) const
{
    for (const ShaderKeywordSet& keywords : m_SubProgramKeywords)
        if (Contains(failed, keywords))
            return true;
    return false;
}

void GloamtexProgramSet::RemoveVariantsIn(const KeywordSetList& failed)
{
    // The cache holds pointers to the variants, so it is emptied before they are destroyed.
    m_Cache.Clear();
    s_VariantsGeneration.fetch_add(1, std::memory_order_relaxed);
    for (size_t i = 0; i < m_SubPrograms.size();)
    {
        if (!Contains(failed, m_SubProgramKeywords[i]))
        {
            ++i;
            continue;
        }
        GloamtexSubProgram::Destroy(m_SubPrograms[i]);
        // The last variant fills the gap in both arrays, which must stay parallel, and i stays put
        // so that the moved one is tested next.
        m_SubPrograms[i] = m_SubPrograms.back();
        m_SubProgramKeywords[i] = m_SubProgramKeywords.back();
        m_SubPrograms.pop_back();
        m_SubProgramKeywords.pop_back();
    }
}

bool GloamtexProgramSet::HasShadowVariants() const
{
    for (const ShaderKeywordSet& keywords : m_SubProgramKeywords)
        for (int keyword : kShadowKeywords)
            if (keywords.IsEnabled(keyword))
                return true;
    return false;
}
