// The game's time scale in the played scene: slot requests combined into the
// engine's time scale, released slots, the smoothed frame delta and what it
// feeds, the physics step and the reset on a scene load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Presentation/PresentationTexts.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/UI/UiClock.h"
#include "Platform/Host/Clock.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using FenraEngine::GameObject;
using FenraEngine::Time;
using Game::TimeScaleController;
using Game::TimeScaleRequest;

// Matches the names TimeScene gives out, Owner0 to Owner2; other numbers find nothing.
GameObject* Owner(int i)
{
    return GameObject::Find(orrery::String::New(("Owner" + std::to_string(i)).c_str()));
}

// The owners are bare objects, since a slot needs only an object to belong to.
std::string TimeScene()
{
    SceneDocument scene;
    scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
    for (int i = 0; i < 3; ++i)
        scene.AddGameObject("Owner" + std::to_string(i), {});
    return scene.Text();
}

class TimeScalePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The same text serves as a second scene, at build index 1, which the scene-load test
        // loads.
        ASSERT_TRUE(m_Game.Build(TimeScene(), TimeScene()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        m_Time = TimeScaleController::get_Instance();
        ASSERT_NE(m_Time, nullptr);
    }
    // The time scale belongs to the engine and outlives the scene. One test ends at 0.01, which
    // would slow whichever test runs next.
    void TearDown() override { Time::set_timeScale(1.0f); }

    // Claims a slot on an owner's first call and finds the same one again afterwards; null when
    // none is free.
    TimeScaleRequest* Request(int owner) { return m_Time->GetRequest(Owner(owner)); }
    // Every slot back to free.
    void ReleaseAll()
    {
        // Targets are left as they are. A slot with no owner, not active and at value 1 has no say
        // in the scale, as the empty case shows when it follows one with a target of 0.7.
        for (TimeScaleRequest* slot : *m_Time->slots)
        {
            slot->owner = nullptr;
            slot->active = false;
            slot->value = 1.0f;
        }
    }

    GameTestScene m_Game;
    TimeScaleController* m_Time = nullptr;
};

TEST_F(TimeScalePlayerTest, RequestsCombineTheSlowestWinsAndASpeedUpOverridesWhatCameBefore)
{
    struct Case
    {
        std::vector<float> targets;  // in slot order
        float scale;
    };
    // Slots are combined in order. In the second case 1.5 replaces the earlier 0.3; in the third a
    // later 0.3 does not pull the speed-up back down. No requests at all give 1.
    const Case cases[] = {{{0.5f, 0.2f}, 0.2f}, {{0.3f, 1.5f}, 1.5f}, {{1.5f, 0.3f}, 1.5f}, {{0.7f}, 0.7f}, {{}, 1.0f}};
    for (const Case& c : cases)
    {
        ReleaseAll();
        for (size_t i = 0; i < c.targets.size(); ++i)
            Request(static_cast<int>(i))->Start(1.0f, c.targets[i], 20.0f);
        // Enough frames at speed 20 for each value to settle on its target before the scale is
        // read.
        m_Game.RunFrames(60);
        EXPECT_NEAR(Time::get_timeScale(), c.scale, 1e-3f) << c.targets.size() << " requests, first "
                                                            << (c.targets.empty() ? 1.0f : c.targets[0]);
        // At scale 0.2 the step is a fifth of its base, so the number of physics steps per real
        // second stays the same.
        EXPECT_NEAR(Time::get_fixedDeltaTime(), c.scale * m_Time->baseFixedStep, 1e-5f) << "the physics step keeps in proportion";
    }
}

TEST_F(TimeScalePlayerTest, AnOwnerKeepsItsSlotAndAStartBeginsAtLeastAtOneHundredth)
{
    TimeScaleRequest* first = Request(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Request(0), first) << "the same owner gets the same slot";
    EXPECT_NE(Request(1), first);
    // The start value of 0 is raised to 0.01, and speed 0 then keeps it from moving towards the
    // target of 1.
    first->Start(0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(first->value, 0.01f);
    EXPECT_TRUE(first->active);
    m_Game.RunFrames(2);
    EXPECT_FLOAT_EQ(first->value, 0.01f) << "speed 0 holds the value";
    EXPECT_NEAR(Time::get_timeScale(), 0.01f, 1e-6f);
}

TEST_F(TimeScalePlayerTest, PausingFreezesTheGameAndLeavesThePhysicsStepAtItsBase)
{
    TimeScaleRequest* pause = Request(0);
    TimeScaleRequest* slow = Request(1);
    slow->Start(1.0f, 0.5f, 2.0f);
    m_Game.RunFrames(5);
    // The pausing slot is never started: writing its value is enough, and the scale reaches
    // exactly 0 within a frame.
    pause->value = 0.0f;
    m_Game.RunFrames(1);
    EXPECT_EQ(Time::get_timeScale(), 0.0f);
    // In proportion to the scale the step would be 0 here, so a pause is the exception that keeps
    // the base.
    EXPECT_FLOAT_EQ(Time::get_fixedDeltaTime(), m_Time->baseFixedStep);
    EXPECT_EQ(TimeScaleController::GetFrameStep(), 0.0f) << "movement stops";
    pause->value = 1.0f;
    // The slow request had only five frames to glide before the pause, so it gets time to finish
    // its way to 0.5.
    m_Game.RunFrames(120);
    EXPECT_NEAR(Time::get_timeScale(), 0.5f, 1e-3f) << "the slow request holds after the pause";
}

TEST_F(TimeScalePlayerTest, AReleasedSlotCountsUntilItsValueReachesNinetyEightHundredthsThenIsFreed)
{
    TimeScaleRequest* slot = Request(2);
    slot->Start(0.5f, 1.0f, 0.5f);
    // The slot loses its owner while its value is still near 0.5, so the scale has to glide back
    // instead of jumping to 1.
    FenraEngine::Object::Destroy(Owner(2));
    m_Game.RunFrames(2);
    EXPECT_TRUE(slot->IsInUse()) << "active below 0.98";
    EXPECT_LT(Time::get_timeScale(), 0.98f);
    // The limit makes a slot that is never freed end in failed checks and not in an endless loop.
    for (int i = 0; i < 2000 && slot->active; ++i)
        m_Game.RunFrames(1);
    EXPECT_FALSE(slot->active);
    EXPECT_EQ(slot->owner, nullptr);
    // Freeing sets the value to exactly 1 from wherever it stood at or above 0.98. The loop stops
    // on the frame that frees the slot, so the engine's scale has followed within that same frame.
    EXPECT_EQ(slot->value, 1.0f);
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
}

TEST_F(TimeScalePlayerTest, WhenEverySlotIsInUseTheRequestIsRefusedWithAWarning)
{
    std::vector<GameObject*> owners;
    for (int i = 0; i < TimeScaleController::kSlotCount; ++i)
    {
        // All these owners share one name, so each getting a slot shows that slots go by object
        // and not by name.
        auto* owner = orrery::New<GameObject>();
        owner->Construct(orrery::String::New("Extra"));
        ASSERT_NE(m_Time->GetRequest(owner), nullptr);
        owners.push_back(owner);
    }
    LogCapture log(Game::presentation_texts::kNoFreeTimeScaleSlot);
    // Owner0 has no slot yet and would need a free one.
    EXPECT_EQ(Request(0), nullptr);
    EXPECT_TRUE(log.HasMessage(Game::presentation_texts::kNoFreeTimeScaleSlot));
    EXPECT_NE(m_Time->GetRequest(owners[3]), nullptr) << "an owner still finds its own slot";
    // The test made these objects itself, so it also removes them, without waiting for a frame.
    for (GameObject* owner : owners)
        FenraEngine::Object::DestroyImmediate(owner);
}

TEST_F(TimeScalePlayerTest, TheSmoothedDeltaFeedsTweensTheInterfaceClockAndTheFrameStepAndTakesHitchesSlowly)
{
    // Gives the smoothed delta time to settle, so that the values fed from it can be compared with
    // the frame time.
    m_Game.RunFrames(200);
    const float delta = TimeScaleController::GetStatics().gameDelta;
    EXPECT_NEAR(delta, Time::get_unscaledDeltaTime(), 1e-3f) << "settled on the frame time";
    EXPECT_FLOAT_EQ(FenraTween::Tweens::get_manualDeltaTime(), delta);
    EXPECT_TRUE(Game::UiClock::get_useOverride());
    EXPECT_FLOAT_EQ(Game::UiClock::get_DeltaTime(), delta);
    EXPECT_FLOAT_EQ(TimeScaleController::GetFrameStep(), delta * Time::get_timeScale());
    EXPECT_NEAR(TimeScaleController::GetStatics().shaderTime, Time::get_time() / 20.0f, 1e-4f);

    // The next frame sees a delta of about 2 seconds, yet the smoothed value may move by no more
    // than 0.02 in one frame.
    PlatformHost::AdvanceVirtualClock(2.0);
    m_Game.RunFrames(1);
    EXPECT_LE(std::fabs(TimeScaleController::GetStatics().gameDelta - delta), 0.02f + 1e-6f) << "a 2 s hitch";

    m_Time->SetHoldDelta(true);
    // Read just after the hitch, and followed by another jump of half a second, so an unheld value
    // would have moved.
    const float held = TimeScaleController::GetStatics().gameDelta;
    PlatformHost::AdvanceVirtualClock(0.5);
    m_Game.RunFrames(1);
    EXPECT_EQ(TimeScaleController::GetStatics().gameDelta, held) << "held";
    // The hold is still on, so it applies only to the smoothed delta; without smoothing the raw
    // frame time comes through.
    m_Time->smoothDelta = false;
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(TimeScaleController::GetStatics().gameDelta, Time::get_unscaledDeltaTime()) << "raw when not smoothed";
}

TEST_F(TimeScalePlayerTest, ALoadedSceneSetsEverySlotBackToOne)
{
    TimeScaleRequest* slot = Request(0);
    slot->Start(1.0f, 0.4f, 5.0f);
    m_Game.RunFrames(60);
    // Makes sure the slot is well away from 1, so that the values found below come from the load.
    EXPECT_LT(slot->value, 0.5f);
    // An additive load keeps the first scene, so its controller and slots can still be examined
    // afterwards.
    FenraEngine::SceneManagement::SceneManager::LoadScene(1, FenraEngine::SceneManagement::LoadSceneMode::Additive);
    m_Game.RunFrames(1);
    for (TimeScaleRequest* each : *m_Time->slots)
    {
        EXPECT_EQ(each->value, 1.0f);
        // With the old target of 0.4 left in place, the value would start gliding down again.
        EXPECT_EQ(each->target, 1.0f);
    }
    EXPECT_TRUE(slot->active) << "owners and active flags stay";
}
}
