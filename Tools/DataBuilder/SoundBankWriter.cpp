/*
 * Recognises sound bank sources by their suffix and turns one into the files it becomes in the
 * data folder. The bank is loaded first, so one that does not load yields no files; then its text
 * and its sounds are gathered, and last their paths are claimed in a map shared between sources.
 */
#include "Tools/DataBuilder/SoundBankWriter.h"

#include "Kits/SoundEngine/Mixer/SoundBank.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"

namespace
{
constexpr const char* kBankSourceSuffix = ".bank.json";
}

bool IsSoundBankSource(const std::string& relativePath)
{
    const std::string suffix = kBankSourceSuffix;
    // The size test comes first, so the subtraction cannot wrap for a short path.
    return relativePath.size() > suffix.size() &&
           relativePath.compare(relativePath.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool BuildSoundBank(const std::filesystem::path& source, BuiltSoundFiles& built, std::vector<BuiltSoundFile>& files,
                    std::string& error)
{
    SoundMixer::SoundBank bank;
    std::vector<std::string> refusedSounds;
    if (!SoundMixer::LoadSoundBankFile(source.string(), bank, error, refusedSounds))
        return false;
    // The player plays a bank without its damaged sounds; the build has every sound whole.
    if (!refusedSounds.empty())
    {
        error = refusedSounds.front();
        return false;
    }
    const std::string folder = std::string(SoundMixer::kSoundBankFolder) + "/";
    const std::string fileName = source.filename().string();
    // Drops the five characters of ".json": "Menu.bank.json" becomes "Menu.bank".
    BuiltSoundFile bankFile{folder + fileName.substr(0, fileName.size() - 5), {}};
    if (!SoundMixer::ReadSoundFile(source.string(), bankFile.bytes))
    {
        error = "cannot be read";
        return false;
    }
    files.push_back(std::move(bankFile));
    for (const auto& [name, sound] : bank.sounds)
    {
        BuiltSoundFile soundFile{folder + sound->file, {}};
        if (!SoundMixer::ReadSoundFile((source.parent_path() / sound->file).string(), soundFile.bytes))
        {
            error = "sounds." + name + ": its file \"" + sound->file + "\" cannot be read";
            return false;
        }
        files.push_back(std::move(soundFile));
    }
    // Entries of another source must not be in `files`: they would be claimed for this one. Two
    // sounds sharing a file pass, since the claim then names the same source.
    for (const BuiltSoundFile& file : files)
    {
        const auto [at, added] = built.try_emplace(file.path, source.string());
        if (!added && at->second != source.string())
        {
            error = "\"" + file.path + "\" is built by " + at->second + " already";
            return false;
        }
    }
    return true;
}
