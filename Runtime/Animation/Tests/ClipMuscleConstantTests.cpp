// The muscle constant's records as older versions stored them: a human pose
// with fewer translation degrees of freedom and a binding naming its class
// by a class record; and a constant written without its clip.

#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Tests/AnimationClipTestSupport.h"
#include "Runtime/Serialization/ClassRecordTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Tests/Support/LogCapture.h"

namespace animation_test
{
namespace
{
using kinetra::human::HumanPose;
using kinetra::math::float3;

// Version 1 of the human pose, of which only the translation degrees of freedom matter.
struct FirstVersionPose
{
    // There are seventeen entries here, while the tests below read HumanPose's array up to index
    // 20. The record is matched through the name given to TransferStaticArray, so the C++ name of
    // this member does not matter.
    float3 tDoFs[17];
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is stored with the record. It is what lets a later read tell this layout
        // from the current one.
        transfer.SetVersion(1);
        kinetra::TransferStaticArray(tDoFs, "m_TDoFArray", transfer);
    }
};

// One entry is filled at a time, so each step shows which group an index belongs to: 3 is motion,
// 102 is human, 13 is root. Reordering the steps would break the EXPECT_FALSE lines, which rely on
// the later entries still being unset.
TEST(ClipMuscleConstantTest, TheIndexArrayTellsMotionRootAndHumanCurvesAndTheClipCountsItsCurves)
{
    using namespace kinetra::clip;
    auto constant = std::make_unique<ClipMuscleConstant>();
    EXPECT_EQ(GetClipCurveCount(*constant), 0u) << "no clip";
    // Zero is a valid curve index, so an entry holding 0 counts as present. The mark of an unused
    // entry has to be another value.
    constant->m_IndexArray[3] = 0;
    EXPECT_TRUE(HasMotionCurves(*constant));
    EXPECT_FALSE(HasRootCurves(*constant));
    EXPECT_FALSE(HasHumanCurves(*constant)) << "motion curves only";
    constant->m_IndexArray[102] = 1;
    EXPECT_TRUE(HasHumanCurves(*constant)) << "a single finger curve";
    constant->m_IndexArray[13] = 2;
    EXPECT_TRUE(HasRootCurves(*constant));

    Clip clip;
    // The total is the sum of the three parts, 3 + 2 + 4 = 9. The constant part has no separate
    // curve count and contributes its dataSize.
    clip.m_StreamedClip.curveCount = 3;
    clip.m_DenseClip.m_CurveCount = 2;
    clip.m_ConstantClip.dataSize = 4;
    constant->m_Clip.Set(&clip);
    EXPECT_EQ(GetClipCurveCount(*constant), 9u);
}

TEST(ClipMuscleConstantTest, AFirstVersionPoseMovesItsTranslationDoFsAfterZeroingTheMissingOnes)
{
    FirstVersionPose stored;
    // Each x is its index plus one, so a value read back names its source entry. Zero is never
    // stored in x, so a zero in the result comes from the conversion.
    for (int i = 0; i < 17; ++i)
        stored.tDoFs[i] = float3{float(i + 1), 0, 0, 0};
    const StoredForm form = StoreRecord(stored, "HumanPose");
    HumanPose pose;
    // The target is filled with -1 beforehand. Without it, the zeros expected at 18 and 20 could
    // be left over from construction and would prove nothing.
    for (float3& tDoF : pose.m_TDoFArray)
        tDoF = float3{-1, -1, -1, 0};
    ConvertingReadRecord(form, pose, "HumanPose");
    // Entry 7 (stored 8) moved to 17 after 17 to 20 were zeroed; 6 to 13, 5 to 9, 4 to 5.
    EXPECT_EQ(pose.m_TDoFArray[17].x, 8.0f);
    EXPECT_EQ(pose.m_TDoFArray[13].x, 7.0f);
    EXPECT_EQ(pose.m_TDoFArray[9].x, 6.0f);
    // Entry 5 is both a source and a target. Its 6 has to reach entry 9 before entry 4's 5
    // overwrites it, otherwise entry 9 would read 5 as well.
    EXPECT_EQ(pose.m_TDoFArray[5].x, 5.0f);
    EXPECT_EQ(pose.m_TDoFArray[18].x, 0.0f);
    EXPECT_EQ(pose.m_TDoFArray[20].y, 0.0f);
    // Entry 0 is not among the moved ones and keeps its own value.
    EXPECT_EQ(pose.m_TDoFArray[0].x, 1.0f);
}

// The animated type is held as a class record with ID 95, where the current binding has a plain
// typeID. The field names and their order make up the stored layout, so they must stay as they
// are.
struct FirstVersionBinding
{
    uint32_t path = 3;
    uint32_t attribute = 4;
    StoredClassID classID{95};
    uint8_t customType = 8;
    uint8_t isPPtrCurve = 1;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
        // Two one-byte fields come last, so padding follows to bring the stream back to its
        // alignment.
        transfer.Align();
    }
};

TEST(ClipMuscleConstantTest, AFirstVersionBindingTakesItsTypeFromTheStoredClass)
{
    StartAnimationClasses();
    FirstVersionBinding stored;
    const StoredForm form = StoreRecord(stored, "GenericBinding");
    ClipGenericBinding binding;
    ConvertingReadRecord(form, binding, "GenericBinding");
    EXPECT_EQ(binding.typeID, 95);
    EXPECT_EQ(binding.path, 3u);
    EXPECT_EQ(binding.customType, 8);
    EXPECT_EQ(binding.isPPtrCurve, 1);
    // The current form round-trips.
    ClipGenericBinding current;
    // A new binding starts at -1, so the 95 checked after the second read can only have come from
    // the stored record.
    EXPECT_EQ(current.typeID, -1);
    const StoredForm again = StoreRecord(binding, "GenericBinding");
    ConvertingReadRecord(again, current, "GenericBinding");
    EXPECT_EQ(current.typeID, 95);
}

TEST(ClipMuscleConstantTest, AConstantWrittenWithoutAClipWritesAndKeepsAZeroClipWithAnEmptyBinding)
{
    StartAnimationClasses();
    AnimationClip* clip = MakeClip();
    kinetra::clip::ClipMuscleConstant& constant = clip->EditMuscleClip();
    ASSERT_TRUE(constant.m_Clip.IsNull());
    // Writing is the step that changes the clip: m_Clip is null before it and set after it, on the
    // same object that was written.
    StoreClip(*clip);
    ASSERT_FALSE(constant.m_Clip.IsNull());
    const kinetra::clip::Clip& made = *constant.m_Clip;
    EXPECT_EQ(made.m_DenseClip.m_FrameCount, 0);
    EXPECT_EQ(made.m_StreamedClip.dataSize, 0u);
    // This has to be an ASSERT, because the next two lines dereference the binding.
    ASSERT_FALSE(made.m_Binding.IsNull());
    EXPECT_EQ(made.m_Binding->m_ValueCount, 0u);
    EXPECT_TRUE(made.m_Binding->m_ValueArray.IsNull());
    DestroyClip(clip);
}

TEST(ClipMuscleConstantTest, TheConstantsArraysRoundTripThroughTheClipsAllocator)
{
    StartAnimationClasses();
    AnimationClip* clip = MakeClip();
    kinetra::clip::ClipMuscleConstant& constant = clip->EditMuscleClip();
    // The first store is made only for its side effect. It gives the constant a clip, without
    // which the m_Clip accesses below would dereference null.
    StoreClip(*clip);
    // The samples live in this allocator. It is destroyed when the test ends, after DestroyClip
    // has run on the clip that points at them.
    kinetra::memory::ChainedAllocator scratch(kMemTest);
    float* samples = static_cast<float*>(scratch.Allocate(3 * sizeof(float), 4));
    samples[0] = 1.0f, samples[1] = 2.0f, samples[2] = 3.0f;
    constant.m_Clip->m_DenseClip.m_SampleArraySize = 3;
    constant.m_Clip->m_DenseClip.m_SampleArray.Set(samples);
    constant.m_Clip->m_DenseClip.m_SampleRate = 30.0f;
    const StoredForm stored = StoreClip(*clip);

    AnimationClip* read = MakeClip();
    StreamReadClip(stored, *read);
    const kinetra::clip::DenseClip& dense = read->EditMuscleClip().m_Clip->m_DenseClip;
    ASSERT_EQ(dense.m_SampleArraySize, 3u);
    EXPECT_EQ(dense.m_SampleArray.Get()[2], 3.0f);
    EXPECT_EQ(dense.m_SampleRate, 30.0f);
    // The same stored form is read a second time through the converting path, so both readers have
    // to allocate and fill the sample array.
    AnimationClip* converted = MakeClip();
    ConvertingReadObject(stored, *converted);
    EXPECT_EQ(converted->EditMuscleClip().m_Clip->m_DenseClip.m_SampleArray.Get()[1], 2.0f);
    DestroyClip(converted);
    DestroyClip(read);
    DestroyClip(clip);
}

// A clip whose bindings or index array read curves its samples do not hold is
// read without its curves, its name logged; one whose counts agree keeps them.
TEST(ClipMuscleConstantTest, AClipWhoseBindingsReadMoreCurvesThanItStoresIsReadWithoutThem)
{
    struct Case
    {
        uint32_t denseCurves;
        int32_t indexEntry;
        bool kept;
    };
    // Each clip has one binding, which needs one curve. One dense curve and an unused entry (-1)
    // agree. With no dense curves the binding reads past the end, index 1 asks for a second curve
    // where only one exists, and -7 is neither -1 nor a valid index.
    const Case cases[] = {{1, -1, true}, {0, -1, false}, {1, 1, false}, {1, -7, false}};
    StartAnimationClasses();
    for (const Case& c : cases)
    {
        AnimationClip* clip = MakeClip();
        clip->SetName("Fin");
        kinetra::clip::ClipMuscleConstant& constant = clip->EditMuscleClip();
        StoreClip(*clip);
        kinetra::memory::ChainedAllocator scratch(kMemTest);
        float* samples = static_cast<float*>(scratch.Allocate(sizeof(float), 4));
        samples[0] = 1.0f;
        kinetra::clip::DenseClip& dense = constant.m_Clip->m_DenseClip;
        dense.m_CurveCount = c.denseCurves;
        dense.m_FrameCount = 1;
        // The sample count stays at 1 in all cases, so the outcome depends only on the curve count
        // and the index entry.
        dense.m_SampleArraySize = 1;
        dense.m_SampleArray.Set(samples);
        constant.m_IndexArray[20] = c.indexEntry;
        ClipGenericBinding binding;
        binding.typeID = 114;
        clip->GetBindingConstant().genericBindings.push_back(binding);
        const StoredForm stored = StoreClip(*clip);

        AnimationClip* read = MakeClip();
        StreamReadClip(stored, *read);
        // Capturing starts after the stream read and before the awake call, so the message has to
        // come from AwakeAfterLoad.
        LogCapture log;
        read->AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_EQ(read->HasMuscleClip(), c.kept) << c.denseCurves << " " << c.indexEntry;
        // The comparison works both ways: a rejected clip must log, and a kept one must not. The
        // name Fin was set only on the written clip, so it has travelled through the stored form.
        EXPECT_EQ(log.HasMessage("Animation Clip Fin: its stored curve counts disagree"), !c.kept);
        DestroyClip(read);
        DestroyClip(clip);
    }
}
}
}
