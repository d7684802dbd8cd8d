// Feeds arbitrary text to the sound bank loader as a bank file beside two
// whole WAVE files: every text must load or be refused with its reason,
// never crash or overflow the stack (a bank nested a million deep once did).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Kits/SoundEngine/Mixer/SoundBank.h"
#include "Tests/Support/WaveFileWriter.h"
#include "Tools/Fuzz/FuzzInputFile.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
    const std::string mono = WaveFileBytes({0, 1000, -1000, 30000});
    const std::string stereo = WaveFileBytes({5, -5, 7, -7}, 2, 22050);
    WriteFuzzInput("tone.wav", reinterpret_cast<const uint8_t*>(mono.data()), mono.size());
    WriteFuzzInput("pair.wav", reinterpret_cast<const uint8_t*>(stereo.data()), stereo.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SoundMixer::SoundBank bank;
    std::string error;
    std::vector<std::string> refusedSounds;
    SoundMixer::LoadSoundBankFile(WriteFuzzInput("Fuzz.bank", data, size), bank, error, refusedSounds);
    return 0;
}
