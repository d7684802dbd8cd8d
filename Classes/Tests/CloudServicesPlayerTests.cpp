// The cloud web services in the running player: global manager 19 comes
// with the global managers, a probe behaviour starts its analytics handler
// from its Update, and the player loop's cloud services phase drives the
// producer and the dispatcher, whose posts reach an HTTP server on the
// loopback address; a failed post is sent again once the frames on the
// virtual clock have waited out the retry wait. (The services client's own
// session is played in FenraConnectPlayerTests.)
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Platform/Host/Clock.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/FenraConnect/CloudWebService/CloudServiceHandler.h"
#include "Runtime/FenraConnect/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/FenraConnect/FenraConnectClient.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace cloud_services_player_test
{
using namespace FenraEngine::CloudWebService;

namespace
{
// Run once by the probe's next Update.
std::function<void()> s_Action;

class CloudProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        if (!s_Action)
            return;
        std::function<void()> action = std::move(s_Action);
        s_Action = nullptr;
        action();
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(CloudProbe, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "CloudProbe", ORRERY_CLASS(CloudProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"CloudServicesPlayerTests", kClasses};

class CloudServicesPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        ASSERT_TRUE(m_Server.Start());
        m_Server.Route("/events", [this](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            std::lock_guard<std::mutex> lock(m_Lock);
            // The first post fails with a server error.
            if (m_Answered++ == 0)
                response.status = 503;
            return response;
        });
        SceneDocument scene;
        scene.AddGameObject("Probe", {SceneDocument::Script("CloudServicesPlayerTests.dll:CloudProbe")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override
    {
        s_Action = nullptr;
        m_Game.Stop();
        m_Server.Stop();
    }
    // Frames until the condition holds, at most limit.
    bool RunUntil(const std::function<bool()>& condition, int limit)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            m_Game.RunFrames(1);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    LoopbackHttpServer m_Server;
    std::mutex m_Lock;
    int m_Answered = 0;
    GameTestScene m_Game{{"CloudServicesPlayerTests.dll"}};
};
}

TEST_F(CloudServicesPlayerTest, QueuedEventsReachTheServerThroughThePlayerLoop)
{
    CloudWebServicesManager* manager = GetCloudWebServicesManager();
    ASSERT_NE(manager, nullptr) << "manager 19 is loaded with the global managers";
    CloudServiceHandler* handler = nullptr;
    DispatchConfig config;
    config.protocol1Url = m_Server.Url("/events").c_str();
    config.maxEventsInGroup = 0;
    config.retryWaitSeconds = {1, 1};
    s_Action = [&] {
        // The services client of the start-up gives its analytics handler back first.
        FenraEngine::Connect::GetFenraConnectClient()->Shutdown();
        handler = manager->GetOrCreateHandler(kCloudServiceAnalytics);
        ASSERT_TRUE(handler->Initialize(core::string("player"), CloudServiceHandler::kDeleteServiceFolder));
        ASSERT_TRUE(handler->StartEventSession(core::string("{\"session\":1}"), 3, 600));
        ASSERT_TRUE(handler->StartDispatching(config, dynamic_array<HeaderHelper::Entry>(kMemTest)));
        for (int n = 1; n <= 3; ++n)
        {
            QueuedEvent* event = QueuedEvent::Create();
            event->eventText = ("{\"n\":" + std::to_string(n) + "}").c_str();
            handler->QueueEvent(event);
            event->Release();
        }
    };
    m_Game.RunFrames(1);
    ASSERT_NE(handler, nullptr);
    // The 503 waits a whole second of the frames' clock, then the same batch goes again.
    ASSERT_TRUE(RunUntil([&] { return handler->GetDispatcher().GetRetryWaitSeconds() == 1; }, 2000));
    const uint32_t failedAt = uint32_t(PlatformHost::GetTimeSinceStartup());
    EXPECT_EQ(m_Server.Requests().size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return m_Server.Requests().size() == 2 && handler->GetDispatcher().IsIdle(); }, 2000));
    EXPECT_GE(uint32_t(PlatformHost::GetTimeSinceStartup()), failedAt + 1);
    const auto requests = m_Server.Requests();
    EXPECT_EQ(requests[1].body, "{\"header\":{\"session\":1},\"events\":[{\"n\":1},{\"n\":2},{\"n\":3}]}");
    EXPECT_EQ(requests[1].Header("event_count"), "3");
    EXPECT_EQ(requests[1].Header("data_retry_count"), "2");
    EXPECT_EQ(requests[0].Header("data_block_id"), requests[1].Header("data_block_id"));
}
}
