// Feeds arbitrary bytes to the mixer kit as an encoded sound file in memory
// (WAV, Ogg Vorbis, FLAC, ... as the loading thread hands a clip's data over):
// it is decoded whole into a sample and its length and format are asked for.
// Every input must give a sound or a refusal, never crash, hang or allocate
// for a length the file cannot hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/MixerKit/MixerKit.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
using namespace MixerKit;

void* Allocate(unsigned int size, uint32_t)
{
    return std::malloc(size);
}
void* Reallocate(void* block, unsigned int size, uint32_t)
{
    return std::realloc(block, size);
}
void Free(void* block, uint32_t)
{
    std::free(block);
}
constexpr MemoryHooks kHooks{&Allocate, &Reallocate, &Free};

System* s_System = nullptr;
}

void FuzzTargetInitialize()
{
    if (CreateSystem(&s_System, &kHooks) != kResultOk || s_System->setOutput(kOutputNoSound) != kResultOk ||
        s_System->init(8, 0, nullptr) != kResultOk)
        __builtin_trap();  // no mixer: every input would be refused unread
    // The output device is closed at exit, quietly.
    std::atexit([] { s_System->release(); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CreateSoundInfo info;
    info.length = static_cast<unsigned int>(size);
    Sound* sound = nullptr;
    if (s_System->createSound(reinterpret_cast<const char*>(data), kModeOpenMemory | kModeCreateSample, &info, &sound) !=
            kResultOk ||
        sound == nullptr)
        return 0;
    unsigned int length = 0;
    int channels = 0;
    int frequency = 0;
    sound->getLength(&length, kTimeUnitPCM);
    sound->getFormat(&channels, &frequency);
    sound->release();
    return 0;
}
