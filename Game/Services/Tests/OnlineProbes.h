#pragma once

// Test objects of the online services' tests, in their own assembly
// "OnlineServiceTests.dll": a probe whose methods become the delegates handed
// to the dispatcher, the ad events and the connection client, each call
// written to one shared record.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Services/Advertising.h"
#include "Game/Services/OnlineRecords.h"
#include "Tests/Support/GameTestScene.h"

namespace online_test
{
// Calls of the probes' methods in order ("A", "pause:1", ...).
std::vector<std::string>& Calls();

class CallProbe : public orrery::Object
{
public:
    orrery::String* tag;
    // Posted by PostNext.
    CallProbe* next;

    static CallProbe* Make(const char* name);

    void Run();
    void PostNext();
    void Fail();
    void OnPause(bool flag);
    void FailOnFlag(bool flag);
    // Adds another listener to the pause list while it is being walked.
    void GrowPauseList(bool flag);
    void OnAd(orrery::Object* sender, Game::AdEventArgs* arguments);
    void OnStatus(Game::StatusResult result);
    void OnMessage(Game::ServiceMessage message);
};

inline constexpr const char* kAssemblyFile = "OnlineServiceTests.dll";
// Registers "OnlineServiceTests.dll", once per process.
void RegisterOnlineProbes();

// A started player on a scene of one empty object, the probes' assembly in its domain and the calls cleared.
class OnlineServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOnlineProbes();
        Calls().clear();
        SceneDocument scene;
        scene.AddGameObject("Marker", {});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }

    GameTestScene m_Game{{kAssemblyFile}};
};
}
