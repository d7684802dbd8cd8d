// Scripts that load scenes by names and indices that do not exist, twice in a
// frame, or again while a load is pending, played by the real player with two
// scenes: each bad request is refused with an error, the good ones load, and
// the player runs on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/AsyncOperation.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace scene_load_misuse_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::SceneManagement::LoadSceneMode;
using FenraEngine::SceneManagement::SceneManager;

// Carries one case's requests from the test to the probe, which makes them from inside a script's
// Update.
std::function<void()> s_Action;

class LoadProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        // The action is taken out before it is called. It therefore runs once, even if it raises
        // an exception or loads a scene with another probe, and the test can tell that it ran by
        // finding s_Action empty.
        if (auto action = std::exchange(s_Action, nullptr))
            action();
    }
};

const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(LoadProbe, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "LoadProbe", ORRERY_CLASS(LoadProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"SceneLoadMisuseTests", kClasses};

// One set of requests and the state expected after twenty frames.
struct LoadCase
{
    const char* name;
    std::function<void()> load;
    // Whether the second scene's object is there afterwards, and the first scene's.
    bool secondLoaded;
    bool firstKept;
    // The number of errors the requests log.
    size_t errors;
};

class SceneLoadMisusePlayerTest : public testing::TestWithParam<LoadCase>
{
protected:
    void SetUp() override { orrery::RegisterAssembly(kAssembly); }
    // Drops an action that no probe took, so it can't run in the next case.
    void TearDown() override { s_Action = nullptr; }
};

// The conversion to bool turns the search result into an answer, false when no object of that name
// was found.
bool Exists(const char* name)
{
    return FenraEngine::Object::op_Implicit(GameObject::Find(orrery::String::New(name)));
}

TEST_P(SceneLoadMisusePlayerTest, BadRequestsAreRefusedAndGoodOnesLoad)
{
    const LoadCase& c = GetParam();
    SceneDocument first;
    // The text joins the assembly name of kAssembly, with ".dll", and the class name. The first
    // scene has index 0 and holds the probe; the second has index 1.
    first.AddGameObject("First", {SceneDocument::Script("SceneLoadMisuseTests.dll:LoadProbe")});
    SceneDocument second;
    second.AddGameObject("Second", {});
    GameTestScene game{{"SceneLoadMisuseTests.dll"}};
    ASSERT_TRUE(game.Build(first.Text(), second.Text()));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    // Set after the start, so the requests come from a played frame with the first scene already
    // loaded.
    s_Action = c.load;
    game.RunFrames(20);
    EXPECT_FALSE(s_Action) << "the probe ran the requests";
    EXPECT_EQ(Exists("Second"), c.secondLoaded);
    EXPECT_EQ(Exists("First"), c.firstKept);
    size_t errors = 0;
    // Each entry adds 0 or 1, as the comparisons are joined before the addition. Warnings and
    // plain messages don't count.
    for (const LogCapture::Entry& entry : log.GetEntries())
        errors += entry.logType == kLogTypeError || entry.logType == kLogTypeException;
    EXPECT_EQ(errors, c.errors);
    game.Stop();
}

orrery::String* Text(const char* text)
{
    return orrery::String::New(text);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SceneLoadMisusePlayerTest,
    testing::Values(
        LoadCase{"NegativeIndex", [] { SceneManager::LoadScene(-1); }, false, true, 1},
        LoadCase{"IndexBeyondTheBuild", [] { SceneManager::LoadSceneAsync(7, LoadSceneMode::Additive); }, false, true, 1},
        LoadCase{"UnknownName", [] { SceneManager::LoadScene(Text("NoSuchScene")); }, false, true, 1},
        LoadCase{"EmptyName", [] { SceneManager::LoadScene(Text("")); }, false, true, 1},
        LoadCase{"TwiceInOneFrame",
                 [] {
                     // Both are single loads, so First goes away with its scene, and the repeated
                     // request logs no error.
                     SceneManager::LoadScene(1);
                     SceneManager::LoadScene(1);
                 },
                 true, false, 0},
        LoadCase{"AdditiveTwiceWhilePending",
                 [] {
                     SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
                     SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
                 },
                 true, true, 0},
        LoadCase{"SingleThenAdditiveOfItself",
                 [] {
                     // Scene 1 replaces the first scene, and then scene 0 is added again, so the
                     // First found afterwards is a newly loaded one. Its probe finds s_Action
                     // empty and does not repeat the requests.
                     SceneManager::LoadSceneAsync(1, LoadSceneMode::Single);
                     SceneManager::LoadSceneAsync(0, LoadSceneMode::Additive);
                 },
                 true, true, 0}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });
}
}
