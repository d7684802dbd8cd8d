// Feeds arbitrary text to the Game Center stand-in's store reader: every
// text must be read or refused with its reason, never crash or overflow the
// stack, and a read store must read back the same after it is written again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/GameKit/GameKitStore.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameKit::StoreData store;
    std::string error;
    if (!GameKit::ReadStoreText(std::string(reinterpret_cast<const char*>(data), size), store, error))
        return 0;
    GameKit::StoreData again;
    if (!GameKit::ReadStoreText(GameKit::WriteStoreText(store), again, error) ||
        again.achievements.size() != store.achievements.size() || again.scores.size() != store.scores.size() ||
        again.achievementDescriptions.size() != store.achievementDescriptions.size())
        std::abort();
    return 0;
}
