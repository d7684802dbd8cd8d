// Alternative touch input in the player: the plug-in's own finger numbers,
// the stale-touch rule, force and radius per finger merged into the bridge's
// touches, and force-touch changes reported through the message queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Classes/FenraAppController.h"
#include "Classes/UI/FenraView.h"
#include "Game/Plugins/Linux/AlternativeInput.h"
#include "Game/Plugins/Linux/QuickActions.h"
#include "Game/Services/AlternativeInputBridge.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/Services/Tests/ServiceProbes.h"
#include "Game/Services/TouchDebugOverlay.h"
#include "Platform/Host/HostScreen.h"
#include "Runtime/Export/Core/Screen.h"
#include "Tests/Support/LogCapture.h"

namespace services_test
{
namespace
{
using Game::AlternativeInputBridge;
using Game::TouchState;

// Lists the plug-in's finger numbers in the table's own iteration order. The tests compare it with
// ascending lists, so both the numbers and their order matter.
std::vector<int> NativeFingers()
{
    std::vector<int> fingers;
    for (const auto& [finger, touch] : AlternativeInput::instance().touches())
        fingers.push_back(finger);
    return fingers;
}

// Plays a scene whose single object carries the bridge and the debug overlay. The plug-in's touch
// table belongs to a singleton that outlives a test, so it is emptied both before and after.
class AlternativeInputPlayerTest : public ServicesPlayerTest
{
protected:
    void SetUp() override
    {
        ServicesPlayerTest::SetUp();
        AlternativeInput::instance().touches().clear();
        SceneDocument scene;
        scene.AddGameObject("TouchInput", {SceneDocument::Script("AlternativeInputBridge"),
                                           SceneDocument::Script("TouchDebugOverlay")});
        ASSERT_TRUE(Play(scene));
        m_Bridge = AlternativeInputBridge::GetStatics().instance;
        ASSERT_NE(m_Bridge, nullptr);
    }
    void TearDown() override { AlternativeInput::instance().touches().clear(); }
    // Frame numbers in a script count from the start of play. Only the frames between the current
    // count and the script's last frame are run, so a later call repeats the earlier lines and
    // appends new ones. A parse error ends this helper at the assertion, not the calling test.
    void Run(const char* lines)
    {
        std::string error;
        ASSERT_TRUE(m_Script.Parse(lines, error)) << error;
        m_Game.RunFrames(m_Script.LastFrame() - m_Game.FrameCount(), m_Script);
    }

    InputScript m_Script;
    AlternativeInputBridge* m_Bridge = nullptr;
};

TEST_F(AlternativeInputPlayerTest, FingersGetTheLowestFreeNumberAndEndedOnesAreReused)
{
    Run("1 touch began 0 100 200\n"
        "1 touch began 1 150 200\n");
    EXPECT_EQ(NativeFingers(), (std::vector<int>{0, 1}));
    EXPECT_EQ(m_Bridge->touches->get_Count(), 2);
    EXPECT_EQ(m_Bridge->statusDisplay->source, AlternativeInputBridge::kEngineTouches);

    // The lines for frame 1 are repeated to keep the script whole; what is new is the end of
    // finger 0 in frame 2. Finger 1 keeps its number and does not move down to 0.
    Run("1 touch began 0 100 200\n1 touch began 1 150 200\n"
        "2 touch ended 0 100 200\n");
    EXPECT_EQ(NativeFingers(), (std::vector<int>{1}));
    // Script touch 2 gets plug-in number 0, since 0 is the lowest free one while 1 is still held.
    // The two numberings are therefore independent.
    Run("1 touch began 0 100 200\n1 touch began 1 150 200\n2 touch ended 0 100 200\n"
        "3 touch began 2 300 100\n");
    EXPECT_EQ(NativeFingers(), (std::vector<int>{0, 1})) << "the new touch takes 0 again";
    EXPECT_EQ(AlternativeInput::instance().touches().at(0)->x, 300.0);

    LogCapture log("Touch Not Found!");
    // This touch was never added to the table, so removing it must log the message and leave
    // fingers 0 and 1 alone.
    auto stranger = std::make_shared<PlatformHost::HostTouch>();
    AlternativeInput::instance().removeTouches({stranger});
    EXPECT_EQ(log.GetConsoleText(), "Touch Not Found!\n");
    EXPECT_EQ(NativeFingers(), (std::vector<int>{0, 1})) << "an unknown touch changes nothing";

    // An ended touch and a cancelled one must both free their numbers.
    Run("1 touch began 0 100 200\n1 touch began 1 150 200\n2 touch ended 0 100 200\n3 touch began 2 300 100\n"
        "4 touch ended 1 150 200\n4 touch cancelled 2 300 100\n");
    EXPECT_TRUE(NativeFingers().empty());
    // The table is already empty here; the extra frame lets the bridge rebuild its own list from
    // it.
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Bridge->touches->get_Count(), 0);
    EXPECT_EQ(m_Bridge->statusDisplay->source, AlternativeInputBridge::kNoSource)
        << "no touches and no mouse button: nothing, from no source";
}

TEST_F(AlternativeInputPlayerTest, ATableLargerThanTheEngineCountDropsFingerZero)
{
    Run("1 touch began 0 100 200\n1 touch began 1 150 200\n");
    // The address is kept so that the test can tell a renumbered touch from a new one.
    PlatformHost::HostTouch* second = AlternativeInput::instance().touches().at(1).get();
    LogCapture log("stale touch");
    uint8_t* buffer = nullptr;
    // The caller states an engine count of 1 while the table holds 2 fingers. Finger 0 is dropped
    // as stale, finger 1 moves to 0, and the result is the size in bytes of the one record left.
    EXPECT_EQ(AlternativeInput_GetTouches(&buffer, 1), kTouchRecordSize);
    // The plug-in allocates the buffer and the caller has to free it.
    std::free(buffer);
    EXPECT_EQ(NativeFingers(), (std::vector<int>{0}));
    EXPECT_EQ(AlternativeInput::instance().touches().at(0).get(), second) << "finger 1 became 0";
    EXPECT_EQ(log.GetConsoleText(), "Removing stale touch. Count with stale touch: 2\nWithout stale touch: 1\n");
}

TEST_F(AlternativeInputPlayerTest, TouchesCarryTheDevicesForceAndRadiusElseTheDefaults)
{
    // The numbers after "force" are the force and its maximum, those after "radius" the radius and
    // its tolerance. The second touch gives neither, which leads to the defaults.
    Run("1 touch began 0 100 200 force 3 6 radius 5 1\n"
        "1 touch began 1 150 250\n");
    ASSERT_EQ(m_Bridge->touches->get_Count(), 2);
    std::vector<TouchState*> states{m_Bridge->touches->get_Item(0), m_Bridge->touches->get_Item(1)};
    // Sorting by x (100 before 150) makes states[0] the touch with force, whatever order the
    // bridge lists them in.
    std::sort(states.begin(), states.end(), [](TouchState* a, TouchState* b) { return a->position.x < b->position.x; });
    EXPECT_EQ(states[0]->force, 3.0f);
    EXPECT_EQ(states[0]->maximumPossibleForce, 6.0f);
    EXPECT_EQ(states[0]->radius, 5.0f);
    EXPECT_EQ(states[0]->radiusTolerance, 1.0f);
    EXPECT_EQ(states[1]->force, 1.0f) << "no force measured";
    // A maximum of -1 marks a touch without force measurement, while its force reads 1.
    EXPECT_EQ(states[1]->maximumPossibleForce, -1.0f);
    EXPECT_EQ(states[0]->phase, 0);

    // The positioned records: pixels, origin bottom-left.
    const FenraView* view = GetMainFenraView();
    ASSERT_NE(view, nullptr);
    const float longSide = static_cast<float>(
        std::max(FenraEngine::Screen::get_width(), FenraEngine::Screen::get_height()));
    // Pixels per view unit, taken from the longer sides of both so that the ratio does not depend
    // on which way the screen is turned.
    const float scale = static_cast<float>(longSide / std::max(view->width(), view->height()));
    EXPECT_EQ(m_Bridge->pixelScale, scale);
    orrery::List<TouchState*>* all = AlternativeInputBridge::GetAllTouchesWithPositions();
    ASSERT_EQ(all->get_Count(), 2);
    TouchState* first = all->get_Item(0);
    EXPECT_EQ(first->fingerId, 0);
    EXPECT_FLOAT_EQ(first->position.x, 100.0f * scale);
    // The script counts y from the top, the records from the bottom. With a view 800 high and a
    // scale of 2, y = 200 would become (800 - 200) * 2 = 1200.
    EXPECT_FLOAT_EQ(first->position.y, static_cast<float>((view->height() - 200.0) * scale));
    EXPECT_EQ(first->force, 3.0f);
    Run("1 touch began 0 100 200\n1 touch began 1 150 250\n2 touch ended 0 100 200\n2 touch ended 1 150 250\n");
}

TEST_F(AlternativeInputPlayerTest, ForceTouchChangesReachTheBridgeThroughTheMessageQueue)
{
    // The host's capability and the bridge's state use different numbers. Capability 2 travels as
    // the message "1", which MapForceTouchState turns into state 0; capability 0 ends as state 2,
    // and capability 1 as state 1.
    EXPECT_EQ(m_Bridge->forceTouchState, 1) << "the host's screen: unavailable at start";
    EXPECT_EQ(QuickActions_GetForceTouchCapability(), 1);

    PlatformHost::SetForceTouchCapability(2);
    EXPECT_EQ(m_Bridge->forceTouchState, 1) << "delivered in the next frame";
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Bridge->forceTouchState, 0) << "available";
    EXPECT_EQ(m_Bridge->statusDisplay->message->ToUtf8(), "1");
    EXPECT_TRUE(AlternativeInputBridge::IsForceTouchEnabled());
    EXPECT_EQ(QuickActions_GetForceTouchCapability(), 2);

    PlatformHost::SetForceTouchCapability(0);
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Bridge->forceTouchState, 2) << "undetermined";
    PlatformHost::SetForceTouchCapability(1);
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Bridge->forceTouchState, 1) << "unavailable";
    EXPECT_FALSE(AlternativeInputBridge::IsForceTouchEnabled());

    // Once disabled, the bridge no longer hears of changes, so its state stays at 1 although the
    // host now reports 2. RefreshForceTouchState asks for the value directly and works without the
    // callback.
    m_Bridge->set_enabled(false);
    PlatformHost::SetForceTouchCapability(2);
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Bridge->forceTouchState, 1) << "a disabled bridge has taken its callback back";
    m_Bridge->RefreshForceTouchState();
    EXPECT_EQ(m_Bridge->forceTouchState, 0);
    // Puts the host back to the capability this test found at its start.
    PlatformHost::SetForceTouchCapability(1);

    struct Case
    {
        int32_t native;
        int32_t mapped;
    };
    // Native values 1 to 4 map to one less; values outside that range, such as 0, -1 and 5, fall
    // to 3.
    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{0, 3}, Case{-1, 3}, Case{5, 3}})
        EXPECT_EQ(AlternativeInputBridge::MapForceTouchState(c.native), c.mapped) << c.native;
}
}
}
