#pragma once

// The built-in data folder (the content sources as the build writes them),
// built once per test process and copied for each test that asks: building
// checks every shader with glslangValidator and takes far longer than a copy.

#include <filesystem>
#include <string>
#include <system_error>

#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

// Writes the data folder built from contentFolder, loose or packed, to
// destination; false when it cannot be built (logged by the first caller)
// or copied.
inline bool CopyBuiltDataFolder(const char* contentFolder, const std::string& destination, bool packArchive)
{
    struct Build
    {
        bool tried = false;
        bool built = false;
    };
    static TemporaryFolder builds;
    static Build loose, packed;
    Build& build = packArchive ? packed : loose;
    const std::string folder = builds / (packArchive ? "packed" : "loose");
    if (!build.tried)
    {
        build.tried = true;
        build.built = BuildDataFolder(contentFolder, folder.c_str(), packArchive);
    }
    if (!build.built)
        return false;
    std::error_code error;
    std::filesystem::copy(folder, destination, std::filesystem::copy_options::recursive, error);
    return !error;
}
