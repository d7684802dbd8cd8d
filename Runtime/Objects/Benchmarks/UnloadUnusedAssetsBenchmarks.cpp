// The collection of unused assets over 100k live objects that all stay:
// every hundredth asset is kept by its hide flag and refers to the next
// ninety-nine through a chain of references.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"

namespace
{
constexpr int kLiveObjects = 100000;
constexpr int kChainLength = 100;

// An asset with a single reference, which it reports through TransferPPtrRemap; that call is what
// makes the chain visible to code that walks references.
class ChainedAsset : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using NamedObject::NamedObject;
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override { transfer.Transfer(next, "next"); }

    PPtr<Object> next;
};

constinit ClassTypeRecord ChainedAsset::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                          .factory = &ObjectFactory<ChainedAsset>,
                                                          .className = "ChainedAsset",
                                                          .persistentTypeID = 9501,
                                                          .size = sizeof(ChainedAsset)};

void BM_UnloadUnusedAssets100kLive(benchmark::State& state)
{
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    // The benchmark library may call this function several times while it settles the iteration
    // count. Registering the class again would report a class id conflict.
    if (registry.FindByClassID(ChainedAsset::s_ClassTypeRecord.persistentTypeID) == nullptr)
    {
        registry.RegisterClass({&ChainedAsset::s_ClassTypeRecord});
        registry.AssignRuntimeTypeIndices();
    }
    std::vector<ChainedAsset*> assets(kLiveObjects);
    // Built from the last to the first, so that asset i + 1 already exists when asset i takes its
    // reference to it.
    for (int i = kLiveObjects - 1; i >= 0; --i)
    {
        assets[i] = static_cast<ChainedAsset*>(Object::ProduceObject(
            ChainedAsset::s_ClassTypeRecord, &ChainedAsset::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // Asset 0 gets the flag, 1 to 98 each refer to the next, and 99 refers to nothing because
        // 100 starts the next chain. The bounds checks matter only if the object count stops being
        // a multiple of the chain length.
        if (i % kChainLength == 0)
            assets[i]->SetHideFlags(32);
        else if (i + 1 < kLiveObjects && (i + 1) % kChainLength != 0)
            assets[i]->next = PPtr<Object>(assets[i + 1]);
        if (i % kChainLength == 0 && i + 1 < kLiveObjects)
            assets[i]->next = PPtr<Object>(assets[i + 1]);
    }
    // Since nothing is collected, each iteration meets the same objects without a rebuild, and the
    // pointers in the vector are still valid for the loop that frees them.
    for (auto _ : state)
        GarbageCollectUnusedAssets();
    for (ChainedAsset* asset : assets)
        DestroyAndFreeObject(asset);
}
BENCHMARK(BM_UnloadUnusedAssets100kLive)->Unit(benchmark::kMillisecond)->UseRealTime();
}
