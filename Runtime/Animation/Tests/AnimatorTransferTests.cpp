// The animator's serialized fields: every field survives the stream and the
// converting reads, and data older than version 2 turns its animate-physics
// flag into the update mode.
#include <gtest/gtest.h>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Tests/AnimationClipTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Writes an animator, or a record in the older layout, and reads it back into a new animator to
// compare the fields. StoreObject and StoreRecord make the stored form, which then goes through
// the stream read, the converting read or both. The older layout is tested through the converting
// read only.
Animator* MakeAnimator()
{
    return static_cast<Animator*>(Object::ProduceObject(Animator::s_ClassTypeRecord, &Animator::s_ClassTypeRecord, 0,
                                                        kMemBaseObject, kCreateObjectDefault));
}

TEST(AnimatorTransferTest, EveryFieldSurvivesTheStreamAndTheConvertingRead)
{
    animation_test::StartAnimationClasses();
    Animator* stored = MakeAnimator();
    stored->SetCullingMode(kAnimatorCullCompletely);
    stored->SetUpdateMode(kAnimatorUpdateUnscaledTime);
    stored->SetApplyRootMotion(true);
    const StoredForm form = StoreObject(*stored);
    for (bool converting : {false, true})
    {
        // A new animator for each kind of read keeps values left by the first from hiding a field
        // the second missed.
        Animator* read = MakeAnimator();
        if (converting)
            ConvertingReadObject(form, *read);
        else
            EXPECT_EQ(StreamReadObject(form, *read), form.bytes.size());
        EXPECT_EQ(read->GetCullingMode(), kAnimatorCullCompletely) << converting;
        EXPECT_EQ(read->GetUpdateMode(), kAnimatorUpdateUnscaledTime) << converting;
        EXPECT_TRUE(read->GetApplyRootMotion()) << converting;
        EXPECT_TRUE(read->GetHasTransformHierarchy()) << converting;
        DestroyObjectImmediate(read, false);
    }
    DestroyObjectImmediate(stored, false);
}

// The fields of a version 1 animator that the update mode replaced.
struct VersionOneAnimator
{
    bool animatePhysics = false;
    // A stored 1 has to come back as kAnimatorCullUpdateTransforms.
    int32_t cullingMode = 1;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Version 1 is below 2, so the reader takes the animate-physics flag into account.
        transfer.SetVersion(1);
        transfer.Transfer(cullingMode, "m_CullingMode");
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
    }
};

TEST(AnimatorTransferTest, AVersionOneAnimatePhysicsFlagBecomesTheUpdateMode)
{
    animation_test::StartAnimationClasses();
    const struct
    {
        bool animatePhysics;
        AnimatorUpdateMode expected;
    } cases[] = {{true, kAnimatorUpdateAnimatePhysics}, {false, kAnimatorUpdateNormal}};
    for (const auto& c : cases)
    {
        VersionOneAnimator old;
        old.animatePhysics = c.animatePhysics;
        const StoredForm form = StoreRecord(old, "Animator");
        Animator* read = MakeAnimator();
        // Neither case expects this mode. Without it, a false flag that was simply ignored could
        // pass by leaving a new animator's mode alone.
        read->SetUpdateMode(kAnimatorUpdateUnscaledTime);
        ConvertingReadObject(form, *read);
        EXPECT_EQ(read->GetUpdateMode(), c.expected) << c.animatePhysics;
        EXPECT_EQ(read->GetCullingMode(), kAnimatorCullUpdateTransforms);
        DestroyObjectImmediate(read, false);
    }
}
}
