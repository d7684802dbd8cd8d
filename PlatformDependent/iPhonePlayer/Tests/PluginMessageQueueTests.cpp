/*
 * Checks the queue that takes messages from any thread and hands them to a receiver when Deliver
 * is called. Each Deliver passes on what was queued before it, in order, and drops it whatever the
 * outcome; what arrives meanwhile waits for the next call. The receiver here is a plain function,
 * so its record, its outcome and its hook are file-level variables that the fixture resets before
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<std::string> s_Delivered;
PluginMessageOutcome s_Outcome = PluginMessageOutcome::kReceived;
void (*s_DuringDelivery)() = nullptr;

PluginMessageOutcome RecordMessage(const PluginMessage& message)
{
    s_Delivered.push_back(std::string(message.objectName.c_str()) + "." + message.methodName.c_str() + "(" +
                          message.value.stringValue.c_str() + ")");
    // The hook runs while Deliver is still in progress, which lets a test queue messages from
    // inside a delivery.
    if (s_DuringDelivery)
        s_DuringDelivery();
    return s_Outcome;
}

class PluginMessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Delivered.clear();
        s_Outcome = PluginMessageOutcome::kReceived;
        s_DuringDelivery = nullptr;
    }
    PluginMessageQueue queue;
};

TEST_F(PluginMessageQueueTest, MessagesFromAnotherThreadArriveInOrderInTheNextFrameAndLeaveItEmpty)
{
    std::thread producer([this] {
        queue.Queue("Player", "OnA", "1");
        queue.Queue("Player", "OnB", "2");
        // Null names are stored as empty strings, hence the ".(3)" expected below.
        queue.Queue(nullptr, nullptr, "3");
    });
    // Joining first makes sure that all three messages are queued before the delivery.
    producer.join();
    queue.Deliver(&RecordMessage);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"Player.OnA(1)", "Player.OnB(2)", ".(3)"}));
    EXPECT_EQ(queue.GetQueuedCount(), 0u);

    s_Delivered.clear();
    queue.Deliver(&RecordMessage);
    EXPECT_TRUE(s_Delivered.empty());
}

TEST_F(PluginMessageQueueTest, FailedDeliveriesPrintOneLineAndAreDropped)
{
    LogCapture log("SendMessage");
    s_Outcome = PluginMessageOutcome::kNoReceiver;
    queue.Queue("Hud", "OnScore", "5");
    queue.Deliver(&RecordMessage);
    s_Outcome = PluginMessageOutcome::kObjectNotFound;
    queue.Queue("Ghost", "OnScore", "5");
    queue.Queue(nullptr, "OnScore", "5");
    queue.Deliver(&RecordMessage);
    // The second call prints nothing, so a failed message is not tried again.
    queue.Deliver(&RecordMessage);
    EXPECT_EQ(log.GetConsoleText(), "SendMessage: object Hud does not have receiver for function OnScore!\n"
                                    "SendMessage: object Ghost not found!\n"
                                    "SendMessage: object  not found!\n");
    EXPECT_EQ(queue.GetQueuedCount(), 0u);
}

// A lambda without captures converts to the plain function pointer of the hook, so it reaches the
// fixture's queue through this variable.
PluginMessageQueue* s_Queue = nullptr;

TEST_F(PluginMessageQueueTest, MessagesQueuedDuringDeliveryWaitForTheNextFrame)
{
    s_Queue = &queue;
    // From the receiver itself and from a thread it waits for: neither blocks
    // on the delivery nor is delivered in the same pass.
    s_DuringDelivery = [] {
        // The hook removes itself first; otherwise the two messages it queues would each queue two
        // more when they are delivered.
        s_DuringDelivery = nullptr;
        s_Queue->Queue("Again", "OnMain", "m");
        // The join would never return if Deliver held the queue's lock while it calls the
        // receiver.
        std::thread([] { s_Queue->Queue("Again", "OnThread", "t"); }).join();
    };
    queue.Queue("First", "OnStart", "s");
    queue.Deliver(&RecordMessage);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"First.OnStart(s)"}));
    EXPECT_EQ(queue.GetQueuedCount(), 2u);

    s_Delivered.clear();
    queue.Deliver(&RecordMessage);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"Again.OnMain(m)", "Again.OnThread(t)"}));
}

TEST_F(PluginMessageQueueTest, TheEntryPointQueuesOnTheProcessQueue)
{
    // The process queue outlives single tests, so the count is compared with its earlier value and
    // not with zero.
    size_t before = GetPluginMessageQueue().GetQueuedCount();
    QueuePluginMessage("Player", "OnPing", "");
    EXPECT_EQ(GetPluginMessageQueue().GetQueuedCount(), before + 1);
    GetPluginMessageQueue().Deliver(&RecordMessage);
    EXPECT_EQ(GetPluginMessageQueue().GetQueuedCount(), 0u);
}
}
