// The animator controller asset's lifecycle: reads into its own allocator,
// the table of names, awake and clean-up.

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Tests/AnimationClipTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialization/SerializedMap.h"

namespace animation_test
{
namespace
{
// Takes animator controllers through creation, reading, awake, clean-up and destruction, and
// checks what they hold after each step. MakeController produces the object, StoreObject or
// StoreRecord turns a controller or a hand-made record into a StoredForm, and the stream or
// converting read fills another controller from it. StartAnimationClasses has to come first in
// each test, before an object is produced. Each test destroys at its end the controllers it made.
AnimatorController* MakeController()
{
    return static_cast<AnimatorController*>(Object::ProduceObject(AnimatorController::s_ClassTypeRecord,
                                                                  &AnimatorController::s_ClassTypeRecord, 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
}

// Stored names only, one ID twice.
struct StoredNames
{
    // The entries are pushed straight into this list, so an ID can stand in it twice and out of
    // order.
    SerializedMap<uint32_t, core::string> names;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The converting read finds the data by this name, so it has to be the one the controller
        // uses for its own table.
        transfer.Transfer(names, "m_TOS");
    }
};

TEST(AnimatorControllerTest, ANewControllerHasNoConstantAndAwakesWithoutBindings)
{
    StartAnimationClasses();
    AnimatorController* controller = MakeController();
    EXPECT_EQ(controller->GetControllerConstant(), nullptr);
    EXPECT_TRUE(controller->GetMultiThreadedStateMachine());
    // Awake has to cope with a controller that was never read: with no constant to build from, the
    // bindings stay null.
    controller->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(controller->GetClipUsers().GetLinkCount(), 0u);
    EXPECT_EQ(controller->StringFromID(5), "");
    DestroyObjectImmediate(controller, false);
}

TEST(AnimatorControllerTest, ReadingAgainReusesTheConstantAndCleanUpStartsOver)
{
    StartAnimationClasses();
    AnimatorController* source = MakeController();
    StoredForm stored = StoreObject(*source);
    ASSERT_NE(source->GetControllerConstant(), nullptr) << "writing made the default constant";
    EXPECT_EQ(source->GetControllerConstant()->m_LayerCount, 0u);

    AnimatorController* controller = MakeController();
    StreamReadObject(stored, *controller);
    const kinetra::ControllerConstant* first = controller->GetControllerConstant();
    ASSERT_NE(first, nullptr);
    StreamReadObject(stored, *controller);
    EXPECT_EQ(controller->GetControllerConstant(), first);
    controller->AwakeAfterLoad(kAwakeAfterLoad);
    const AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    controller->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(controller->GetAnimationSetBindings(), bindings) << "built once";

    // Clean-up leaves an empty object that still exists, so the converting read below can fill it
    // again and has to make a new constant.
    controller->CleanupBeforeDestroy();
    EXPECT_EQ(controller->GetControllerConstant(), nullptr);
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(controller->GetAnimationClips().empty());
    ConvertingReadObject(stored, *controller);
    EXPECT_NE(controller->GetControllerConstant(), nullptr);

    DestroyObjectImmediate(controller, false);
    DestroyObjectImmediate(source, false);
}

TEST(AnimatorControllerTest, AnIDStoredTwiceKeepsItsFirstText)
{
    StartAnimationClasses();
    StoredNames record;
    record.names.entries.push_back({7, core::string("First")});
    record.names.entries.push_back({3, core::string("Other")});
    record.names.entries.push_back({7, core::string("Second")});
    const StoredForm stored = StoreRecord(record, "AnimatorController");
    AnimatorController* controller = MakeController();
    ConvertingReadObject(stored, *controller);
    EXPECT_EQ(controller->StringFromID(7), "First");
    EXPECT_EQ(controller->StringFromID(3), "Other");
    // Of the stored IDs 7, 3 and 7, the second 7 is dropped and the rest are sorted, which leaves
    // 3 and then 7.
    ASSERT_EQ(controller->GetNames().GetEntries().size(), 2u);
    EXPECT_EQ(controller->GetNames().GetEntries()[0].id, 3u) << "in ID order";
    // A read without a stored constant still made the default one.
    EXPECT_NE(controller->GetControllerConstant(), nullptr);
    DestroyObjectImmediate(controller, false);
}
}
}
