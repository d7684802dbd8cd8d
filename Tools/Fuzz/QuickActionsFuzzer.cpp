// Feeds arbitrary text to the quick-action plug-in's two readers: as the
// launcher's pending launch file, and as the shortcut list the game installs.
// Every text must be taken or refused, never crash or overflow the stack.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Game/Plugins/Linux/QuickActions.h"
#include "Platform/Host/PlatformFolders.h"
#include "Tools/Fuzz/FuzzInputFile.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
    PlatformHost::SetFolderRoot(FuzzInputFolder().c_str());
    std::filesystem::create_directories(std::filesystem::path(PlatformHost::GetLibraryDirectoryPath()) /
                                        kQuickActionsFolder);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput(std::string("Library/") + kQuickActionsFolder + "/" + kLaunchShortcutFile, data, size);
    QuickActions& actions = QuickActions::instance();
    actions.readLaunchFile(false);
    actions.clearShortcut();
    // The game's list arrives as a zero-ended text.
    const std::string list(reinterpret_cast<const char*>(data), size);
    uint8_t* accepted = nullptr;
    QuickActions_SetDynamicShortcuts(list.c_str(), &accepted);
    std::free(accepted);
    return 0;
}
