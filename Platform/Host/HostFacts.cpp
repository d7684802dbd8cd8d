/*
 * Answers questions about the host machine from libc calls, environment variables and two system
 * files, as C strings or numbers the caller does not free. The `uname` texts and the machine
 * identifier are read on first use into function-local statics and stay the same until exit. The
 * language code is instead built on each call in a buffer of the calling thread. The model text is
 * the one fact the program can replace while it runs.
 */
#include "Platform/Host/HostFacts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace PlatformHost
{
namespace
{
struct UnameFacts
{
    char release[128] = {};
    char machine[128] = {};
};

const UnameFacts& GetUnameFacts()
{
    // The initialiser runs once, even when several threads ask first. If `uname` fails, both texts
    // stay empty rather than null.
    static const UnameFacts facts = [] {
        UnameFacts read;
        utsname name{};
        if (uname(&name) == 0)
        {
            std::snprintf(read.release, sizeof(read.release), "%s", name.release);
            std::snprintf(read.machine, sizeof(read.machine), "%s", name.machine);
        }
        return read;
    }();
    return facts;
}

// Holds 31 characters and the terminator. A returned code stays good until the same thread asks
// again.
thread_local char t_LanguageCode[32];

std::string& DeviceModel()
{
    static std::string model = kHostDeviceModel;
    return model;
}
}

const char* GetHostDeviceModel()
{
    // The pointer leads into the stored string, so it is good only until the next
    // SetHostDeviceModel.
    return DeviceModel().c_str();
}

void SetHostDeviceModel(const char* model)
{
    DeviceModel() = model != nullptr && model[0] != '\0' ? model : kHostDeviceModel;
}

bool DeviceModelFromArguments(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-device-model") != 0)
            continue;
        // A following argument that starts with '-' counts as a missing model, so "-device-model
        // -batchmode" is refused. The first "-device-model" decides, and arguments without one
        // succeed.
        const char* text = i + 1 < argc ? argv[i + 1] : "";
        if (text[0] == '\0' || text[0] == '-')
        {
            std::fprintf(stderr, "-device-model needs the hardware model text to report, not \"%s\"\n", text);
            return false;
        }
        SetHostDeviceModel(text);
        return true;
    }
    return true;
}

const char* GetHostSystemVersion()
{
    return GetUnameFacts().release;
}

const char* GetHostProcessorArchitecture()
{
    return GetUnameFacts().machine;
}

uint64_t GetHostPhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Both factors are widened first: with a 32-bit long, 2097152 pages of 4096 bytes would
    // overflow.
    return uint64_t(pages) * uint64_t(pageSize);
}

const char* GetHostLanguageCode()
{
    // The first variable that is not empty decides, even when it names no language: LC_ALL=C
    // beside LANG=ko_KR gives null.
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
        {
            locale = value;
            break;
        }
    }
    if (locale == nullptr)
        return nullptr;
    size_t length = 0;
    // "ko_KR.UTF-8" becomes "ko-KR".
    while (locale[length] != '\0' && locale[length] != '.' && locale[length] != '@' && length + 1 < sizeof(t_LanguageCode))
    {
        t_LanguageCode[length] = locale[length] == '_' ? '-' : locale[length];
        ++length;
    }
    t_LanguageCode[length] = '\0';
    // "C" and "POSIX" name no language, also with a code set ("C.UTF-8").
    if (length == 0 || std::strcmp(t_LanguageCode, "C") == 0 || std::strcmp(t_LanguageCode, "POSIX") == 0)
        return nullptr;
    return t_LanguageCode;
}

namespace
{
// The UUID text of a machine-id file's first line; empty when it holds none.
std::string MachineIdentifierFromFile(const char* path)
{
    FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return {};
    char line[64] = {};
    const bool read = std::fgets(line, sizeof(line), file) != nullptr;
    std::fclose(file);
    // Exactly 32 digits must be followed by the line's end; a text with dashes or a 33rd digit is
    // refused.
    if (!read || std::strspn(line, "0123456789abcdefABCDEF") != 32 || (line[32] != '\0' && line[32] != '\n'))
        return {};
    std::string uuid;
    for (int i = 0; i < 32; ++i)
    {
        // Dashes go in before digits 8, 12, 16 and 20, giving groups of 8, 4, 4, 4 and 12.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            uuid += '-';
        uuid += static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    }
    return uuid;
}
}

const char* GetHostMachineIdentifier()
{
    static const std::string identifier = [] {
        std::string read = MachineIdentifierFromFile("/etc/machine-id");
        return read.empty() ? MachineIdentifierFromFile("/var/lib/dbus/machine-id") : read;
    }();
    return identifier.empty() ? nullptr : identifier.c_str();
}
}
