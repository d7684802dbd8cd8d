// Feeds arbitrary bytes to the sound bank loader as the WAVE file of a
// bank's sound, as the player and the data builder read it: every file must
// be read or refuse only its sound, never crash or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Kits/SoundEngine/Mixer/SoundBank.h"
#include "Tools/Fuzz/FuzzInputFile.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
std::string s_BankPath;
}

void FuzzTargetInitialize()
{
    const std::string bank = R"({"sounds": {"Hit": {"file": "hit.wav"}},
                                 "events": {"Play_Hit": [{"action": "play", "sound": "Hit"}]}})";
    s_BankPath = WriteFuzzInput("Fuzz.bank", reinterpret_cast<const uint8_t*>(bank.data()), bank.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput("hit.wav", data, size);
    SoundMixer::SoundBank bank;
    std::string error;
    std::vector<std::string> refusedSounds;
    if (!SoundMixer::LoadSoundBankFile(s_BankPath, bank, error, refusedSounds))
        std::abort();  // the bank file is whole: only the sound may be refused
    const SoundMixer::SoundData& sound = bank.sounds.at("Hit")->data;
    if (!refusedSounds.empty() && sound.FrameCount() != 0)
        std::abort();
    if (sound.channels != 0 && sound.samples.size() % size_t(sound.channels) != 0)
        std::abort();
    return 0;
}
