// Variant choice by keywords: the best match and its ties, the cache (also
// of a null result), failed variants on a device that refuses them, and the
// null renderer, which refuses none.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/Runtime/GloamtexProgramSet.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Tests/ProgramTestDevice.h"

namespace
{
// Each name is registered on the way, so a test can invent names freely. An empty list gives the
// set without keywords, which the tests use for a variant that asks for nothing.
ShaderKeywordSet Keywords(std::initializer_list<const char*> names)
{
    ShaderKeywordSet keywords;
    for (const char* name : names)
        keywords.Enable(ShaderKeywordRegistry::Register(name));
    return keywords;
}

// The code text, without its terminating zero, becomes the program bytes; "fail" is the text that
// ProgramTestDevice refuses. No device program is made here, only the variant. The raw pointer is
// handed to a set through AddSubProgram, and the set then destroys the variant, so a test must not
// delete it itself.
GloamtexSubProgram* Variant(const ShaderKeywordSet& keywords, const char* code = "good",
                            PropertyIdSet* passProperties = nullptr)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(reinterpret_cast<const uint8_t*>(code), reinterpret_cast<const uint8_t*>(code) + std::strlen(code));
    return FENRA_NEW(GloamtexSubProgram, kMemShader)("Test/Variants", 0, bytes, passProperties, keywords);
}

// A set is reference counted, so the pointer gives up its one reference through Release instead of
// deleting the object.
struct SetReleaser
{
    void operator()(GloamtexProgramSet* set) const { set->Release(); }
};
using ProgramSetPtr = std::unique_ptr<GloamtexProgramSet, SetReleaser>;

// The default of -1 means no program id. The difference matters for an empty set: with -1 it
// answers null without touching the cache, while with an id such as 12 it caches the null.
ProgramSetPtr MakeSet(int gpuProgramID = -1)
{
    return ProgramSetPtr(FENRA_NEW(GloamtexProgramSet, kMemShader)(1, gpuProgramID));
}

GloamtexSubProgram* Select(GloamtexProgramSet& set, const ShaderKeywordSet& wanted, int* status = nullptr,
                           ShaderKeywordSet* failed = nullptr)
{
    int ignored = 0;
    // Both branches are int variables, so the reference parameter binds to the caller's status
    // itself and the result is written there. Without a status it goes into the local and is lost.
    return set.GetSubProgramForKeywords(wanted, failed, status != nullptr ? *status : ignored);
}
}  // namespace

TEST(GloamtexProgramSet, PrefersTheMostWantedKeywordsWithoutExtras)
{
    FakeGfxDevice device;
    const ShaderKeywordSet wanted = Keywords({"SEL_A", "SEL_B"});
    GloamtexSubProgram* none = Variant(Keywords({}));
    GloamtexSubProgram* a = Variant(Keywords({"SEL_A"}));
    GloamtexSubProgram* abc = Variant(Keywords({"SEL_A", "SEL_B", "SEL_C"}));
    ProgramSetPtr set = MakeSet();
    set->AddSubProgram(none);
    set->AddSubProgram(a);
    set->AddSubProgram(abc);
    // The variant without keywords scores 0 and SEL_A scores 1. The third matches two wanted
    // keywords but loses 16 for the extra SEL_C, which makes -14, so one extra outweighs both
    // matches.
    EXPECT_EQ(a, Select(*set, wanted)) << "scores 0, 1 and 2 - 16";

    GloamtexSubProgram* ab = Variant(Keywords({"SEL_A", "SEL_B"}));
    set->AddSubProgram(ab);
    // FindBestMatch scores the variants afresh and sees the new one with 2 points. Select goes
    // through the cache, which AddSubProgram does not empty.
    EXPECT_EQ(ab, set->FindBestMatch(wanted));
    EXPECT_EQ(a, Select(*set, wanted)) << "the cached choice stays until the cache is emptied";

    // This one is created before firstA but added after it, so the check below shows that the
    // order of adding decides a tie, not the order of creation.
    GloamtexSubProgram* secondA = Variant(Keywords({"SEL_A"}));
    ProgramSetPtr tie = MakeSet();
    GloamtexSubProgram* firstA = Variant(Keywords({"SEL_A"}));
    tie->AddSubProgram(firstA);
    tie->AddSubProgram(secondA);
    EXPECT_EQ(firstA, Select(*tie, wanted)) << "a tie goes to the first added";
}

TEST(GloamtexProgramSet, CachesEveryKeywordSetOnceAlsoANullResult)
{
    FakeGfxDevice device;
    ProgramSetPtr empty = MakeSet();
    EXPECT_EQ(nullptr, Select(*empty, Keywords({})));
    EXPECT_EQ(0u, empty->GetCache().GetFilledCount()) << "a set without variants or program id answers at once";

    ProgramSetPtr withID = MakeSet(12);
    EXPECT_EQ(nullptr, Select(*withID, Keywords({"CACHE_A"})));
    EXPECT_EQ(nullptr, Select(*withID, Keywords({"CACHE_A"})));
    EXPECT_EQ(1u, withID->GetCache().GetFilledCount()) << "a cached null is a hit";

    ProgramSetPtr set = MakeSet();
    GloamtexSubProgram* only = Variant(Keywords({}));
    set->AddSubProgram(only);
    const std::string prefix = "CACHE_GROW_";
    // Each number makes a new keyword and so a new cache entry, although the same variant answers
    // them all.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(only, Select(*set, Keywords({(prefix + std::to_string(i)).c_str()})));
    EXPECT_EQ(40u, set->GetCache().GetFilledCount());
    // A table of 64 buckets is half full at 32 entries and must grow before it holds 40. With 128
    // buckets the next doubling would come only at 64 entries.
    EXPECT_EQ(128u, set->GetCache().GetBucketCount()) << "doubled each time half the buckets were filled";
    // Asking again after the growth shows that the entries moved to the larger table are still
    // found: a lost one would be added again and raise the count above 40.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(only, Select(*set, Keywords({(prefix + std::to_string(i)).c_str()})));
    EXPECT_EQ(40u, set->GetCache().GetFilledCount());
}

TEST(GloamtexProgramSet, MakesTheProgramAtFirstChoiceAndTakesWhatItReads)
{
    ProgramTestDevice device;
    // Declared before the set, so it outlives the variant that was given its address.
    PropertyIdSet passProperties;
    GloamtexSubProgram* variant = Variant(Keywords({}), "good", &passProperties);
    ProgramSetPtr set = MakeSet();
    set->AddSubProgram(variant);
    EXPECT_EQ(nullptr, variant->GetGpuProgram());
    EXPECT_EQ(variant, Select(*set, Keywords({})));
    ASSERT_NE(nullptr, variant->GetGpuProgram());
    EXPECT_EQ(7, variant->GetVertexInput());
    // The name arrives in the pass's own set through the pointer given to Variant, and only
    // because choosing the variant made its program.
    EXPECT_EQ(1u, passProperties.count(FastPropertyName::GetID("_MadeOnDevice")));
    variant->EnsureGpuProgram();
    EXPECT_EQ(1, device.programsMade) << "made once";
    // This drops the last reference, so the variant pointer dangles from here on and only the
    // device's counters may be read.
    set.reset();
    EXPECT_EQ(1, device.programsDestroyed) << "the set destroys its variants through the device";
    EXPECT_EQ(1, device.GetCallCount("DestroyGpuProgramParameters"));
}

TEST(GloamtexProgramSet, AFailingVariantIsReportedOnceAndNeverChosenAgain)
{
    ProgramTestDevice device;
    const ShaderKeywordSet wanted = Keywords({"FAIL_WANTED"});
    const ShaderKeywordSet own = Keywords({});
    GloamtexSubProgram* failing = Variant(own, "fail");
    ProgramSetPtr set = MakeSet();
    set->AddSubProgram(failing);

    int status = kSelectFine;
    // Starts with a different value than the expected one, so the comparison with own proves that
    // the call wrote it.
    ShaderKeywordSet failedKeywords = wanted;
    // The failing variant itself is returned, not null, so a caller has to look at the status to
    // learn that it cannot be used.
    EXPECT_EQ(failing, Select(*set, wanted, &status, &failedKeywords));
    EXPECT_EQ(kSelectVariantFailed, status);
    EXPECT_EQ(own, failedKeywords);
    // The variant has no keywords but was chosen for FAIL_WANTED, so both sets are marked: the one
    // asked for and the one the variant carries.
    EXPECT_TRUE(set->IsFailed(wanted));
    EXPECT_TRUE(set->IsFailed(own));
    EXPECT_EQ(0u, set->GetCache().GetFilledCount()) << "a failure is not cached";

    // The status still holds the failure of the first call, so the check after this one shows that
    // a fine result is written too.
    EXPECT_EQ(nullptr, Select(*set, wanted, &status));
    EXPECT_EQ(kSelectFine, status);
    EXPECT_EQ(1u, set->GetCache().GetFilledCount()) << "the retry finds nothing and caches that";

    KeywordSetList failedList(kMemTempAlloc);
    set->AppendFailedTo(failedList);
    EXPECT_TRUE(set->HoldsVariantIn(failedList));
    // Removal matches the variant by its own keywords and also empties the cache, which held the
    // null from the retry.
    set->RemoveVariantsIn(failedList);
    EXPECT_EQ(0u, set->GetSubProgramCount());
    EXPECT_EQ(0u, set->GetCache().GetFilledCount());
}

TEST(GloamtexProgramSet, TheNullRendererRefusesNoVariant)
{
    // The variant below carries the text that the same fake device refuses under its default
    // renderer. Here no program is attempted, so nothing can fail and the variant is chosen
    // without one.
    ProgramTestDevice device(kGfxRendererNull);
    GloamtexSubProgram* variant = Variant(Keywords({}), "fail");
    ProgramSetPtr set = MakeSet();
    set->AddSubProgram(variant);
    int status = kSelectFine;
    EXPECT_EQ(variant, Select(*set, Keywords({}), &status));
    EXPECT_EQ(kSelectFine, status);
    EXPECT_EQ(0, device.programsMade) << "the null renderer has no programs";
}

TEST(GloamtexProgramSet, AVariantWhoseProgramWasRefusedIsNotAdded)
{
    ProgramTestDevice device;
    GloamtexSubProgram* refused = Variant(Keywords({"REFUSED"}), "fail");
    // The program is tried and refused before the set sees the variant, so AddSubProgram already
    // finds it failed.
    refused->EnsureGpuProgram();
    ProgramSetPtr set = MakeSet();
    set->AddSubProgram(refused);
    // The set counts as having programs although it holds no variant, because the refused keywords
    // are remembered as failed.
    EXPECT_TRUE(set->HasPrograms());
    EXPECT_EQ(0u, set->GetSubProgramCount());
    EXPECT_TRUE(set->IsFailed(Keywords({"REFUSED"})));
    // The set is still alive here, so the destruction was not left to its release.
    EXPECT_EQ(1, device.programsDestroyed);
}
