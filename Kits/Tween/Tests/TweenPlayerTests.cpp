// Tweens through the managed API in the running player: the real start-up on
// the built data folder, PlayerLoop() on the virtual clock at 60 frames a
// second, the kit's runner stepping the tweens in the frame's script update.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Kits/Tween/Easing.h"
#include "Kits/Tween/Tests/TweenPlayer.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace tween_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using FenraEngine::Events::FenraAction;
using FenraTween::EaseKind;
using FenraTween::Tween;
using FenraTween::Tweens;

// Thirty of these make half a second, but the summed floats may fall just short. Tests that need a
// tween to be over therefore run a frame more than the exact count, such as 31 for half a second.
constexpr double kFrame = 1.0 / 60.0;

// The callbacks' target: each call appends "<name> <what>" to the log.
class Recorder : public orrery::Object
{
public:
    // One log shared by every recorder, so its entries show the order of callbacks across
    // recorders. SetUp empties it, because the static outlives a single test.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    // Sets just the name. The counters, the last value and the flag have no initialisers, and the
    // tests count on New handing them out as zero.
    static Recorder* Make(const char* name)
    {
        auto* recorder = orrery::New<Recorder>();
        recorder->m_Name = orrery::String::New(name);
        return recorder;
    }
    template<class D>
    D* Handler(const char* method)
    {
        // The method is looked up by its name at run time. It has to be listed in
        // kRecorderMethods, and the compiler checks neither the spelling nor that its parameters
        // fit the delegate type D.
        return static_cast<D*>(orrery::Delegate::Create(orrery::ClassOf<D>(), this,
                                                        orrery_api_find_method(orrery::ClassOf<Recorder>(), method, -1)));
    }
    FenraAction<float>* OnUpdate() { return Handler<FenraAction<float>>("Updated"); }
    FenraAction<>* OnComplete() { return Handler<FenraAction<>>("Completed"); }

    void Updated(float value)
    {
        m_Last = value;
        ++m_Updates;
        Log().push_back(Name() + " update");
        // Needs m_Tween to be set before the flag takes effect, since the id is read from it here.
        if (m_CancelOwnTween)
            Tweens::Cancel(m_Tween->get_id());
    }
    void UpdatedWith(float value, orrery::Object* parameter)
    {
        m_Last = value;
        // The parameter has to be a boxed int32_t, the type it is unboxed as.
        Log().push_back(Name() + " update with " + std::to_string(orrery::Unbox<int32_t>(parameter)));
    }
    void Completed()
    {
        ++m_Completions;
        Log().push_back(Name() + " complete");
    }
    void CompletedWith(orrery::Object* parameter)
    {
        ++m_Completions;
        // The cast is unchecked, so this handler may be paired with a string parameter and nothing
        // else.
        Log().push_back(Name() + " complete with " + static_cast<orrery::String*>(parameter)->ToUtf8());
    }
    // Cancels every tween of the game object, then starts the next one on it.
    void CompletedAndChained()
    {
        ++m_Completions;
        // The cancel has to come before the new start. The other way round it would also end the
        // tween just started, which is on the same object.
        Tweens::Cancel(m_Object);
        m_Tween = Tweens::Value(m_Object, OnUpdate(), 0.0f, 1.0f, 1.0f);
        Log().push_back(Name() + " chained");
    }
    // Throws before anything is logged or counted, so a recorder used with this handler keeps
    // m_Updates at 0.
    void Raise(float) { orrery::ThrowNew<orrery::InvalidOperationException>("the callback fails"); }

    std::string Name() { return m_Name->ToUtf8(); }

    orrery::String* m_Name;
    GameObject* m_Object;
    Tween* m_Tween;
    float m_Last;
    int32_t m_Updates;
    int32_t m_Completions;
    bool m_CancelOwnTween;
};

// Lists the three fields that point to managed objects; the counters, the last value and the flag
// are left out.
const orrery::FieldDefinition kRecorderFields[] = {ORRERY_FIELD(Recorder, m_Name), ORRERY_FIELD(Recorder, m_Object),
                                                   ORRERY_FIELD(Recorder, m_Tween)};
const orrery::MethodDefinition kRecorderMethods[] = {
    ORRERY_METHOD(Recorder, Updated),   ORRERY_METHOD(Recorder, UpdatedWith),         ORRERY_METHOD(Recorder, Completed),
    ORRERY_METHOD(Recorder, CompletedWith), ORRERY_METHOD(Recorder, CompletedAndChained), ORRERY_METHOD(Recorder, Raise)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "TweenTests", .name = "Recorder", ORRERY_CLASS(Recorder), .parent = &orrery::ClassOf<orrery::Object>,
     .fields = kRecorderFields, .methods = kRecorderMethods},
};
const orrery::AssemblyDefinition kAssembly{"FenraTweenTests", kClasses};

// Every test gets a player of its own: gtest builds a new fixture per test, and its TearDown runs
// even when SetUp has failed, which Stop allows for.
class TweenPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Recorder::Log().clear();
        // Registered before the player starts, because Start brings up the managed runtime, and
        // the recorders are created as managed objects after that.
        orrery::RegisterAssembly(kAssembly);
        std::string error;
        // A fatal failure here keeps the test body from running against a player that is not up.
        ASSERT_TRUE(m_Player.Start(error)) << error;
        // The first frames of the clock settle its frame time.
        RunFrames(3);
    }
    void TearDown() override { m_Player.Stop(); }

    static void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            TweenPlayer::RunFrame(kFrame);
    }
    static GameObject* MakeObject(const char* name, Vector3 position = {0.0f, 0.0f, 0.0f})
    {
        auto* made = orrery::New<GameObject>();
        made->Construct(orrery::String::New(name));
        made->get_transform()->set_position(position);
        return made;
    }
    // This is the world position. The objects made here are given no parent, so it equals the
    // local position, and the tests of local moves can read it too.
    static Vector3 PositionOf(GameObject* gameObject) { return gameObject->get_transform()->get_position(); }
    static int Count(const std::string& entry)
    {
        int found = 0;
        for (const std::string& logged : Recorder::Log())
            found += logged == entry ? 1 : 0;
        return found;
    }

    TweenPlayer m_Player;
};

// The expression is evaluated once, into a local named value, so an argument must not use a
// variable of that name. The tolerance takes up the rounding of many summed frame steps.
#define EXPECT_VECTOR_NEAR(actual, ex, ey, ez)      \
    do                                              \
    {                                               \
        const Vector3 value = (actual);             \
        EXPECT_NEAR(value.x, (ex), 1e-3f);          \
        EXPECT_NEAR(value.y, (ey), 1e-3f);          \
        EXPECT_NEAR(value.z, (ez), 1e-3f);          \
    } while (false)

TEST_F(TweenPlayerTest, ALinearMoveIsHalfwayAfterHalfItsTimeAndCompletesOnceAtItsEnd)
{
    GameObject* mover = MakeObject("Mover");
    Recorder* recorder = Recorder::Make("move");
    Tween* tween = Tweens::Move(mover, Vector3(10.0f, 0.0f, 0.0f), 1.0f)
                       ->SetEase(static_cast<int32_t>(EaseKind::Linear))
                       ->SetOnComplete(recorder->OnComplete());
    // An id of 0 would mean that the start was refused.
    EXPECT_GT(tween->get_id(), 0);

    // Thirty frames are 0.5 s of the 1 s move, so the linear ease gives 0 + 10 * 0.5 = 5.
    RunFrames(30);
    EXPECT_VECTOR_NEAR(PositionOf(mover), 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(recorder->m_Completions, 0);

    // Brings the total to 61 frames, one past the nominal 60.
    RunFrames(31);
    EXPECT_VECTOR_NEAR(PositionOf(mover), 10.0f, 0.0f, 0.0f);
    EXPECT_EQ(recorder->m_Completions, 1);
    RunFrames(10);
    EXPECT_EQ(recorder->m_Completions, 1) << "a completed tween calls back no more";
}

// Points in the kit's order: start, the control next to the end, the control next to the start, end.
TEST_F(TweenPlayerTest, ABezierMovePassesItsEndPointsAndBendsTowardsTheStartControlFirst)
{
    GameObject* flyer = MakeObject("Flyer", Vector3(3.0f, 3.0f, 0.0f));
    Recorder* recorder = Recorder::Make("path");
    auto* path = orrery::ArrayOf<Vector3>::New(4);
    // The two controls differ in x alone, so x is what shows which of them the curve follows
    // first.
    const Vector3 points[4] = {{0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 4; ++i)
        (*path)[i] = points[i];
    // No ease is set, and the expected points below hold for the default being linear. The flyer
    // stands at (3, 3, 0), away from the path, to show that the path's own first point counts and
    // not the object's position.
    Tweens::Move(flyer, path, 1.0f)->SetOnUpdate(recorder->OnUpdate())->SetOnComplete(recorder->OnComplete());
    (*path)[3] = Vector3(-50.0f, 0.0f, 0.0f);  // the tween keeps its own copy

    TweenPlayer::RunFrame(kFrame);
    // At t = 1/60 the right order gives an x of about 0.008 and a y of about 0.49. With the
    // controls swapped x would be about 0.48 and miss the tolerance.
    EXPECT_NEAR(PositionOf(flyer).x, 0.0f, 0.1f) << "the first step leaves from the start point";
    EXPECT_NEAR(PositionOf(flyer).y, 0.5f, 0.1f);
    // Together with the first frame this makes 15 frames, a quarter of the second. x is 10 * (9 +
    // 1) / 64 = 1.5625 and y is 10 * (27 + 9) / 64 = 5.625.
    RunFrames(14);
    // B(1/4) = 27/64 start + 27/64 start control + 9/64 end control + 1/64 end.
    EXPECT_VECTOR_NEAR(PositionOf(flyer), 1.5625f, 5.625f, 0.0f);
    RunFrames(46);
    EXPECT_VECTOR_NEAR(PositionOf(flyer), 10.0f, 0.0f, 0.0f);
    // A path tween hands its callback the eased fraction, not a position, so the last value is 1
    // and not 10.
    EXPECT_FLOAT_EQ(recorder->m_Last, 1.0f) << "the progress ends at 1";
    EXPECT_EQ(recorder->m_Completions, 1);
}

TEST_F(TweenPlayerTest, CancellingByIdAndByObjectStopsEveryFurtherCallback)
{
    GameObject* first = MakeObject("First");
    GameObject* second = MakeObject("Second");
    Recorder* byId = Recorder::Make("by id");
    Recorder* byObject = Recorder::Make("by object");
    Recorder* other = Recorder::Make("other");
    // Two tweens share the first object, so that cancelling by id can be told apart from
    // cancelling by object: the id must leave the sibling running.
    Tween* cancelled = Tweens::Value(first, byId->OnUpdate(), 0.0f, 1.0f, 0.5f)->SetOnComplete(byId->OnComplete());
    Tweens::Value(first, byObject->OnUpdate(), 0.0f, 1.0f, 0.5f)->SetOnComplete(byObject->OnComplete());
    Tweens::Value(second, other->OnUpdate(), 0.0f, 1.0f, 0.5f)->SetOnComplete(other->OnComplete());

    RunFrames(5);
    Tweens::Cancel(cancelled->get_id());
    RunFrames(5);
    EXPECT_EQ(byId->m_Updates, 5);
    EXPECT_EQ(byObject->m_Updates, 10);
    Tweens::Cancel(first);
    Tweens::Cancel(cancelled->get_id());  // an ended tween's id cancels nothing else
    // By now 40 frames have passed where 30 complete a tween, so a cancelled one that was still
    // alive would have completed as well.
    RunFrames(30);
    EXPECT_EQ(byObject->m_Updates, 10);
    EXPECT_EQ(byId->m_Completions + byObject->m_Completions, 0);
    EXPECT_EQ(other->m_Completions, 1) << "another object's tween runs on";
    EXPECT_FLOAT_EQ(other->m_Last, 1.0f);
}

TEST_F(TweenPlayerTest, ATweenCancelledFromItsOwnCallbackNeverCompletes)
{
    GameObject* holder = MakeObject("Holder");
    Recorder* recorder = Recorder::Make("self");
    // With no duration the first step is also the last. The update callback cancels in that very
    // step, and Step checks for this before it goes on to the completion.
    recorder->m_Tween = Tweens::Value(holder, recorder->OnUpdate(), 0.0f, 1.0f, 0.0f)->SetOnComplete(recorder->OnComplete());
    recorder->m_CancelOwnTween = true;
    RunFrames(3);
    EXPECT_EQ(recorder->m_Updates, 1);
    EXPECT_EQ(recorder->m_Completions, 0);
}

// A completion that cancels its object's tweens and starts the next one: the
// next one survives the cancel and takes its first step in the next frame.
TEST_F(TweenPlayerTest, ACompletionMayCancelItsObjectsTweensAndChainTheNextOne)
{
    GameObject* holder = MakeObject("Holder");
    Recorder* first = Recorder::Make("first");
    // CompletedAndChained cancels and starts on m_Object, so it has to be set before the first
    // frame.
    first->m_Object = holder;
    Tweens::Value(holder, first->OnUpdate(), 0.0f, 1.0f, 0.0f)
        ->SetOnComplete(first->Handler<FenraAction<>>("CompletedAndChained"));
    TweenPlayer::RunFrame(kFrame);
    // Both entries come from one frame. A third one, a second "first update", would mean that the
    // chained tween had already stepped in the frame that started it.
    EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"first update", "first chained"}));
    RunFrames(1);
    // One update comes from each of the two tweens, since both report to the same recorder.
    EXPECT_EQ(first->m_Updates, 2) << "the chained tween steps from the next frame on";
    EXPECT_EQ(first->m_Completions, 1);
}

TEST_F(TweenPlayerTest, ATweenOfADestroyedObjectEndsWithoutCallingBack)
{
    LogCapture log;
    GameObject* immediate = MakeObject("Immediate");
    GameObject* deferred = MakeObject("Deferred");
    Recorder* now = Recorder::Make("now");
    Recorder* later = Recorder::Make("later");
    // A move tween is used for the object destroyed at once, because it would write to a transform
    // that is gone if it took another step.
    Tweens::Move(immediate, Vector3(1.0f, 0.0f, 0.0f), 0.5f)->SetOnUpdate(now->OnUpdate())->SetOnComplete(now->OnComplete());
    Tweens::Value(deferred, later->OnUpdate(), 0.0f, 1.0f, 0.5f)->SetOnComplete(later->OnComplete());
    RunFrames(2);

    FenraEngine::Object::DestroyImmediate(immediate);
    // Destroy need not take effect at once, so this tween may still get a third step, while the
    // object destroyed immediately must stay at two.
    FenraEngine::Object::Destroy(deferred);
    TweenPlayer::RunFrame(kFrame);
    const int laterUpdates = later->m_Updates;
    // Long enough for both half-second tweens to have completed, had they gone on.
    RunFrames(40);
    EXPECT_EQ(now->m_Updates, 2);
    EXPECT_EQ(later->m_Updates, laterUpdates);
    EXPECT_LE(laterUpdates, 3);
    EXPECT_EQ(now->m_Completions + later->m_Completions, 0);
    // Ending a tween this way is a normal case, so no error may be logged for it.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
}

// The runner's game object is kept across scene loads; the loaded-away scene's tweens end silently.
TEST_F(TweenPlayerTest, TweensOfTheOldSceneEndSilentlyAtASceneLoadAndNewOnesStillRun)
{
    Recorder* old = Recorder::Make("old");
    Recorder* kept = Recorder::Make("kept");
    GameObject* keptObject = MakeObject("Kept");
    FenraEngine::Object::DontDestroyOnLoad(keptObject);
    // The object is made in the scene about to be unloaded and is not protected, unlike the one
    // above.
    Tweens::Value(MakeObject("Old"), old->OnUpdate(), 0.0f, 1.0f, 0.5f)->SetOnComplete(old->OnComplete());
    Tweens::Value(keptObject, kept->OnUpdate(), 0.0f, 1.0f, 0.5f)->SetOnComplete(kept->OnComplete());
    RunFrames(2);
    FenraEngine::SceneManagement::SceneManager::LoadScene(0);
    // Gives the load a few frames to take effect before the old tween's count is sampled; from
    // then on the count must stand still.
    RunFrames(3);
    const int oldUpdates = old->m_Updates;
    RunFrames(40);
    EXPECT_EQ(old->m_Updates, oldUpdates);
    EXPECT_EQ(old->m_Completions, 0);
    EXPECT_EQ(kept->m_Completions, 1) << "the runner steps on after the load";

    Recorder* fresh = Recorder::Make("fresh");
    Tweens::Value(MakeObject("Fresh"), fresh->OnUpdate(), 0.0f, 1.0f, 0.25f)->SetOnComplete(fresh->OnComplete());
    // A quarter of a second is 15 frames; one more covers the rounding.
    RunFrames(16);
    EXPECT_EQ(fresh->m_Completions, 1);
}

TEST_F(TweenPlayerTest, UnscaledAndManualTweensRunWhileTheTimeScaleIsZero)
{
    GameObject* holder = MakeObject("Holder");
    Recorder* scaled = Recorder::Make("scaled");
    Recorder* unscaled = Recorder::Make("unscaled");
    Recorder* manual = Recorder::Make("manual");
    // The range starts at 2 rather than 0, so a last value of 2 proves that the callback ran,
    // where 0 would mean that it was never called.
    Tweens::Value(holder, scaled->OnUpdate(), 2.0f, 4.0f, 0.5f)->SetOnComplete(scaled->OnComplete());
    Tweens::Value(holder, unscaled->OnUpdate(), 2.0f, 4.0f, 0.5f)->SetIgnoreTimeScale(true)->SetOnComplete(unscaled->OnComplete());
    Tweens::Value(holder, manual->OnUpdate(), 2.0f, 4.0f, 1.0f)->SetUseManualTime(true)->SetOnComplete(manual->OnComplete());
    FenraEngine::Time::set_timeScale(0.0f);
    // Set after the tweens were started, which works because the delta is read at each step and
    // not at the start.
    Tweens::set_manualDeltaTime(0.25f);

    RunFrames(2);
    // Two steps of 0.25 s are half of the 1 s, so the value is 2 + 2 * 0.5 = 3.
    EXPECT_FLOAT_EQ(manual->m_Last, 3.0f) << "two steps of the manual delta: half its time";
    // After 32 frames the unscaled tween is past its 30, and the manual one has long had the four
    // steps it needs.
    RunFrames(30);
    EXPECT_EQ(unscaled->m_Completions, 1);
    EXPECT_FLOAT_EQ(unscaled->m_Last, 4.0f);
    EXPECT_EQ(manual->m_Completions, 1);
    EXPECT_EQ(scaled->m_Completions, 0);
    // The tween still steps every frame, but by 0 seconds, so it goes on reporting its start
    // value.
    EXPECT_FLOAT_EQ(scaled->m_Last, 2.0f) << "a scaled tween stands still";

    FenraEngine::Time::set_timeScale(1.0f);
    // The clock of the scaled tween begins to move just now, so it needs its full half second from
    // here.
    RunFrames(31);
    EXPECT_EQ(scaled->m_Completions, 1);
}

TEST_F(TweenPlayerTest, ADelayedTweenStartsFromWhereItsObjectIsWhenTheDelayEnds)
{
    GameObject* mover = MakeObject("Mover");
    Recorder* recorder = Recorder::Make("delayed");
    Tweens::MoveLocal(mover, Vector3(0.0f, 10.0f, 0.0f), 0.5f)->SetDelay(0.25f)->SetOnUpdate(recorder->OnUpdate());
    // The delay lasts 15 frames, so after 14 no update may have come.
    RunFrames(14);
    EXPECT_EQ(recorder->m_Updates, 0);
    // Moved while the delay still runs. A start taken at the call would run from 0 and give 5 at
    // the next check, not 7.5.
    mover->get_transform()->set_localPosition(Vector3(0.0f, 5.0f, 0.0f));
    // 30 frames are 0.5 s: 0.25 s of delay and 0.25 s of the half-second move, so y is halfway
    // between 5 and 10. What is left of the step that ends the delay counts towards the move, so
    // rounding there does not shift the result.
    RunFrames(16);
    EXPECT_VECTOR_NEAR(PositionOf(mover), 0.0f, 7.5f, 0.0f);
    RunFrames(16);
    EXPECT_VECTOR_NEAR(PositionOf(mover), 0.0f, 10.0f, 0.0f);
}

TEST_F(TweenPlayerTest, RepeatedTweensLoopPingPongOrFromTheStartAndEndlessOnesNeverComplete)
{
    GameObject* holder = MakeObject("Holder");
    Recorder* pingPong = Recorder::Make("ping-pong");
    Recorder* clamp = Recorder::Make("clamp");
    Recorder* twice = Recorder::Make("twice");
    Tweens::Value(holder, pingPong->OnUpdate(), 0.0f, 1.0f, 0.5f)->SetRepeat(-1)->SetLoopPingPong()->SetOnComplete(pingPong->OnComplete());
    Tweens::Value(holder, clamp->OnUpdate(), 0.0f, 1.0f, 0.5f)->SetRepeat(-1)->SetLoopClamp()->SetOnComplete(clamp->OnComplete());
    Tweens::Value(holder, twice->OnUpdate(), 0.0f, 1.0f, 0.5f)->SetRepeat(2)->SetOnComplete(twice->OnComplete());

    // The end of the first play. The value is reported before the next play is set up, so it reads
    // 1 even if the play ends in this very frame.
    RunFrames(30);
    EXPECT_NEAR(pingPong->m_Last, 1.0f, 1e-4f);
    // A quarter second into the second play: ping-pong is at 1 - 0.5 on its way back, clamp at 0.5
    // on its way up again.
    RunFrames(15);
    EXPECT_NEAR(pingPong->m_Last, 0.5f, 1e-3f) << "the second play runs back";
    EXPECT_NEAR(clamp->m_Last, 0.5f, 1e-3f) << "the second play starts again from the start";
    EXPECT_EQ(twice->m_Completions, 0);
    // 61 frames are just over 1 s, the length of two plays; the completion belongs to the second,
    // not to each play.
    RunFrames(16);
    EXPECT_EQ(twice->m_Completions, 1);
    // Takes the endless tweens to about 3 s, some six plays, without a completion.
    RunFrames(120);
    EXPECT_EQ(pingPong->m_Completions + clamp->m_Completions, 0);
    EXPECT_EQ(twice->m_Completions, 1);
}

TEST_F(TweenPlayerTest, TweensStepInTheOrderTheyWereStarted)
{
    GameObject* holder = MakeObject("Holder");
    Recorder* a = Recorder::Make("a");
    Recorder* b = Recorder::Make("b");
    Recorder* c = Recorder::Make("c");
    // Started as b, a, c, with another object's tween in the middle, so that neither the order of
    // names nor a grouping by object could yield the expected log.
    Tweens::Value(holder, b->OnUpdate(), 0.0f, 1.0f, 1.0f);
    Tweens::Value(MakeObject("Other"), a->OnUpdate(), 0.0f, 1.0f, 1.0f);
    Tweens::Value(holder, c->OnUpdate(), 0.0f, 1.0f, 1.0f);
    RunFrames(2);
    EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"b update", "a update", "c update", "b update", "a update",
                                                         "c update"}));
}

TEST_F(TweenPlayerTest, ScaleLocalAxisAndRotationTweensDriveTheirTransforms)
{
    GameObject* scaled = MakeObject("Scaled");
    GameObject* slid = MakeObject("Slid");
    GameObject* turned = MakeObject("Turned");
    GameObject* punched = MakeObject("Punched");
    GameObject* shaken = MakeObject("Shaken");
    slid->get_transform()->set_localPosition(Vector3(40.0f, -20.0f, 0.0f));
    Tweens::Scale(scaled, Vector3(3.0f, 3.0f, 3.0f), 1.0f)->SetEase(static_cast<int32_t>(EaseKind::Linear));
    // Two tweens of different length drive one local position. This works because an axis step
    // rewrites its own component and keeps the other.
    Tweens::MoveLocalX(slid, 0.0f, 0.5f);
    Tweens::MoveLocalY(slid, 80.0f, 1.0f);
    Tweens::RotateAround(turned, Vector3(0.0f, 0.0f, 1.0f), 90.0f, 1.0f);
    Tweens::RotateAround(punched, Vector3(0.0f, 1.0f, 0.0f), 30.0f, 1.0f)->SetEase(static_cast<int32_t>(EaseKind::Punch));
    // The camera's shake: one punch about each axis, combined on one transform.
    for (const Vector3& axis : {Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)})
        Tweens::RotateAround(shaken, axis, 10.0f, 1.0f)->SetEase(static_cast<int32_t>(EaseKind::Punch));

    RunFrames(5);
    const FenraEngine::Quaternion shaking = shaken->get_transform()->get_localRotation();
    // All three components have to be non-zero: a tween that overwrote the rotation instead of
    // adding its own turn would wipe out the others.
    EXPECT_GT(std::abs(shaking.x), 0.01f);
    EXPECT_GT(std::abs(shaking.y), 0.01f);
    EXPECT_GT(std::abs(shaking.z), 0.01f);
    // At 30 frames the scale is halfway from 1 to 3, and y is at -20 + 100 * 0.5 = 30.
    RunFrames(25);
    EXPECT_VECTOR_NEAR(scaled->get_transform()->get_localScale(), 2.0f, 2.0f, 2.0f);
    EXPECT_NEAR(slid->get_transform()->get_localPosition().x, 0.0f, 1e-3f) << "the x slide has ended";
    EXPECT_NEAR(slid->get_transform()->get_localPosition().y, 30.0f, 1e-2f) << "the y move goes on beside it";
    RunFrames(31);
    EXPECT_VECTOR_NEAR(slid->get_transform()->get_localPosition(), 0.0f, 80.0f, 0.0f);
    EXPECT_VECTOR_NEAR(turned->get_transform()->get_localEulerAngles(), 0.0f, 0.0f, 90.0f);
    const auto identity = FenraEngine::Quaternion::get_identity();
    // The dot of two unit quaternions is the cosine of half the angle between them, so this bound
    // allows about 0.16 degrees and the looser one below about one degree.
    EXPECT_GT(FenraEngine::Quaternion::Dot(punched->get_transform()->get_localRotation(), identity), 0.999999f)
        << "a punch returns to where it started";
    // Steps about different axes do not commute: the shake ends within a degree of its start.
    EXPECT_GT(FenraEngine::Quaternion::Dot(shaken->get_transform()->get_localRotation(), identity), 0.99996f);
}

TEST_F(TweenPlayerTest, CallbacksReceiveTheirParametersAndAnEaseCurveShapesTheValue)
{
    GameObject* holder = MakeObject("Holder");
    Recorder* recorder = Recorder::Make("param");
    // Runs from 1 at time 0 to 0 at time 1, so the eased fraction is 1 minus the played one.
    auto* curve = FenraEngine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    Tweens::Value(holder, 0.0f, 10.0f, 0.5f)
        ->SetEase(curve)
        ->SetOnUpdate(recorder->Handler<FenraAction<float, orrery::Object*>>("UpdatedWith"))
        ->SetOnUpdateParam(orrery::Box<int32_t>(3))
        ->SetOnComplete(recorder->Handler<FenraAction<orrery::Object*>>("CompletedWith"))
        ->SetOnCompleteParam(orrery::String::New("done"));
    TweenPlayer::RunFrame(kFrame);
    EXPECT_EQ(Recorder::Log(), std::vector<std::string>{"param update with 3"});
    // The first frame is (1/60) / 0.5 = 1/30 of the duration, so the value is 10 * (1 - 1/30),
    // about 9.667.
    EXPECT_NEAR(recorder->m_Last, 10.0f * (1.0f - 1.0f / 30.0f), 1e-3f) << "the curve runs the value backwards";
    RunFrames(30);
    EXPECT_FLOAT_EQ(recorder->m_Last, 0.0f);
    EXPECT_EQ(Recorder::Log().back(), "param complete with done");
    curve->Finalize();  // the collector may not run before the process ends
}

TEST_F(TweenPlayerTest, RefusedStartsAndUnknownEasesAreLoggedAndHarmless)
{
    LogCapture log;
    Recorder* recorder = Recorder::Make("refused");
    // Even a refused start returns a tween, so that the chained setters work; its id of 0 is what
    // tells it apart.
    Tween* withoutObject = Tweens::Value(nullptr, recorder->OnUpdate(), 0.0f, 1.0f, 0.1f)->SetOnComplete(recorder->OnComplete());
    auto* threePoints = orrery::ArrayOf<Vector3>::New(3);
    Tween* shortPath = Tweens::Move(MakeObject("Path"), threePoints, 0.1f)->SetOnComplete(recorder->OnComplete());
    EXPECT_EQ(withoutObject->get_id(), 0);
    EXPECT_EQ(shortPath->get_id(), 0);
    EXPECT_TRUE(log.HasMessage("A tween needs a game object"));
    EXPECT_TRUE(log.HasMessage("four points per segment"));

    Recorder* unknown = Recorder::Make("unknown");
    Tweens::Value(MakeObject("Eased"), unknown->OnUpdate(), 0.0f, 1.0f, 1.0f)->SetEase(33);
    EXPECT_TRUE(log.HasMessage("Tween ease kind 33 is unknown"));
    // Half of the 1 s for the unknown ease, and well past the 0.1 s after which the refused tweens
    // would have completed.
    RunFrames(30);
    EXPECT_NEAR(unknown->m_Last, 0.5f, 1e-3f) << "an unknown ease is linear";
    EXPECT_EQ(recorder->m_Updates + recorder->m_Completions, 0);
    // Cancelling nothing has to be harmless; these two calls pass simply by returning.
    Tweens::Cancel(nullptr);
    Tweens::Cancel(0);
}

TEST_F(TweenPlayerTest, AThrowingCallbackIsLoggedOnceAndEndsOnlyItsTween)
{
    LogCapture log("the callback fails");
    GameObject* holder = MakeObject("Holder");
    Recorder* failing = Recorder::Make("failing");
    Recorder* after = Recorder::Make("after");
    // The handler would throw in every frame, so a single log entry after 20 frames shows that the
    // tween ended at its first throw.
    Tweens::Value(holder, failing->Handler<FenraAction<float>>("Raise"), 0.0f, 1.0f, 1.0f)->SetOnComplete(failing->OnComplete());
    // Started second on the same object, so it steps after the failing tween in the frame of the
    // exception and must not be skipped for good.
    Tweens::Value(holder, after->OnUpdate(), 0.0f, 1.0f, 0.25f)->SetOnComplete(after->OnComplete());
    RunFrames(20);
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(failing->m_Completions, 0);
    EXPECT_EQ(after->m_Completions, 1);
}
}
}
