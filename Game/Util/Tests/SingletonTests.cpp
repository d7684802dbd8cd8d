// The singleton bases in scenes played by the player: a finder that finds
// late and refinds after a destroy, a kept one that outlives a scene load and
// whose later copies destroy themselves, and a locked one that is made once
// and never again after it went.
#include <gtest/gtest.h>

#include <string>

#include "Game/Util/Live.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace util_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;

// Builds the component JSON for a probe class; "Manager" ends up as the script
// "GameUtilTests.dll:Manager". The name is pasted in without escaping, so it must be a plain class
// name.
std::string Behaviour(const char* script)
{
    return std::string(R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "GameUtilTests.dll:)") +
           script + "\"}}";
}

// Unlike a fixture with a fixed scene, this one leaves the scene to each test, which calls Play
// or, when it needs two scenes, builds and starts the game itself.
class SingletonPlayerTest : public testing::Test
{
protected:
    // Registration comes before any test builds its scene, because the scenes refer to the probe
    // classes by name.
    void SetUp() override { RegisterUtilProbes(); }
    // The start is skipped when the build fails, and the caller's ASSERT_TRUE then ends the test.
    bool Play(const SceneDocument& scene) { return m_Game.Build(scene.Text()) && m_Game.Start(); }
    template<class T>
    static T* AddOnNewObject(const char* name)
    {
        auto* carrier = orrery::New<GameObject>();
        carrier->Construct(orrery::String::New(name));
        return carrier->AddComponent<T>();
    }
    // Counts the instances the engine's own search finds, independent of the singleton's cache.
    // The tests use it to show that an access made or destroyed nothing.
    template<class T>
    static int32_t Loaded()
    {
        return Object::FindObjectsOfType<T>()->GetLength();
    }

    GameTestScene m_Game{{kAssemblyFile}};
};

TEST_F(SingletonPlayerTest, TheFinderAnswersNullUntilItsObjectExistsThenFindsAndRefindsIt)
{
    SceneDocument scene;
    // The scene holds a manager of another type, so the null answers below also show that the
    // finder does not accept an unrelated one.
    scene.AddGameObject("Other", {Behaviour("KeptManager")});
    ASSERT_TRUE(Play(scene));
    EXPECT_EQ(Manager::get_Instance(), nullptr);
    EXPECT_EQ(Manager::get_Instance(), nullptr) << "no object: every call searches and answers null";
    EXPECT_EQ(Loaded<Manager>(), 0) << "the finder never makes one";

    Manager* first = AddOnNewObject<Manager>("First");
    Manager* second = AddOnNewObject<Manager>("Second");
    Manager* found = Manager::get_Instance();
    // Either object is accepted because the test does not rely on the order of the engine's
    // search. The checks below work from whichever was found.
    ASSERT_TRUE(found == first || found == second);
    EXPECT_EQ(Manager::get_Instance(), found) << "cached";

    Object::DestroyImmediate(found->get_gameObject());
    m_Game.RunFrames(1);
    Manager* refound = Manager::get_Instance();
    EXPECT_EQ(refound, found == first ? second : first) << "a destroyed cache is absent: the other live one is found";
    // With the second one gone as well, no Manager is left. The finder must go back to null and
    // neither answer the dead cache nor make a new object.
    Object::DestroyImmediate(refound->get_gameObject());
    EXPECT_EQ(Manager::get_Instance(), nullptr);

    Manager* third = AddOnNewObject<Manager>("Third");
    Manager* fourth = AddOnNewObject<Manager>("Fourth");
    Manager::set_Instance(fourth);
    EXPECT_EQ(Manager::get_Instance(), fourth) << "a set instance is answered without a search";
    // FindInstance searches even though an instance is set and replaces it with the result. The
    // answer may be the third manager although the fourth was set, and get_Instance follows it
    // from then on.
    Manager* searched = Manager::FindInstance();
    EXPECT_TRUE(searched == third || searched == fourth);
    EXPECT_EQ(searched, Object::FindObjectOfType<Manager>()) << "FindInstance takes the search's answer";
    EXPECT_EQ(Manager::get_Instance(), searched);
}

TEST_F(SingletonPlayerTest, TheFinderFindsTheManagerOfASceneLoadedAfterItAnsweredNull)
{
    SceneDocument first;
    first.AddGameObject("Other", {Behaviour("KeptManager")});
    SceneDocument second;
    second.AddGameObject("Loaded", {Behaviour("Manager")});
    // The first document becomes scene 0 and the second scene 1, which is the index loaded below.
    ASSERT_TRUE(m_Game.Build(first.Text(), second.Text()) && m_Game.Start());
    // The two null answers must not be remembered as final, or the manager that arrives with the
    // next scene would never be found.
    EXPECT_EQ(Manager::get_Instance(), nullptr);
    EXPECT_EQ(Manager::get_Instance(), nullptr) << "asked again with nothing changed";

    FenraEngine::SceneManagement::SceneManager::LoadScene(1);
    // The frames let the requested load take place before the finder is asked again.
    m_Game.RunFrames(2);
    Manager* found = Manager::get_Instance();
    ASSERT_TRUE(Live(found));
    EXPECT_EQ(found->get_gameObject()->get_name()->ToUtf8(), "Loaded");
}

// The first kept manager to wake stays the instance across a scene load,
// and every later copy destroys its whole game object.
TEST_F(SingletonPlayerTest, ASecondCopyOfAKeptSingletonDestroysItsGameObjectAndTheFirstSurvivesALoad)
{
    SceneDocument scene;
    // The pose probe sits on the same object as the manager, so counting probes later shows
    // whether a copy took its whole object with it or just its own component.
    scene.AddGameObject("Kept", {Behaviour("KeptManager"), Behaviour("PoseProbe")});
    ASSERT_TRUE(Play(scene));
    KeptManager* kept = KeptManager::get_Instance();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->get_gameObject()->get_name()->ToUtf8(), "Kept");

    LogCapture log;
    KeptManager* copy = AddOnNewObject<KeptManager>("Copy");
    m_Game.RunFrames(1);
    // The pointer itself is not cleared by the destruction, so the test asks Live and does not
    // compare with null.
    EXPECT_FALSE(Live(copy)) << "the copy destroyed itself";
    EXPECT_EQ(Loaded<KeptManager>(), 1);
    EXPECT_TRUE(log.HasMessage("Copy"));

    // The level loads again: its own kept manager wakes beside the survivor and goes, with its probe.
    FenraEngine::SceneManagement::SceneManager::LoadScene(0);
    m_Game.RunFrames(2);
    EXPECT_TRUE(Live(kept));
    EXPECT_EQ(KeptManager::get_Instance(), kept);
    EXPECT_EQ(Loaded<KeptManager>(), 1);
    // Right after the load there are two probes, the survivor's and the reloaded scene's. One
    // remains once the new copy has destroyed its object.
    EXPECT_EQ(Loaded<PoseProbe>(), 1) << "the survivor keeps its own probe; the new copy's went with it";
}

TEST_F(SingletonPlayerTest, AKeptSingletonReachedBeforeItsObjectExistsIsMadeOnceOnAHiddenCarrier)
{
    // The scene is empty, so the instance below can only have been made by the access itself.
    ASSERT_TRUE(Play(SceneDocument()));
    KeptManager* made = KeptManager::get_Instance();
    ASSERT_TRUE(Live(made));
    EXPECT_EQ(made->get_gameObject()->get_hideFlags(), FenraEngine::HideFlags::HideAndDontSave);
    EXPECT_EQ(KeptManager::get_Instance(), made) << "made once";
    // Its wake-up registered it, so it outlives a scene load.
    FenraEngine::SceneManagement::SceneManager::LoadScene(0);
    m_Game.RunFrames(2);
    EXPECT_TRUE(Live(made));
    EXPECT_EQ(KeptManager::get_Instance(), made);
}

TEST_F(SingletonPlayerTest, ALockedSingletonIsMadeOnceKeepsTheFirstOfSeveralAndIsNeverMadeAgainAfterItWent)
{
    ASSERT_TRUE(Play(SceneDocument()));
    LockedManager* made = LockedManager::get_Instance();
    ASSERT_TRUE(Live(made));
    // The carrier's name is the prefix "(singleton) " followed by the class name.
    EXPECT_EQ(made->get_gameObject()->get_name()->ToUtf8(), "(singleton) LockedManager");
    EXPECT_EQ(LockedManager::get_Instance(), made);
    EXPECT_EQ(Loaded<LockedManager>(), 1);

    Object::Destroy(made->get_gameObject());
    // Destroy, unlike DestroyImmediate, is not carried out on the spot, so a frame has to pass
    // before the singleton is gone.
    m_Game.RunFrames(1);
    LogCapture log;
    EXPECT_EQ(LockedManager::get_Instance(), nullptr);
    EXPECT_EQ(LockedManager::get_Instance(), nullptr);
    // Two accesses give two warnings: the refusal is logged at each access and not just the first
    // time. The capture was opened after the destruction, so nothing earlier is counted.
    EXPECT_EQ(CountOf(log, kLogTypeWarning), 2);
    FenraEngine::SceneManagement::SceneManager::LoadScene(0);
    m_Game.RunFrames(2);
    EXPECT_EQ(LockedManager::get_Instance(), nullptr) << "also after a new scene";
    EXPECT_EQ(Loaded<LockedManager>(), 0);
}

// A scene of its own: the quitting flag above is the process's for the type.
class LockedSeveralPlayerTest : public SingletonPlayerTest
{
};

TEST_F(LockedSeveralPlayerTest, TwoLoadedLockedSingletonsLogOneErrorAndTheFirstFoundIsKept)
{
    SceneDocument scene;
    scene.AddGameObject("A", {Behaviour("LockedManager")});
    scene.AddGameObject("B", {Behaviour("LockedManager")});
    ASSERT_TRUE(Play(scene));
    // Opened once the scene runs, so the single error belongs to the first access, which finds
    // both managers, and not to loading them.
    LogCapture log;
    LockedManager* first = LockedManager::get_Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CountOf(log, kLogTypeError), 1);
    EXPECT_EQ(LockedManager::get_Instance(), first);
    EXPECT_EQ(CountOf(log, kLogTypeError), 1) << "later accesses answer it without a message";
    EXPECT_EQ(Loaded<LockedManager>(), 2) << "nothing destroyed, nothing made";
}
}
}
