/*
 * Boots the whole player inside the test process and drives it one frame at a time on a clock the
 * caller moves. Start runs in a fixed order: module, kit and class registration, managed runtime,
 * a private copy of the data, virtual clock, engine, first scene. The first step to fail ends it
 * with a reason. Stop takes the same state down again, guarded by one flag.
 */
#include "Kits/Tween/Tests/TweenPlayer.h"

#include "Platform/Host/Clock.h"
#include "Kits/Tween/TweenKit.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/BuiltDataFolder.h"

namespace
{
const char* const kArguments[] = {"FenraPlayer"};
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
    // Set as soon as the runtime is up, so that Stop still cleans up when a later step fails.
    m_Started = true;
    const std::string data = m_Folder / "Data";
    if (!CopyBuiltDataFolder(data, false))
    {
        error = "the built data folder cannot be copied";
        return false;
    }
    PlatformHost::SetVirtualClock(10.0);
    if (!PlayerInitEngineNoGraphics(core::string(data.c_str()), core::string(m_Folder.Path().c_str())) ||
        !PlayerInitEngineGraphics())
    {
        error = "the engine does not start";
        return false;
    }
    bool failed = true;
    // The flag goes in as true, so a load that never writes to it counts as failed.
    StartFirstSceneLoad(false, &failed);
    if (failed)
        error = "the first scene does not load";
    return !failed;
}

void TweenPlayer::Stop()
{
    if (!m_Started)
        return;
    m_Started = false;
    PlayerCleanup(true);
    ScriptingRuntimeCleanup();
    PlatformHost::ClearVirtualClock();
    GetFileSystem()->SetCurrentDirectory("");
}

void TweenPlayer::RunFrame(double seconds)
{
    PlatformHost::AdvanceVirtualClock(seconds);
    PlayerLoop();
}
