// A clip built by the data builder from the JSON of its stored form, loaded
// with the scene by the real player and read by a script behaviour through
// the managed API in the player loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Export/Animation/AnimationClip.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace animation_export_test
{
namespace
{
using orrery::ClassOf;

// One sample of the clip per Update. The native pointer lets the test look at curves that the
// managed getters used here do not return; it is only used while the game is running.
struct ClipReading
{
    ::AnimationClip* native;
    float length;
    float frameRate;
    bool looping;
    bool legacy;
    bool human;
};
// Filled by the probe inside the player loop and cleared at the start of the test that uses it.
std::vector<ClipReading> s_Readings;

class ClipProbe : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::AnimationClip* clip = nullptr;
    void Update()
    {
        // Without a clip nothing is recorded, so a reference that failed to load shows up as too
        // few readings.
        if (clip != nullptr)
            s_Readings.push_back(
                {static_cast<::AnimationClip*>(clip->GetCachedPtr()), clip->get_length(), clip->get_frameRate(), clip->get_isLooping(), clip->get_legacy(), clip->get_humanMotion()});
    }
};

// Registering clip lets the scene's JSON assign it by that name.
const orrery::FieldDefinition kClipProbeFields[] = {ORRERY_FIELD(ClipProbe, clip)};
const orrery::MethodDefinition kClipProbeMethods[] = {ORRERY_METHOD(ClipProbe, Update)};
const orrery::ClassDefinition kClipProbeClasses[] = {
    {.namespaceName = "", .name = "ClipProbe", ORRERY_CLASS(ClipProbe), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kClipProbeFields, .methods = kClipProbeMethods}};
const orrery::AssemblyDefinition kClipProbeAssembly{"AnimationClipTests", kClipProbeClasses};

// A looping, compressed clip of two float curves and a rotation curve, and an
// event past their end, at 30 frames a second.
const char* const kClip = R"({"class": "AnimationClip", "fields": {"m_Name": "Wave", "m_SampleRate": 30,
    "m_FloatCurves": [
        {"attribute": "m_Alpha", "curve": {"m_Curve": [{"time": 0.5, "value": 0, "inSlope": 0, "outSlope": 0},
                                                       {"time": 1.5, "value": 1, "inSlope": 0, "outSlope": 0}]}},
        {"attribute": "m_Beta", "path": "Arm", "curve": {"m_Curve": [{"time": 0.25, "value": 2}]}}],
    "m_Events": [{"time": 2.0, "functionName": "OnWave"}],
    "m_MuscleClip": {"m_StartTime": 0.25, "m_StopTime": 1.5, "m_LoopTime": true},
    "m_Compressed": true,
    "m_RotationCurves": [{"path": "Arm", "curve": {"m_Curve": [
        {"time": 0, "value": {"x": 0, "y": 0, "z": 0, "w": 1}},
        {"time": 1, "value": {"x": 0, "y": 0.6, "z": 0, "w": 0.8}}]}}]}})";

// The expected length spans all curves and events, not the stored start and stop times: the muscle
// clip says 0.25 to 1.5, yet the length is 2.0. The float curves alone would cover only 0.25 to
// 1.5 as well.
TEST(AnimationClipPlayerTest, AScriptReadsABuiltClipsRangeRateAndKind)
{
    orrery::RegisterAssembly(kClipProbeAssembly);
    s_Readings.clear();
    SceneDocument scene;
    const int64_t clip = scene.AddObject(kClip);
    scene.AddGameObject("Probe", {SceneDocument::Script("AnimationClipTests.dll:ClipProbe",
                                                        R"("clip": )" + SceneDocument::Reference(clip))});
    GameTestScene game{{"AnimationClipTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));

    // Starts after the build, so the check at the end judges messages from loading and running
    // only.
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);

    // Three frames must give at least two samples, which also makes the call to back() below
    // valid.
    ASSERT_GE(s_Readings.size(), 2u);
    const ClipReading reading = s_Readings.back();
    // From the rotation's first key (0) to the last event (2.0).
    EXPECT_FLOAT_EQ(reading.length, 2.0f);
    // Rate and looping come from m_SampleRate and m_LoopTime. The clip sets no legacy flag, so
    // that getter must report false.
    EXPECT_FLOAT_EQ(reading.frameRate, 30.0f);
    EXPECT_TRUE(reading.looping);
    EXPECT_FALSE(reading.legacy);
    EXPECT_FALSE(reading.human);
    // The compressed clip's rotations, written compressed by the builder, sample to their keys.
    ASSERT_NE(reading.native, nullptr);
    ASSERT_EQ(reading.native->GetRotationCurves().size(), 1u);
    // A reference into the native clip, which is why the game is stopped only after the last
    // sample has been checked.
    const AnimationCurveQuat& rotation = reading.native->GetRotationCurves()[0].curve;
    EXPECT_EQ(reading.native->GetRotationCurves()[0].path, "Arm");
    // The tolerance of 0.005 allows for what compression loses.
    EXPECT_NEAR(rotation.EvaluateClamp(1.0f).y, 0.6f, 0.005f);
    // Halfway between y 0 and y 0.6 is 0.3, so the components are interpolated one by one without
    // normalising. Normalising (0, 0.3, 0, 0.9) would give a y of about 0.316, outside the
    // tolerance.
    EXPECT_NEAR(rotation.EvaluateClamp(0.5f).y, 0.3f, 0.005f);
    EXPECT_NEAR(rotation.EvaluateClamp(0.0f).w, 1.0f, 0.005f);
    game.Stop();
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException && entry.logType != kLogTypeAssert)
            << entry.message;
}

// The build has to reject text where a number belongs, and the game is never started.
TEST(AnimationClipPlayerTest, AClipFieldThatDoesNotFitItsTypeFailsTheBuildNamingIt)
{
    SceneDocument scene;
    scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_SampleRate": "fast"}})");
    GameTestScene game;
    // Unlike in the test above, the capture must exist before Build, because the message of
    // interest comes from the build.
    LogCapture log;
    EXPECT_FALSE(game.Build(scene.Text()));
    // One entry that mentions the field is enough, whatever else was logged. Without this check, a
    // build that failed for some unrelated reason would pass.
    bool named = false;
    for (const LogCapture::Entry& entry : log.GetEntries())
        named = named || entry.message.find("m_SampleRate") != std::string::npos;
    EXPECT_TRUE(named);
}
}
}
