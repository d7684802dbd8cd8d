/*
 * Runs a whole player inside a test, with the tween kit's assembly added to the built data. Start
 * registers the modules, starts the managed runtime, prepares a data folder and loads the first
 * scene; RunFrame then steps the engine on a virtual clock, and Stop takes it all down.
 */
#include "Platform/Tween/Tests/TweenPlayer.h"

#include <fstream>
#include <iterator>

#include "Platform/Host/Clock.h"
#include "Platform/Tween/TweenKit.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/BuiltDataFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
const char* const kArguments[] = {"FenraPlayer"};

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened reads as empty text, which the caller then reports as a missing
    // module entry.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The global managers of the built-in data with the kit's assembly after the engine's.
bool WriteManagersWithTheKit(const std::string& dataFolder, std::string& error)
{
    std::string managers = ReadText(std::string(FENRA_CONTENT_DIR) + "/globalgamemanagers.json");
    // The quotes are part of the search, so only a complete entry matches. The kit's name goes
    // right behind it, as the next element of the list.
    const std::string last = "\"FenraEngine.Physics2DModule.dll\"";
    const size_t at = managers.find(last);
    if (at == std::string::npos)
    {
        error = "the global managers list no 2D physics module";
        return false;
    }
    managers.insert(at + last.size(), std::string(", \"") + kTweenAssemblyFileName + "\"");
    ScriptDomainManager* domain = OpenBuildScriptDomain({"FenraEngine.dll", "FenraEngine.CoreModule.dll",
                                                         "FenraEngine.JSONSerializeModule.dll",
                                                         "FenraEngine.Physics2DModule.dll", kTweenAssemblyFileName});
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const bool built = BuildSerializedFileFromJson("globalgamemanagers", managers.c_str(), bytes);
    // Freed before the result is checked, so a failed build does not leave the domain behind.
    DestroyAndFreeObject(domain);
    if (!built)
    {
        error = "the global managers with the kit do not build";
        return false;
    }
    std::ofstream out(dataFolder + "/globalgamemanagers", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
}

bool TweenPlayer::Start(std::string& error)
{
    RegisterEngineCoreModule();
    RegisterEngineJsonModule();
    RegisterEnginePhysics2DModule();
    RegisterTweenKit();
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    if (!ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments))
    {
        error = "the managed runtime does not start";
        return false;
    }
    // Set as soon as the runtime is up, so Stop cleans up even when a later step of Start fails.
    m_Started = true;
    const std::string data = m_Folder / "Data";
    if (!CopyBuiltDataFolder(data, false))
    {
        error = "the built data folder cannot be copied";
        return false;
    }
    if (!WriteManagersWithTheKit(data, error))
        return false;
    // Set before the engine starts, so its time begins at 10 seconds and moves on only through
    // RunFrame.
    PlatformHost::SetVirtualClock(10.0);
    if (!PlayerInitEngineNoGraphics(core::string(data.c_str()), core::string(m_Folder.Path().c_str())) ||
        !PlayerInitEngineGraphics())
    {
        error = "the engine does not start";
        return false;
    }
    // Begins as true, so a load that reports nothing counts as failed.
    bool failed = true;
    StartFirstSceneLoad(false, &failed);
    if (failed)
        error = "the first scene does not load";
    return !failed;
}

void TweenPlayer::Stop()
{
    if (!m_Started)
        return;
    // Cleared first, which makes a second Stop do nothing.
    m_Started = false;
    PlayerCleanup(true);
    ScriptingRuntimeCleanup();
    PlatformHost::ClearVirtualClock();
    GetFileSystem()->SetCurrentDirectory("");
}

void TweenPlayer::RunFrame(double seconds)
{
    // The clock moves before the loop, so this frame already sees the time that passed.
    PlatformHost::AdvanceVirtualClock(seconds);
    PlayerLoop();
}
