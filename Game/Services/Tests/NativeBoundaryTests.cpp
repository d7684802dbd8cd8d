// The native plug-ins' boundary in the player: string copies, buffer results,
// and answers that native code queues for a game object by name, delivered
// in the next frame to the boolean receiver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Plugins/Linux/PluginBuffers.h"
#include "Game/Plugins/Linux/QuickActions.h"
#include "Game/Services/NativeBoundary.h"
#include "Game/Services/NativeMessageReceiver.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/Services/Tests/ServiceProbes.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/LogCapture.h"

namespace services_test
{
namespace
{
using Game::NativeMessageReceiver;
using FenraEngine::GameObject;
using FenraEngine::Object;

// The receiver's callback is static, so a delegate to one test's probe would still be set when the
// next test queues an answer. TearDown clears it even when an assertion has ended the test early.
class NativeMessagePlayerTest : public ServicesPlayerTest
{
protected:
    void TearDown() override { NativeMessageReceiver::GetStatics().callback = nullptr; }
};

TEST_F(NativeMessagePlayerTest, StringsGoInAsUtf8CopiesAndBuffersComeBackLittleEndian)
{
    SceneDocument scene;
    scene.AddGameObject("Empty", {});
    ASSERT_TRUE(Play(scene));
    // A null string stays a null pointer instead of turning into an empty text.
    Game::NativeUtf8 none(nullptr);
    EXPECT_EQ(none.get(), nullptr);
    Game::NativeUtf8 text(Game::Text("Grüße"));
    ASSERT_NE(text.get(), nullptr);
    EXPECT_STREQ(text.get(), "Grüße");

    // out starts at a known local address, so an unchanged pointer shows that an empty writer
    // hands over no memory. The same address then goes to TakeNativeBuffer with lengths 0 and -1,
    // where an attempt to free it would hit a stack variable.
    uint8_t sentinel = 0;
    uint8_t* out = &sentinel;
    EXPECT_EQ(PluginBufferWriter().Return(&out), 0);
    EXPECT_EQ(out, &sentinel);
    EXPECT_EQ(Game::TakeNativeBuffer(out, 0), nullptr) << "a length of 0 decodes and frees nothing";
    EXPECT_EQ(Game::TakeNativeBuffer(out, -1), nullptr);

    // The values are packed without padding: 2 + 4 + 4 = 10 bytes, so the reads below use offsets
    // 0, 2 and 6. As a 16-bit value -2 is 0xFFFE, whose low byte 0xFE comes first.
    PluginBufferWriter writer;
    writer.Int16(-2);
    writer.Int32(0x01020304);
    writer.Float(1.5f);
    ASSERT_EQ(writer.Return(&out), 10);
    orrery::ArrayOf<uint8_t>* bytes = Game::TakeNativeBuffer(out, 10);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ((*bytes)[0], 0xFE) << "little-endian";
    EXPECT_EQ(Game::ReadInt16(bytes, 0), -2);
    EXPECT_EQ(Game::ReadInt32(bytes, 2), 0x01020304);
    EXPECT_EQ(Game::ReadSingle(bytes, 6), 1.5f);
}

TEST_F(NativeMessagePlayerTest, TheReceiverNamesItselfAndTurnsQueuedAnswersIntoSuccessFlags)
{
    SceneDocument scene;
    scene.AddGameObject("Receiver", {SceneDocument::Script("NativeMessageReceiver")});
    scene.AddGameObject("Probe", {SceneDocument::Script(std::string(kAssemblyFile) + ":AnswerProbe")});
    ASSERT_TRUE(Play(scene));
    NativeMessageReceiver* receiver = NativeMessageReceiver::GetStatics().instance;
    ASSERT_TRUE(Live(receiver));
    // The scene calls this object "Receiver", so the script must have renamed it. Queued messages
    // look for their target under the new name.
    EXPECT_EQ(receiver->get_gameObject()->get_name()->ToUtf8(), Game::services_texts::kReceiverName);

    // No callback: the answer is dropped.
    QueuePluginMessage(Game::services_texts::kReceiverName, "OnNativeMessage", Game::services_texts::kReceiverSuccess);
    m_Game.RunFrames(1);

    auto* probe = Object::FindObjectOfType<AnswerProbe>();
    NativeMessageReceiver::GetStatics().callback =
        Game::MethodDelegate<NativeMessageReceiver::Callback>(probe, "OnAnswer", 1);
    QueuePluginMessage(Game::services_texts::kReceiverName, "OnNativeMessage", Game::services_texts::kReceiverSuccess);
    // A count of 0 shows two things: the answer sent without a callback was not kept for later,
    // and queueing alone calls nobody.
    EXPECT_EQ(probe->answers, 0) << "delivered in the frame's plug-in message phase";
    m_Game.RunFrames(1);
    EXPECT_EQ(probe->answers, 1);
    EXPECT_TRUE(probe->lastAnswer);

    // A capital letter, a trailing space and an empty string each still reach the callback, but
    // with false. These three answers after the first one make 4, and the callback stays set
    // throughout.
    for (const char* other : {"Success", "success ", ""})
    {
        QueuePluginMessage(Game::services_texts::kReceiverName, "OnNativeMessage", other);
        m_Game.RunFrames(1);
        EXPECT_FALSE(probe->lastAnswer) << "\"" << other << "\" is no success (ordinal)";
    }
    EXPECT_EQ(probe->answers, 4);

    // No frame is run here, so the step from 4 to 5 shows a direct call. lastAnswer was false
    // after the loop, so true must come from this request.
    NativeMessageReceiver::Request();
    EXPECT_EQ(probe->answers, 5) << "a request answers true at once";
    EXPECT_TRUE(probe->lastAnswer);
}

TEST_F(NativeMessagePlayerTest, EnsureCreatedMakesOneReceiverAndMissingTargetsAreLogged)
{
    SceneDocument scene;
    scene.AddGameObject("Empty", {});
    ASSERT_TRUE(Play(scene));
    // Both statics go back to the not-created state, so the first call has to make a receiver and
    // the second must see that and add none.
    NativeMessageReceiver::GetStatics().instance = nullptr;
    NativeMessageReceiver::GetStatics().created = false;
    NativeMessageReceiver::EnsureCreated();
    NativeMessageReceiver::EnsureCreated();
    EXPECT_TRUE(NativeMessageReceiver::GetStatics().created);
    EXPECT_EQ(Object::FindObjectsOfType<NativeMessageReceiver>()->GetLength(), 1);
    EXPECT_NE(GameObject::Find(Game::Text(Game::services_texts::kReceiverName)), nullptr);

    LogCapture log("SendMessage");
    // Two ways to miss: no object of that name, and an object without that method. Both wait for
    // the same frame, so the first miss must not stop the second from being handled.
    QueuePluginMessage("Nobody", "OnNativeMessage", "success");
    QueuePluginMessage(Game::services_texts::kReceiverName, "OnNoSuchMethod", "");
    m_Game.RunFrames(1);
    const std::string text = log.GetConsoleText();
    EXPECT_NE(text.find("SendMessage: object Nobody not found!\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("SendMessage: object ") + Game::services_texts::kReceiverName +
                        " does not have receiver for function OnNoSuchMethod!\n"),
              std::string::npos)
        << text;
}
}
}
