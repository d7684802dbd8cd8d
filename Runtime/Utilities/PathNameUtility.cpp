#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

void AppendPathNameInto(const core::string& path, const core::string& name, core::string& out)
{
    if (path.empty())
    {
        out = name;
        return;
    }
    if (name.empty())
    {
        out = path;
        return;
    }
    const bool pathEndsWithSlash = path.back() == '/';
    const bool nameStartsWithSlash = name.front() == '/';
    core::string joined;
    joined.reserve(path.size() + name.size() + 1);
    joined.append(path);
    if (pathEndsWithSlash && nameStartsWithSlash)
        joined.append(name.c_str() + 1, name.size() - 1);
    else
    {
        if (!pathEndsWithSlash && !nameStartsWithSlash)
            joined.push_back('/');
        joined.append(name);
    }
    out.swap(joined);
}

core::string AppendPathName(const core::string& path, const core::string& name)
{
    core::string out;
    AppendPathNameInto(path, name, out);
    return out;
}

core::string AppendPathNameExtension(const core::string& path, const core::string& extension)
{
    if (extension.empty())
        return path;
    core::string out;
    out.reserve(path.size() + extension.size() + 1);
    out.append(path);
    out.push_back('.');
    out.append(extension);
    return out;
}

namespace
{
// Position of the extension's "." in the last component, or npos.
size_t ExtensionDot(const core::string& path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == core::string::npos || (slash != core::string::npos && dot < slash))
        return core::string::npos;
    return dot;
}
}

core::string GetPathNameExtension(const core::string& path)
{
    size_t dot = ExtensionDot(path);
    return dot == core::string::npos ? core::string() : path.substr(dot + 1);
}

core::string DeletePathNameExtension(const core::string& path)
{
    size_t dot = ExtensionDot(path);
    return dot == core::string::npos ? path : path.substr(0, dot);
}

core::string GetLastPathNameComponent(const core::string& path)
{
    size_t slash = path.rfind('/');
    return slash == core::string::npos ? path : path.substr(slash + 1);
}

core::string DeleteLastPathNameComponent(const core::string& path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return core::string();
    size_t slash = path.rfind('/', end - 1);
    if (slash == core::string::npos)
        return core::string();
    size_t cut = slash;
    while (cut > 0 && path[cut - 1] == '/')
        --cut;
    return cut == 0 ? core::string("/") : path.substr(0, cut);
}

core::string DeleteFirstPathNameComponent(const core::string& path)
{
    size_t slash = path.find('/');
    return slash == core::string::npos ? core::string() : path.substr(slash + 1);
}

core::string StripLeadingSlash(const core::string& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool mustStartWith)
{
    const char* position = path;
    if (mustStartWith)
    {
        if (std::strncmp(path, prefix, prefixLength) != 0)
            return path;
        position = path + prefixLength;
    }
    else if (prefixLength > 0)
    {
        const char* found = static_cast<const char*>(memmem(path, std::strlen(path), prefix, prefixLength));
        if (found != nullptr)
            position = found + prefixLength;
    }
    while (*position == '/')
        ++position;
    return position;
}

core::string RebasePath(const core::string& path, const core::string& oldBase, const core::string& newBase)
{
    core::string from(path);
    core::string base(oldBase);
    core::string to(newBase);
    ReplaceBackslashesWithSlashes(from);
    ReplaceBackslashesWithSlashes(base);
    ReplaceBackslashesWithSlashes(to);

    // Only a path that is the old base or lies below it can move.
    const bool startsWithBase = from.size() >= base.size() && std::memcmp(from.c_str(), base.c_str(), base.size()) == 0;
    const bool onBoundary = base.empty() || from.size() == base.size() || base.back() == '/' || from[base.size()] == '/';
    if (!startsWithBase || !onBoundary)
        return core::string();
    return AppendPathName(to, from.substr(base.size()));
}

void ReplaceBackslashesWithSlashes(core::string& path)
{
    if (path.find('\\') == core::string::npos)
        return;
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
}

void ReplaceBackslashesInCString(char* path)
{
    for (; *path != '\0'; ++path)
    {
        if (*path == '\\')
            *path = '/';
    }
}
