/*
 * Checks how render plugin delegates receive messages, alone and through an array that forwards to
 * its elements. A recording delegate logs each handler call as a string, and the tests compare
 * that log after posting notifications or calling the array directly. Life-cycle messages can
 * reach an element by two paths, its own observation begun at init and the array's forwarding, so
 * the order of init, adding and posting decides what is logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/RenderPluginDelegate.h"
#include "Platform/Host/ApplicationLoop.h"

namespace
{
// Answers only the methods it is given, and records what it receives.
class RecordingDelegate : public RenderPluginDelegate
{
public:
    explicit RecordingDelegate(std::vector<Method> answers) : m_Answers(std::move(answers)) {}
    // Consulted both when the delegate starts observing and when the array forwards, so one list
    // gates both paths.
    bool respondsTo(Method method) const override
    {
        return std::find(m_Answers.begin(), m_Answers.end(), method) != m_Answers.end();
    }
    void mainDisplayInited(FenraDisplaySurfaceBase* surface) override
    {
        received.push_back("inited");
        // The base call is what starts the observing; without it an element would get "active"
        // once, from the array alone.
        RenderPluginDelegate::mainDisplayInited(surface);
    }
    void onFrameResolved() override { received.push_back("resolved"); }
    void didBecomeActive(const PlatformHost::Notification&) override { received.push_back("active"); }
    void willTerminate(const PlatformHost::Notification&) override { received.push_back("terminate"); }

    std::vector<std::string> received;

private:
    std::vector<Method> m_Answers;
};

void Post(const char* name)
{
    // The tests read the log straight after posting, so they rely on delivery finishing before
    // this returns.
    PlatformHost::PostNotification({name, nullptr, {}});
}

TEST(RenderPluginArrayDelegate, ForwardsOnlyToElementsThatAnswer)
{
    RecordingDelegate first({});
    RecordingDelegate second({RenderPluginDelegate::kOnFrameResolved, RenderPluginDelegate::kDidBecomeActive});
    RenderPluginArrayDelegate array;
    array.delegateArray = {&first, &second};
    array.mainDisplayInited(nullptr);

    array.onFrameResolved();
    array.onFrameResolved();
    Post(PlatformHost::kApplicationDidBecomeActiveNotification);

    // The init is forwarded without asking respondsTo: this element answers nothing and still logs
    // it.
    EXPECT_EQ((std::vector<std::string>{"inited"}), first.received);
    // The element observed the activation itself at its init, and the array forwards it too.
    EXPECT_EQ((std::vector<std::string>{"inited", "resolved", "resolved", "active", "active"}), second.received);
}

TEST(RenderPluginArrayDelegate, AnElementAddedLaterGetsLifeCycleMessagesButNeverTheInit)
{
    RenderPluginArrayDelegate array;
    array.mainDisplayInited(nullptr);
    RecordingDelegate late({RenderPluginDelegate::kWillTerminate});
    // Added after the init, it observes nothing itself, so its single "terminate" comes through
    // the array.
    array.delegateArray.push_back(&late);
    Post(PlatformHost::kApplicationWillTerminateNotification);
    // The array has no launch handler: nothing forwards the launch.
    Post(PlatformHost::kApplicationDidFinishLaunchingNotification);
    EXPECT_EQ((std::vector<std::string>{"terminate"}), late.received);
}

TEST(RenderPluginDelegate, ObservesOnlyTheHandlersItAnswersUntilDestroyed)
{
    {
        RecordingDelegate delegate({RenderPluginDelegate::kWillTerminate});
        // Posted before the init, this one goes unheard: of the two terminations inside the block
        // only the second is logged.
        Post(PlatformHost::kApplicationWillTerminateNotification);
        delegate.mainDisplayInited(nullptr);
        Post(PlatformHost::kApplicationDidBecomeActiveNotification);
        Post(PlatformHost::kApplicationWillTerminateNotification);
        EXPECT_EQ((std::vector<std::string>{"inited", "terminate"}), delegate.received);
    }
    // The destroyed delegate left the notification centre.
    Post(PlatformHost::kApplicationWillTerminateNotification);
}
}
