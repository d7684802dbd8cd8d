#pragma once

// Sound banks of the content folder: a source "<Name>.bank.json" anywhere
// under it becomes "Sounds/<Name>.bank" in the data folder, and each of its
// sounds' WAVE files (named relative to the source) is copied to the same
// relative name under "Sounds/". The source is checked as the player loads a
// bank (SoundBank.h): a bank the player would refuse fails the build.

#include <filesystem>
#include <string>
#include <vector>

struct BuiltSoundFile
{
    // Relative to the data folder.
    std::string path;
    std::string bytes;
};

bool IsSoundBankSource(const std::string& relativePath);
// The bank's file and its sounds' files; false with the reason in `error`.
bool BuildSoundBank(const std::filesystem::path& source, std::vector<BuiltSoundFile>& files, std::string& error);
