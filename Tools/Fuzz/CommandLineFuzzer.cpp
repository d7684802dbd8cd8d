// Feeds arbitrary arguments (the input split at zero bytes) to the command
// line's readers: the boot configuration's argument store, "-capture-frames"
// and the application loop's "-frames", whose launch is refused at once.
// Every argument list must be taken or refused, never crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Host/ApplicationLoop.h"
#include "Runtime/Utilities/BootConfig.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
// Parses the arguments and launches nothing.
struct RefusingDelegate : PlatformHost::ApplicationDelegate
{
    bool applicationWillFinishLaunching() override { return false; }
};
}

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments = {"player"};
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const int argc = static_cast<int>(argv.size());

    BootConfig::Data config;
    BootConfig::ParseCommandLine(config, argv.data() + 1, argc - 1);
    std::string folder;
    PlatformHost::CaptureFramesFolderFromArguments(argc, argv.data(), folder);
    RefusingDelegate delegate;
    PlatformHost::RunApplicationLoop(argc, argv.data(), delegate);
    PlatformHost::ResetApplicationLoop();
    return 0;
}
