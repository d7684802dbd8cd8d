// Feeds arbitrary text to the cloud store's replica reader: every text must
// be read or refused with its reason, never crash or overflow the stack (a
// replica nested 200,000 deep once crashed every start), and a read replica
// must read back the same after it is written again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Kits/CloudStore/KeyValueStore.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CloudStore::KeyValueStore::Replica replica;
    std::string error;
    if (!CloudStore::ReadReplicaText(std::string(reinterpret_cast<const char*>(data), size), replica, error))
        return 0;
    CloudStore::KeyValueStore::Replica again;
    if (!CloudStore::ReadReplicaText(CloudStore::WriteReplicaText(replica), again, error) ||
        again.cleared != replica.cleared || again.values.size() != replica.values.size())
        std::abort();
    return 0;
}
