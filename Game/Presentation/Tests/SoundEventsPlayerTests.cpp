// The sound-event components in a played scene: which engine messages post
// which events (read from the kit's warnings for events no bank has), the
// swallowed first message, and the player's parameter and post called by
// name as other objects' events call them, and its laid-out test button.
#include "Game/Presentation/SoundEventComponents.h"
#include "Game/Presentation/Tests/AudioTestSupport.h"
#include "Runtime/Export/Core/GameObject.h"

namespace audio_test
{
namespace
{
using FenraEngine::GameObject;
using Game::LifecycleSoundEvents;

std::string Lifecycle(const std::string& fields)
{
    return SceneDocument::Script("LifecycleSoundEvents", R"("eventA": "A", "eventB": "B", "eventC": "C", "eventD": "D")" +
                                                             (fields.empty() ? "" : ", " + fields));
}

using SoundEventsPlayerTest = AudioPlayerTest;

// The events posted on one object, in order.
std::vector<std::string> PostsOn(const LogCapture& log, const std::string& object)
{
    std::vector<std::string> events;
    for (const std::string& post : UnplayedPosts(log))
        if (post.ends_with("@" + object))
            events.push_back(post.substr(0, post.size() - object.size() - 1));
    return events;
}

using Events = std::vector<std::string>;

TEST_F(SoundEventsPlayerTest, EachMessagePostsItsEventOnItsObjectAndSkipFirstSwallowsOnlyTheVeryFirst)
{
    SceneDocument scene;
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
    scene.AddGameObject("Plain", {Lifecycle("")});
    scene.AddGameObject("Skipping", {Lifecycle(R"("skipFirst": 1)")});
    scene.AddGameObject("FocusFirst",
                        {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "LifecycleSoundEvents",
                            "skipFirst": 1, "eventA": "A", "eventB": "B", "eventC": "C", "eventD": "D"}})"});
    scene.AddGameObject("Switched", {SceneDocument::Script("LifecycleSoundEvents", R"("eventA": "A", "postA": 0, "eventB": "B",
                                                           "postB": 0, "eventC": "", "eventD": "D")")});
    LogCapture log("was not posted on");
    LogCapture lines("Posting sound event");
    ASSERT_TRUE(Play(scene));
    // Loading enables (A) and starts (D) them; the player's activation gains focus (B).
    EXPECT_EQ(PostsOn(log, "Plain"), (Events{"A", "D", "B"}));
    EXPECT_EQ(PostsOn(log, "Skipping"), (Events{"D", "B"})) << "the first message, enable, is swallowed";
    EXPECT_EQ(PostsOn(log, "Switched"), (Events{"D"})) << "A and B switched off; D whatever C holds";
    EXPECT_EQ(PostsOn(log, "FocusFirst"), (Events{}));
    ASSERT_FALSE(lines.GetEntries().empty()) << "the general debug flag logs each post";
    EXPECT_EQ(lines.GetEntries()[0].message, "Posting sound event A on Plain");

    // A lost focus posts nothing, yet as the first message it uses up the skip.
    auto* focusFirst = GameObject::Find(Text("FocusFirst"))->GetComponent<LifecycleSoundEvents>();
    focusFirst->OnMessageB(false);
    EXPECT_TRUE(focusFirst->skipped);
    focusFirst->set_enabled(true);
    m_Game->RunFrames(1);
    EXPECT_EQ(PostsOn(log, "FocusFirst"), (Events{"A", "D"}));

    GameObject* plain = GameObject::Find(Text("Plain"));
    GameObject* skipping = GameObject::Find(Text("Skipping"));
    GameObject* switched = GameObject::Find(Text("Switched"));
    plain->SendMessage(Text("OnApplicationFocus"), orrery::Box(false));
    skipping->SendMessage(Text("OnApplicationFocus"), orrery::Box(true));
    // Disabling posts C; an empty C posts nothing.
    skipping->SetActive(false);
    switched->SetActive(false);
    switched->SetActive(true);
    EXPECT_EQ(PostsOn(log, "Plain"), (Events{"A", "D", "B"}));
    EXPECT_EQ(PostsOn(log, "Skipping"), (Events{"D", "B", "B", "C"}));
    EXPECT_EQ(PostsOn(log, "Switched"), (Events{"D"}));
}

TEST_F(SoundEventsPlayerTest, ThePlayerSetsItsParameterAndPostsItsEventOnItsOwnObjectWhenCalledByName)
{
    SceneDocument scene;
    scene.AddGameObject("Chime", {SceneDocument::Script("SoundEventPlayer", R"("eventName": "Play_Ambience",
                                                        "parameterName": "AmbiencePan", "parameterValue": 0.3)")});
    scene.AddGameObject("Other", {SceneDocument::Script("SoundEventPlayer", R"("eventName": "Play_Ambience")")});
    ASSERT_TRUE(Play(scene));
    GameObject* chime = GameObject::Find(Text("Chime"));
    chime->SendMessage(Text("SetParameter"));
    chime->SendMessage(Text("Post"));
    EXPECT_NEAR(BlockGain(), 0.3f, 1e-5f);
    // The value is the chime's own: the other object's loop plays at the curve's 0.
    FenraEngine::Object::Destroy(chime);
    m_Game->RunFrames(1);
    GameObject::Find(Text("Other"))->SendMessage(Text("Post"));
    EXPECT_NEAR(BlockGain(), 0.0f, 1e-6f);
}

TEST_F(SoundEventsPlayerTest, AClickOnThePlayersLaidOutTestButtonPostsItsEvent)
{
    SceneDocument scene;
    scene.AddGameObject("Chime", {SceneDocument::Script("SoundEventPlayer", R"("eventName": "Nowhere")")});
    LogCapture log("was not posted on");
    ASSERT_TRUE(Play(scene));
    // The button is laid out first in the screen's top-left corner.
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("3 touch began 0 12 12\n4 touch ended 0 12 12\n", error)) << error;
    m_Game->RunFrames(4, script);
    EXPECT_EQ(PostsOn(log, "Chime"), (Events{"Nowhere"}));
}
}
}
