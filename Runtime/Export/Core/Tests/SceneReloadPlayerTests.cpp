// A scene loaded again in the running player after another scene: the scripts
// that only it uses, unused while the other scene was shown, are still loaded,
// so its behaviours and data assets get their classes and fields again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using orrery::ClassOf;

// What the reloaded scene's behaviours saw: one entry per Start, the data asset's value (-1 without one).
std::vector<int32_t> s_StartedWith;
int s_DataEnabled = 0;

class ReloadedData : public FenraEngine::ScriptableObject
{
public:
    int32_t value = 0;
    void OnEnable() { ++s_DataEnabled; }
};

class ReloadedProbe : public FenraEngine::ScriptBehaviour
{
public:
    ReloadedData* data = nullptr;
    void Start() { s_StartedWith.push_back(data != nullptr ? data->value : -1); }
};

const orrery::FieldDefinition kReloadedDataFields[] = {ORRERY_FIELD(ReloadedData, value)};
const orrery::MethodDefinition kReloadedDataMethods[] = {ORRERY_METHOD(ReloadedData, OnEnable)};
const orrery::FieldDefinition kReloadedProbeFields[] = {ORRERY_FIELD(ReloadedProbe, data)};
const orrery::MethodDefinition kReloadedProbeMethods[] = {ORRERY_METHOD(ReloadedProbe, Start)};
const orrery::ClassDefinition kSceneReloadClasses[] = {
    {.namespaceName = "", .name = "ReloadedData", ORRERY_CLASS(ReloadedData),
     .parent = &ClassOf<FenraEngine::ScriptableObject>, .fields = kReloadedDataFields, .methods = kReloadedDataMethods},
    {.namespaceName = "", .name = "ReloadedProbe", ORRERY_CLASS(ReloadedProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kReloadedProbeFields, .methods = kReloadedProbeMethods},
};
const orrery::AssemblyDefinition kSceneReloadAssembly{"SceneReloadTests", kSceneReloadClasses};

TEST(SceneReloadPlayerTest, AScriptUsedOnlyByTheReloadedSceneKeepsItsClass)
{
    orrery::RegisterAssembly(kSceneReloadAssembly);
    s_StartedWith.clear();
    s_DataEnabled = 0;
    SceneDocument first;
    const int64_t data =
        first.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "SceneReloadTests.dll:ReloadedData",
                            "m_Name": "Settings", "value": 7}})");
    first.AddGameObject("Probe", {SceneDocument::Script("SceneReloadTests.dll:ReloadedProbe",
                                                        R"("data": )" + SceneDocument::Reference(data))});
    SceneDocument second;
    second.AddGameObject("Elsewhere", {});
    GameTestScene game{{"SceneReloadTests.dll"}};
    ASSERT_TRUE(game.Build(first.Text(), second.Text()));

    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    ASSERT_EQ(s_StartedWith, std::vector<int32_t>{7});
    // The second scene uses neither script; then the first scene is loaded again.
    FenraEngine::SceneManagement::SceneManager::LoadScene(1);
    game.RunFrames(3);
    FenraEngine::SceneManagement::SceneManager::LoadScene(0);
    game.RunFrames(3);
    game.Stop();

    EXPECT_EQ(s_StartedWith, (std::vector<int32_t>{7, 7})) << "the reloaded probe runs with its data asset's fields";
    EXPECT_EQ(s_DataEnabled, 2);
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException && entry.logType != kLogTypeAssert)
            << entry.message;
        EXPECT_EQ(entry.message.find("referenced script"), std::string::npos) << entry.message;
    }
}
}
}
