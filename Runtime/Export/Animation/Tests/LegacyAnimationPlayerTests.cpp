// Legacy animation in the running player: clips and Animation components
// built by the data builder from JSON, played by the animation manager from
// the player loop on the virtual clock, and read back by probe behaviours
// through the managed API after the animation step (LateUpdate).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Export/Animation/Animation.h"
#include "Runtime/Export/Animation/AnimationEvent.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IAnimationStateNetworkProvider.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace legacy_animation_test
{
namespace
{
using orrery::ClassOf;

// What a probe saw after the animation step of one frame.
struct Reading
{
    std::string object;
    float time;
    // Holds -1 when the component has no state at all, a value the tests can tell from a real
    // clock, which starts at 0.
    float stateTime;
    float x;
    bool playing;
};
// The scene creates the probes, so a test has no pointer through which to collect from them; they
// append here instead, in frame order, with the readings of several objects interleaved. SetUp
// empties it, and ReadingsOf picks one object's entries out.
std::vector<Reading> s_Readings;
// Per probe: a time to set on its first state and sample at once (negative: none), and a speed to set at Start.
struct Command
{
    // Any value from 0 up asks for a sample, infinity included, since the probe tests it with >=
    // 0.
    float sampleAt = -1.0f;
    float speed = 1.0f;
};
// Filled by a test before Play and keyed by game object name, because the probes look their
// command up at run time. An object without an entry gets the defaults: no sample and speed 1.
std::vector<std::pair<std::string, Command>> s_Commands;

struct EventCall
{
    // The object's name, with " event" appended when the method taking the managed event recorded
    // the call. The suffix lets one list hold both kinds.
    std::string object;
    float parameter;
    // Two different clocks: OnHit and OnPause store the state's own time during the call, while
    // OnHitEvent stores the time carried by the event. A frame that jumps from 0.3 to 0.65 may
    // thus give a later value for the former, but 0.5 for the latter.
    float stateTime;
    // For a method taking the managed event: whether a legacy state sent it, and whether it names that state.
    bool fromLegacy = false;
    bool namesState = false;
};
std::vector<EventCall> s_Events;

std::string NameOf(FenraEngine::Component* component)
{
    return component->get_gameObject()->get_name()->ToUtf8();
}

// A linear search in which the first entry of that name wins, so a second command for the same
// object would have no effect. Object names within a scene therefore have to be distinct.
Command CommandFor(const std::string& object)
{
    for (const auto& [name, command] : s_Commands)
        if (name == object)
            return command;
    return Command{};
}

class AnimationProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        // The state exists by Start because the component's clips come with the scene. Setting the
        // speed here, before the first LateUpdate, lets it govern the frames that the probe reads.
        auto* animation = GetComponent<FenraEngine::Animation>();
        const Command command = CommandFor(NameOf(this));
        // Speed 1 counts as "leave alone". NaN compares unequal to everything, so a NaN speed
        // passes this test and does reach the state, which the test of speeds without a span
        // relies on.
        if (command.speed != 1.0f && animation->GetStateCount() > 0)
            animation->GetStateAtIndex(0)->set_speed(command.speed);
    }
    // The order inside matters: sample on command, then resume a paused state, then record. The
    // reading therefore shows the commanded pose in the same frame, and a resumed state still
    // shows the time at which it was held.
    void LateUpdate()
    {
        auto* animation = GetComponent<FenraEngine::Animation>();
        const Command command = CommandFor(NameOf(this));
        FenraEngine::AnimationState* state = animation->GetStateCount() > 0 ? animation->GetStateAtIndex(0) : nullptr;
        // m_Sampled makes this a one-time jump. Without it the state would be put back to the same
        // time in each frame and could not play on.
        if (command.sampleAt >= 0.0f && !m_Sampled && state != nullptr)
        {
            // Setting the time alone leaves the transform as the animation step posed it; Sample
            // applies the curves at the new time at once, so the position recorded below belongs
            // to sampleAt.
            state->set_time(command.sampleAt);
            animation->Sample();
            m_Sampled = true;
        }
        // OnPause sets the counter to 0 during the animation step, and LateUpdate of that same
        // frame raises it to 1. Counts 1 to 10 leave the state paused; at 11 the speed returns.
        // The animation step has already run by then, so that eleventh reading still shows the
        // held time and the next frame is the first to move. A negative counter short-circuits and
        // is not incremented.
        if (m_PausedFrames >= 0 && ++m_PausedFrames > kPausedFrames)
        {
            // No null check is needed: the counter leaves -1 only through OnPause, which has
            // already used the state at index 0.
            state->set_speed(1.0f);
            m_PausedFrames = -1;
        }
        s_Readings.push_back({NameOf(this), FenraEngine::Time::get_time(), state != nullptr ? state->get_time() : -1.0f,
                              get_transform()->get_localPosition().x, animation->get_isPlaying()});
    }
    // An animation event's method.
    void OnHit(float parameter)
    {
        auto* animation = GetComponent<FenraEngine::Animation>();
        s_Events.push_back({NameOf(this), parameter, animation->GetStateAtIndex(0)->get_time()});
    }

    // The counterpart of OnHit for a method whose parameter is the event object. It checks the
    // sender by comparing native pointers, so the result does not depend on whether two managed
    // wrappers for one state are the same object.
    void OnHitEvent(FenraEngine::AnimationEvent* event)
    {
        auto* animation = GetComponent<FenraEngine::Animation>();
        s_Events.push_back({NameOf(this) + " event", event->get_floatParameter(), event->get_time(),
                            event->get_isFiredByLegacy(),
                            event->get_animationState() != nullptr &&
                                event->get_animationState()->m_Ptr == animation->GetStateAtIndex(0)->m_Ptr});
    }
    // An event's method that pauses the playing state; LateUpdate resumes it ten frames later.
    void OnPause(float parameter)
    {
        // The time is recorded before the speed changes, so the entry describes the state as the
        // event found it. Starting the counter at 0 hands the resuming over to LateUpdate.
        auto* animation = GetComponent<FenraEngine::Animation>();
        s_Events.push_back({NameOf(this), parameter, animation->GetStateAtIndex(0)->get_time()});
        animation->GetStateAtIndex(0)->set_speed(0.0f);
        m_PausedFrames = 0;
    }
    // Not callable by an event: two parameters.
    void OnTwo(float, int32_t) { s_Events.push_back({"two", 0.0f, 0.0f}); }

    // Public because the pause test uses the same number to work out which readings must show the
    // held time.
    static constexpr int kPausedFrames = 10;

private:
    bool m_Sampled = false;
    // LateUpdates since OnPause paused the state; negative when not paused.
    int m_PausedFrames = -1;
};

// A probe that cross-fades from the component's first clip to its second at
// its first LateUpdate, through the native component, and records weights.
struct FadeReading
{
    float x;
    float weightA;
    float weightB;
};
// SetUp does not empty this list; the cross-fade test clears it itself before playing.
std::vector<FadeReading> s_Fades;

class FadeProbe : public FenraEngine::ScriptBehaviour
{
public:
    // The first call starts the fade and returns without recording, because the pose of that frame
    // was made before the fade began. The list thus holds one entry fewer than there were calls.
    void LateUpdate()
    {
        // The managed and native classes share the name Animation. The leading :: selects the
        // native one, reached through the pointer that the managed wrapper holds.
        auto* animation = static_cast<::Animation*>(GetComponent<FenraEngine::Animation>()->GetCachedPtr());
        AnimationState* a = animation->GetState(core::string("A"));
        AnimationState* b = animation->GetState(core::string("B"));
        if (!m_Faded)
        {
            animation->CrossFade(*b, kPlayStopSameLayer, true, 0.5f);
            m_Faded = true;
            return;
        }
        s_Fades.push_back({get_transform()->get_localPosition().x, a->GetWeight(), b->GetWeight()});
    }

private:
    bool m_Faded = false;
};
// A probe that hands its native component, its x and its frame number to the test's step after the animation step.
std::function<void(::Animation&, float, int)> s_Step;

// Lets a test drive the native component with a lambda written in its own body, so that a new
// scenario needs no new behaviour class or method table.
class NativeProbe : public FenraEngine::ScriptBehaviour
{
public:
    void LateUpdate()
    {
        auto* animation = static_cast<::Animation*>(GetComponent<FenraEngine::Animation>()->GetCachedPtr());
        // The position is read as an argument, before the step runs. A step that calls Sample
        // itself must read the transform again to see the result. The frame number starts at 0 and
        // counts calls of the step, not frames of the player.
        if (s_Step)
            s_Step(*animation, get_transform()->get_localPosition().x, m_Frame++);
    }

private:
    int m_Frame = 0;
};
const orrery::MethodDefinition kNativeMethods[] = {ORRERY_METHOD(NativeProbe, LateUpdate)};

const orrery::MethodDefinition kFadeMethods[] = {ORRERY_METHOD(FadeProbe, LateUpdate)};

// The events name their methods as strings, so the targets OnHit, OnHitEvent and OnPause are
// listed beside the ordinary callbacks. OnTwo is listed too: the test of a refused call needs a
// method that exists under that name and is turned down for its parameters.
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(AnimationProbe, Start),
                                                  ORRERY_METHOD(AnimationProbe, LateUpdate),
                                                  ORRERY_METHOD(AnimationProbe, OnHit),
                                                  ORRERY_METHOD(AnimationProbe, OnHitEvent),
                                                  ORRERY_METHOD(AnimationProbe, OnPause),
                                                  ORRERY_METHOD(AnimationProbe, OnTwo)};
// The namespace is empty, so a scene refers to these classes by the bare name after the colon, as
// in "LegacyAnimationTests.dll:FadeProbe". A renamed class must be changed here and in those
// strings together.
const orrery::ClassDefinition kProbeClasses[] = {{.namespaceName = "", .name = "AnimationProbe",
                                                  ORRERY_CLASS(AnimationProbe),
                                                  .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
                                                  .methods = kProbeMethods},
                                                 {.namespaceName = "", .name = "FadeProbe", ORRERY_CLASS(FadeProbe),
                                                  .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
                                                  .methods = kFadeMethods},
                                                 {.namespaceName = "", .name = "NativeProbe", ORRERY_CLASS(NativeProbe),
                                                  .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
                                                  .methods = kNativeMethods}};
// The name stands here without the ".dll" that the script references and the fixture's assembly
// list carry.
const orrery::AssemblyDefinition kProbeAssembly{"LegacyAnimationTests", kProbeClasses};

std::string Vector(float x, float y, float z)
{
    // std::to_string writes six decimals, so 10 becomes 10.000000 and anything below half a
    // millionth becomes 0. NaN or infinity would give text that is not valid JSON; pass finite
    // values.
    return R"({"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" + std::to_string(z) + "}";
}

// A legacy clip moving its object's x from 0 to 10 over one second at a constant speed.
std::string SlideClip(const std::string& name, const std::string& extraFields = "")
{
    // Both slopes equal the rise between the keys, (10 - 0) / 1 = 10, which makes the cubic
    // segment a straight line: time 0.25 gives 2.5. The tests lean on this to turn a position back
    // into a clip time. extraFields is pasted in after the curves, so it must begin with a comma.
    return R"({"class": "AnimationClip", "fields": {"m_Name": ")" + name + R"(", "m_Legacy": true,
        "m_PositionCurves": [{"path": "", "curve": {"m_Curve": [
            {"time": 0, "value": )" + Vector(0, 0, 0) + R"(, "inSlope": )" + Vector(10, 0, 0) + R"(, "outSlope": )" +
           Vector(10, 0, 0) + R"(},
            {"time": 1, "value": )" + Vector(10, 0, 0) + R"(, "inSlope": )" + Vector(10, 0, 0) + R"(, "outSlope": )" +
           Vector(10, 0, 0) + "}]}}]" + extraFields + "}}";
}

// A legacy clip holding its object's x at the value for one second.
std::string HoldClip(const std::string& name, float x)
{
    // Both keys carry the same value, so x tells which clip, or which mix of clips, posed the
    // object, whatever the time.
    return R"({"class": "AnimationClip", "fields": {"m_Name": ")" + name + R"(", "m_Legacy": true,
        "m_PositionCurves": [{"path": "", "curve": {"m_Curve": [
            {"time": 0, "value": )" + Vector(x, 0, 0) + R"(}, {"time": 1, "value": )" + Vector(x, 0, 0) + "}]}}]}}";
}

// Needs at least one clip, since front() on an empty vector is undefined. The first clip is both
// the default animation and the first list entry. The wrap modes in use are 0 default, 1 once, 2
// loop, 4 ping-pong and 8 clamp. The text ends in "}}", and two tests search for that ending to
// insert further fields.
std::string AnimationComponent(const std::vector<int64_t>& clips, int wrapMode, bool playAutomatically = true)
{
    std::string list;
    for (int64_t clip : clips)
        list += (list.empty() ? "" : ", ") + SceneDocument::Reference(clip);
    return R"({"class": "Animation", "fields": {"m_Enabled": 1, "m_Animation": )" + SceneDocument::Reference(clips.front()) +
           R"(, "m_Animations": [)" + list + R"(], "m_WrapMode": )" + std::to_string(wrapMode) +
           R"(, "m_PlayAutomatically": )" + (playAutomatically ? "true" : "false") + "}}";
}

// Returns copies in the order recorded, so index i is the object's i-th LateUpdate and
// neighbouring entries are consecutive frames. An unknown name gives an empty vector.
std::vector<Reading> ReadingsOf(const std::string& object)
{
    std::vector<Reading> readings;
    for (const Reading& reading : s_Readings)
        if (reading.object == object)
            readings.push_back(reading);
    return readings;
}

class LegacyAnimationPlayerTest : public ::testing::Test
{
protected:
    // The probes report through file-wide variables that outlive a test, so what the previous one
    // left there is dropped first. The assembly has to be registered before Play builds a scene
    // that names its classes.
    void SetUp() override
    {
        orrery::RegisterAssembly(kProbeAssembly);
        s_Readings.clear();
        s_Commands.clear();
        s_Events.clear();
        s_Step = nullptr;
    }
    // The steps capture locals of the test body by reference. Those locals are gone once the body
    // returns, so the function must not stay callable beyond the test.
    void TearDown() override { s_Step = nullptr; }

    // Commands and steps must be in place before this call, since the whole run happens inside it.
    // It returns false when the scene cannot be built or started, which callers turn into a fatal
    // failure. After it the objects are no longer playing, and the tests judge what the probes
    // recorded.
    bool Play(const SceneDocument& scene, int frames)
    {
        if (!m_Game.Build(scene.Text()) || !m_Game.Start())
            return false;
        m_Game.RunFrames(frames);
        m_Game.Stop();
        return true;
    }

    // Looks at everything logged so far, so it belongs after Play. Warnings and plain messages
    // pass; an error, exception or assert fails the test and prints its text.
    void ExpectNoErrors() const
    {
        for (const LogCapture::Entry& entry : m_Log.GetEntries())
            EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException &&
                        entry.logType != kLogTypeAssert)
                << entry.message;
    }

    GameTestScene m_Game{{"LegacyAnimationTests.dll"}};
    // Declared after the game, so constructed after it and destroyed before it.
    LogCapture m_Log;
};

// The part before the colon is the assembly file and the part after it the class; both must match
// the registered definitions above.
const std::string kProbe = SceneDocument::Script("LegacyAnimationTests.dll:AnimationProbe");

TEST_F(LegacyAnimationPlayerTest, AOnceClipMovesItsTransformToTheKeyedPositionAtEachFrameThenRestsAtItsEnd)
{
    SceneDocument scene;
    const int64_t clip = scene.AddObject(SlideClip("Slide"));
    scene.AddGameObject("Mover", {AnimationComponent({clip}, 1), kProbe});
    ASSERT_TRUE(Play(scene, 90));

    const std::vector<Reading> readings = ReadingsOf("Mover");
    // Fatal, because the fixed indices 4 and 5 used further down need that many readings.
    ASSERT_GE(readings.size(), 80u);
    int playingFrames = 0;
    for (const Reading& reading : readings)
    {
        // x = 10 * time holds inside the clip only: 0.35 gives 3.5, but past the end x stays at
        // 10. Frames after the stop are left out for that reason.
        if (!reading.playing)
            continue;
        ++playingFrames;
        // The state's clock is the virtual clock since the play; x follows the keys.
        EXPECT_NEAR(reading.x, 10.0f * reading.stateTime, 1e-3f) << "at state time " << reading.stateTime;
    }
    // Guards the loop above, which would pass without checking anything if the component had not
    // played.
    EXPECT_GT(playingFrames, 30);
    // Consecutive frames advance by the frame's time.
    EXPECT_NEAR(readings[5].stateTime - readings[4].stateTime, readings[5].time - readings[4].time, 1e-4f);
    // Past the end: stopped, and the last sample put the transform on the final key.
    EXPECT_FALSE(readings.back().playing);
    EXPECT_FLOAT_EQ(readings.back().x, 10.0f);
    ExpectNoErrors();
}

TEST_F(LegacyAnimationPlayerTest, EachWrapModeMapsTimesAtAndPastTheClipsEnd)
{
    struct Row
    {
        const char* object;
        int wrapMode;
        float time;
        float x;
    };
    // Worked from the one-second slide: looping takes 1.25 to 0.25, so x is 2.5; ping-pong runs
    // back, 2 - 1.25 = 0.75, so 7.5; at 2.25 it is on its third leg at 0.25, so 2.5 again. Exactly
    // at the end, loop already restarts at 0 while ping-pong is still at its turning point, 10.
    const Row rows[] = {
        {"OnceAtEnd", 1, 1.0f, 10.0f},      {"OncePast", 1, 1.25f, 10.0f},
        {"LoopAtEnd", 2, 1.0f, 0.0f},       {"LoopPast", 2, 1.25f, 2.5f},
        {"PingPongAtEnd", 4, 1.0f, 10.0f},  {"PingPongPast", 4, 1.25f, 7.5f},
        {"PingPongTwice", 4, 2.25f, 2.5f},  {"ClampAtEnd", 8, 1.0f, 10.0f},
        {"ClampPast", 8, 1.25f, 10.0f},     {"DefaultPast", 0, 1.25f, 10.0f},
        {"LoopInside", 2, 0.5f, 5.0f},
    };
    SceneDocument scene;
    const int64_t clip = scene.AddObject(SlideClip("Slide"));
    // The rows share one clip and one scene, each on an object of its own. The object name ties
    // together the command, the readings and the failure message, so the names must differ.
    for (const Row& row : rows)
    {
        scene.AddGameObject(row.object, {AnimationComponent({clip}, row.wrapMode), kProbe});
        s_Commands.push_back({row.object, Command{row.time, 1.0f}});
    }
    ASSERT_TRUE(Play(scene, 2));
    for (const Row& row : rows)
    {
        // The first reading is the one to compare: the probe samples at the row's time in its
        // first LateUpdate and records straight after. Later readings have played on from there.
        const std::vector<Reading> readings = ReadingsOf(row.object);
        ASSERT_FALSE(readings.empty()) << row.object;
        EXPECT_NEAR(readings.front().x, row.x, 1e-3f) << row.object;
    }
    ExpectNoErrors();
}

TEST_F(LegacyAnimationPlayerTest, AnEventCallsItsMethodOnceAtItsTimeAlsoWhenAFrameSkipsPastIt)
{
    // Two events at the same time, one per method signature: a float parameter and the managed
    // event object. The leading comma is needed because SlideClip pastes the text in after its
    // curves.
    const std::string events = R"(, "m_Events": [{"time": 0.5, "functionName": "OnHit", "floatParameter": 2.5},
                                                 {"time": 0.5, "functionName": "OnHitEvent", "floatParameter": 2.5}])";
    SceneDocument scene;
    const int64_t clip = scene.AddObject(SlideClip("Slide", events));
    scene.AddGameObject("Steady", {AnimationComponent({clip}, 1), kProbe});
    scene.AddGameObject("Skipping", {AnimationComponent({clip}, 1), kProbe});
    // About a third of the clip per frame: one frame steps from before 0.5 to after it.
    s_Commands.push_back({"Skipping", Command{-1.0f, 20.0f}});
    ASSERT_TRUE(Play(scene, 90));

    // Two objects play the clip and the clip has two events, so four calls are expected: one OnHit
    // for each object and two managed ones.
    int steady = 0, skipping = 0, managed = 0;
    for (const EventCall& call : s_Events)
    {
        EXPECT_FLOAT_EQ(call.parameter, 2.5f);
        if (call.object.ends_with(" event"))
        {
            // The managed event: its time, and the playing state as its sender.
            ++managed;
            EXPECT_FLOAT_EQ(call.stateTime, 0.5f);
            EXPECT_TRUE(call.fromLegacy);
            EXPECT_TRUE(call.namesState);
            continue;
        }
        // The state's clock may already be past the event when the method runs. Only the steady
        // object has an upper bound, because its frames are short; at speed 20 one frame may carry
        // the clock far beyond 0.5.
        EXPECT_GE(call.stateTime, 0.5f) << call.object;
        if (call.object == "Steady")
        {
            ++steady;
            EXPECT_LT(call.stateTime, 0.55f);
        }
        else
        {
            ++skipping;
        }
    }
    EXPECT_EQ(steady, 1);
    EXPECT_EQ(skipping, 1);
    EXPECT_EQ(managed, 2);
    ExpectNoErrors();
}

TEST_F(LegacyAnimationPlayerTest, AnEventThatSetsItsStatesSpeedToZeroPausesItAtTheEventTimeOnceUntilResumed)
{
    const std::string events = R"(, "m_Events": [{"time": 0.5, "functionName": "OnPause", "floatParameter": 1}])";
    SceneDocument scene;
    const int64_t clip = scene.AddObject(SlideClip("Slide", events));
    scene.AddGameObject("Pausing", {AnimationComponent({clip}, 1), kProbe});
    ASSERT_TRUE(Play(scene, 90));

    // Also covers the resumed part of the run: an event fired again on resuming from exactly 0.5
    // would add a second entry here.
    ASSERT_EQ(s_Events.size(), 1u);
    const std::vector<Reading> readings = ReadingsOf("Pausing");
    size_t paused = 0;
    // An exact comparison works because 0.5 has an exact float representation and the pause is
    // expected to hold the state at the event's time, not near it. If no reading matches, the
    // index ends at the size and the next assertion fails.
    while (paused < readings.size() && readings[paused].stateTime != 0.5f)
        ++paused;
    ASSERT_LT(paused + AnimationProbe::kPausedFrames, readings.size());
    // Held at the event's time exactly, and posed there, until the probe resumes it.
    for (size_t i = paused; i < paused + AnimationProbe::kPausedFrames; ++i)
    {
        EXPECT_EQ(readings[i].stateTime, 0.5f) << "frame " << i;
        EXPECT_NEAR(readings[i].x, 5.0f, 1e-4f) << "frame " << i;
        EXPECT_TRUE(readings[i].playing);
    }
    // Resumed, it plays on past the event to the clip's end without firing it again.
    EXPECT_GT(readings[paused + AnimationProbe::kPausedFrames + 1].stateTime, 0.5f);
    EXPECT_FALSE(readings.back().playing);
    EXPECT_FLOAT_EQ(readings.back().x, 10.0f);
    ExpectNoErrors();
}

TEST_F(LegacyAnimationPlayerTest, AnEventMethodWithTwoParametersIsNotCalledAndTheErrorNamesItAndItsClass)
{
    const std::string events = R"(, "m_Events": [{"time": 0.1, "functionName": "OnTwo"}])";
    SceneDocument scene;
    const int64_t clip = scene.AddObject(SlideClip("Slide", events));
    scene.AddGameObject("Wrong", {AnimationComponent({clip}, 1), kProbe});
    ASSERT_TRUE(Play(scene, 20));
    // OnTwo would add an entry if it were called, so an empty list shows that it was not.
    EXPECT_TRUE(s_Events.empty());
    int errors = 0;
    for (const LogCapture::Entry& entry : m_Log.GetEntries())
        if (entry.logType == kLogTypeError &&
            entry.message.find("Failed to call AnimationEvent OnTwo of class AnimationProbe.") != std::string::npos)
            ++errors;
    // Exactly one: the message must appear, and must not be repeated in the frames after the
    // event's time. ExpectNoErrors is not called here because this error is the expected outcome.
    EXPECT_EQ(errors, 1);
}

TEST_F(LegacyAnimationPlayerTest, ACrossFadeBlendsTwoStatesByTheirWeightsUntilTheTargetHoldsAlone)
{
    // Needed because SetUp leaves this list as it was.
    s_Fades.clear();
    SceneDocument scene;
    const int64_t a = scene.AddObject(HoldClip("A", -4.0f));
    const int64_t b = scene.AddObject(HoldClip("B", 6.0f));
    // Wrap mode 2 loops the one-second holds, so neither clip reaches an end of its own during the
    // fade and the weights alone decide x.
    scene.AddGameObject("Fader", {AnimationComponent({a, b}, 2), SceneDocument::Script("LegacyAnimationTests.dll:FadeProbe")});
    ASSERT_TRUE(Play(scene, 60));

    ASSERT_GT(s_Fades.size(), 40u);
    bool blended = false;
    for (const FadeReading& reading : s_Fades)
    {
        const float total = reading.weightA + reading.weightB;
        // With no weight on either state there is no mix to compare, and dividing by the total
        // would give NaN.
        if (total <= 0.0f)
            continue;
        // The sample mixes the two holds by their normalised weights (the frame A stops in samples it once
        // more at a weight of 0.0001, which moves x by about 0.001).
        EXPECT_NEAR(reading.x, (-4.0f * reading.weightA + 6.0f * reading.weightB) / total, 2e-3f);
        // Requires a frame in which both states count. A hard switch from A to B would satisfy the
        // position check in each frame and still be no blend. For example, weights 0.75 and 0.25
        // give x = -3 + 1.5 = -1.5.
        blended = blended || (reading.weightA > 0.1f && reading.weightB > 0.1f);
    }
    EXPECT_TRUE(blended);
    EXPECT_FLOAT_EQ(s_Fades.back().weightB, 1.0f);
    EXPECT_FLOAT_EQ(s_Fades.back().x, 6.0f);
    ExpectNoErrors();
}
const std::string kNativeProbe = SceneDocument::Script("LegacyAnimationTests.dll:NativeProbe");

TEST_F(LegacyAnimationPlayerTest, AQueuedPlayStartsWhenTheOnceClipEndsPlaysUnderItsNameAndIsDeletedWhenItEnds)
{
    struct Frame
    {
        int states;
        bool runPlaying;
        float x;
    };
    std::vector<Frame> frames;
    // The play is queued in frame 0, before that frame's entry is added. The checks below use
    // frame 1, by which time the player loop has passed over the queue once.
    s_Step = [&](::Animation& animation, float x, int frame) {
        if (frame == 0)
            animation.Play(core::string("Run"), kPlayQueued);
        frames.push_back({animation.GetStateCount(), animation.IsPlaying(core::string("Run")), x});
    };
    SceneDocument scene;
    const int64_t once = scene.AddObject(SlideClip("Once"));
    const int64_t run = scene.AddObject(HoldClip("Run", 6.0f));
    // Wrap mode 1 lets both clips end: the first end starts the queued copy, the second removes
    // it. The 150 frames have to cover both seconds.
    scene.AddGameObject("Queue", {AnimationComponent({once, run}, 1), kNativeProbe});
    ASSERT_TRUE(Play(scene, 150));

    ASSERT_GT(frames.size(), 120u);
    // Queued behind the once clip: a copy named "Run - Queued Clone" waits.
    EXPECT_EQ(frames[1].states, 3);
    // "Run" counts as playing under its own name although a copy is what plays, so false here
    // means that the copy is still waiting.
    EXPECT_FALSE(frames[1].runPlaying);
    EXPECT_LT(frames[1].x, 10.0f);
    bool started = false;
    for (const Frame& frame : frames)
        if (frame.runPlaying)
        {
            started = true;
            // The frame the once clip ends in samples it once more at a weight of 0.0001.
            EXPECT_NEAR(frame.x, 6.0f, 1e-3f);
        }
    // Without this the loop above would also pass if the queued clip had not started at all.
    EXPECT_TRUE(started);
    // After its own second the copy stopped and was deleted.
    EXPECT_EQ(frames.back().states, 2);
    EXPECT_FALSE(frames.back().runPlaying);
    ExpectNoErrors();
}

TEST_F(LegacyAnimationPlayerTest, AQueuedEntryWaitsOnlyForTheStatesOfItsOwnLayer)
{
    // A looping state on layer 0 holds the entries of layer 0 and of all layers; layer 1 plays nothing, so the
    // layer-1 entry queued behind an all-layers entry starts at once.
    std::vector<bool> sidePlaying;
    s_Step = [&](::Animation& animation, float, int frame) {
        if (frame == 0)
        {
            // The layers are set before anything is queued, because the wait of an entry depends
            // on the layer of its state. "Loop" and "Wait" stay on layer 0.
            AnimationState* other = animation.GetState(core::string("Other"));
            AnimationState* side = animation.GetState(core::string("Side"));
            other->SetLayer(1);
            side->SetLayer(1);
            animation.QueueCrossFade(*animation.GetState(core::string("Wait")), 0, 0, 0.0f);
            animation.QueueCrossFade(*other, 0, kPlayStopAll, 0.0f);
            // Queued last on purpose, behind two entries that must keep waiting. A queue that
            // stopped at its first blocked entry would not start this one.
            animation.QueueCrossFade(*side, 0, 0, 0.0f);
        }
        sidePlaying.push_back(animation.IsPlaying(core::string("Side")));
    };
    SceneDocument scene;
    const int64_t loop = scene.AddObject(HoldClip("Loop", 1.0f));
    const int64_t wait = scene.AddObject(HoldClip("Wait", 2.0f));
    const int64_t other = scene.AddObject(HoldClip("Other", 3.0f));
    const int64_t side = scene.AddObject(HoldClip("Side", 4.0f));
    scene.AddGameObject("Layers", {AnimationComponent({loop, wait, other, side}, 2), kNativeProbe});
    ASSERT_TRUE(Play(scene, 4));
    ASSERT_GE(sidePlaying.size(), 3u);
    // Recorded in frame 0 right after the queueing, before the player loop has had a turn to start
    // the entry.
    EXPECT_FALSE(sidePlaying.front());
    EXPECT_TRUE(sidePlaying.back());
    ExpectNoErrors();
}

TEST_F(LegacyAnimationPlayerTest, HigherLayersTakeWeightFirstAndLowerLayersGetTheRest)
{
    struct Row
    {
        float highWeight, secondHighWeight;
        float expectedX;
    };
    // Clips: "High" holds 10 on layer 1, "Second" holds 20 on layer 1 when weighted, "Low" holds 0 on layer 0 at weight 1.
    const Row rows[] = {{0.6f, 0.0f, 6.0f}, {1.0f, 1.0f, 15.0f}, {0.0f, 0.0f, 0.0f}};
    std::vector<float> xs;
    s_Step = [&](::Animation& animation, float, int frame) {
        // More frames are played than there are rows, so the later calls must not index past the
        // table.
        if (frame >= int(std::size(rows)))
            return;
        const Row& current = rows[frame];
        AnimationState* high = animation.GetState(core::string("High"));
        AnimationState* second = animation.GetState(core::string("Second"));
        AnimationState* low = animation.GetState(core::string("Low"));
        for (AnimationState* state : {high, second, low})
            state->SetEnabled(true);
        high->SetLayer(1);
        second->SetLayer(1);
        high->SetWeight(current.highWeight);
        second->SetWeight(current.secondHighWeight);
        low->SetWeight(1.0f);
        // Poses the object now with the weights just set. The position passed to the step was read
        // before them, which is why the transform is read again below.
        animation.Sample();
        auto* transform = static_cast<::Transform*>(
            animation.GetGameObjectPtr()->QueryComponentByType(::Transform::s_ClassTypeRecord));
        xs.push_back(transform->GetLocalPosition().x);
    };
    SceneDocument scene;
    const int64_t high = scene.AddObject(HoldClip("High", 10.0f));
    const int64_t second = scene.AddObject(HoldClip("Second", 20.0f));
    const int64_t low = scene.AddObject(HoldClip("Low", 0.0f));
    // Automatic play is off, so the step alone decides which states are enabled and with what
    // weight.
    scene.AddGameObject("Layers", {AnimationComponent({high, second, low}, 2, false), kNativeProbe});
    ASSERT_TRUE(Play(scene, 4));
    ASSERT_EQ(xs.size(), std::size(rows));
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], rows[i].expectedX, 1e-4f) << "row " << i;
    ExpectNoErrors();
}
TEST_F(LegacyAnimationPlayerTest, WithRendererCullingOnlyAComponentWhoseRendererIsSeenIsUpdated)
{
    constexpr int64_t kBuiltinQuadMesh = 10210;
    SceneDocument scene;
    // The returned index serves as the fileID in references to the built-in shader and mesh.
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    const int64_t material = scene.AddObject(
        R"({"class": "Material", "fields": {"m_Name": "Plain", "m_Shader": {"fileID": )" + std::to_string(resources) +
        R"(, "pathID": 10763}}})");
    // Moves x from 0 to 1 over a second: the hidden object would come into view if it were updated.
    const int64_t clip = scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Nudge", "m_Legacy": true,
        "m_PositionCurves": [{"path": "", "curve": {"m_Curve": [
            {"time": 0, "value": )" + Vector(0, 0, 0) + R"(, "inSlope": )" + Vector(1, 0, 0) + R"(, "outSlope": )" +
                                         Vector(1, 0, 0) + R"(}, {"time": 1, "value": )" + Vector(1, 0, 0) +
                                         R"(, "inSlope": )" + Vector(1, 0, 0) + R"(, "outSlope": )" + Vector(1, 0, 0) + "}]}}]}}");
    // The camera stands at z = -10 and the objects at z = 0, a distance of 10, between the clip
    // planes at 0.3 and 100. Only the sideways offset therefore decides which object is in view.
    scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true,
                                          "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    const auto culled = [&](const std::string& name, float x) {
        // The last "}}" closes the fields and the component, so inserting in front of it adds one
        // more field. This depends on AnimationComponent ending its text that way.
        std::string animation = AnimationComponent({clip}, 2);
        animation.insert(animation.rfind("}}"), R"(, "m_CullingType": 1)");
        scene.AddGameObject(name,
                            {animation,
                             R"({"class": "MeshFilter", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                                 R"(, "pathID": )" + std::to_string(kBuiltinQuadMesh) + "}}}",
                             R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + SceneDocument::Reference(material) +
                                 "]}}",
                             kProbe},
                            R"({"m_LocalPosition": )" + Vector(x, 0, 0) + "}");
    };
    culled("Seen", 0.0f);
    // The clip's keys are absolute, so a single update would take this object from x = 100 to
    // between 0 and 1. Staying at exactly 100 in every reading shows that it was not updated.
    culled("Hidden", 100.0f);
    ASSERT_TRUE(Play(scene, 30));

    const std::vector<Reading> seen = ReadingsOf("Seen");
    const std::vector<Reading> hidden = ReadingsOf("Hidden");
    ASSERT_FALSE(seen.empty());
    ASSERT_FALSE(hidden.empty());
    // The lower bound shows real movement; the upper one that the clip is still in its first
    // second.
    EXPECT_GT(seen.back().x, 0.2f);
    EXPECT_LT(seen.back().x, 1.0f);
    for (const Reading& reading : hidden)
        EXPECT_FLOAT_EQ(reading.x, 100.0f);
}
TEST_F(LegacyAnimationPlayerTest, ThirtyTwoBlendingStatesAndThirtyThreeMixTheirCurvesAlike)
{
    // Clip i holds x = i; with every one of the first n states at weight 1 the mix is their mean.
    constexpr int kClips = 33;
    std::vector<float> xs;
    s_Step = [&](::Animation& animation, float, int frame) {
        if (frame > 1)
            return;
        // Frame 0 blends 32 states and frame 1 adds the thirty-third, so both sides of the
        // boundary are compared on one component.
        const int enabled = frame == 0 ? 32 : 33;
        for (int i = 0; i < enabled; ++i)
        {
            AnimationState* state = animation.GetState(core::string(("C" + std::to_string(i)).c_str()));
            state->SetEnabled(true);
            state->SetWeight(1.0f);
        }
        animation.Sample();
        auto* transform = static_cast<::Transform*>(
            animation.GetGameObjectPtr()->QueryComponentByType(::Transform::s_ClassTypeRecord));
        xs.push_back(transform->GetLocalPosition().x);
    };
    SceneDocument scene;
    std::vector<int64_t> clips;
    for (int i = 0; i < kClips; ++i)
        clips.push_back(scene.AddObject(HoldClip("C" + std::to_string(i), float(i))));
    scene.AddGameObject("Crowd", {AnimationComponent(clips, 2, false), kNativeProbe});
    ASSERT_TRUE(Play(scene, 3));
    ASSERT_EQ(xs.size(), 2u);
    // The expected means are (0 + ... + 31) / 32 = 496 / 32 = 15.5 and (0 + ... + 32) / 33 = 528 /
    // 33 = 16. They differ, so a dropped last state would show.
    EXPECT_NEAR(xs[0], 15.5f, 1e-3f) << "32 states: the masked path";
    EXPECT_NEAR(xs[1], 16.0f, 1e-3f) << "33 states: the per-binding path";
    ExpectNoErrors();
}
TEST_F(LegacyAnimationPlayerTest, AComponentThatAnimatesPhysicsAdvancesOnlyByFixedSteps)
{
    struct Step
    {
        double physics;
        float fixedDelta;
    };
    std::vector<Step> steps;
    s_Step = [&](::Animation& animation, float, int) {
        AnimationState* state = animation.GetState(core::string("Slide"));
        steps.push_back({state->GetTimeDouble(), FenraEngine::Time::get_fixedDeltaTime()});
    };
    SceneDocument scene;
    const int64_t clip = scene.AddObject(SlideClip("Slide"));
    std::string physics = AnimationComponent({clip}, 2);
    physics.insert(physics.rfind("}}"), R"(, "m_AnimatePhysics": true)");
    scene.AddGameObject("Physical", {physics, kNativeProbe});
    // The control: the same clip and wrap mode without the physics setting, so its clock should
    // follow the frames.
    scene.AddGameObject("Framed", {AnimationComponent({clip}, 2), kProbe});
    ASSERT_TRUE(Play(scene, 40));

    const std::vector<Reading> framed = ReadingsOf("Framed");
    ASSERT_GT(steps.size(), 30u);
    ASSERT_GT(framed.size(), 30u);
    bool differsFromFrames = false;
    for (size_t i = 1; i < steps.size(); ++i)
    {
        // Whole fixed steps only.
        const double advance = steps[i].physics - steps[i - 1].physics;
        // A frame that ran two fixed steps gives 2 and one that ran none gives 0; both count as
        // whole. A clock driven by frames would leave a fraction.
        const double fixedSteps = advance / double(steps[i].fixedDelta);
        EXPECT_NEAR(fixedSteps, std::round(fixedSteps), 1e-3) << "frame " << i;
    }
    for (size_t i = 1; i < framed.size(); ++i)
    {
        const float advance = framed[i].stateTime - framed[i - 1].stateTime;
        EXPECT_NEAR(advance, framed[i].time - framed[i - 1].time, 1e-4f);
        const double fixedSteps = double(advance) / double(steps.front().fixedDelta);
        // Looks for a frame of the control whose advance is not a whole number of fixed steps. If
        // there were none, the two ways of advancing could not be told apart and the check above
        // would prove nothing.
        differsFromFrames = differsFromFrames || std::fabs(fixedSteps - std::round(fixedSteps)) > 1e-2;
    }
    EXPECT_TRUE(differsFromFrames) << "the frame's step is not a whole number of fixed steps";
    ExpectNoErrors();
}

TEST_F(LegacyAnimationPlayerTest, TheNetworkProviderSetsAOnceStatePastItsEndToTheClampedTime)
{
    // -1 is neither a valid count nor an expected time, so the checks after Play fail if the step
    // did not get as far as setting these.
    float wrapped = -1.0f;
    int count = -1;
    AnimationStateNetworkRecord read{};
    s_Step = [&](::Animation& animation, float, int frame) {
        if (frame != 0)
            return;
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        // A fatal assertion inside the lambda leaves the lambda, not the test; the starting values
        // then make the later checks fail as well.
        ASSERT_NE(provider, nullptr);
        count = provider->GetStateCount(animation);
        // Enabled, no more than half weighted, and at time 5 on a clip of one second. Wrapping
        // clamps the time to 1, while the record read back must still hold the unwrapped 5.
        const AnimationStateNetworkRecord record{1, {}, 0.5f, 5.0f};
        provider->SetStates(animation, &record, 1);
        wrapped = animation.GetStateAtIndex(0)->GetWrappedTime();
        provider->GetStates(animation, &read, 1);
    };
    SceneDocument scene;
    const int64_t clip = scene.AddObject(SlideClip("Slide"));
    scene.AddGameObject("Networked", {AnimationComponent({clip}, 1), kNativeProbe});
    ASSERT_TRUE(Play(scene, 2));
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(wrapped, 1.0f);
    EXPECT_EQ(read.enabled, 1);
    EXPECT_FLOAT_EQ(read.weight, 0.5f);
    EXPECT_FLOAT_EQ(read.time, 5.0f);
}
}
}

namespace legacy_animation_test
{
namespace
{
// States given speeds and times without a span by their scripts, each wrap mode: the frames run on and the
// objects keep finite positions.
TEST_F(LegacyAnimationPlayerTest, SpeedsAndTimesWithoutASpanNeitherHangNorSpreadToTheTransform)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Both filters in the probe let these through: NaN is unequal to 1, and infinity is at least
    // 0. 3.0e38 is finite but close to the largest float, about 3.4e38, so doubling it overflows
    // to infinity.
    const std::pair<const char*, Command> kCommands[] = {
        {"NaN speed", Command{-1.0f, kNaN}},      {"infinite speed", Command{-1.0f, kInf}},
        {"negative infinite speed", Command{-1.0f, -kInf}}, {"huge speed", Command{-1.0f, 3.0e38f}},
        {"infinite time", Command{kInf, 1.0f}},   {"huge time", Command{3.0e38f, 1.0f}},
    };
    SceneDocument scene;
    const int64_t clip = scene.AddObject(SlideClip("Slide"));
    // Four wrap modes times six commands make 24 objects in one scene. The mode is part of the
    // name because commands are looked up by it.
    for (int wrapMode : {1, 2, 4, 8})
        for (const auto& [name, command] : kCommands)
        {
            const std::string object = std::string(name) + " " + std::to_string(wrapMode);
            scene.AddGameObject(object, {AnimationComponent({clip}, wrapMode), kProbe});
            s_Commands.push_back({object, command});
        }
    ASSERT_TRUE(Play(scene, 20));
    // Completing the run already shows that no wrap mode hung. This makes sure that there are
    // readings for the loop below to check.
    ASSERT_FALSE(s_Readings.empty());
    for (const Reading& reading : s_Readings)
        EXPECT_TRUE(std::isfinite(reading.x)) << reading.object;
}
}
}
