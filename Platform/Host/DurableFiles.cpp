#include "Platform/Host/DurableFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace PlatformHost
{
void MakeParentFolders(const std::string& filePath)
{
    for (size_t i = 1; i < filePath.size(); ++i)
        if (filePath[i] == '/')
            ::mkdir(filePath.substr(0, i).c_str(), 0700);
}

bool WriteFileAtomically(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    size_t done = 0;
    bool written = true;
    while (done < text.size())
    {
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            written = false;
            break;
        }
        done += size_t(count);
    }
    written = written && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int reason = errno;
        ::unlink(temporary.c_str());
        errno = reason;
        return false;
    }
    return true;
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
    return !file.bad();
}

std::string MoveFileAside(const std::string& path)
{
    for (int number = 0; number < 1000; ++number)
    {
        const std::string aside = path + ".corrupt" + (number == 0 ? "" : "." + std::to_string(number));
        if (::link(path.c_str(), aside.c_str()) == 0)
        {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno != EEXIST)
            break;
    }
    return std::string();
}
}
