#pragma once

// The built-in data folder (the content sources as the build writes them),
// copied for each test that asks. The loose folder is the one the build made
// beside the player; the packed one is that folder packed into its archive,
// once per test process (building it again would check every shader with
// glslangValidator and need the game's and the kits' classes).
// The test target defines FENRA_CONTENT_DIR (the sources) and
// FENRA_TEST_DATA_FOLDER (the player's data folder) and depends on the
// player's data.

#include <filesystem>
#include <string>
#include <system_error>

#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

// Writes the data folder, loose or packed, to destination; false when it
// cannot be built (logged by the first caller) or copied.
inline bool CopyBuiltDataFolder(const std::string& destination, bool packArchive)
{
    std::string source = FENRA_TEST_DATA_FOLDER;
    if (packArchive)
    {
        // The player's data packed as the build packs it (its script behaviours were built with the game's classes).
        static TemporaryFolder packed;
        static const bool built = [] {
            std::error_code error;
            std::filesystem::copy(FENRA_TEST_DATA_FOLDER, packed / "Data", std::filesystem::copy_options::recursive,
                                  error);
            return !error && PackDataFolder((packed / "Data").c_str());
        }();
        if (!built)
            return false;
        source = packed / "Data";
    }
    std::error_code error;
    std::filesystem::copy(source, destination, std::filesystem::copy_options::recursive, error);
    return !error;
}
