/*
 * Replaces, reads, sets aside and locks data files with plain POSIX calls. All helper files sit in
 * the target's own folder, under the target's name plus a suffix, because rename and link work
 * only within one file system. The cleanup functions find those files again by listing the folder
 * and parsing what follows the suffix. Failures reach the caller through return values and errno,
 * so errno is saved wherever a cleanup call could overwrite it.
 */
#include "Platform/Host/DurableFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace PlatformHost
{
namespace
{
// The folder and the file name of a path ("." for a bare name).
std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    // "a/b/c" splits into "a/b" and "c"; "/c" keeps the slash as its folder, since an empty folder
    // name could not be opened.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// The names in the folder that start with the prefix, each with the rest of its name.
std::vector<std::pair<std::string, std::string>> NamesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::pair<std::string, std::string>> names;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return names;
    while (const dirent* entry = ::readdir(directory))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            names.emplace_back(entry->d_name, entry->d_name + prefix.size());
    ::closedir(directory);
    return names;
}

// A decimal number of one digit or more without a leading zero; -1 for anything else.
long long CanonicalNumber(const std::string& text)
{
    // At most 18 digits always fit a long long. "0" and "007" both give -1, so a caller that
    // accepts zero tests for it separately.
    if (text.empty() || text.size() > 18 || text[0] == '0' ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::atoll(text.c_str());
}

// Makes a rename in the folder last through a crash. Best effort: a failure is not reported, as
// the new file is already in place.
void SyncFolderOf(const std::string& path)
{
    const int folder = ::open(SplitPath(path).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

bool WriteAll(int descriptor, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        // A write may take only part of the text or be interrupted by a signal; the loop carries
        // on from the bytes done.
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += size_t(count);
    }
    return true;
}

std::string DamagedCopyName(const std::string& path, long long number)
{
    return path + ".corrupt" + (number == 0 ? "" : "." + std::to_string(number));
}
}

void MakeParentFolders(const std::string& filePath)
{
    // Starts at 1 to skip a leading slash: "/a/b/c.txt" makes "/a", then "/a/b". Results are
    // ignored because existing folders fail too; a folder that is really missing shows when the
    // file is opened.
    for (size_t i = 1; i < filePath.size(); ++i)
        if (filePath[i] == '/')
            ::mkdir(filePath.substr(0, i).c_str(), 0700);
}

bool WriteFileAtomically(const std::string& path, const std::string& text)
{
    static std::atomic<unsigned> s_Sequence{0};
    // The process id separates processes and the counter separates threads and calls, so no two
    // writers share a temporary file.
    const std::string temporary =
        path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(s_Sequence.fetch_add(1));
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    // Synced before the rename; otherwise a crash could leave the final name on a file whose data
    // never reached the disk.
    const bool written = WriteAll(descriptor, text) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int reason = errno;
        ::unlink(temporary.c_str());
        errno = reason;
        return false;
    }
    SyncFolderOf(path);
    return true;
}

void RemoveStaleTemporaries(const std::string& path)
{
    ::unlink((path + ".tmp").c_str());
    const auto [folder, name] = SplitPath(path);
    for (const auto& [entry, rest] : NamesStartingWith(folder, name + ".tmp."))
    {
        // "<process id>" or "<process id>.<sequence>".
        const size_t dot = rest.find('.');
        const std::string sequence = dot == std::string::npos ? "1" : rest.substr(dot + 1);
        const long long writer = CanonicalNumber(rest.substr(0, dot));
        if (writer <= 0 || (sequence != "0" && CanonicalNumber(sequence) < 0))
            continue;
        // Signal 0 sends nothing and only tests for the process. A refusal for lack of permission
        // still means it runs, so only ESRCH allows the removal.
        if (::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH)
            ::unlink((folder + "/" + entry).c_str());
    }
}

bool ReadWholeFile(const std::string& path, std::string& text, bool& missing)
{
    text.clear();
    std::ifstream file(path, std::ios::binary);
    missing = !file && errno == ENOENT;
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    // An empty file counts as read: the copy then sets the fail bit of contents, not of file.
    return !file.bad();
}

MovedAside MoveFileAside(const std::string& path)
{
    const auto [folder, name] = SplitPath(path);
    std::vector<long long> kept;
    for (const auto& [entry, rest] : NamesStartingWith(folder, name + ".corrupt"))
    {
        // 0 stands for the plain ".corrupt" name; suffixes that are not canonical numbers are
        // ignored.
        if (rest.empty())
            kept.push_back(0);
        else if (rest[0] == '.' && CanonicalNumber(rest.substr(1)) > 0)
            kept.push_back(CanonicalNumber(rest.substr(1)));
    }
    // Copies 0 and 3 give 4, not the free 1, so a higher number always means a newer copy.
    long long number = kept.empty() ? 0 : *std::max_element(kept.begin(), kept.end()) + 1;
    MovedAside moved;
    // Another process may take the same name first: the next one is tried.
    for (int attempt = 0; ::link(path.c_str(), DamagedCopyName(path, number).c_str()) != 0; ++attempt, ++number)
        if (errno != EEXIST || attempt == 100)
            return moved;
    moved.name = DamagedCopyName(path, number);
    ::unlink(path.c_str());
    kept.push_back(number);
    std::sort(kept.begin(), kept.end());
    // With 11 copies only index 0 meets 0 + 10 < 11, so the lowest number goes.
    for (size_t oldest = 0; oldest + kKeptDamagedCopies < kept.size(); ++oldest)
        if (::unlink(DamagedCopyName(path, kept[oldest]).c_str()) == 0)
            ++moved.removedCopies;
    return moved;
}

std::string RemovedCopiesNote(const MovedAside& moved)
{
    if (moved.removedCopies == 0)
        return std::string();
    return "; " + std::to_string(moved.removedCopies) + " older damaged copies were removed, the newest " +
           std::to_string(kKeptDamagedCopies) + " are kept";
}

FileLock::FileLock(const std::string& path, double waitSeconds)
{
    // A separate file is locked because WriteFileAtomically replaces the target, and a lock on the
    // old file would not stop those who open the new one.
    const int descriptor = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    // Tries every 5 ms. The deadline is checked after a failed try, so a wait of 0 still makes one
    // attempt.
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
        {
            const int reason = errno;
            ::close(descriptor);
            errno = reason;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_Descriptor = descriptor;
}

FileLock::~FileLock()
{
    // Closing drops the lock. The lock file stays, since removing it could let two holders lock
    // different files of the same name.
    if (m_Descriptor >= 0)
        ::close(m_Descriptor);
}
}
