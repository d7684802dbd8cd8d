/*
 * Drives the player pause state through its transitions and checks both the resulting state and
 * the exact order of side effects. The fake audio module and the plain callback functions append a
 * text to one shared list, so a single vector comparison proves that audio is told before the
 * callbacks run. The fixture installs these recorders in global places before a test and takes
 * them out again afterwards. A build settings manager lives in its slot during a test, because
 * pausing depends on that slot being filled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/Modules/IAudio.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace
{
// Lives at namespace scope because the callbacks are registered as plain function pointers and
// have no object to write to. The list is shared by the tests, so it must be cleared before the
// part under test.
std::vector<std::string> s_Events;

class RecordingAudio : public IAudio
{
public:
    void SetApplicationPause(bool paused) override { s_Events.push_back(paused ? "audio paused" : "audio resumed"); }
};

void RecordPauseChanged(bool fullyPaused)
{
    s_Events.push_back(fullyPaused ? "pauseChanged(true)" : "pauseChanged(false)");
}
void RecordLowMemory() { s_Events.push_back("lowMemory"); }

class PlayerPauseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Events.clear();
        // The state is global and may be left over from an earlier test, so it is forced back
        // before the recorders are installed.
        SetPlayerPauseStateDirectly(kPlayerRunning);
        SetIAudio(&m_Audio);
        GlobalCallbacks::Get().pauseStateChanged.Register(&RecordPauseChanged);
    }
    void TearDown() override
    {
        // The callback list and the audio pointer outlive the fixture. The audio pointer must be
        // dropped here, since m_Audio is destroyed right after TearDown and would leave it
        // dangling.
        GlobalCallbacks::Get().pauseStateChanged.Unregister(&RecordPauseChanged);
        SetIAudio(nullptr);
        SetPlayerPauseStateDirectly(kPlayerRunning);
    }

    // The build settings are there: the global managers count as loaded.
    ScopedManager<BuildSettings> m_BuildSettings{kBuildSettingsSlot};
    RecordingAudio m_Audio;
};

using Events = std::vector<std::string>;
}

TEST_F(PlayerPauseTest, EachTransitionPausesTheModulesAndRunsTheCallbacksOfTheTable)
{
    struct Transition
    {
        PlayerPauseState from;
        PlayerPauseState to;
        bool runCallbacks;
        PlayerPauseState result;
        Events events;
    };
    // Paused without callbacks is the weaker pause: going on from it to fully paused tells audio
    // again and adds the callback. The reverse request is ignored, so fully paused stays fully
    // paused with no events. Passing false for runCallbacks drops only the callback entry, not the
    // audio call.
    const Transition transitions[] = {
        {kPlayerRunning, kPlayerPausedWithoutCallbacks, true, kPlayerPausedWithoutCallbacks, {"audio paused"}},
        {kPlayerRunning, kPlayerFullyPaused, true, kPlayerFullyPaused, {"audio paused", "pauseChanged(true)"}},
        {kPlayerRunning, kPlayerFullyPaused, false, kPlayerFullyPaused, {"audio paused"}},
        {kPlayerPausedWithoutCallbacks, kPlayerFullyPaused, true, kPlayerFullyPaused,
         {"audio paused", "pauseChanged(true)"}},
        {kPlayerPausedWithoutCallbacks, kPlayerRunning, true, kPlayerRunning, {"audio resumed", "pauseChanged(false)"}},
        {kPlayerFullyPaused, kPlayerRunning, true, kPlayerRunning, {"audio resumed", "pauseChanged(false)"}},
        {kPlayerFullyPaused, kPlayerRunning, false, kPlayerRunning, {"audio resumed"}},
        {kPlayerFullyPaused, kPlayerPausedWithoutCallbacks, true, kPlayerFullyPaused, {}},
        {kPlayerFullyPaused, kPlayerFullyPaused, true, kPlayerFullyPaused, {}},
        {kPlayerPausedWithoutCallbacks, kPlayerPausedWithoutCallbacks, true, kPlayerPausedWithoutCallbacks, {}},
        {kPlayerRunning, kPlayerRunning, true, kPlayerRunning, {}},
    };
    for (const Transition& transition : transitions)
    {
        // Sets the starting state whatever the previous row left behind. Clearing the list after
        // it means that only the events of the requested transition are compared.
        SetPlayerPauseStateDirectly(transition.from);
        s_Events.clear();
        SetPlayerPauseState(transition.to, transition.runCallbacks);
        EXPECT_EQ(transition.result, GetPlayerPause()) << transition.from << " to " << transition.to;
        EXPECT_EQ(transition.events, s_Events) << transition.from << " to " << transition.to;
    }
}

TEST_F(PlayerPauseTest, PausingTwiceActsOnceAndNothingChangesBeforeTheManagersAreLoaded)
{
    SetPlayerPauseState(kPlayerFullyPaused, true);
    SetPlayerPauseState(kPlayerFullyPaused, true);
    EXPECT_EQ((Events{"audio paused", "pauseChanged(true)"}), s_Events);

    SetPlayerPauseStateDirectly(kPlayerRunning);
    // Emptying the slot makes the managers count as not loaded. The same request that gave two
    // events above must now leave the state running and record nothing.
    SetGameManagerAt(kBuildSettingsSlot, nullptr);
    s_Events.clear();
    SetPlayerPauseState(kPlayerFullyPaused, true);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_TRUE(s_Events.empty());
}

TEST_F(PlayerPauseTest, WithoutAnAudioModuleThePauseStillChanges)
{
    SetIAudio(nullptr);
    SetPlayerPauseState(kPlayerFullyPaused, true);
    EXPECT_EQ(kPlayerFullyPaused, GetPlayerPause());
    EXPECT_EQ(Events{"pauseChanged(true)"}, s_Events);
}

TEST_F(PlayerPauseTest, LowMemoryRunsItsListWithoutAScriptDomain)
{
    // The function is taken off the global list again before the check, so a failing expectation
    // cannot leave it registered for later tests.
    GlobalCallbacks::Get().lowMemory.Register(&RecordLowMemory);
    OnLowMemory();
    GlobalCallbacks::Get().lowMemory.Unregister(&RecordLowMemory);
    EXPECT_EQ(Events{"lowMemory"}, s_Events);
}
