/*
 * Answers string lookups from a map that the first lookup fills from a text file. Both public
 * functions lock the one mutex before touching the shared BundleInfo, and Load relies on its
 * caller holding it.
 */
#include "Platform/Host/BundleInfo.h"

#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "Platform/Host/PlatformFolders.h"

namespace PlatformHost
{
namespace
{
struct BundleInfo
{
    std::mutex mutex;
    bool loaded = false;
    std::string path;
    std::map<std::string, std::string> values;
};

BundleInfo& GetBundleInfo()
{
    // Never deleted, so a lookup made while other static objects are destroyed still works.
    static BundleInfo* info = new BundleInfo();
    return *info;
}

void Load(BundleInfo& info)
{
    // Set before the read, so a missing file is not tried again at each lookup.
    info.loaded = true;
    info.values.clear();
    const std::string path = !info.path.empty() ? info.path : std::string(GetBundlePath()) + "/" + kBundleInfoFileName;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first '=' splits the line: "a=b=c" gives "a" and "b=c".
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos || equals == 0)
            continue;
        info.values.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
}
}

const char* GetBundleInfoValue(const char* key)
{
    if (key == nullptr)
        return nullptr;
    BundleInfo& info = GetBundleInfo();
    std::lock_guard<std::mutex> lock(info.mutex);
    if (!info.loaded)
        Load(info);
    const auto found = info.values.find(key);
    // The pointer belongs to the map and lasts until UseBundleInfoFile reloads it.
    return found != info.values.end() ? found->second.c_str() : nullptr;
}

void UseBundleInfoFile(const char* path)
{
    BundleInfo& info = GetBundleInfo();
    std::lock_guard<std::mutex> lock(info.mutex);
    info.path = path != nullptr ? path : "";
    Load(info);
}
}
