/*
 * Feeds hand-made touches to UpdateTouchTable, takes a per-frame snapshot with BuildTouchSnapshot,
 * and checks what GetTouch and the two counts report. Events gather in a table between frames, so
 * a test takes a snapshot, directly or through PreparePlayerFrameInput, before it reads the
 * records they led to. The table, the view modes and the main screen outlive a single test, so the
 * fixture resets the touch state before each one and restores the screen afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Classes/TouchInput.h"
#include "Platform/Host/DeviceOrientationNotifications.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostView.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using PlatformHost::HostTouch;
using PlatformHost::TouchSet;

// A 100 × 200 point view on a 200 × 400 pixel screen, with no engine view:
// pixels are points times 2, y upwards.
class TouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied before the next line overwrites it, so that TearDown can give later tests the
        // screen they started with.
        m_SavedScreen = PlatformHost::GetMainScreen();
        PlatformHost::GetMainScreen() = PlatformHost::ScreenState{100.0, 200.0, 2.0, 60, 1};
        ResetTouchInput();
    }
    void TearDown() override
    {
        ShutdownTouchInput();
        // The mode is set by the view's address and m_View goes away with the fixture, so a mode
        // left behind could apply to a later view at the same address.
        SetViewTouchHandling(&m_View, -1);
        PlatformHost::GetMainScreen() = m_SavedScreen;
    }

    // Previous and current positions start equal, so a new touch carries no movement. The phase
    // keeps its default, which the tests expect to show up as began.
    std::shared_ptr<HostTouch> makeTouch(double x, double y, double timestamp)
    {
        auto touch = std::make_shared<HostTouch>();
        touch->view = &m_View;
        touch->x = touch->previousX = x;
        touch->y = touch->previousY = y;
        touch->timestamp = timestamp;
        return touch;
    }
    // Moves the touch and sends it as the event's only change.
    void send(const std::shared_ptr<HostTouch>& touch, int phase, double x, double y, double timestamp,
              const TouchSet& allTouches)
    {
        // The old position has to be saved before x and y are overwritten, or the touch would seem
        // not to have moved.
        touch->previousX = touch->x;
        touch->previousY = touch->y;
        touch->x = x;
        touch->y = y;
        touch->phase = phase;
        touch->timestamp = timestamp;
        UpdateTouchTable({touch}, allTouches);
    }
    TouchRecord touchAt(uint32_t index)
    {
        // ASSERT macros need a void function, so a missing record fails the test here but still
        // returns the zeroed one, and the caller's later checks run on it.
        TouchRecord record{};
        EXPECT_TRUE(GetTouch(index, record)) << index;
        return record;
    }

    PlatformHost::HostView m_View{100.0, 200.0};
    PlatformHost::ScreenState m_SavedScreen;
};

TEST_F(TouchInputTest, ARecordHoldsScreenPixelsFromTheBottomLeftAndTheRawPoints)
{
    auto stylus = makeTouch(25.0, 50.0, 1.0);
    stylus->type = HostTouch::kStylus;
    stylus->tapCount = 2;
    stylus->force = 0.5;
    stylus->maximumPossibleForce = 4.0;
    stylus->majorRadius = 3.0;
    stylus->majorRadiusTolerance = 0.25;
    UpdateTouchTable({stylus}, {stylus});
    BuildTouchSnapshot();

    ASSERT_EQ(1u, GetTouchCount());
    const TouchRecord record = touchAt(0);
    EXPECT_EQ(0, record.fingerId);
    EXPECT_FLOAT_EQ(50.0f, record.positionX);
    // 50 points from the top are 100 pixels, and 400 - 100 = 300 from the bottom.
    EXPECT_FLOAT_EQ(300.0f, record.positionY);
    EXPECT_FLOAT_EQ(25.0f, record.rawPositionX);
    EXPECT_FLOAT_EQ(50.0f, record.rawPositionY);
    EXPECT_EQ(2, record.tapCount);
    EXPECT_EQ(HostTouch::kStylus, record.type);
    // A stylus measures its force even without force touch.
    EXPECT_FLOAT_EQ(0.5f, record.pressure);
    EXPECT_FLOAT_EQ(4.0f, record.maximumPossiblePressure);
    EXPECT_FLOAT_EQ(3.0f, record.radius);
    EXPECT_FLOAT_EQ(0.25f, record.radiusVariance);

    // A finger without force touch reports the unmeasured pressure.
    auto finger = makeTouch(10.0, 10.0, 2.0);
    finger->force = 0.5;
    // The stylus has not changed but is still down, so it stays in the second set; left out, it
    // would be cancelled.
    UpdateTouchTable({finger}, {stylus, finger});
    BuildTouchSnapshot();
    ASSERT_EQ(2u, GetTouchCount());
    EXPECT_FLOAT_EQ(1.0f, touchAt(1).pressure);
    EXPECT_EQ(1, touchAt(1).fingerId);
    EXPECT_FALSE(IsTouchPressureSupported());
}

TEST_F(TouchInputTest, TwoFingersDownAndUpBetweenFramesShowBeganThenTheirEnds)
{
    auto first = makeTouch(10.0, 10.0, 1.0);
    auto second = makeTouch(20.0, 20.0, 1.0);
    UpdateTouchTable({first, second}, {first, second});
    send(first, HostTouch::kEnded, 15.0, 10.0, 1.01, {first, second});
    send(second, HostTouch::kCancelled, 20.0, 20.0, 1.01, {second});

    // Both fingers came and went before this snapshot. It shows only the begins and holds the ends
    // back for the next one, so a tap shorter than a frame is still seen.
    BuildTouchSnapshot();
    ASSERT_EQ(2u, GetTouchCount());
    EXPECT_EQ(HostTouch::kBegan, touchAt(0).phase);
    EXPECT_EQ(HostTouch::kBegan, touchAt(1).phase);
    EXPECT_EQ(2u, GetActiveTouchCount());

    BuildTouchSnapshot();
    ASSERT_EQ(2u, GetTouchCount());
    EXPECT_EQ(HostTouch::kEnded, touchAt(0).phase);
    // The 5 points moved by the ending event do not appear as a delta in the frame that reports
    // the end.
    EXPECT_FLOAT_EQ(0.0f, touchAt(0).deltaPositionX);
    EXPECT_EQ(HostTouch::kCancelled, touchAt(1).phase);
    // Ended and cancelled touches still count in GetTouchCount for the frame that reports them,
    // but no longer as active.
    EXPECT_EQ(0u, GetActiveTouchCount());

    // Both slots are free again: the next finger takes slot 0.
    BuildTouchSnapshot();
    EXPECT_EQ(0u, GetTouchCount());
    auto third = makeTouch(5.0, 5.0, 2.0);
    UpdateTouchTable({third}, {third});
    BuildTouchSnapshot();
    EXPECT_EQ(0, touchAt(0).fingerId);
}

TEST_F(TouchInputTest, PhasesAndDeltasFollowTheEventsOfEachFrame)
{
    auto touch = makeTouch(10.0, 10.0, 1.0);
    UpdateTouchTable({touch}, {touch});
    send(touch, HostTouch::kMoved, 15.0, 10.0, 1.25, {touch});
    BuildTouchSnapshot();
    // Began then moved stays began, with the distance moved.
    TouchRecord record = touchAt(0);
    EXPECT_EQ(HostTouch::kBegan, record.phase);
    // (15 - 10) points times 2 is 10 pixels, and the time is 1.25 - 1.0.
    EXPECT_FLOAT_EQ(10.0f, record.deltaPositionX);
    EXPECT_FLOAT_EQ(0.25f, record.deltaTime);

    // A silent frame: stationary, no movement, the last time delta kept.
    BuildTouchSnapshot();
    record = touchAt(0);
    EXPECT_EQ(HostTouch::kStationary, record.phase);
    EXPECT_FLOAT_EQ(0.0f, record.deltaPositionX);
    EXPECT_FLOAT_EQ(0.25f, record.deltaTime);

    // Moves sum over the frame; an earlier timestamp counts as no time.
    send(touch, HostTouch::kMoved, 15.0, 20.0, 1.5, {touch});
    send(touch, HostTouch::kMoved, 20.0, 20.0, 1.4, {touch});
    BuildTouchSnapshot();
    record = touchAt(0);
    EXPECT_EQ(HostTouch::kMoved, record.phase);
    // Across the two events x goes 15, 15, 20, which is 5 points or 10 pixels. y goes from 10 down
    // to 20, which is -20 pixels with y upwards. The time is 1.5 - 1.25, and the step back to 1.4
    // adds nothing.
    EXPECT_FLOAT_EQ(10.0f, record.deltaPositionX);
    EXPECT_FLOAT_EQ(-20.0f, record.deltaPositionY);
    EXPECT_FLOAT_EQ(0.25f, record.deltaTime);

    // Stationary, then moved again within one frame: moved.
    send(touch, HostTouch::kStationary, 20.0, 20.0, 1.6, {touch});
    send(touch, HostTouch::kMoved, 21.0, 20.0, 1.7, {touch});
    BuildTouchSnapshot();
    EXPECT_EQ(HostTouch::kMoved, touchAt(0).phase);
}

TEST_F(TouchInputTest, AFingerMissingFromTheEventsTouchesIsCancelled)
{
    auto kept = makeTouch(10.0, 10.0, 1.0);
    auto lost = makeTouch(30.0, 30.0, 1.0);
    UpdateTouchTable({kept, lost}, {kept, lost});
    BuildTouchSnapshot();

    // The set of all touches names only the kept finger, so the lost one is cancelled without an
    // event of its own.
    send(kept, HostTouch::kMoved, 12.0, 10.0, 1.1, {kept});
    BuildTouchSnapshot();
    ASSERT_EQ(2u, GetTouchCount());
    EXPECT_EQ(HostTouch::kMoved, touchAt(0).phase);
    EXPECT_EQ(HostTouch::kCancelled, touchAt(1).phase);
    EXPECT_EQ(1u, GetActiveTouchCount());

    // The cancelled touch is reported for one snapshot and is gone from this one.
    BuildTouchSnapshot();
    EXPECT_EQ(1u, GetTouchCount());
}

TEST_F(TouchInputTest, TouchesOfAnIgnoredViewNeverReachTheTable)
{
    SetViewTouchHandling(&m_View, kViewTouchesIgnored);
    auto touch = makeTouch(10.0, 10.0, 1.0);
    UpdateTouchTable({touch}, {touch});
    BuildTouchSnapshot();
    EXPECT_EQ(0u, GetTouchCount());

    // Any other mode takes the view out of the set.
    SetViewTouchHandling(&m_View, 7);
    // The same touch is sent again: while ignored it took no slot, so it now enters as a new one.
    UpdateTouchTable({touch}, {touch});
    BuildTouchSnapshot();
    EXPECT_EQ(1u, GetTouchCount());
}

TEST_F(TouchInputTest, TheFingerPastTheTableIsReportedAndLeftOut)
{
    TouchSet fingers;
    // The <= makes one finger more than the table holds. Finger i sits at x = i * 0.5, so a raw
    // position tells which finger has a slot.
    for (int i = 0; i <= kMaxTouchCount; ++i)
        fingers.push_back(makeTouch(i * 0.5, 10.0, 1.0));
    {
        LogCapture log("Out of free touches!");
        UpdateTouchTable(fingers, fingers);
        EXPECT_EQ(1u, log.GetEntries().size());
    }
    BuildTouchSnapshot();
    ASSERT_EQ(static_cast<uint32_t>(kMaxTouchCount), GetTouchCount());
    EXPECT_EQ(kMaxTouchCount - 1, touchAt(kMaxTouchCount - 1).fingerId);

    TouchRecord untouched{};
    untouched.fingerId = -7;
    // Valid indices end at the count minus one. Past that GetTouch returns false and leaves the
    // record alone, which the -7 shows.
    EXPECT_FALSE(GetTouch(GetTouchCount(), untouched));
    EXPECT_EQ(-7, untouched.fingerId);

    // Once a finger lifts, the waiting one finds its slot.
    fingers.front()->phase = HostTouch::kEnded;
    UpdateTouchTable({fingers.front()}, fingers);
    // This snapshot reports the lifted finger's end, which must happen before its slot can go to
    // another.
    BuildTouchSnapshot();
    fingers.back()->phase = HostTouch::kBegan;
    // The set skips the lifted finger and keeps the others, so none of them is cancelled.
    UpdateTouchTable({fingers.back()}, TouchSet(fingers.begin() + 1, fingers.end()));
    BuildTouchSnapshot();
    EXPECT_EQ(static_cast<uint32_t>(kMaxTouchCount), GetTouchCount());
    // This x belongs to the last finger made, which shows that it took slot 0.
    EXPECT_FLOAT_EQ(kMaxTouchCount * 0.5f, touchAt(0).rawPositionX);
}

TEST_F(TouchInputTest, TheFrameStepSnapshotsOnlyWhileThePlayerRunsAndMovesTheMouse)
{
    // The frame step passes the mouse state to the manager in this slot, so it has to exist before
    // the first step.
    ScopedManager<InputManager> input(kInputManagerSlot);
    auto early = makeTouch(5.0, 5.0, 0.5);
    UpdateTouchTable({early}, {early});
    SetPlayerPauseStateDirectly(kPlayerFullyPaused);
    PreparePlayerFrameInput(1);
    // Set back to running before the checks, so the pause does not reach the later steps or other
    // tests.
    SetPlayerPauseStateDirectly(kPlayerRunning);
    EXPECT_EQ(0u, GetTouchCount());

    // The first running frame starts from an empty table.
    PreparePlayerFrameInput(1);
    EXPECT_EQ(0u, GetTouchCount());

    auto touch = makeTouch(25.0, 50.0, 1.0);
    UpdateTouchTable({touch}, {touch});
    PreparePlayerFrameInput(1);
    ASSERT_EQ(1u, GetTouchCount());
    EXPECT_EQ(HostTouch::kBegan, touchAt(0).phase);
    // The held touch presses mouse button 0 at its position.
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_FLOAT_EQ(50.0f, input->GetMousePosition().x);
    EXPECT_FLOAT_EQ(300.0f, input->GetMousePosition().y);
}

TEST_F(TouchInputTest, ShutdownEmptiesTheSnapshotAndStopsOrientationNotifications)
{
    auto touch = makeTouch(10.0, 10.0, 1.0);
    UpdateTouchTable({touch}, {touch});
    BuildTouchSnapshot();
    // Switched on first, so that the check below can only pass if the shutdown switches them off.
    PlatformHost::BeginGeneratingDeviceOrientationNotifications();

    // TearDown shuts down once more after this, so a second call in a row has to be harmless.
    ShutdownTouchInput();
    EXPECT_EQ(0u, GetTouchCount());
    EXPECT_FALSE(PlatformHost::IsGeneratingDeviceOrientationNotifications());
    // The last snapshot let go of the touch.
    EXPECT_EQ(1, touch.use_count());
}
}
