// A script of the built data folder run as the player runs it: the data
// builder writes a level with a script behaviour and its fields, the real
// start-up loads it, and PlayerLoop() drives its coroutine, its Invoke and
// the finalizers of the managed objects it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Classes/PlatformStartup.h"
#include "Platform/Host/Clock.h"
#include "Platform/Orrery/Collector.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/YieldInstructions.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/SplashScreenDrawing.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace export_test
{
namespace
{
// The one record shared by Walker and the tests, in the order things happened. SetUp clears it,
// because the static outlives each test.
std::vector<std::string>& Steps()
{
    static std::vector<std::string> s_Steps;
    return s_Steps;
}

// The script under test. The level names it and the player creates it. Its methods report by
// adding steps, so a test can check both that something ran and when.
class Walker : public FenraEngine::ScriptBehaviour
{
public:
    // The defaults differ from the level's 2.5 and "north", so the step written by Awake shows
    // whether the fields were filled in before it ran.
    float m_Speed = 1.0f;
    orrery::String* m_Label = nullptr;

    void Awake()
    {
        // std::to_string writes six decimals, so the level's values give "awake 2.500000 north".
        // The tests build their expected text with the same function.
        Steps().push_back("awake " + std::to_string(m_Speed) + " " + (m_Label != nullptr ? m_Label->ToUtf8() : "none"));
    }
    void Start()
    {
        StartCoroutine(Walk());
        // Invoke takes the method by its name, so Ping has to be listed in kWalkerMethods. Walk is
        // called directly and needs no entry.
        Invoke(orrery::String::New("Ping"), 0.1f);
        Paint();
    }
    // A material of a built-in shader and a texture of the script's own, drawn with.
    void Paint()
    {
        FenraEngine::Shader* shader = FenraEngine::Shader::Find(orrery::String::New("Unlit/Color"));
        // Nothing is asserted inside the script. This early return leaves out the "green" and
        // "texel red" steps, and the test notices their absence.
        if (shader == nullptr || !shader->get_isSupported())
            return Steps().push_back("no shader");
        auto* material = orrery::New<FenraEngine::Material>();
        material->Construct(shader);
        material->set_color(FenraEngine::Color(0, 1, 0, 1));
        Steps().push_back("green " + std::to_string(material->get_color().g));
        Steps().push_back(material->SetPass(0) ? "pass set" : "no pass");
        auto* texture = orrery::New<FenraEngine::Texture2D>();
        texture->Construct(2, 2);
        // All four texels get the same red, so the bilinear sample below is 1.0 whichever of them
        // it blends.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texture->SetPixel(x, y, FenraEngine::Color(1, 0, 0, 1));
        texture->Apply();
        Steps().push_back("texel red " + std::to_string(texture->GetPixelBilinear(0.25f, 0.25f).r));
        FenraEngine::Object::DestroyImmediate(texture);
        FenraEngine::Object::DestroyImmediate(material);
    }
    // Each step marks one resumption: "walk" before the first yield, "after null" one frame later,
    // "after seconds" once 0.25 seconds have passed, which is five frames of 0.05.
    orrery::Enumerator Walk()
    {
        Steps().push_back("walk");
        co_yield nullptr;
        Steps().push_back("after null");
        auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
        wait->Construct(0.25f);
        co_yield wait;
        Steps().push_back("after seconds");
    }
    // Yields before its step, so the coroutine ends inside a later PlayerLoop() and not inside the
    // StartCoroutine call. The finalizer test depends on that, as it starts this one from another
    // thread.
    orrery::Enumerator Once()
    {
        co_yield nullptr;
        Steps().push_back("once");
    }
    void Ping() { Steps().push_back("ping"); }
};

// The names listed here are the ones kLevel uses as keys for the values, so renaming a field means
// changing the JSON as well.
const orrery::FieldDefinition kWalkerFields[] = {ORRERY_FIELD(Walker, m_Speed), ORRERY_FIELD(Walker, m_Label)};
const orrery::MethodDefinition kWalkerMethods[] = {ORRERY_METHOD(Walker, Awake), ORRERY_METHOD(Walker, Start),
                                                   ORRERY_METHOD(Walker, Ping)};
// The namespace, the class name and the assembly name below have to agree with m_Namespace,
// m_ClassName and m_AssemblyName of the ScriptAsset in kManagerAssets, where the assembly also
// carries ".dll".
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "PlayerTests", .name = "Walker", ORRERY_CLASS(Walker),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kWalkerFields, .methods = kWalkerMethods},
};
const orrery::AssemblyDefinition kAssembly{"PlayerScriptTests", kClasses};

// The script with the global managers' assets, loaded before any scene.
constexpr const char* kManagerAssets = R"({"objects": [{"class": "PreloadData", "id": 1},
    {"class": "ScriptAsset", "id": 2, "fields": {"m_Name": "Walker", "m_ClassName": "Walker",
        "m_Namespace": "PlayerTests", "m_AssemblyName": "PlayerScriptTests.dll"}}]})";
// A fileID of 0 means this file and 1 means the first entry of "externals". The behaviour's
// m_Script of 1 and 2 is thus object 2 of globalgamemanagers.assets, the Walker ScriptAsset. The
// game object lists its components and each component points back at it, so an added component
// needs both links.
constexpr const char* kLevel = R"({"externals": ["globalgamemanagers.assets"], "objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Walker", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 2}}, {"component": {"fileID": 0, "pathID": 3}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1}}},
    {"class": "ScriptBehaviour", "id": 3, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1},
        "m_Enabled": 1, "m_Script": {"fileID": 1, "pathID": 2}, "m_Speed": 2.5, "m_Label": "north"}}]})";

const char* const kArguments[] = {"FenraPlayer"};

// A file that can't be opened gives an empty string. BuildDataWithScripts then stops at its search
// for the assembly name.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The managed runtime as the platform layer starts it, then the engine on a
// data folder whose first scene holds a Walker.
class PlayerScriptTest : public testing::Test
{
protected:
    // The assemblies and classes are registered before the type indices are assigned and the
    // runtime starts. The virtual clock comes last and starts at 10 seconds; from then on time
    // moves when RunFrame advances it.
    void SetUp() override
    {
        Steps().clear();
        orrery::RegisterAssembly(kAssembly);
        RegisterEngineCoreModule();
        RegisterEngineJsonModule();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        ASSERT_TRUE(ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments));
        BuildData();
        PlatformHost::SetVirtualClock(10.0);
    }
    void TearDown() override
    {
        // The player is cleaned up first, while the scripting runtime that its script objects
        // belong to is still running.
        PlayerCleanup(true);
        ScriptingRuntimeCleanup();
        PlatformHost::ClearVirtualClock();
        GetFileSystem()->SetCurrentDirectory("");
    }

    // The built-in data with the test's assembly in the script domain and a level of its own.
    void BuildData()
    {
        ScriptDomainManager* domain = OpenBuildScriptDomain({"FenraEngine.dll", "FenraEngine.CoreModule.dll",
                                                             "FenraEngine.JSONSerializeModule.dll", "PlayerScriptTests.dll"});
        BuildDataWithScripts();
        // A fatal assertion returns from the function it stands in and no further. With the
        // assertions in BuildDataWithScripts, this line runs and destroys the domain even when
        // building fails.
        DestroyAndFreeObject(domain);
    }
    void BuildDataWithScripts()
    {
        m_Data = m_Folder / "Data";
        ASSERT_TRUE(BuildDataFolder(FENRA_CONTENT_DIR, m_Data.c_str(), false));
        std::string managers = ReadText(std::string(FENRA_CONTENT_DIR) + "/globalgamemanagers.json");
        const std::string last = "\"FenraEngine.JSONSerializeModule.dll\"";
        // The assembly list is edited as text: the new name goes right after the closing quote of
        // the one found, giving "FenraEngine.JSONSerializeModule.dll", "PlayerScriptTests.dll".
        // The check matters because npos plus the length would wrap round to a small offset and
        // put the name in the wrong place.
        const size_t at = managers.find(last);
        ASSERT_NE(at, std::string::npos);
        managers.insert(at + last.size(), ", \"PlayerScriptTests.dll\"");
        // Written after BuildDataFolder, so these three documents stand in place of whatever it
        // left under the same names.
        WriteDocument("globalgamemanagers", managers.c_str());
        WriteDocument("globalgamemanagers.assets", kManagerAssets);
        WriteDocument("level0", kLevel);
    }
    void WriteDocument(const char* name, const char* json)
    {
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(BuildSerializedFileFromJson(name, json, bytes));
        // The string is made from a range and not from a pointer, so zero bytes in the binary data
        // don't cut it short.
        m_Folder.WriteFile(std::string("Data/") + name, std::string(bytes.begin(), bytes.end()));
    }

    // Takes the start in the order it needs: the engine without graphics, then graphics, then the
    // first scene. The load is synchronous, so the level's objects exist on return.
    void StartPlayer()
    {
        ASSERT_TRUE(PlayerInitEngineNoGraphics(core::string(m_Data.c_str()), core::string(m_Folder.Path().c_str())));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        // Starts as true, so a load that never writes its result counts as failed.
        bool failed = true;
        StartFirstSceneLoad(false, &failed);
        ASSERT_FALSE(failed);
    }
    // One frame, a twentieth of a second after the last.
    static void RunFrame()
    {
        // The clock moves before the loop runs, so the frame already sees the new time.
        PlatformHost::AdvanceVirtualClock(0.05);
        PlayerLoop();
    }

    TemporaryFolder m_Folder;
    std::string m_Data;
};

// The index of a step, or -1.
int IndexOf(const std::vector<std::string>& steps, const std::string& step)
{
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == step)
            return static_cast<int>(i);
    return -1;
}

TEST_F(PlayerScriptTest, AScriptOfTheLevelGetsItsFieldsInAwakeAndResumesThroughThePlayerLoop)
{
    StartPlayer();
    // The whole record is compared: Awake has run during the load, and Start has not, since no
    // frame has been played.
    ASSERT_EQ(Steps(), std::vector<std::string>{"awake " + std::to_string(2.5f) + " north"});

    // Holds the first frame in which each step was seen, or -1 while it hasn't been. Steps made
    // within the same frame get the same number.
    std::vector<int> framesOf(4, -1);
    const char* const resumed[] = {"walk", "after null", "ping", "after seconds"};
    // Twenty frames are one second of virtual time, well beyond the 0.25 seconds that the longest
    // wait takes.
    for (int frame = 0; frame < 20; ++frame)
    {
        RunFrame();
        for (int i = 0; i < 4; ++i)
            if (framesOf[i] < 0 && IndexOf(Steps(), resumed[i]) >= 0)
                framesOf[i] = frame;
    }
    EXPECT_EQ(framesOf[0], 0) << "Start runs in the first frame";
    EXPECT_EQ(framesOf[1], 1) << "a yield of null resumes the next frame";
    EXPECT_GT(framesOf[2], 0) << "Invoke becomes due";
    // The wait begins in the frame of "after null" and lasts about five frames. Asking for more
    // than two leaves room for rounding of the times, yet still tells the wait from a plain yield
    // of null.
    EXPECT_GT(framesOf[3], framesOf[1] + 2) << "WaitForSeconds waits a quarter of a second";
    EXPECT_LT(framesOf[3], 20);
}

TEST_F(PlayerScriptTest, AScriptDrawsWithABuiltInShaderAndFillsATextureOfItsOwn)
{
    StartPlayer();
    RunFrame();
    EXPECT_GE(IndexOf(Steps(), "green " + std::to_string(1.0f)), 0);
    // The player's start makes no shared pass-apply context and its device runs no program of the
    // shader's passes, so the pass may be refused; the call returns to the script either way.
    EXPECT_TRUE(IndexOf(Steps(), "pass set") >= 0 || IndexOf(Steps(), "no pass") >= 0)
        << testing::PrintToString(Steps());
    EXPECT_GE(IndexOf(Steps(), "texel red " + std::to_string(1.0f)), 0);
}

// The frame runs the finalizers: the managed Coroutine of a finished
// coroutine, made on a thread that has ended, frees the coroutine's record.
TEST_F(PlayerScriptTest, TheFrameRunsTheFinalizerThatFreesAFinishedCoroutine)
{
    StartPlayer();
    RunFrame();
    dynamic_array<int> behaviours(kMemTest);
    ::Object::FindInstanceIDsOfClass(::ScriptBehaviour::s_ClassTypeRecord, behaviours, false);
    ASSERT_EQ(behaviours.size(), 1u);
    // The unqualified global ScriptBehaviour is the native object found by its ID; GetInstance()
    // gives the managed object attached to it, which is the Walker.
    auto* walker = static_cast<Walker*>(static_cast<::ScriptBehaviour*>(::Object::FindLiveObject(behaviours[0]))->GetInstance());
    ASSERT_NE(walker, nullptr);
    // Later counts are compared with this one, so coroutines already waiting, such as those of
    // Start, don't matter.
    const size_t waitingBefore = GetCoroutinesHeldOnlyByManagedObjectCount();
    // The returned Coroutine is seen on this thread's stack alone. Once the thread has ended, no
    // running stack refers to it and the collection can find it dead. The thread registers with
    // the collector before it touches managed objects and unregisters before it ends.
    std::thread starter([walker] {
        ASSERT_TRUE(orrery::RegisterCurrentThreadWithCollector());
        ASSERT_NE(walker->StartCoroutine(walker->Once()), nullptr);
        orrery::UnregisterCurrentThreadFromCollector();
    });
    starter.join();
    // Resumes Once after its yield and lets it finish; its record stays because the managed
    // Coroutine has not been finalized.
    RunFrame();
    ASSERT_GE(IndexOf(Steps(), "once"), 0);
    EXPECT_EQ(GetCoroutinesHeldOnlyByManagedObjectCount(), waitingBefore + 1) << "its managed Coroutine still holds it";

    // The collection finds the dead Coroutine, and the frame after it runs the finalizer, so the
    // count is read after both.
    ScriptingGCCollect();
    RunFrame();
    EXPECT_EQ(GetCoroutinesHeldOnlyByManagedObjectCount(), waitingBefore);
}
// At namespace scope because the exit handler is a lambda without captures. A value of -1 means
// that the handler has not been called.
int s_ExitStatus = -1;

// Behind the splash screen (shown here, though the built data has it off) and at once.
TEST_F(PlayerScriptTest, AFirstSceneThatFailsToLoadEndsTheStartWithItsLineAndStatusOne)
{
    // SetUp has built complete data; removing the level lets the engine itself start and makes the
    // scene load fail.
    std::filesystem::remove(std::filesystem::path(m_Data) / "level0");
    ASSERT_TRUE(PlayerInitEngineNoGraphics(core::string(m_Data.c_str()), core::string(m_Folder.Path().c_str())));
    // The settings are changed between the two stages of the start: the first has loaded the
    // manager, and the second comes before the splash screen is asked for.
    auto* player = static_cast<PlayerSettings*>(GetGameManagerAt(kPlayerSettingsSlot));
    ASSERT_NE(player, nullptr);
    player->EditSplashScreenSettings().m_ShowSplashScreen = true;
    ASSERT_TRUE(PlayerInitEngineGraphics());
    ASSERT_TRUE(IsSplashScreenEnabled());
    // Takes the place of ending the process, so the test can go on and read the status. The
    // previous handler is put back below.
    const ProcessExitHandler previous = SetProcessExitHandler([](int status) { s_ExitStatus = status; });
    s_ExitStatus = -1;
    LogCapture log;
    EXPECT_TRUE(FinishEngineStart()) << "the load goes on behind the splash screen";
    ASSERT_NE(GetPendingFirstSceneOperation(), nullptr);
    // The operation is allowed to activate before the wait, so that the wait can bring it to its
    // end. FinishPendingFirstSceneLoad() then answers false, and by that time the handler has
    // received 1 and no operation is pending.
    GetPendingFirstSceneOperation()->SetAllowSceneActivation(true);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_FALSE(FinishPendingFirstSceneLoad());
    EXPECT_EQ(s_ExitStatus, 1);
    EXPECT_EQ(GetPendingFirstSceneOperation(), nullptr);

    s_ExitStatus = -1;
    // Starts as false here, the reverse of StartPlayer, so that true can come from nowhere but the
    // call.
    bool failed = false;
    StartFirstSceneLoad(false, &failed);
    EXPECT_TRUE(failed) << "the synchronous load fails as well";
    SetProcessExitHandler(previous);
    bool printed = false;
    for (const LogCapture::ConsoleLine& line : log.GetConsoleLines())
        printed |= line.text == "   first scene load failed\n";
    EXPECT_TRUE(printed);
}
} // namespace
} // namespace export_test
