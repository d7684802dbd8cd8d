#include "Platform/Host/UrlOpener.h"

#include <pthread.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

extern char** environ;

namespace PlatformHost
{
namespace
{
std::mutex s_OpenerMutex;
std::string s_OpenerProgram = kDefaultUrlOpener;

bool HasPrefixIgnoringCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

void* ReapChild(void* child)
{
    int status = 0;
    waitpid(static_cast<pid_t>(reinterpret_cast<intptr_t>(child)), &status, 0);
    return nullptr;
}
}

bool IsOpenableUrl(const char* url)
{
    if (url == nullptr)
        return false;
    size_t schemeLength = 0;
    if (HasPrefixIgnoringCase(url, "https://"))
        schemeLength = 8;
    else if (HasPrefixIgnoringCase(url, "http://"))
        schemeLength = 7;
    else
        return false;
    if (url[schemeLength] == '\0')
        return false;
    for (const char* c = url; *c != '\0'; ++c)
    {
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
            return false;
    }
    return true;
}

void SetUrlOpenerProgram(const char* program)
{
    std::lock_guard<std::mutex> lock(s_OpenerMutex);
    s_OpenerProgram = program != nullptr && program[0] != '\0' ? program : kDefaultUrlOpener;
}

UrlOpenResult OpenUrlWithDesktop(const char* url)
{
    if (!IsOpenableUrl(url))
        return UrlOpenResult::kRefusedScheme;

    std::string program;
    {
        std::lock_guard<std::mutex> lock(s_OpenerMutex);
        program = s_OpenerProgram;
    }
    std::string argument = url;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = program.find('/') != std::string::npos
        ? posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ)
        : posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ);
    if (error != 0)
        return UrlOpenResult::kFailedToStart;
    // Reap the opener when it ends so that it leaves no zombie behind. The
    // reaper may outlive the engine's allocator at exit, so it allocates
    // nothing through it (a std::thread frees its state there when it ends).
    pthread_t reaper;
    if (pthread_create(&reaper, nullptr, ReapChild, reinterpret_cast<void*>(static_cast<intptr_t>(child))) == 0)
        pthread_detach(reaper);
    return UrlOpenResult::kStarted;
}
}
