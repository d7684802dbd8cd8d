// The animation set bindings of clips built by the data builder from the JSON
// of their muscle clips and generic bindings, loaded by the real player and
// gathered by a probe at its Start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Export/Animation/AnimationClip.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Tests/Support/GameTestScene.h"

namespace animation_set_test
{
namespace
{
using orrery::ClassOf;

// What one set held, copied out before it is destroyed.
struct SetReading
{
    uint32_t rotationCount = 0;
    uint32_t positionCount = 0;
    uint32_t floatCount = 0;
    // Counts all transform bindings of the set. The first animatedTransformCount of them vary and
    // the rest are constant.
    uint64_t transformCount = 0;
    uint64_t animatedTransformCount = 0;
    // The values of the constant transforms laid end to end, so a position takes three floats.
    std::vector<float> constants;
    std::vector<uint32_t> transformAttributes;
    // Starts at 0, not -1, so the expected -1 must really have been read from the set.
    int32_t gravityWeightIndex = 0;
    uint32_t valueCount = 0;
    struct Clip
    {
        int32_t usedCurveCount;
        bool hasMaps;
        // This and the following indices are the first entry of each map. A value of -1 comes from
        // the set and means the clip has no such curve; -2 is put in by Read when there is no map
        // at all.
        int16_t quaternion;
        int16_t euler;
        int16_t eulerOrder;
        int16_t position;
        int16_t floatCurve;
    };
    std::vector<Clip> clips;
};
// One entry per call to Read, in the order in which the probe's Start makes them; the test
// addresses them by index.
std::vector<SetReading> s_Sets;

// Builds a set for the clips, copies what the test needs into plain values and destroys the set
// again, so no reading points into freed memory.
SetReading Read(AnimationClip* const* clips, uint32_t count)
{
    // The same allocator must be handed to both the create and the destroy call.
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    AnimationSetBindings* bindings = CreateAnimationSetBindings(clips, count, allocator);
    SetReading reading;
    const AnimationSet& set = *bindings->animationSet;
    reading.rotationCount = set.rotationCount;
    reading.positionCount = set.positionCount;
    reading.floatCount = set.floatCount;
    reading.transformCount = bindings->transformBindingCount;
    reading.animatedTransformCount = bindings->animatedTransformCount;
    reading.constants.assign(bindings->constantValues, bindings->constantValues + bindings->constantValueCount);
    for (uint64_t i = 0; i < bindings->transformBindingCount; ++i)
        reading.transformAttributes.push_back(bindings->transformBindings[i].attribute);
    reading.gravityWeightIndex = set.gravityWeightIndex;
    // A set without a value array counts as having no values.
    reading.valueCount = set.valueArrayConstant != nullptr ? set.valueArrayConstant->m_ValueCount : 0;
    for (uint32_t i = 0; i < set.clipCount; ++i)
    {
        const AnimationSetClip& entry = set.clips[i];
        // The quaternion map stands for the presence of the rotation maps, so the Euler maps are
        // read on its word. The position and float maps are tested on their own as well.
        const bool maps = entry.quaternionMap != nullptr;
        reading.clips.push_back({entry.usedCurveCount, maps, maps ? entry.quaternionMap[0] : int16_t(-2),
                                 maps ? entry.eulerMap[0] : int16_t(-2), maps ? entry.eulerOrderMap[0] : int16_t(-2),
                                 maps && entry.positionMap != nullptr ? entry.positionMap[0] : int16_t(-2),
                                 maps && entry.floatMap != nullptr ? entry.floatMap[0] : int16_t(-2)});
    }
    // Must stay after the copying above, since set and its clips belong to the bindings.
    DestroyAnimationSetBindings(bindings, allocator);
    return reading;
}

class SetProbe : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::AnimationClip* quaternions = nullptr;
    FenraEngine::AnimationClip* euler = nullptr;
    FenraEngine::AnimationClip* moved = nullptr;
    FenraEngine::AnimationClip* plain = nullptr;
    // Start runs once per script, so the test can expect exactly three sets however many frames
    // run.
    void Start()
    {
        // Goes through the managed clip without a null check, so all four fields must be assigned
        // by the scene.
        auto native = [](FenraEngine::AnimationClip* clip) { return static_cast<::AnimationClip*>(clip->GetCachedPtr()); };
        AnimationClip* sameConstants[] = {native(quaternions), native(euler)};
        s_Sets.push_back(Read(sameConstants, 2));
        AnimationClip* differentConstants[] = {native(quaternions), native(moved)};
        s_Sets.push_back(Read(differentConstants, 2));
        // Covers a clip without muscle data and an empty slot. Both still get an entry in the set,
        // which keeps clip indices in step with the input array.
        AnimationClip* withoutMuscleClip[] = {native(plain), nullptr};
        s_Sets.push_back(Read(withoutMuscleClip, 2));
    }
};
const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(SetProbe, quaternions), ORRERY_FIELD(SetProbe, euler),
                                                ORRERY_FIELD(SetProbe, moved), ORRERY_FIELD(SetProbe, plain)};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(SetProbe, Start)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "SetProbe", ORRERY_CLASS(SetProbe),
                                             .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
                                             .fields = kProbeFields, .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"AnimationSetTests", kClasses};

// Path and attribute are plain numbers here, and two clips address the same property when these
// agree. The script reference is left null.
std::string Binding(uint32_t path, uint32_t attribute, int typeID, int customType = 0)
{
    return R"({"path": )" + std::to_string(path) + R"(, "attribute": )" + std::to_string(attribute) +
           R"(, "script": {"fileID": 0, "pathID": 0}, "typeID": )" + std::to_string(typeID) + R"(, "customType": )" +
           std::to_string(customType) + R"(, "isPPtrCurve": 0})";
}

// A clip whose first denseCurves curves are dense and whose others are constants.
std::string MuscleClip(const std::string& name, int denseCurves, const std::string& constants,
                       const std::vector<std::string>& bindings)
{
    // Joins the bindings with commas. Their order matters, because the clip's curves are handed
    // out to the bindings in sequence.
    std::string list;
    for (const std::string& binding : bindings)
        list += (list.empty() ? "" : ", ") + binding;
    return R"({"class": "AnimationClip", "fields": {"m_Name": ")" + name + R"(", "m_MuscleClipSize": 4096,
        "m_MuscleClip": {"m_Clip": {"data": {"m_DenseClip": {"m_CurveCount": )" + std::to_string(denseCurves) +
           R"(}, "m_ConstantClip": {"data": [)" + constants + R"(]}}}},
        "m_ClipBindingConstant": {"genericBindings": [)" + list + "]}}}";
}

constexpr int kTransform = 4;
constexpr int kScript = 114;

// Curves are assigned in binding order. In the first clip the rotation takes curves 0 to 3, the
// position 4 to 6 and the script float 7; four are dense and the constants 1, 2, 3 and 0.5 supply
// the others.
TEST(AnimationSetBindingsPlayerTest, ClipsShareOneValuePerBindingAndConstantTransformsGoLastWithTheirValues)
{
    orrery::RegisterAssembly(kAssembly);
    s_Sets.clear();
    SceneDocument scene;
    // A quaternion rotation (dense), then a constant position (1, 2, 3) and a constant script float.
    const int64_t quaternions = scene.AddObject(MuscleClip(
        "Quaternions", 4, "1, 2, 3, 0.5", {Binding(10, 2, kTransform), Binding(20, 1, kTransform), Binding(30, 99, kScript)}));
    // An Euler rotation (order 4) on the same path, and the same constant position within the tolerance.
    const int64_t euler = scene.AddObject(
        MuscleClip("Euler", 3, "1, 2, 3.0000005", {Binding(10, 4, kTransform, 4), Binding(20, 1, kTransform)}));
    // Differs from the first clip by about 0.00001 in z, against 0.0000005 for the Euler clip. The
    // two lie on either side of the tolerance for treating a constant as shared.
    const int64_t moved =
        scene.AddObject(MuscleClip("Moved", 3, "1, 2, 3.00001", {Binding(10, 4, kTransform, 4), Binding(20, 1, kTransform)}));
    // Has neither muscle clip data nor bindings, for the set that must come out without maps.
    const int64_t plain = scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Plain"}})");
    scene.AddGameObject("Probe", {SceneDocument::Script(
                                     "AnimationSetTests.dll:SetProbe",
                                     R"("quaternions": )" + SceneDocument::Reference(quaternions) + R"(, "euler": )" +
                                         SceneDocument::Reference(euler) + R"(, "moved": )" + SceneDocument::Reference(moved) +
                                         R"(, "plain": )" + SceneDocument::Reference(plain))});
    GameTestScene game{{"AnimationSetTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    game.Stop();
    ASSERT_EQ(s_Sets.size(), 3u);

    const SetReading& same = s_Sets[0];
    // The quaternion and the Euler rotation both drive path 10, so they share one value although
    // their attributes differ.
    EXPECT_EQ(same.rotationCount, 1u);
    EXPECT_EQ(same.positionCount, 1u);
    // The constant script float counts as varying.
    EXPECT_EQ(same.floatCount, 1u);
    ASSERT_EQ(same.transformAttributes.size(), 2u);
    EXPECT_EQ(same.transformAttributes[0], 2u) << "the varying rotation first";
    EXPECT_EQ(same.transformAttributes[1], 1u) << "the constant position last";
    // Only the rotation varies, so the constants begin at index 1 of the transform bindings.
    EXPECT_EQ(same.animatedTransformCount, 1u);
    // The comparison is exact, so the value kept is the first clip's 3 and not the 3.0000005 of
    // the second.
    EXPECT_EQ(same.constants, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    // One rotation, one position and one float: a value is counted per binding, not per component.
    EXPECT_EQ(same.valueCount, 3u);
    EXPECT_EQ(same.gravityWeightIndex, -1);
    ASSERT_EQ(same.clips.size(), 2u);
    // Each clip's map refers to its own rotation curve.
    EXPECT_EQ(same.clips[0].quaternion, 0);
    EXPECT_EQ(same.clips[0].euler, -1);
    EXPECT_EQ(same.clips[1].euler, 0);
    // The order is the customType that the Euler binding was given.
    EXPECT_EQ(same.clips[1].eulerOrder, 4);
    EXPECT_EQ(same.clips[1].quaternion, -1);
    // The position follows the four quaternion curves, and the float comes after the three
    // position curves, at 4 + 3 = 7.
    EXPECT_EQ(same.clips[0].position, 4);
    EXPECT_EQ(same.clips[0].floatCurve, 7);

    const SetReading& different = s_Sets[1];
    EXPECT_EQ(different.animatedTransformCount, 2u) << "3.00001 differs from 3";
    // With the position now varying as well, both transforms are animated and no constant is left
    // to store.
    EXPECT_TRUE(different.constants.empty());

    const SetReading& none = s_Sets[2];
    ASSERT_EQ(none.clips.size(), 2u);
    // The null clip and the plain one do not stop the set from being built; it simply holds no
    // bindings.
    EXPECT_FALSE(none.clips[0].hasMaps);
    EXPECT_EQ(none.clips[0].usedCurveCount, 0);
    EXPECT_EQ(none.transformCount, 0u);
}
}
}
