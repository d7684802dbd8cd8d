/*
 * Decides which URLs may leave the program, starts the desktop's opener or mail composer for them
 * without a shell, and looks up whether an application handles a scheme. OpenUrlWithDesktop checks
 * the URL, copies the program name under the lock and spawns it; a detached thread then collects
 * the child. Mail takes the same path without the URL check. The two program names are the shared
 * state, and one mutex guards both.
 */
#include "Platform/Host/UrlOpener.h"

#include <pthread.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace PlatformHost
{
namespace
{
std::mutex s_OpenerMutex;
std::string s_OpenerProgram = kDefaultUrlOpener;
std::string s_ComposerProgram = kDefaultMailComposer;

bool HasPrefixIgnoringCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// Whether the URL starts with the scheme (any case), has something after it
// and holds no control character.
bool HasSchemeAndPlainText(const char* url, const char* scheme)
{
    // The order matters: the character after the scheme is read only once the prefix has matched,
    // so the index cannot lie past the end of the text.
    if (url == nullptr || !HasPrefixIgnoringCase(url, scheme) || url[std::strlen(scheme)] == '\0')
        return false;
    for (const char* c = url; *c != '\0'; ++c)
    {
        // Where char is signed, the bytes of UTF-8 text are negative and would pass for control
        // characters without the cast.
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
            return false;
    }
    return true;
}

void* ReapChild(void* child)
{
    int status = 0;
    waitpid(static_cast<pid_t>(reinterpret_cast<intptr_t>(child)), &status, 0);
    return nullptr;
}
}

bool IsWebAddress(const char* url)
{
    return HasSchemeAndPlainText(url, "https://") || HasSchemeAndPlainText(url, "http://");
}

bool IsOpenableUrl(const char* url)
{
    const char* colon = url != nullptr ? std::strchr(url, ':') : nullptr;
    // At least two characters must precede the colon, so "C:\\saves" (one) is refused and "https:"
    // (five) goes on. The cast is needed because isalpha is undefined for negative values.
    if (colon == nullptr || colon - url < 2 || colon[1] == '\0' || !std::isalpha(uint8_t(url[0])))
        return false;
    // A '/' ends the check here, which is how "dir/a:b" is refused. Control characters in the
    // scheme fail here too, so the next loop can start at the colon.
    for (const char* c = url; c != colon; ++c)
        if (!std::isalnum(uint8_t(*c)) && *c != '+' && *c != '-' && *c != '.')
            return false;
    for (const char* c = colon; *c != '\0'; ++c)
        if (uint8_t(*c) < 0x20 || *c == 0x7f)
            return false;
    return true;
}

void SetUrlOpenerProgram(const char* program)
{
    std::lock_guard<std::mutex> lock(s_OpenerMutex);
    // An empty name counts like null and brings back the default. The text is copied, so the
    // caller's buffer may go away afterwards.
    s_OpenerProgram = program != nullptr && program[0] != '\0' ? program : kDefaultUrlOpener;
}

namespace
{
// Starts the program (searched on PATH unless it holds a '/') with the
// arguments, no shell between, and does not wait for it; false when it could not be started.
bool StartDesktopProgram(const std::string& program, std::vector<std::string> arguments)
{
    // The entries point into program and arguments, which outlive the spawn call. By convention
    // the first is the program's name, and a null pointer must end the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // Both functions return the error number themselves and do not set errno.
    const int error = program.find('/') != std::string::npos
        ? posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ)
        : posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        return false;
    // Reap the program when it ends so that it leaves no zombie behind. The
    // reaper may outlive the engine's allocator at exit, so it allocates
    // nothing through it (a std::thread frees its state there when it ends).
    pthread_t reaper;
    // The process id travels inside the pointer, so no memory has to be shared with the thread or
    // freed by it. If no thread can be made the program is running all the same, so the result
    // stays true.
    if (pthread_create(&reaper, nullptr, ReapChild, reinterpret_cast<void*>(static_cast<intptr_t>(child))) == 0)
        pthread_detach(reaper);
    return true;
}

std::string ProgramOf(const std::string& program)
{
    // The parameter is a reference to one of the shared names, so the read happens here, under the
    // lock, and the caller gets its own copy.
    std::lock_guard<std::mutex> lock(s_OpenerMutex);
    return program;
}
}

UrlOpenResult OpenUrlWithDesktop(const char* url)
{
    // This also keeps null away from the std::string built from url below.
    if (!IsOpenableUrl(url))
        return UrlOpenResult::kRefusedScheme;
    return StartDesktopProgram(ProgramOf(s_OpenerProgram), {url}) ? UrlOpenResult::kStarted
                                                                  : UrlOpenResult::kFailedToStart;
}

bool ComposeMailWithDesktop(const std::string& subject, const std::string& body, const std::string& attachment)
{
    std::vector<std::string> arguments = {"--utf8", "--subject", subject, "--body", body};
    if (!attachment.empty())
        arguments.insert(arguments.end(), {"--attach", attachment});
    return StartDesktopProgram(ProgramOf(s_ComposerProgram), std::move(arguments));
}

void SetMailComposerProgram(const char* program)
{
    std::lock_guard<std::mutex> lock(s_OpenerMutex);
    s_ComposerProgram = program != nullptr && program[0] != '\0' ? program : kDefaultMailComposer;
}

namespace
{
std::vector<std::filesystem::path> DataFolders()
{
    std::vector<std::filesystem::path> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    const char* user = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        folders.emplace_back(home);
    else if (user != nullptr && user[0] != '\0')
        folders.emplace_back(std::filesystem::path(user) / ".local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share";
    // Empty parts are skipped: "/a::/b" gives "/a" and "/b". After the last part start becomes
    // size + 1, which ends the loop.
    for (size_t start = 0; start <= list.size();)
    {
        const size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            folders.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

bool DeclaresMimeType(const std::filesystem::path& entry, const std::string& type)
{
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("MimeType=", 0) != 0)
            continue;
        // Separators on both sides make the search match whole entries only, so
        // "x-scheme-handler/mail" is not found in a list that holds "x-scheme-handler/mailto".
        const std::string types = ";" + line.substr(9) + ";";
        if (types.find(";" + type + ";") != std::string::npos)
            return true;
    }
    return false;
}
}

bool HasUrlSchemeHandler(const char* scheme)
{
    if (scheme == nullptr || scheme[0] == '\0')
        return false;
    const std::string type = std::string("x-scheme-handler/") + scheme;
    for (const std::filesystem::path& folder : DataFolders())
    {
        // With an error code the iterator does not throw, so a data folder that lacks
        // "applications" is passed over and the search goes on with the next.
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder / "applications", error), end; !error && it != end;
             it.increment(error))
            if (it->path().extension() == ".desktop" && DeclaresMimeType(it->path(), type))
                return true;
    }
    return false;
}
}
