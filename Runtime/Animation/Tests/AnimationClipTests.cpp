// The clip asset: its curves sampled at and between keys, its time range,
// the events of an animator's window, what its users hear, and its stored
// form: byte-identical round trips, compressed rotations, the option that
// leaves them out and the older versions it upgrades.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/Tests/AnimationClipTestSupport.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tests/Support/LogCapture.h"

namespace animation_test
{
namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The other fields keep their defaults, so the events of a case differ in their times alone.
AnimationEvent EventAt(float time)
{
    AnimationEvent event;
    event.time = time;
    return event;
}

// Copies the bytes into a vector, so that one comparison covers the length and every byte of two
// stored forms.
std::vector<uint8_t> Bytes(const StoredForm& stored)
{
    return std::vector<uint8_t>(stored.bytes.begin(), stored.bytes.end());
}

// Owns every clip made through it. The classes are started before the first clip is produced, and
// the clips of OtherClip are destroyed before m_Clip. A test that destroys one of them itself has
// to take it out of m_Others first, or the destructor would destroy it again.
class AnimationClipTest : public testing::Test
{
protected:
    AnimationClipTest()
    {
        StartAnimationClasses();
        m_Clip = MakeClip();
    }
    ~AnimationClipTest() override
    {
        for (AnimationClip* clip : m_Others)
            DestroyClip(clip);
        DestroyClip(m_Clip);
    }
    // The vector holds pointers, so a returned reference stays valid when later calls make the
    // vector grow.
    AnimationClip& OtherClip()
    {
        m_Others.push_back(MakeClip());
        return *m_Others.back();
    }
    // Editing gives the clip a muscle clip of its own where it had none, so the call alone already
    // changes what HasMuscleClip and GetMuscleClip answer.
    static kinetra::clip::ClipMuscleConstant& MuscleClip(AnimationClip& clip) { return clip.EditMuscleClip(); }

    AnimationClip* m_Clip = nullptr;
    std::vector<AnimationClip*> m_Others;
};

// The samples are taken from the clip that was read back, so a key lost or changed in the stored
// form shows as a wrong value.
TEST_F(AnimationClipTest, CurvesSampleToTheirKeysAtAndBetweenKeysAfterARoundTrip)
{
    m_Clip->GetFloatCurves().push_back(PropertyCurve("m_Alpha", {Key(0.0f, 1.0f), Key(1.0f, 3.0f), Key(2.0f, -1.0f)}));
    m_Clip->GetPositionCurves().push_back(
        VectorCurve("Body", {Key(0.0f, Vector3f(0, 0, 0)), Key(1.0f, Vector3f(2, 4, -8))}));
    m_Clip->GetRotationCurves().push_back(
        RotationCurve("Body/Head", {Key(0.0f, Quaternionf(0, 0, 0, 1)), Key(1.0f, Quaternionf(0, 0, 1, 0))}));
    AnimationClip& read = OtherClip();
    StreamReadClip(StoreClip(*m_Clip), read);

    // Slopes of 0: a quarter of a segment moves 0.15625 of the way, half of it half.
    struct Sample
    {
        float time;
        float alpha;
        Vector3f position;
        Quaternionf rotation;
    };
    // With both slopes 0 a segment follows 3t^2 - 2t^3: at t = 0.25 that is 0.1875 - 0.03125 =
    // 0.15625, so alpha is 1 + 2 x 0.15625 = 1.3125. At 1.5 alpha is halfway from 3 to -1, which
    // is 1, while the other two curves ended at 1.0 and stay clamped to their last key. Rotations
    // are expected blended by component and not normalised: 0.15625 and 0.84375 add up to 1 but do
    // not form a unit quaternion.
    const Sample samples[] = {
        {0.0f, 1.0f, {0, 0, 0}, {0, 0, 0, 1}},
        {0.25f, 1.3125f, {0.3125f, 0.625f, -1.25f}, {0, 0, 0.15625f, 0.84375f}},
        {0.5f, 2.0f, {1, 2, -4}, {0, 0, 0.5f, 0.5f}},
        {1.0f, 3.0f, {2, 4, -8}, {0, 0, 1, 0}},
        {1.5f, 1.0f, {2, 4, -8}, {0, 0, 1, 0}},
        {2.0f, -1.0f, {2, 4, -8}, {0, 0, 1, 0}},
    };
    for (const Sample& sample : samples)
    {
        SCOPED_TRACE(sample.time);
        EXPECT_FLOAT_EQ(read.GetFloatCurves()[0].curve.EvaluateClamp(sample.time), sample.alpha);
        const Vector3f position = read.GetPositionCurves()[0].curve.EvaluateClamp(sample.time);
        EXPECT_FLOAT_EQ(position.x, sample.position.x);
        EXPECT_FLOAT_EQ(position.y, sample.position.y);
        EXPECT_FLOAT_EQ(position.z, sample.position.z);
        const Quaternionf rotation = read.GetRotationCurves()[0].curve.EvaluateClamp(sample.time);
        EXPECT_FLOAT_EQ(rotation.z, sample.rotation.z);
        EXPECT_FLOAT_EQ(rotation.w, sample.rotation.w);
    }
    EXPECT_EQ(read.GetRotationCurves()[0].path, "Body/Head");
}

TEST_F(AnimationClipTest, TheRangeCoversEveryCurveAndTheOuterEvents)
{
    // Never awakened: the cached (0, 0).
    EXPECT_EQ(m_Clip->GetRange().start, 0.0f);
    EXPECT_EQ(m_Clip->GetRange().stop, 0.0f);

    struct Case
    {
        const char* name;
        void (*fill)(AnimationClip& clip);
        float start;
        float stop;
    };
    // Curves widen the range by their keys, whatever their kind, and one without keys adds
    // nothing: keys at 0.5, at -0.25 and from 1.0 to 3.0 give -0.25 to 3.0. A clip with neither
    // curves nor events gets 0 to 1.
    const Case cases[] = {
        {"empty", [](AnimationClip&) {}, 0.0f, 1.0f},
        {"curves of every kind",
         [](AnimationClip& clip) {
             clip.GetRotationCurves().push_back(RotationCurve("a", {Key(0.5f, Quaternionf(0, 0, 0, 1))}));
             clip.GetRotationCurves().push_back(RotationCurve("no keys", {}));
             clip.GetScaleCurves().push_back(VectorCurve("b", {Key(-0.25f, Vector3f(1, 1, 1))}));
             clip.GetFloatCurves().push_back(PropertyCurve("c", {Key(1.0f, 0.0f), Key(3.0f, 1.0f)}));
         },
         -0.25f, 3.0f},
        {"a reference curve holds its last key for a frame",
         [](AnimationClip& clip) {
             // The rate sets the length of the added frame: the last key at 2.0 plus 1/30 gives a
             // stop of about 2.0333.
             clip.SetSampleRate(30.0f);
             PPtrCurve curve;
             curve.curve.push_back(PPtrKeyframe{0.5f, {}});
             curve.curve.push_back(PPtrKeyframe{2.0f, {}});
             clip.GetPPtrCurves().push_back(curve);
         },
         0.5f, 2.0f + 1.0f / 30.0f},
        {"the first and the last event only",
         [](AnimationClip& clip) {
             clip.GetFloatCurves().push_back(PropertyCurve("c", {Key(1.0f, 0.0f), Key(2.0f, 1.0f)}));
             // The first entry of the list may move the start and the last one the stop. Here the
             // infinite first time is ignored, the 5 in the middle has no effect, and the last, 0,
             // lies below the stop of 2, so the curve's 1 to 2 remains.
             for (float time : {-kInfinity, 5.0f, 0.0f})
                 clip.GetEvents().push_back(EventAt(time));
         },
         1.0f, 2.0f},
        {"a NaN first event leaves the start",
         [](AnimationClip& clip) {
             // The start stays at infinity, since no curve lowers it and a NaN cannot, while the
             // last event still sets the stop to 4.
             clip.GetEvents().push_back(EventAt(std::nanf("")));
             clip.GetEvents().push_back(EventAt(4.0f));
         },
         kInfinity, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new clip for each case keeps the curves and events of one out of the next. It is made
        // legacy so that its range comes from these alone, and awakened after the fill because
        // that is when the range is computed.
        AnimationClip& clip = OtherClip();
        clip.SetLegacy(true);
        c.fill(clip);
        clip.AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_FLOAT_EQ(clip.GetRange().start, c.start);
        EXPECT_FLOAT_EQ(clip.GetRange().stop, c.stop);
    }
}

// While the clip is not legacy the muscle clip's times win over the curve's 1 to 2: the range is
// -2 to 7 and the duration 7 - (-2) = 9. The range is cached, so the clip is awakened again after
// SetLegacy to have it computed from the curve.
TEST_F(AnimationClipTest, ALegacyClipIgnoresItsMuscleClipTimesInItsRange)
{
    kinetra::clip::ClipMuscleConstant& muscle = MuscleClip(*m_Clip);
    muscle.m_StartTime = -2.0f;
    muscle.m_StopTime = 7.0f;
    m_Clip->GetFloatCurves().push_back(PropertyCurve("c", {Key(1.0f, 0.0f), Key(2.0f, 1.0f)}));
    m_Clip->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_FLOAT_EQ(m_Clip->GetRange().start, -2.0f);
    EXPECT_FLOAT_EQ(m_Clip->GetRange().stop, 7.0f);
    EXPECT_FLOAT_EQ(m_Clip->GetDuration(), 9.0f);
    m_Clip->SetLegacy(true);
    m_Clip->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_FLOAT_EQ(m_Clip->GetRange().start, 1.0f);
    EXPECT_FLOAT_EQ(m_Clip->GetRange().stop, 2.0f);
}

TEST_F(AnimationClipTest, MotionQueriesReadTheMuscleClip)
{
    EXPECT_EQ(m_Clip->GetDuration(), 0.0f);
    EXPECT_FALSE(m_Clip->IsLooping());
    EXPECT_FALSE(m_Clip->IsHumanMotion());
    kinetra::clip::ClipMuscleConstant& muscle = MuscleClip(*m_Clip);
    EXPECT_TRUE(m_Clip->HasMuscleClip()) << "a muscle clip edited in code counts as the clip's own";
    // The vector (3, 0, 4) has length 5; with the angular speed of 2 the apparent speed expected
    // below is their product, 10.
    muscle.m_AverageSpeed = {3.0f, 0.0f, 4.0f};
    muscle.m_AverageAngularSpeed = 2.0f;
    muscle.m_LoopTime = true;
    muscle.m_IndexArray[13] = 0;
    EXPECT_FALSE(m_Clip->IsHumanMotion()) << "entries up to 13 are root and motion curves";
    // Entry 14 is the first whose being set makes the clip human motion; setting entry 13 above
    // did not.
    muscle.m_IndexArray[14] = 1;
    EXPECT_TRUE(m_Clip->IsHumanMotion());
    EXPECT_TRUE(m_Clip->IsLooping());
    EXPECT_FLOAT_EQ(m_Clip->GetApparentSpeed(), 10.0f);
    // A clip is a motion made of one clip, so the list holds just its own id.
    EXPECT_EQ(m_Clip->GetClipInstanceIDs().size(), 1u);
    EXPECT_EQ(m_Clip->GetClipInstanceIDs()[0], m_Clip->GetInstanceID());
}

// Events fired by the window, as "time@window" entries.
std::vector<float> s_Fired;
// Installed as the event dispatch. The events come from an animator's window and not from a legacy
// AnimationState, so the state has to be null.
bool RecordEvent(const AnimationEvent& event, Object&, AnimationState* state, const AnimatorStateInfo*,
                 const AnimatorClipInfo*)
{
    EXPECT_EQ(state, nullptr);
    s_Fired.push_back(event.time);
    return true;
}

TEST_F(AnimationClipTest, EventsFireInsideTheAnimatorsWindowOverItsLoops)
{
    MuscleClip(*m_Clip).m_LoopTime = true;
    SetAnimationEventDispatch(&RecordEvent);
    struct Case
    {
        const char* name;
        std::vector<float> events;
        AnimatorEventWindow window;
        std::vector<float> fired;
    };
    // The window leaves out previousTime and includes currentTime: 0.2 to 0.8 fires 0.5 and 0.8,
    // and backward from 0.8 to 0.2 it fires 0.5, then 0.2. An event at the border of two steps is
    // thus fired by one of them. From 0.9 to 2.1 the window covers the end of one loop, a whole
    // one and the start of a third, so 0.5 is met once, while time 0 is met at 1 and at 2, the
    // latter counting only with fireTimeZeroOnLastLoop. Forward at -0 fires nothing, so the sign
    // bit decides and not a comparison with 0.
    const Case cases[] = {
        {"forward over three loops", {0.5f}, {.currentTime = 2.1f, .previousTime = 0.9f}, {0.5f}},
        {"time 0 skipped on the last loop", {0.0f}, {.currentTime = 2.1f, .previousTime = 0.9f}, {0.0f}},
        {"time 0 kept on the last loop",
         {0.0f},
         {.currentTime = 2.1f, .previousTime = 0.9f, .fireTimeZeroOnLastLoop = true},
         {0.0f, 0.0f}},
        {"no time passed", {0.5f}, {.currentTime = 0.5f, .previousTime = 0.5f}, {}},
        {"forward at a negative speed", {0.5f}, {.currentTime = 0.9f, .previousTime = 0.1f, .speed = -1.0f}, {}},
        {"forward at -0", {0.5f}, {.currentTime = 0.9f, .previousTime = 0.1f, .speed = -0.0f}, {}},
        {"forward inside one loop", {0.2f, 0.5f, 0.8f}, {.currentTime = 0.8f, .previousTime = 0.2f}, {0.5f, 0.8f}},
        {"backward", {0.2f, 0.5f, 0.8f}, {.currentTime = 0.2f, .previousTime = 0.8f, .speed = -1.0f}, {0.5f, 0.2f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Clip->GetEvents().clear();
        for (float time : c.events)
            m_Clip->GetEvents().push_back(EventAt(time));
        s_Fired.clear();
        m_Clip->FireAnimationEvents(c.window, *m_Clip);
        // Comparing the vectors checks the order of the calls too, which tells the backward case
        // from a forward one.
        EXPECT_EQ(s_Fired, c.fired);
    }
    // The dispatch is global and outlives the test, so it is taken out before another test fires
    // events.
    SetAnimationEventDispatch(nullptr);
}

// Users of a clip: text assets whose handler counts the motion messages.
int s_Modified = 0;
int s_Deleted = 0;
void CountModified(Object*, int, MessageData&)
{
    ++s_Modified;
}
void CountDeleted(Object*, int, MessageData&)
{
    ++s_Deleted;
}

// The clip reaches its users through the links of a UserList, and the handlers are set for the
// class of the user, not of the clip. The text asset serves as a user that does nothing but count.
TEST_F(AnimationClipTest, UsersHearOfChangesNewNamesAndDestructionButNotOfTheSameName)
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(TextAsset::s_ClassTypeRecord, kDidModifyMotion, &CountModified, nullptr);
    messages.SetMessageHandler(TextAsset::s_ClassTypeRecord, kDidDeleteMotion, &CountDeleted, nullptr);
    // Built after both handlers are set, so that the table covers them.
    messages.BuildSupportTable();
    TextAsset* asset = static_cast<TextAsset*>(Object::ProduceObject(
        TextAsset::s_ClassTypeRecord, &TextAsset::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    {
        // The block ends the life of the user list before its asset is destroyed below.
        UserList user(*asset);
        AnimationClip& clip = OtherClip();
        clip.AddUser(user);
        // Set back to 0 after AddUser, so that only the calls below are counted.
        s_Modified = s_Deleted = 0;
        clip.SetName("Run");
        // The clip already has this name, so nothing is sent and the count stays at 1.
        clip.SetName("Run");
        EXPECT_EQ(s_Modified, 1);
        clip.AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_EQ(s_Modified, 2);

        ClipStateNode state;
        clip.GetAnimationStates().PushBack(state);
        // The clip is the last entry of m_Others. Its pointer is removed first, so that the
        // fixture does not destroy it a second time; the reference stays valid until DestroyClip.
        m_Others.pop_back();
        DestroyClip(&clip);
        EXPECT_EQ(s_Deleted, 1);
        // The state node and the user list both outlive the clip here, so its destruction has to
        // unlink them; a link left behind would lead to freed memory.
        EXPECT_FALSE(state.IsLinked());
        EXPECT_EQ(user.GetLinkCount(), 0u);
    }
    DestroyObjectImmediate(asset, false);
    // The message handler is shared by the tests, so it is initialized again after this one has
    // set handlers of its own.
    StartAnimationClasses();
}

// Comparing the bytes of a second write covers the stored fields at once, without naming each. The
// stream reader goes by the order of the fields alone, while the converting reader goes by the
// stored type tree, so each path has to lead to the same clip.
TEST_F(AnimationClipTest, TheStoredFormRoundTripsByteIdenticalThroughBothReaders)
{
    m_Clip->SetName("Jump");
    m_Clip->GetRotationCurves().push_back(
        RotationCurve("Body", {Key(0.0f, Quaternionf(0, 0, 0, 1)), Key(0.5f, Quaternionf(0.6f, 0, 0, 0.8f))}));
    m_Clip->GetEulerCurves().push_back(VectorCurve("Body", {Key(0.0f, Vector3f(0, 90, 0))}));
    m_Clip->GetFloatCurves().push_back(PropertyCurve("m_Alpha", {Key(0.0f, 1.0f), Key(1.0f, 0.0f)}));
    FloatCurve unregistered = PropertyCurve("m_Weight", {Key(0.0f, 1.0f)});
    // The type is looked up or made for the id 12345, so that the id can be written and found
    // again after the read.
    unregistered.classID = GetClassTypeRegistry().FindOrCreateByClassID(12345);
    m_Clip->GetFloatCurves().push_back(unregistered);
    PPtrCurve switches;
    switches.attribute = "m_Sprite";
    // The clip refers to itself, which gives the reference a live object without making another
    // one.
    switches.curve.push_back(PPtrKeyframe{0.25f, PPtr<Object>(m_Clip->GetInstanceID())});
    m_Clip->GetPPtrCurves().push_back(switches);
    AnimationEvent step = EventAt(0.5f);
    step.functionName = "Step";
    step.intParameter = 3;
    m_Clip->GetEvents().push_back(step);
    ClipGenericBinding binding;
    binding.path = 7;
    binding.typeID = 4;
    m_Clip->GetBindingConstant().genericBindings.push_back(binding);
    m_Clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(m_Clip->GetInstanceID()));

    const StoredForm stored = StoreClip(*m_Clip);
    AnimationClip& streamed = OtherClip();
    StreamReadClip(stored, streamed);
    EXPECT_EQ(Bytes(StoreClip(streamed)), Bytes(stored));
    AnimationClip& converted = OtherClip();
    ConvertingReadObject(stored, converted);
    EXPECT_EQ(Bytes(StoreClip(converted)), Bytes(stored));

    EXPECT_STREQ(converted.GetName(), "Jump");
    EXPECT_EQ(converted.GetFloatCurves()[0].classID, nullptr) << "stored as -1";
    ASSERT_NE(converted.GetFloatCurves()[1].classID, nullptr);
    EXPECT_EQ(converted.GetFloatCurves()[1].classID->persistentTypeID, 12345);
    EXPECT_EQ(converted.GetEvents()[0].functionName, "Step");
    EXPECT_EQ(converted.GetBindingConstant().genericBindings[0].typeID, 4);
    EXPECT_EQ(converted.GetPPtrCurves()[0].curve[0].value.GetInstanceID(), m_Clip->GetInstanceID());
}

// The layout does not depend on whether the clip has a muscle clip, as a default one fills the
// place. The second write has to give the same bytes, so writing must not change what the clip
// stores.
TEST_F(AnimationClipTest, WritingAClipWithoutAMuscleClipWritesAndKeepsADefaultOne)
{
    ASSERT_EQ(m_Clip->GetMuscleClip(), nullptr);
    const StoredForm stored = StoreClip(*m_Clip);
    EXPECT_EQ(Bytes(StoreClip(*m_Clip)), Bytes(stored));
    const TypeTreeCursor muscle = stored.tree.Root().FindByPath("m_MuscleClip");
    ASSERT_FALSE(muscle.IsEmpty());
    // Versions and type names are part of the stored form. The converting read chooses its
    // upgrades by these versions, so a change of the numbers or names here affects clips that are
    // already stored.
    EXPECT_EQ(muscle.Node().version, 3);
    EXPECT_STREQ(muscle.FindByPath("m_Clip").TypeName(), "OffsetPtr");
    EXPECT_STREQ(muscle.FindByPath("m_Clip.data.m_Binding.data").TypeName(), "ValueArrayConstant");
    EXPECT_STREQ(muscle.FindByPath("m_IndexArray").TypeName(), "staticvector");
    EXPECT_EQ(stored.tree.Root().Node().version, 6);
    const TypeTreeCursor root = stored.tree.Root();
    // Masking with the flag and comparing with it again checks that every bit of it is set,
    // whatever other flags the node has.
    EXPECT_EQ(root.FindByPath("m_Compressed").Node().metaFlags & kNotEditableMetaFlag, kNotEditableMetaFlag);
    EXPECT_EQ(root.FindByPath("m_RotationCurves").Node().metaFlags & 1u, 1u);
    EXPECT_STREQ(root.FindByPath("m_RotationCurves.Array.data").TypeName(), "QuaternionCurve");
    EXPECT_STREQ(root.FindByPath("m_CompressedRotationCurves.Array.data.m_Values").TypeName(), "PackedBitVector");
    EXPECT_STREQ(root.FindByPath("m_FloatCurves.Array.data.classID").TypeName(), "Type*");
    EXPECT_STREQ(root.FindByPath("m_FloatCurves.Array.data.script").TypeName(), "PPtr<ScriptAsset>");
    EXPECT_STREQ(root.FindByPath("m_Bounds").TypeName(), "AABB");
    EXPECT_STREQ(root.FindByPath("m_ClipBindingConstant.genericBindings.Array.data.typeID").TypeName(), "int");

    // Read back, the default's stop time, index array and flags.
    AnimationClip& read = OtherClip();
    StreamReadClip(stored, read);
    EXPECT_EQ(read.GetMuscleClip(), nullptr) << "size 0: no muscle clip for the animator";
    // The times of the default span 1, and the duration uses them even though GetMuscleClip
    // answers null.
    EXPECT_FLOAT_EQ(read.GetDuration(), 1.0f);
    EXPECT_EQ(read.EditMuscleClip().m_IndexArray[199], -1);
    EXPECT_TRUE(read.EditMuscleClip().m_KeepOriginalPositionY);
}

// The counterpart of the default case above: an edited muscle clip is stored as one the clip
// really has, so after the read GetMuscleClip finds it instead of answering null.
TEST_F(AnimationClipTest, AMuscleClipMadeInCodeReachesTheAnimatorAndSurvivesAStoredRound)
{
    MuscleClip(*m_Clip).m_StopTime = 2.0f;
    ASSERT_NE(m_Clip->GetMuscleClip(), nullptr) << "no stored size was read, yet the clip has one";
    const StoredForm stored = StoreClip(*m_Clip);
    AnimationClip& read = OtherClip();
    StreamReadClip(stored, read);
    ASSERT_NE(read.GetMuscleClip(), nullptr);
    EXPECT_FLOAT_EQ(read.GetMuscleClip()->m_StopTime, 2.0f);
}

// The clip keeps plain keys in memory, and the compressed form exists only in the stream. Both
// readers have to turn it back into rotation curves.
TEST_F(AnimationClipTest, ACompressedClipStoresItsRotationsCompressedOrLeavesThemOutWithTheOption)
{
    m_Clip->SetCompressed(true);
    m_Clip->GetRotationCurves().push_back(RotationCurve(
        "Body", {Key(0.0f, Quaternionf(0, 0, 0, 1)), Key(0.5f, Quaternionf(0, 0.6f, 0, 0.8f)), Key(1.0f, Quaternionf(0, 1, 0, 0))}));
    const StoredForm stored = StoreClip(*m_Clip);
    AnimationClip& read = OtherClip();
    StreamReadClip(stored, read);
    ASSERT_EQ(read.GetRotationCurves().size(), 1u);
    const auto& keys = read.GetRotationCurves()[0].curve.GetKeys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[1].time, 0.5f);
    // Packing rounds the components, hence the tolerance; the key time of 0.5 comes back exactly.
    EXPECT_NEAR(keys[1].value.y, 0.6f, 0.002f);
    // Rounding has to be stable: values that went through the packing once must pack to the same
    // bits again, or a clip would drift with every load and save.
    EXPECT_EQ(Bytes(StoreClip(read)), Bytes(stored)) << "a decompressed curve compresses to the same bits";

    AnimationClip& converted = OtherClip();
    ConvertingReadObject(stored, converted);
    EXPECT_EQ(converted.GetRotationCurves().size(), 1u);

    // The option takes the field out of both the type tree and the bytes, so the rotations are
    // lost to a reader.
    const StoredForm without = StoreClip(*m_Clip, kTransferSkipCompressedRotationCurves);
    EXPECT_TRUE(without.tree.Root().FindByPath("m_CompressedRotationCurves").IsEmpty());
    EXPECT_LT(without.bytes.size(), stored.bytes.size());
    AnimationClip& skipped = OtherClip();
    // The stream does not say which fields it left out, so the reader has to be given the writer's
    // option to stay in step.
    StreamReadClip(without, skipped, kTransferSkipCompressedRotationCurves);
    EXPECT_TRUE(skipped.GetRotationCurves().empty());
}

TEST_F(AnimationClipTest, ACompressedClipWrittenByHandWithPlainRotationsKeepsThem)
{
    // The content's JSON gives the plain curves of a compressed clip: its
    // stream holds them and no compressed ones, which a write never makes.
    m_Clip->GetRotationCurves().push_back(
        RotationCurve("Body", {Key(0.0f, Quaternionf(0, 0, 0, 1)), Key(1.0f, Quaternionf(0, 1, 0, 0))}));
    // The clip is not marked compressed at this point, so the write puts plain curves in the
    // stream. Setting the flag in the bytes afterwards gives the combination that the reader has
    // to accept.
    StoredForm handWritten = StoreClip(*m_Clip);
    // The compressed flag is the stream's fifth byte, after the empty name's length.
    ASSERT_EQ(handWritten.bytes[5], 0);
    handWritten.bytes[5] = 1;
    AnimationClip& read = OtherClip();
    StreamReadClip(handWritten, read);
    EXPECT_TRUE(read.IsCompressed());
    ASSERT_EQ(read.GetRotationCurves().size(), 1u);
    // The plain curve has to survive the empty list of compressed ones that the stream also holds;
    // were the list simply taken over, no keys would be left.
    EXPECT_EQ(read.GetRotationCurves()[0].curve.GetKeyCount(), 2);
    // Written again, it is compressed.
    const StoredForm written = StoreClip(read);
    AnimationClip& again = OtherClip();
    StreamReadClip(written, again);
    ASSERT_EQ(again.GetRotationCurves().size(), 1u);
    // The value has now been packed, so it is compared with a tolerance.
    EXPECT_NEAR(again.GetRotationCurves()[0].curve.GetKey(1).value.y, 1.0f, 1e-3f);
}

TEST_F(AnimationClipTest, NegativeKeyTimesAreReportedOncePerWrite)
{
    m_Clip->SetName("Fall");
    m_Clip->SetCompressed(true);
    // Two curves with a negative key each: a report for every curve would give two entries instead
    // of the one expected.
    for (const char* path : {"a", "b"})
        m_Clip->GetRotationCurves().push_back(
            RotationCurve(path, {Key(-0.5f, Quaternionf(0, 0, 0, 1)), Key(0.5f, Quaternionf(0, 0, 0, 1))}));
    // The capture has to exist before the write, which is what logs the message.
    LogCapture log("negative time keys");
    const StoredForm stored = StoreClip(*m_Clip);
    ASSERT_EQ(log.GetEntries().size(), 1u) << "the stream write compresses; the type tree's build does not";
    EXPECT_EQ(log.GetEntries()[0].message,
              "Animation Clip Fall contains negative time keys. This may cause your animation to look wrong, as "
              "negative time keys are not supported in compressed animation clips!");
    EXPECT_EQ(log.GetEntries()[0].mode, kLogModeLog);
    EXPECT_EQ(log.GetEntries()[0].instanceID, m_Clip->GetInstanceID());
    AnimationClip& read = OtherClip();
    StreamReadClip(stored, read);
    // The first key, at -0.5, is stored as 0. The distance to the next key is kept, 0.5 - (-0.5) =
    // 1, so the second key lands on 1.0 instead of 0.5.
    EXPECT_FLOAT_EQ(read.GetRotationCurves()[1].curve.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(read.GetRotationCurves()[1].curve.GetKey(1).time, 1.0f);
}

// The bytes are those of a current write; only the version numbers in the type tree are set back.
// The converting read is used because it is the one that takes the tree.
TEST_F(AnimationClipTest, OlderStoredVersionsAreUpgradedInTheConvertingRead)
{
    kinetra::clip::ClipMuscleConstant& muscle = MuscleClip(*m_Clip);
    // m_LoopTime is not set, so the IsLooping expected below can come only from the upgrade, which
    // takes it over from the blend flag.
    muscle.m_LoopBlend = true;
    muscle.m_IndexArray[48] = 9;
    muscle.m_IndexArray[196] = 5;
    StoredForm stored = StoreClip(*m_Clip);
    // Version 5 without "m_AnimationType" is legacy; the muscle constant of version 1 loops as it blends
    // and moves its index entries from 48 on up by three.
    stored.tree.GetNode(stored.tree.Root()).version = 5;
    stored.tree.GetNode(stored.tree.Root().FindByPath("m_MuscleClip")).version = 1;
    AnimationClip& read = OtherClip();
    ConvertingReadObject(stored, read);
    EXPECT_TRUE(read.IsLegacy());
    EXPECT_TRUE(read.IsLooping());
    const int32_t* index = read.EditMuscleClip().m_IndexArray;
    // Moving up by three copies 48 to 51 and 196 to 199. Entry 48 itself keeps its 9, as the
    // entries that the move leaves behind are not cleared.
    EXPECT_EQ(index[48], 9);
    EXPECT_EQ(index[51], 9);
    EXPECT_EQ(index[199], 5);
}
// Version 5 of the clip, as far as its kind: the animation type in place of the legacy flag.
struct FifthVersionClip
{
    bool legacy = true;
    int32_t animationType = 2;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(legacy, "m_Legacy");
        // Pads the stream after the one-byte flag, before the integer that follows.
        transfer.Align();
        transfer.Transfer(animationType, "m_AnimationType");
    }
};

// A clip of the time when the compression flag had its older name.
struct RenamedFlagClip
{
    // Set to true because a new clip is not compressed, so the value can be seen to arrive.
    bool useCompression = true;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(useCompression, "m_UseCompression");
        transfer.Align();
    }
};

TEST_F(AnimationClipTest, TheOlderNameOfTheCompressionFlagReadsAsTheFlag)
{
    AnimationClip::InitializeClass();
    // The record holds this one field, so nothing else in it could set the compressed flag.
    RenamedFlagClip stored;
    ConvertingReadObject(StoreRecord(stored, "AnimationClip"), *m_Clip);
    EXPECT_TRUE(m_Clip->IsCompressed());
}

TEST_F(AnimationClipTest, TheFifthVersionsAnimationTypeDecidesTheLegacyFlag)
{
    for (int32_t type : {1, 2, 3})
    {
        SCOPED_TRACE(type);
        // The stored flag is the opposite of the expected one for every type: type 1 is stored
        // with false and must read as legacy, types 2 and 3 with true and must not. A read that
        // trusted the flag would fail all three.
        FifthVersionClip stored{.legacy = type != 1, .animationType = type};
        AnimationClip& read = OtherClip();
        ConvertingReadObject(StoreRecord(stored, "AnimationClip"), read);
        EXPECT_EQ(read.IsLegacy(), type == 1);
    }
}

// Records every reference handed to it, and hands back its id plus 1000.
class RecordingRemap : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, uint32_t metaFlags) override
    {
        // Only the lowest flag bit is kept, so the expected list does not depend on the others.
        seen.push_back({oldInstanceID, metaFlags & 1u});
        // The offset puts the new ids well clear of the 1 to 7 used in the test, so an id that was
        // not written back is easy to tell.
        return oldInstanceID + 1000;
    }
    std::vector<std::pair<int, uint32_t>> seen;
};

// The references are numbered 1 to 7 in the order in which the visit has to reach them. In a
// reference curve the keys come before the script, hence 2 and 3 for the keys and 4 for the
// script.
TEST_F(AnimationClipTest, TheReferenceRemapVisitsEveryReferenceInOrderAndWritesBack)
{
    FloatCurve property = PropertyCurve("m_Alpha", {Key(0.0f, 1.0f)});
    property.script = PPtr<ScriptAsset>(1);
    m_Clip->GetFloatCurves().push_back(property);
    PPtrCurve switches;
    switches.curve.push_back(PPtrKeyframe{0.0f, PPtr<Object>(2)});
    switches.curve.push_back(PPtrKeyframe{1.0f, PPtr<Object>(3)});
    switches.script = PPtr<ScriptAsset>(4);
    m_Clip->GetPPtrCurves().push_back(switches);
    ClipGenericBinding binding;
    binding.script = PPtr<Object>(5);
    m_Clip->GetBindingConstant().genericBindings.push_back(binding);
    m_Clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(6));
    AnimationEvent event = EventAt(0.0f);
    event.objectReferenceParameter = PPtr<Object>(7);
    m_Clip->GetEvents().push_back(event);

    RecordingRemap remap;
    PPtrRemapTransfer transfer(kNoTransferInstructionFlags, true);
    transfer.SetGenerateIDFunctor(&remap);
    m_Clip->TransferPPtrRemap(transfer);
    // The second number is the flag bit: the references of the binding constant, 5 and 6, come
    // without it, the others with it.
    const std::vector<std::pair<int, uint32_t>> expected = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {6, 0}, {7, 1}};
    EXPECT_EQ(remap.seen, expected);
    // One reference deep in a curve and one in an event show that the returned ids were stored: 3
    // became 1003 and 7 became 1007.
    EXPECT_EQ(m_Clip->GetPPtrCurves()[0].curve[1].value.GetInstanceID(), 1003);
    EXPECT_EQ(m_Clip->GetEvents()[0].objectReferenceParameter.GetInstanceID(), 1007);
}

// A cut may fall inside a count, a string or a key, and the read still has to come to an end with
// a usable clip.
TEST_F(AnimationClipTest, ATruncatedStoredClipReadsWithoutFailingAtAnyLength)
{
    m_Clip->GetRotationCurves().push_back(
        RotationCurve("Body", {Key(0.0f, Quaternionf(0, 0, 0, 1)), Key(0.5f, Quaternionf(0.6f, 0, 0, 0.8f))}));
    m_Clip->GetFloatCurves().push_back(PropertyCurve("m_Alpha", {Key(0.0f, 1.0f), Key(1.0f, 0.0f)}));
    m_Clip->GetEvents().push_back(EventAt(0.5f));
    const StoredForm stored = StoreClip(*m_Clip);
    // Steps of 3 keep the number of reads down and still cut at every offset within four bytes: 0,
    // 3, 6 and 9 leave the remainders 0, 3, 2 and 1.
    for (size_t length = 0; length < stored.bytes.size(); length += 3)
    {
        StoredForm truncated;
        truncated.bytes.assign(stored.bytes.begin(), stored.bytes.begin() + length);
        AnimationClip& read = OtherClip();
        // The read is set up by hand because StreamReadClip expects the reader to stop exactly at
        // the end of the bytes, which a cut stream does not promise. The type tree of the
        // truncated form stays empty, as the stream reader takes only the bytes.
        MemoryCacheReader source(truncated.bytes);
        StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemTest);
        transfer.GetCachedReader().InitRead(source, 0, truncated.bytes.size());
        read.TransferStreamRead(transfer);
        // One curve was written, so a larger number would mean that a count was made up from bytes
        // beyond the cut.
        EXPECT_LE(read.GetRotationCurves().size(), 1u);
    }
}

// The effective clip is the replacement as long as the override refers to a clip, and the original
// otherwise.
TEST_F(AnimationClipTest, AnOverrideStandsForItsClipOnlyWhileItResolves)
{
    AnimationClip& replacement = OtherClip();
    AnimationClipOverride pair{PPtr<AnimationClip>(m_Clip), PPtr<AnimationClip>(&replacement)};
    EXPECT_EQ(pair.GetOverrideID(), replacement.GetInstanceID());
    EXPECT_EQ(pair.GetEffectiveClip(), replacement.GetInstanceID());
    // An empty reference resolves to nothing, so the pair falls back to the original clip's id and
    // does not answer with none.
    pair.overrideClip = PPtr<AnimationClip>();
    EXPECT_EQ(pair.GetEffectiveClip(), m_Clip->GetInstanceID());
}
}
}
