// Clip curves bound by path and attribute in the running player: a legacy
// Animation component animates a child's transform, its renderer's material
// colour and a script's float field; the binding cache binds an
// object-reference curve to a sprite renderer's sprite; the animated property
// evaluator writes a clip's float curves into a script's fields. Probes read
// the results through the managed API after the animation step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/Director/MuscleBindingNames.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Export/Animation/Animation.h"
#include "Runtime/Export/Animation/AnimationClip.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Sprite.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace animated_properties_test
{
namespace
{
using orrery::ClassOf;

// One sample per LateUpdate. The clip's own time is stored beside the values it should have
// produced, so the test derives each expectation from stateTime and does not depend on how long
// the frames took.
struct Reading
{
    float stateTime;
    float armX;
    float green;
    float speed;
};
// Held at namespace scope because the player creates the script instances and the test body never
// gets hold of one. The values are plain floats, so they can still be checked after the game has
// stopped.
std::vector<Reading> s_Readings;

// Sits on the animated object itself. It dereferences the animation, the child and the renderer
// without a null check, so the scene has to supply an Animation with at least one state, a child
// named Arm and a renderer with a material.
class PropertyProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Target of the clip's speed curve. The probe itself never assigns it, so a nonzero reading
    // can only have come from outside the script.
    float speed = 0.0f;
    void LateUpdate()
    {
        auto* animation = GetComponent<FenraEngine::Animation>();
        FenraEngine::Transform* arm = get_transform()->Find(orrery::String::New("Arm"));
        auto* renderer = GetComponent<FenraEngine::Renderer>();
        // State 0 is the clip under test because the scene lists just that one clip in
        // m_Animations.
        s_Readings.push_back({animation->GetStateAtIndex(0)->get_time(), arm->get_localPosition().x,
                              renderer->get_material()->get_color().g, speed});
    }
};

// What the sprite probe set, per frame: the sprite renderer's sprite name.
std::vector<std::string> s_Sprites;
// Tells a binding that never succeeded apart from one that succeeded but showed the wrong sprite.
bool s_SpriteBound = false;

// Binds the clip's object-reference curves under its object and writes the key at the clip time of each frame.
class SpriteProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Filled from the "clip" reference in the scene's JSON. Update uses it unchecked, so the scene
    // must assign it.
    FenraEngine::AnimationClip* clip = nullptr;
    void Update()
    {
        // The leading :: selects the native classes, which share their names with the managed ones
        // in FenraEngine. GetCachedPtr gives the native object behind the managed one.
        auto* native = static_cast<::AnimationClip*>(clip->GetCachedPtr());
        auto* self = static_cast<::Transform*>(get_transform()->GetCachedPtr());
        AnimationBindingCache* cache = AnimationBindingCache::Get();
        // A fixed step per Update makes the key choice independent of real frame times: the first
        // call works at 0.1, the third at 0.3 and the fourth at 0.4.
        m_Time += 0.1f;
        for (const PPtrCurve& curve : native->GetPPtrCurves())
        {
            AnimationGenericBinding binding;
            // Binding takes two steps: the curve's path, class, script and attribute are first
            // turned into a generic binding, which is then resolved against the transform found by
            // path. The true argument goes with an object-reference curve; the muscle name test
            // passes false for a float one.
            cache->CreateGenericBinding(curve.path.c_str(), curve.classID, curve.script.GetInstanceID(),
                                        curve.attribute.c_str(), true, binding);
            ::Transform* target = FindTransformByPath(*self, curve.path.c_str(), false);
            // A curve whose path or property does not resolve is skipped before anything is
            // recorded, so a failed bind shows up as too few entries in s_Sprites.
            BoundProperty bound;
            if (target == nullptr || cache->BindGenericBinding(binding, *target, bound) == nullptr)
                continue;
            s_SpriteBound = true;
            // Picks the last key at or before m_Time. The loop does not stop early, so it relies
            // on keys in ascending time order. With keys at 0 and 0.35, time 0.3 keeps the first
            // and 0.4 takes the second; before any key the ID stays 0.
            int32_t key = 0;
            for (const PPtrKeyframe& frame : curve.curve)
                if (frame.time <= m_Time)
                    key = frame.value.GetInstanceID();
            SetBoundPPtrValue(bound, key);
            // The sprite is read back through the managed renderer, not from the bound property,
            // so the name shows that the write reached the component. A missing renderer or sprite
            // is recorded as an empty name, which keeps one entry per bound curve and frame.
            auto* renderer = FindSpriteRenderer();
            FenraEngine::Sprite* sprite = renderer != nullptr ? renderer->get_sprite() : nullptr;
            s_Sprites.push_back(sprite != nullptr ? sprite->get_name()->ToUtf8() : std::string());
        }
    }

private:
    // Returns null when there is no Icon child, and the caller turns that into an empty name.
    FenraEngine::SpriteRenderer* FindSpriteRenderer()
    {
        FenraEngine::Transform* icon = get_transform()->Find(orrery::String::New("Icon"));
        return icon != nullptr ? icon->GetComponent<FenraEngine::SpriteRenderer>() : nullptr;
    }
    // Not listed in kSpriteFields, so the scene cannot set it and the count starts from 0.
    float m_Time = 0.0f;
};

// Writes the clip's float curves into its own fields through the animation module's evaluator.
struct EvaluatorReading
{
    // Kept apart from the values so that a missing evaluator is not confused with one that wrote
    // nothing.
    bool created;
    float speed;
    bool flag;
};
std::vector<EvaluatorReading> s_Evaluations;

// Creates, uses and destroys an evaluator within each Update, so none outlives the call.
class EvaluatorProbe : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::AnimationClip* clip = nullptr;
    // This default and the one of flag differ from the expected results, 3 and true, so untouched
    // fields fail the test.
    float speed = 0.0f;
    bool flag = false;
    void Update()
    {
        // A null module interface leaves the evaluator null too, and the reading then reports
        // created as false instead of crashing.
        IAnimation* animation = GetIAnimation();
        // The evaluator is made for a clip and a script class; the instance to write to is only
        // given to Evaluate.
        IAnimatedPropertyEvaluator* evaluator =
            animation != nullptr ? animation->CreateAnimatedPropertyEvaluator(
                                       static_cast<::Object*>(clip->GetCachedPtr()), ScriptingObjectGetClass(this))
                                 : nullptr;
        if (evaluator != nullptr)
            evaluator->Evaluate(this, 0.5f);
        s_Evaluations.push_back({evaluator != nullptr, speed, flag});
        // The interface that created the evaluator also destroys it. A non-null evaluator implies
        // a non-null animation, so one check is enough.
        if (evaluator != nullptr)
            animation->DestroyAnimatedPropertyEvaluator(evaluator);
    }
};

// Registers speed under the same string that the curve's attribute uses. The clip's noSuchField
// deliberately has no entry here.
const orrery::FieldDefinition kPropertyFields[] = {ORRERY_FIELD(PropertyProbe, speed)};
const orrery::MethodDefinition kPropertyMethods[] = {ORRERY_METHOD(PropertyProbe, LateUpdate)};
const orrery::FieldDefinition kSpriteFields[] = {ORRERY_FIELD(SpriteProbe, clip)};
const orrery::MethodDefinition kSpriteMethods[] = {ORRERY_METHOD(SpriteProbe, Update)};
const orrery::FieldDefinition kEvaluatorFields[] = {ORRERY_FIELD(EvaluatorProbe, clip), ORRERY_FIELD(EvaluatorProbe, speed),
                                                    ORRERY_FIELD(EvaluatorProbe, flag)};
const orrery::MethodDefinition kEvaluatorMethods[] = {ORRERY_METHOD(EvaluatorProbe, Update)};
// The class names must match the part after the colon in the scene's script references, such as
// AnimatedPropertiesTests.dll:PropertyProbe.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "PropertyProbe", ORRERY_CLASS(PropertyProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kPropertyFields, .methods = kPropertyMethods},
    {.namespaceName = "", .name = "SpriteProbe", ORRERY_CLASS(SpriteProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kSpriteFields, .methods = kSpriteMethods},
    {.namespaceName = "", .name = "EvaluatorProbe", ORRERY_CLASS(EvaluatorProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kEvaluatorFields, .methods = kEvaluatorMethods}};
// The name has no extension here, while the scenes and the GameTestScene constructor refer to the
// same assembly with .dll.
const orrery::AssemblyDefinition kAssembly{"AnimatedPropertiesTests", kClasses};

// A linear float key pair from (0, from) to (1, to).
std::string Linear(float from, float to)
{
    // The keys are one second apart, so the difference in value is the slope. Giving it to both
    // tangents of both keys makes the cubic segment a straight line: Linear(0, 8) has slope 8 and
    // reads 2 at time 0.25.
    const std::string slope = std::to_string(to - from);
    return R"({"m_Curve": [{"time": 0, "value": )" + std::to_string(from) + R"(, "inSlope": )" + slope +
           R"(, "outSlope": )" + slope + R"(}, {"time": 1, "value": )" + std::to_string(to) + R"(, "inSlope": )" +
           slope + R"(, "outSlope": )" + slope + "}]}";
}

std::string Vector(float x)
{
    // Only x varies, so the Arm test can judge the whole position curve by one component. It
    // serves for slopes as well as values.
    return R"({"x": )" + std::to_string(x) + R"(, "y": 0, "z": 0})";
}

// The probes report through shared vectors, so each test must begin with them empty or it would
// judge samples of the test before it.
class AnimatedPropertiesPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_Game is already constructed by now, but only with the assembly's name. Registration
        // has to come before Build and Start, which the test bodies call.
        orrery::RegisterAssembly(kAssembly);
        s_Readings.clear();
        s_Sprites.clear();
        s_SpriteBound = false;
        s_Evaluations.clear();
    }
    // Checks for errors, exceptions and asserts only; warnings and plain messages do not fail a
    // test.
    void ExpectNoErrors() const
    {
        for (const LogCapture::Entry& entry : m_Log.GetEntries())
            EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException &&
                        entry.logType != kLogTypeAssert)
                << entry.message;
    }
    GameTestScene m_Game{{"AnimatedPropertiesTests.dll"}};
    // Created before the test body runs, so messages from the build, the start, the frames and the
    // stop all count.
    LogCapture m_Log;
};

TEST_F(AnimatedPropertiesPlayerTest, AClipAnimatesAChildsTransformAMaterialColourAndAScriptFieldByPathAndAttribute)
{
    SceneDocument scene;
    // The returned index is the fileID by which the material refers to its shader in the external
    // resource file.
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    // Green starts at 1, the value of the colour curve at time 0, and falls only if the clip
    // drives it.
    const int64_t material = scene.AddObject(
        R"({"class": "Material", "fields": {"m_Name": "Tint", "m_Shader": {"fileID": )" + std::to_string(resources) +
        R"(, "pathID": 10763}, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    // The probe is the level's only script: its script asset is the first of "globalgamemanagers.assets".
    const int64_t clip = scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Props", "m_Legacy": true,
        "m_PositionCurves": [
            {"path": "Arm", "curve": {"m_Curve": [{"time": 0, "value": )" + Vector(0) + R"(, "inSlope": )" + Vector(4) +
                                         R"(, "outSlope": )" + Vector(4) + R"(}, {"time": 1, "value": )" + Vector(4) +
                                         R"(, "inSlope": )" + Vector(4) + R"(, "outSlope": )" + Vector(4) + R"(}]}},
            {"path": "Missing/Arm", "curve": {"m_Curve": [{"time": 0, "value": )" + Vector(7) + R"(}]}}],
        "m_FloatCurves": [
            {"path": "", "attribute": "_Color.g", "classID": 21, "curve": )" + Linear(1, 0) + R"(},
            {"path": "", "attribute": "speed", "classID": 114, "script": {"fileID": 1, "pathID": 2}, "curve": )" +
                                         Linear(0, 8) + R"(},
            {"path": "", "attribute": "noSuchField", "classID": 114, "script": {"fileID": 1, "pathID": 2}, "curve": )" +
                                         Linear(0, 1) + R"(}]}})");
    // Curve paths are relative to the object with the Animation: the empty path means Actor
    // itself, where the renderer and the script sit, and "Arm" means its child.
    const auto actor = scene.AddGameObject(
        "Actor",
        {SceneDocument::Script("AnimatedPropertiesTests.dll:PropertyProbe"),
         R"({"class": "Animation", "fields": {"m_Animation": )" + SceneDocument::Reference(clip) + R"(, "m_Animations": [)" +
             SceneDocument::Reference(clip) + R"(], "m_WrapMode": 2}})",
         R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) + "]}}"});
    // The parent link is a reference to Actor's transform, so Actor has to be added first.
    scene.AddGameObject("Arm", {}, R"({"m_Father": )" + SceneDocument::Reference(actor.transform) + "}");
    ASSERT_TRUE(m_Game.Build(scene.Text()));
    ASSERT_TRUE(m_Game.Start());
    m_Game.RunFrames(30);
    m_Game.Stop();

    // Guards the loop below, which would pass on an empty list. Asking for more than 20 of 30
    // frames leaves room for frames without a sample.
    ASSERT_GT(s_Readings.size(), 20u);
    for (const Reading& reading : s_Readings)
    {
        // Keeps the fraction of the state time, since the clip is one second long and the time may
        // run past it. At 1.25, t is 0.25, which gives an arm x of 1, a green of 0.75 and a speed
        // of 2.
        const float t = reading.stateTime - float(int(reading.stateTime));
        EXPECT_NEAR(reading.armX, 4.0f * t, 1e-3f) << "at " << reading.stateTime;
        EXPECT_NEAR(reading.green, 1.0f - t, 1e-3f) << "at " << reading.stateTime;
        EXPECT_NEAR(reading.speed, 8.0f * t, 1e-3f) << "at " << reading.stateTime;
    }
    // The missing path and the missing field are skipped; the other curves bind and nothing is reported.
    ExpectNoErrors();
}

// No Animation component plays this clip. SpriteProbe applies it by hand, so the test covers the
// binding cache and the bound write alone.
TEST_F(AnimatedPropertiesPlayerTest, AnObjectReferenceCurveBindsASpriteRenderersSpriteByPathAndAttribute)
{
    SceneDocument scene;
    const int64_t first = scene.AddObject(R"({"class": "Sprite", "fields": {"m_Name": "First"}})");
    const int64_t second = scene.AddObject(R"({"class": "Sprite", "fields": {"m_Name": "Second"}})");
    // The second key at 0.35 lies midway between the probe's times 0.3 and 0.4, so rounding in the
    // summed steps cannot move the switch to another frame.
    const int64_t clip = scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Flip", "m_Legacy": true,
        "m_PPtrCurves": [{"path": "Icon", "attribute": "m_Sprite", "classID": 212, "curve": [
            {"time": 0, "value": )" + SceneDocument::Reference(first) + R"(},
            {"time": 0.35, "value": )" + SceneDocument::Reference(second) + "}]}]}}");
    const auto holder = scene.AddGameObject(
        "Holder", {SceneDocument::Script("AnimatedPropertiesTests.dll:SpriteProbe", R"("clip": )" + SceneDocument::Reference(clip))});
    // The renderer is given no sprite, so even the first name has to come from the curve.
    scene.AddGameObject("Icon", {R"({"class": "SpriteRenderer", "fields": {}})"},
                        R"({"m_Father": )" + SceneDocument::Reference(holder.transform) + "}");
    ASSERT_TRUE(m_Game.Build(scene.Text()));
    ASSERT_TRUE(m_Game.Start());
    m_Game.RunFrames(6);
    m_Game.Stop();

    EXPECT_TRUE(s_SpriteBound);
    ASSERT_GE(s_Sprites.size(), 5u);
    // Entry n was taken at 0.1 * (n + 1). Entries 0 and 2 are at 0.1 and 0.3, before the second
    // key, and entry 3 is at 0.4, after it.
    EXPECT_EQ(s_Sprites[0], "First");
    EXPECT_EQ(s_Sprites[2], "First");
    EXPECT_EQ(s_Sprites[3], "Second");
    EXPECT_EQ(s_Sprites.back(), "Second");
    ExpectNoErrors();
}

TEST_F(AnimatedPropertiesPlayerTest, TheEvaluatorWritesAClipsFloatCurvesIntoTheNamedFieldsOfAScript)
{
    SceneDocument scene;
    // These curves carry no path, class or script: the evaluator already knows the class and
    // matches by attribute alone. The curve for "missing" has no field to go to and must be passed
    // over without an error.
    const int64_t clip = scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Fields",
        "m_FloatCurves": [
            {"attribute": "speed", "curve": )" + Linear(2, 4) + R"(},
            {"attribute": "flag", "curve": {"m_Curve": [{"time": 0, "value": -0.5}]}},
            {"attribute": "missing", "curve": )" + Linear(0, 1) + "}]}}");
    scene.AddGameObject("Target", {SceneDocument::Script("AnimatedPropertiesTests.dll:EvaluatorProbe",
                                                         R"("clip": )" + SceneDocument::Reference(clip))});
    ASSERT_TRUE(m_Game.Build(scene.Text()));
    ASSERT_TRUE(m_Game.Start());
    m_Game.RunFrames(2);
    m_Game.Stop();

    // The checks read only the last entry, since every Update evaluates at the same time 0.5.
    ASSERT_FALSE(s_Evaluations.empty());
    EXPECT_TRUE(s_Evaluations.back().created);
    // Halfway along 2..4; the one-key curve writes its key (-0.5 is true) whatever the time.
    EXPECT_NEAR(s_Evaluations.back().speed, 3.0f, 1e-4f);
    EXPECT_TRUE(s_Evaluations.back().flag);
    ExpectNoErrors();
}

TEST_F(AnimatedPropertiesPlayerTest, AnAnimatorCurveOnAMuscleNameBindsToItsMuscleIndexAndOtherNamesStayFloats)
{
    // An empty scene is enough, because the test asks the cache directly and binds nothing to an
    // object.
    ASSERT_TRUE(m_Game.Build(SceneDocument().Text()));
    ASSERT_TRUE(m_Game.Start());
    AnimationBindingCache* cache = AnimationBindingCache::Get();
    ASSERT_NE(cache, nullptr);
    const dynamic_array<core::string>& muscles = kinetra::clip::GetMuscleBindingNames();
    ASSERT_EQ(muscles.size(), size_t(kinetra::clip::kMuscleBindingNameCount));
    struct Case
    {
        // For a muscle name attributeHash holds the index in the muscle table, for any other name
        // the hash of the name. customType says which of the two it is.
        const char* attribute;
        uint32_t attributeHash;
        uint8_t customType;
    };
    // Index 120 shows that the real index is stored, which index 0 alone could not tell from a
    // field left at zero.
    const Case cases[] = {{muscles[0].c_str(), 0, kBoundAnimatorValue},
                          {muscles[120].c_str(), 120, kBoundAnimatorValue},
                          {"Speed", AnimationNameHash("Speed"), 0}};
    for (const Case& c : cases)
    {
        // A fresh binding for each case keeps the result of one from passing for the next.
        AnimationGenericBinding binding;
        cache->CreateGenericBinding("", &::Animator::s_ClassTypeRecord, 0, c.attribute, false, binding);
        EXPECT_EQ(binding.attributeHash, c.attributeHash) << c.attribute;
        EXPECT_EQ(binding.customType, c.customType) << c.attribute;
    }
    m_Game.Stop();
}
}
}
