#pragma once

// Sound banks of the content folder: a source "<Name>.bank.json" anywhere
// under it becomes "Sounds/<Name>.bank" in the data folder, and each of its
// sounds' WAVE files (named relative to the source) is copied to the same
// relative name under "Sounds/". The source is checked as the player loads a
// bank (SoundBank.h): a bank the player would refuse fails the build.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct BuiltSoundFile
{
    // Relative to the data folder.
    std::string path;
    std::string bytes;
};

bool IsSoundBankSource(const std::string& relativePath);
// The data folder's sound files built so far, each with the source that wrote it.
using BuiltSoundFiles = std::map<std::string, std::string>;
// The bank's file and its sounds' files; false with the reason in `error`,
// also when one of them would replace a file another source built.
bool BuildSoundBank(const std::filesystem::path& source, BuiltSoundFiles& built, std::vector<BuiltSoundFile>& files,
                    std::string& error);
