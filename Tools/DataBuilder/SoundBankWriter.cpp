#include "Tools/DataBuilder/SoundBankWriter.h"

#include <fstream>
#include <iterator>

#include "Platform/SoundEngine/Mixer/SoundBank.h"
#include "Platform/SoundEngine/Mixer/SoundSystem.h"

namespace
{
constexpr const char* kBankSourceSuffix = ".bank.json";

bool ReadSoundSource(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
}

bool IsSoundBankSource(const std::string& relativePath)
{
    const std::string suffix = kBankSourceSuffix;
    return relativePath.size() > suffix.size() &&
           relativePath.compare(relativePath.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool BuildSoundBank(const std::filesystem::path& source, std::vector<BuiltSoundFile>& files, std::string& error)
{
    SoundMixer::SoundBank bank;
    if (!SoundMixer::LoadSoundBankFile(source.string(), bank, error))
        return false;
    const std::string folder = std::string(SoundMixer::kSoundBankFolder) + "/";
    const std::string fileName = source.filename().string();
    BuiltSoundFile bankFile{folder + fileName.substr(0, fileName.size() - 5), {}};
    if (!ReadSoundSource(source, bankFile.bytes))
    {
        error = "cannot be read";
        return false;
    }
    files.push_back(std::move(bankFile));
    for (const auto& [name, sound] : bank.sounds)
    {
        BuiltSoundFile soundFile{folder + sound->file, {}};
        if (!ReadSoundSource(source.parent_path() / sound->file, soundFile.bytes))
        {
            error = "sounds." + name + ": its file \"" + sound->file + "\" cannot be read";
            return false;
        }
        files.push_back(std::move(soundFile));
    }
    return true;
}
