// Screen transitions in a played scene: a wipe that covers and uncovers the
// screen over its duration in captured frames and finishes once; parts that
// start on the transition clock at its speed; the begin, end and forced-end
// paths; easing by curve; and the lighting parts.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/SeededEffect.h"
#include "Game/Presentation/TransitionTexts.h"
#include "Game/UI/UITweenButton.h"
#include "Kits/UIKit/Label.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/Tests/TransitionProbes.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace transition_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::ScreenTransition;
using Game::ScreenTransitionPart;

// Callers dereference the result at once, so the name has to belong to an object in the built
// scene.
GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// A part moving the cover's x (kind 10) or z (kind 13) from `from` to `to` over its window.
std::string MovePart(const char* label, int kind, float start, float end, float from, float to, const std::string& more = "")
{
    // The target pathID 2 is the transform of the cover, which holds because Play adds the cover
    // before anything else. Text in `more` goes inside the object after the target, so it has to
    // begin with its own comma. The object carries no separator at its end: callers put ", "
    // between two parts.
    return R"({"label": ")" + std::string(label) + R"(", "kind": )" + std::to_string(kind) + R"(, "startTime": )" +
           std::to_string(start) + R"(, "endTime": )" + std::to_string(end) + R"(, "valueFrom": )" + std::to_string(from) +
           R"(, "valueTo": )" + std::to_string(to) + R"(, "target": {"fileID": 0, "pathID": 2})" + more + "}";
}

// An orthographic camera 10 high over a blue background, the cover object
// (made black and 20 by 12 in SetUp, so that it hides the whole view where it
// stands), the transition and the probe that counts its finished events.
class ScreenTransitionPlayerTest : public testing::Test
{
protected:
    // extraObjects: further objects written after the probe, before the transition.
    void Play(const std::string& transitionFields, const std::string& lightingFields = "",
              void (*extraObjects)(SceneDocument&) = nullptr)
    {
        // The probe types are registered before the scene is built, because the scene text names
        // FinishedCounter as a script of the probe assembly.
        RegisterTransitionProbes();
        SceneDocument scene;
        // The cover has to stay the first object added. A game object takes one id, its transform
        // the next and its components those after, so the first object's transform gets id 2, the
        // id written into the parts. At x -20 it stands left of the view until a part moves it.
        const auto cover = scene.AddGameObject("Cover", {}, R"({"m_LocalPosition": {"x": -20, "y": 0, "z": 0}})");
        // A fatal assertion in this helper leaves Play but not the test that called it. The tests
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE; without it they would go on with
        // null members.
        ASSERT_EQ(cover.transform, 2) << "the parts refer to the cover's transform by its id";
        // The orthographic size is half the view's height, so 5 gives a view from y -5 to 5. The
        // background is pure blue because CoveredAt tells it from the black cover by the blue
        // channel alone.
        scene.AddGameObject("Main Camera",
                            {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1,
                                "a": 1}, "orthographic": true, "orthographic size": 5}})"},
                            R"({"m_LocalPosition": )" + camera_test::Vector(0, 0, -10) + "}", true, camera_test::kMainCameraTag);
        scene.AddGameObject("Counter", {SceneDocument::Script(std::string(kTransitionProbeAssemblyFile) + ":FinishedCounter")});
        if (!lightingFields.empty())
            scene.AddGameObject("Lighting", {SceneDocument::Script("LightingManager", lightingFields)});
        // Further objects come after the cover, so they take later ids and leave the cover's
        // transform at 2.
        if (extraObjects != nullptr)
            extraObjects(scene);
        scene.AddGameObject("Transition", {SceneDocument::Script("ScreenTransition", transitionFields)});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Objects are looked up by name once the scene runs. DressCover reads m_Cover, so this
        // assignment has to come before it.
        m_Cover = Named("Cover")->get_transform();
        DressCover();
        m_Transition = Named("Transition")->GetComponent<ScreenTransition>();
        m_Counter = Named("Counter")->GetComponent<FinishedCounter>();
        ASSERT_NE(m_Transition, nullptr);
    }
    void DressCover()
    {
        // Scale, mesh and material are given in code, which keeps the scene text down to a bare
        // transform. The cover moves along x or z and keeps this scale, so centred at x it hides x
        // - 10 to x + 10.
        GameObject* cover = m_Cover->get_gameObject();
        m_Cover->set_localScale(Vector3(20.0f, 12.0f, 1.0f));
        cover->AddComponent<FenraEngine::MeshFilter>()->set_sharedMesh(
            FenraEngine::Resources::GetBuiltinResource<FenraEngine::Mesh>(orrery::String::New("Quad.fbx")));
        // An unlit colour reaches the captured frame unchanged by any light in the scene.
        // CoveredAt depends on that, since it takes a channel below 10 as black.
        auto* material = orrery::New<FenraEngine::Material>();
        material->Construct(FenraEngine::Shader::Find(orrery::String::New("Unlit/Color")));
        material->SetColor(orrery::String::New("_Color"), FenraEngine::Color(0.0f, 0.0f, 0.0f, 1.0f));
        cover->AddComponent<FenraEngine::MeshRenderer>()->set_material(material);
    }
    void BeginWithCounter()
    {
        // The handler is added anew for each run, since the finished event is emptied once it has
        // been raised. The counter itself is not reset, so finishedCount adds up over several runs
        // in one test.
        m_Transition->Begin();
        m_Transition->add_finished(Game::MethodDelegate<Game::TransitionFinishedHandler>(m_Counter, "OnFinished", 0));
    }
    // Parts keep the order in which the test's JSON lists them, so an index here is the position
    // in that list.
    ScreenTransitionPart* Part(int index) { return (*m_Transition->parts)[index]; }
    // Frames until the transition clock reaches `time`.
    void RunUntil(float time)
    {
        // The loop stops at the first frame at or past `time`, so the clock may overshoot by up to
        // one frame step. It also stops when the transition ends, which lets a test ask for the
        // full duration, and after 600 frames, so that a clock that stands still fails the later
        // checks instead of hanging. When the clock is already at `time`, no frame runs.
        for (int i = 0; i < 600 && m_Transition->running && m_Transition->elapsed < time; ++i)
            m_Game.RunFrames(1);
    }

    // Whether the captured frame shows the cover (black) or the background (blue) at a world x of the view's middle row.
    static bool CoveredAt(const camera_test::CapturedFrame& frame, float worldX)
    {
        // The camera turns the world x into a pixel column, so the check holds for any window
        // size. For example, with a view from -8.9 to 8.9, x -6 falls at (8.9 - 6) / 17.8, about
        // 16 percent of the width from the left.
        FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
        const Vector3 screen = camera->WorldToScreenPoint(Vector3(worldX, 0.0f, 0.0f));
        const uint8_t* pixel = frame.At(static_cast<int>(screen.x), frame.height / 2);
        // Red and green are near zero in both the cover and the background; a higher value means
        // something else was drawn there.
        EXPECT_LT(pixel[0], 10);
        EXPECT_LT(pixel[1], 10);
        // Blue above 245 is the background and blue below 10 the cover. A value between them, such
        // as a blended edge, records a failure and still returns true, so the caller's own
        // comparison may fail as well.
        if (pixel[2] > 245)
            return false;
        EXPECT_LT(pixel[2], 10) << "neither the cover nor the background at x " << worldX;
        return true;
    }

    // The fixture is made anew for each test, so every test builds its own scene through Play.
    GameTestScene m_Game{{kTransitionProbeAssemblyFile}};
    // This and the two pointers below are set by Play and are null before it. They point at
    // objects of the played scene and own nothing.
    FenraEngine::Transform* m_Cover = nullptr;
    ScreenTransition* m_Transition = nullptr;
    FinishedCounter* m_Counter = nullptr;
};

TEST_F(ScreenTransitionPlayerTest, AWipeCoversAndUncoversTheScreenOverItsDurationInCapturedFramesAndFinishesOnce)
{
    // The view spans x -8.9..8.9; the cover is 20 wide: centred at -20 it is off screen, at 0 it hides the view.
    ASSERT_NO_FATAL_FAILURE(Play(R"("duration": 2, "speed": 1, "parts": [)" + MovePart("In", 10, 0, 1, -20, 0) + ", " +
                                 MovePart("Out", 10, 1, 2, 0, 20) + "]"));
    // The parts meet at second 1, where "In" ends and "Out" starts at the same x of 0, so the
    // cover does not jump between them.
    BeginWithCounter();
    TemporaryFolder frames;
    int capture = 0;
    const struct
    {
        // The expected flags follow from the cover's reach of 10 to either side. With linear
        // easing at 0.4 s it is centred at -20 + 20 * 0.4 = -12 and hides -22 to -2: x -6 is
        // covered, 0 and 6 are not. At 1.6 s it is centred at 20 * 0.6 = 12 and hides 2 to 22, so
        // only x 6 is covered.
        float time;
        bool left, middle, right;  // covered at x -6, 0 and 6
    } steps[] = {
        {0.0f, false, false, false}, {0.4f, true, false, false}, {1.0f, true, true, true},
        {1.6f, false, false, true},  {2.0f, false, false, false},
    };
    for (const auto& step : steps)
    {
        // The clock need not land exactly on the step's time. Around 1.0 the sampled points stay
        // covered while the cover's centre is within 4 units of 0, which at 20 units a second
        // leaves about 0.2 s of room, many frames more than the overshoot.
        RunUntil(step.time);
        camera_test::CapturedFrame frame;
        // Each capture gets a folder of its own, numbered from 1, so no step can read the picture
        // of an earlier one.
        ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, frames / std::to_string(++capture), frame)) << step.time;
        // The message is put together after the capture, so it reports the clock and the cover's
        // position that belong to the captured frame.
        const std::string where = "at " + std::to_string(m_Transition->elapsed) + " s, cover x " +
                                  std::to_string(m_Cover->get_position().x);
        EXPECT_EQ(CoveredAt(frame, -6.0f), step.left) << where;
        EXPECT_EQ(CoveredAt(frame, 0.0f), step.middle) << where;
        EXPECT_EQ(CoveredAt(frame, 6.0f), step.right) << where;
        // The last step runs to the full duration, so it is the one that expects the event to have
        // been raised.
        EXPECT_EQ(m_Counter->finishedCount, step.time < 2.0f ? 0 : 1) << where;
    }
    EXPECT_FALSE(m_Transition->running);
    EXPECT_FLOAT_EQ(m_Cover->get_position().x, 20.0f) << "the last part settled at its end value";
    m_Game.RunFrames(10);
    m_Transition->End();
    EXPECT_EQ(m_Counter->finishedCount, 1) << "the event was cleared: a second end raises nothing";
}

TEST_F(ScreenTransitionPlayerTest, APartStartsWhenTheClockRunningAtItsSpeedReachesItsStartTimeAndKeepsItsEndValue)
{
    // The window of 4 to 5 lies in the middle of an 8 second run, which leaves time to watch the
    // cover before the part starts, while it moves and after it is over.
    ASSERT_NO_FATAL_FAILURE(Play(R"("duration": 8, "speed": 1, "parts": [)" + MovePart("Late", 13, 4, 5, 1, 3) + "]"));
    // The same transition is played twice, so the second pass also shows that Begin resets what
    // the first one left behind.
    for (const float speed : {1.0f, 2.0f})
    {
        SCOPED_TRACE(speed);
        m_Transition->speed = speed;
        // The pass before left the cover at z 3. Without this reset the check for z 0 before the
        // window would fail in the second pass.
        m_Cover->set_position(Vector3(-20.0f, 0.0f, 0.0f));
        m_Transition->Begin();
        EXPECT_FALSE(Part(0)->started) << "cleared at begin";
        const float begun = FenraEngine::Time::get_time();
        float startedAt = -1.0f, kept = -1.0f;
        // At speed 1 the whole run takes 8 game seconds, so 600 frames are enough as long as a
        // frame lasts at least 8 / 600, about 0.0133 s. With shorter frames the loop would end
        // early and the end value checked below would be missing.
        for (int i = 0; i < 600 && m_Transition->running; ++i)
        {
            m_Game.RunFrames(1);
            if (startedAt < 0.0f && Part(0)->started)
            {
                // This branch is entered once per pass, on the first frame that finds the part
                // started; from then on startedAt is no longer negative.
                startedAt = FenraEngine::Time::get_time() - begun;
                // Over its window z rises by 2 per second of the transition clock, so with linear
                // easing the first frame inside may lie 2 * speed * frame time past 1. The
                // tolerance grows with the speed for that reason and allows frames of up to 0.05
                // s.
                EXPECT_NEAR(m_Cover->get_position().z, 1.0f, 0.1f * speed) << "just past its start value";
            }
            if (startedAt < 0.0f)
            {
                EXPECT_FLOAT_EQ(m_Cover->get_position().z, 0.0f) << "untouched before its window";
            }
            // The frame that ends the transition is left out, because ending moves the cover to
            // exactly 3, which would not equal the kept value.
            if (m_Transition->elapsed <= 5.0f || !m_Transition->running)
                continue;
            // Past its window the part stays where its last frame inside put it, one frame step short at most.
            if (kept < 0.0f)
                kept = m_Cover->get_position().z;
            // The last frame inside the window can be up to one clock step short of second 5. At
            // speed 1 and 60 frames a second that is 2 / 60, about 0.033, below the 0.05 allowed
            // here.
            EXPECT_NEAR(kept, 3.0f, 0.05f * speed);
            // Exact equality is meant: once its window is over, the part no longer writes the
            // position while the transition runs.
            EXPECT_EQ(m_Cover->get_position().z, kept);
        }
        // The start time counts on the transition clock, which gains `speed` seconds per game
        // second: 4 / 1 = 4 game seconds in the first pass and 4 / 2 = 2 in the second.
        EXPECT_NEAR(startedAt, 4.0f / speed, 0.05f) << "game seconds after the begin";
        EXPECT_FLOAT_EQ(m_Cover->get_position().z, 3.0f) << "the end applies its end value";
    }
}

TEST_F(ScreenTransitionPlayerTest, BeginAppliesItsApplyOnBeginPartsAndAForcedEndSettlesEveryPartAndFinishesOnce)
{
    // "Beyond" lies past the duration: only the end applies it.
    ASSERT_NO_FATAL_FAILURE(Play(R"("duration": 2, "speed": 1, "deactivateOnEnd": 1, "parts": [)" +
                                 MovePart("Shown", 10, 1, 2, 5, 7, R"(, "applyOnBegin": 1)") + ", " +
                                 MovePart("Beyond", 13, 3, 4, 2, 6) + "]"));
    BeginWithCounter();
    // No frame has run since Begin, so the value can only come from the begin call itself.
    // "Beyond" lacks applyOnBegin, which is why z is still 0.
    EXPECT_FLOAT_EQ(m_Cover->get_position().x, 5.0f) << "at its start value in the begin call";
    EXPECT_FLOAT_EQ(m_Cover->get_position().z, 0.0f);
    // Three frames are far less than the second after which "Shown" starts, so the transition is
    // still running when it is ended below.
    m_Game.RunFrames(3);
    EXPECT_FLOAT_EQ(m_Cover->get_position().x, 5.0f) << "no change before its window opens";

    m_Transition->End();
    // Applying the end again after End must neither move the cover elsewhere nor raise the event a
    // second time.
    m_Transition->ApplyEnd();
    EXPECT_FLOAT_EQ(m_Cover->get_position().x, 7.0f);
    EXPECT_FLOAT_EQ(m_Cover->get_position().z, 6.0f);
    // "Beyond" starts at 3 while the transition lasts 2, so its full progress comes from the end
    // and not from the clock.
    EXPECT_FLOAT_EQ(Part(1)->lastProgress, 1.0f);
    EXPECT_EQ(m_Counter->finishedCount, 1);
    EXPECT_FALSE(m_Transition->get_gameObject()->get_activeSelf()) << "switched off at its end";
    m_Transition->End();
    EXPECT_EQ(m_Counter->finishedCount, 1);

    // Without length it ends on its first frame.
    m_Transition->get_gameObject()->SetActive(true);
    // The transition's object was switched off by deactivateOnEnd and is switched on again first,
    // since an inactive object gets no frame updates and could not end by itself.
    m_Transition->duration = 0.0f;
    BeginWithCounter();
    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Transition->running);
    // The count goes from 1 to 2 because BeginWithCounter added the handler again; it is not a
    // second raise of the first run.
    EXPECT_EQ(m_Counter->finishedCount, 2);
}

TEST_F(ScreenTransitionPlayerTest, APartEasesByItsKindOrByItsCurve)
{
    // The test calls Apply by hand and runs neither Begin nor a frame, so each position comes from
    // the time given in the table.
    ASSERT_NO_FATAL_FAILURE(Play(R"("duration": 1, "speed": 1, "parts": [)" + MovePart("Eased", 10, 0, 1, 0, 10) + "]"));
    ScreenTransitionPart* part = Part(0);
    // Both keys have the value 1, so the curve yields 1 at every time and the cover goes straight
    // to valueTo. A linear ease would give 2.5 at the same time, which tells the two paths apart.
    auto* curve = orrery::New<FenraEngine::AnimationCurve>();
    curve->Construct();
    curve->AddKey(FenraEngine::Keyframe(0.0f, 1.0f));
    curve->AddKey(FenraEngine::Keyframe(1.0f, 1.0f));
    part->easeCurve = curve;
    const struct
    {
        // The rows depend on their order, because the cover is not reset between them. The second
        // expects the 2.5 written by the first, and the last starts from 10, so its 0 proves that
        // a value was written: 0 + (10 - 0) * 0 = 0.
        int easeKind;
        float time, x;
    } cases[] = {
        {1, 0.25f, 2.5f},    // linear
        {1, -0.1f, 2.5f},    // outside the window: left where it was
        {39, 0.25f, 10.0f},  // the curve: 1 throughout
        {0, 0.5f, 0.0f},     // not an easing kind: 0
    };
    for (const auto& c : cases)
    {
        part->easeKind = c.easeKind;
        m_Transition->Apply(part, c.time);
        EXPECT_NEAR(m_Cover->get_position().x, c.x, 1e-4f) << c.easeKind << " at " << c.time;
    }
}

TEST_F(ScreenTransitionPlayerTest, LightingPartsDriveTheClockAndOnlyTheWeatherTypesThatExist)
{
    // The rain part carries three weight pairs while the scene has two weathers, so the third pair
    // has nothing to act on. In each pair x is the weight at the start and y the weight at the
    // end.
    ASSERT_NO_FATAL_FAILURE(Play(R"("duration": 1, "speed": 1, "parts": [
        {"label": "Day", "kind": 3, "startTime": 0, "endTime": 1, "valueFrom": 10, "valueTo": 30},
        {"label": "Rain", "kind": 4, "startTime": 0, "endTime": 1,
         "weatherWeights": [{"x": 0, "y": 1}, {"x": 1, "y": 0}, {"x": 0, "y": 1}]}])",
                                 R"("timeSpeed": 5, "weathers": [{"name": "Clear"}, {"name": "Rain"}])"));
    Game::LightingManager* lighting = Game::LightingManager::get_Instance();
    ASSERT_NE(lighting, nullptr);
    m_Transition->Begin();
    // The scene sets timeSpeed to 5, so 0 shows that Begin changed it.
    EXPECT_EQ(lighting->timeSpeed, 0.0f) << "the clock stands while the part runs";
    EXPECT_FALSE(lighting->weatherEnabled);
    // Both parts are applied at half their window without running a frame. The hour becomes 10 +
    // (30 - 10) * 0.5 = 20, and the weights going 0 to 1 and 1 to 0 meet at 0.5.
    m_Transition->Apply(Part(0), 0.5f);
    m_Transition->Apply(Part(1), 0.5f);
    EXPECT_NEAR(lighting->timeOfDay, 20.0f, 1e-4f);
    EXPECT_NEAR((*lighting->weathers)[0]->weight, 0.5f, 1e-4f);
    EXPECT_NEAR((*lighting->weathers)[1]->weight, 0.5f, 1e-4f);
    m_Transition->End();
    EXPECT_NEAR((*lighting->weathers)[0]->weight, 1.0f, 1e-4f) << "the third pair has no weather type and is skipped";
    EXPECT_NEAR((*lighting->weathers)[1]->weight, 0.0f, 1e-4f);
    // The end sets the clock's speed to this value and does not bring back the 5 given in the
    // scene.
    EXPECT_EQ(lighting->timeSpeed, 200.0f);
    EXPECT_TRUE(lighting->weatherEnabled);
}

// The other kinds on objects of the scene: the camera pose with its anchors
// and controller, a target's pose, an interface element and a tween button
// found by name, the camera's pause and blur, and a seeded effect.
void AddKindTargets(SceneDocument& scene)
{
    // The anchor starts 3 units off its origin, so that a later test can see it being moved back
    // to zero.
    scene.AddGameObject(Game::transition_texts::kFrontAnchor, {SceneDocument::Script("ScreenTransitionAnchor")},
                        R"({"m_LocalPosition": {"x": 3, "y": 0, "z": 0}})");
    scene.AddGameObject(Game::transition_texts::kBackAnchor, {SceneDocument::Script("ScreenTransitionAnchor")});
    scene.AddGameObject("Fader", {SceneDocument::Script("FenraUI.dll:FenraUI.Label")});
    scene.AddGameObject("Slide", {SceneDocument::Script("UITweenButton")});
    scene.AddGameObject("Effect", {SceneDocument::Script("SeededEffect")}, R"({"m_LocalPosition": {"x": 4, "y": 5, "z": 6}})");
    // The blur has to be added before the camera control, whose fields refer to it by the id that
    // is handed out here.
    const auto blur = scene.AddGameObject("Blur", {SceneDocument::Script("BlurEffect")});
    scene.AddGameObject("Camera Control", {SceneDocument::Script("CameraController", R"("blurEffect": )" +
                                                                                        SceneDocument::Reference(blur.components[0]))});
}

TEST_F(ScreenTransitionPlayerTest, EachKindDrivesItsOwnTargetAndSettlesItAtTheEnd)
{
    // The pose goes from the origin to (4, 2, 0) and turns 90 degrees about z, so half of it is x
    // 2 and 45 degrees.
    const std::string pose = R"("positionFrom": {"x": 0, "y": 0, "z": 0}, "positionTo": {"x": 4, "y": 2, "z": 0},
                                "rotationFrom": {"x": 0, "y": 0, "z": 0}, "rotationTo": {"x": 0, "y": 0, "z": 90})";
    ASSERT_NO_FATAL_FAILURE(Play(R"("duration": 1, "speed": 1, "parts": [
        {"label": "Pose", "kind": 2, "startTime": 0, "endTime": 1, "target": {"fileID": 0, "pathID": 2}, )" + pose + R"(},
        {"label": "Fade", "kind": 12, "startTime": 0, "endTime": 1, "valueFrom": 1, "valueTo": 0, "objectName": "Fader"},
        {"label": "Slide", "kind": 17, "startTime": 0, "endTime": 1, "valueFrom": 0, "valueTo": 1, "objectName": "Slide"},
        {"label": "Pause", "kind": 14, "startTime": 0, "endTime": 1, "valueFrom": 0, "valueTo": 0.5},
        {"label": "Blur", "kind": 16, "startTime": 0, "endTime": 1, "valueFrom": 1, "valueTo": 0, "target": {"fileID": 0, "pathID": 2}},
        {"label": "Effect", "kind": 20, "startTime": 0.5, "endTime": 1},
        {"label": "Missing", "kind": 12, "startTime": 0, "endTime": 1, "objectName": "Nowhere"}])",
                                 "", &AddKindTargets));
    auto* effect = Named("Effect")->GetComponent<Game::SeededEffect>();
    // The effect is handed to the part in code, after the start and before Begin; index 5 is
    // "Effect" in the list above.
    Part(5)->seededEffect = effect;
    auto* camera = Game::CameraController::get_Instance();
    ASSERT_NE(camera, nullptr);
    // The blur is switched off first, so that finding it enabled further down is the work of the
    // blur part.
    camera->blurEffect->set_enabled(false);
    m_Transition->Begin();
    EXPECT_EQ(m_Cover->get_position(), Vector3(0, 0, 0)) << "placed at its start at begin";
    // Begin looks up the named elements and keeps them in the part, so a name that is not in the
    // scene leaves rect null and the later calls pass over it.
    EXPECT_NE(Part(1)->rect, nullptr) << "found by its name";
    EXPECT_EQ(Part(6)->rect, nullptr) << "nothing of that name: the part does nothing";
    ASSERT_NE(Part(4)->blurRequest, nullptr);
    EXPECT_EQ(Part(4)->blurRequest->owner, m_Cover->get_gameObject());

    // The cover is switched off so that the pose part has something to switch on.
    m_Cover->get_gameObject()->SetActive(false);
    // Indices 0 to 4 are the parts with a value to blend. The effect at 5 is driven by the clock
    // below, and "Missing" at 6 gets its turn when the transition runs and ends.
    for (int i = 0; i < 5; ++i)
        m_Transition->Apply(Part(i), 0.5f);
    EXPECT_TRUE(m_Cover->get_gameObject()->get_activeSelf()) << "a posed target is switched on";
    EXPECT_NEAR(m_Cover->get_position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(m_Cover->get_eulerAngles().z, 45.0f, 1e-3f);
    EXPECT_NEAR(Part(1)->rect->get_alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(Named("Slide")->GetComponent<Game::UITweenButton>()->value, 0.5f, 1e-4f);
    // The pause runs from 0 to 0.5, so half of its window gives 0.25.
    EXPECT_NEAR(camera->pauseAmount, 0.25f, 1e-4f);
    EXPECT_TRUE(camera->blurEffect->get_enabled());
    EXPECT_NEAR(Part(4)->blurRequest->strength, 0.5f, 1e-4f);

    // Moving the clock past 0.5 puts the next frame inside the effect's window without waiting
    // half a second.
    m_Transition->elapsed = 0.6f;
    m_Game.RunFrames(1);
    EXPECT_TRUE(effect->played) << "played at its start";
    m_Transition->End();
    EXPECT_FALSE(effect->played) << "hidden at the end";
    EXPECT_NEAR(Part(1)->rect->get_alpha(), 0.0f, 1e-4f);
    // The pause keeps its end value after the transition; ending does not bring it back to 0.
    EXPECT_NEAR(camera->pauseAmount, 0.5f, 1e-4f);
}

TEST_F(ScreenTransitionPlayerTest, TheCameraPoseHandsTheCameraToThePartAndBack)
{
    ASSERT_NO_FATAL_FAILURE(Play(R"("duration": 1, "speed": 1, "parts": [
        {"label": "Fly", "kind": 0, "startTime": 0, "endTime": 1, "enableNamedObjects": 0,
         "positionFrom": {"x": 0, "y": 0, "z": -10}, "positionTo": {"x": 6, "y": 0, "z": -10}}])",
                                 "", &AddKindTargets));
    // The main camera's own controller is the one switched.
    auto* controller = Named("Main Camera")->AddComponent<Game::CameraController>();
    // The anchor is fetched before Begin, while it is still enabled and away from its origin.
    auto* front = Named(Game::transition_texts::kFrontAnchor)->GetComponent<Game::ScreenTransitionAnchor>();
    m_Transition->Begin();
    m_Game.RunFrames(1);
    EXPECT_FALSE(controller->get_enabled());
    EXPECT_FALSE(front->get_enabled());
    EXPECT_EQ(front->get_transform()->get_localPosition(), Vector3(0, 0, 0)) << "back at its parent's origin";
    // After one frame the camera has left its start x of 0 on its way to 6, so any positive value
    // will do; the exact place depends on the length of the frame.
    EXPECT_GT(FenraEngine::Camera::get_main()->get_transform()->get_position().x, 0.0f);
    m_Transition->End();
    EXPECT_TRUE(controller->get_enabled());
    EXPECT_TRUE(front->get_enabled());
    EXPECT_NEAR(FenraEngine::Camera::get_main()->get_transform()->get_position().x, 6.0f, 1e-4f);
}
}
}
