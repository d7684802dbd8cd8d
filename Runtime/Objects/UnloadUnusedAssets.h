#pragma once

// The collector of unused assets: a stop-the-world mark and sweep over the
// instance-id map on the main thread. Scene objects, managers, assets with
// the hide flag 32, the objects of finished asset-bundle loads, what live
// managed objects reach and what the extra-roots callbacks mark are kept,
// with everything they refer to; every other object is deleted in batches.
// Asset bundles are never deleted here, and objects of the collection-leaf
// classes are kept without following their references.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"

class Object;
struct ClassTypeRecord;
namespace orrery
{
struct ReachabilityWalk;
}
struct UnusedAssetCollectionState;

// Marks every instance id a reference transfer reports and leaves it unchanged.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(UnusedAssetCollectionState& state) : m_State(state) {}
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override;

private:
    UnusedAssetCollectionState& m_State;
};

struct UnusedAssetCollectionState
{
    // Entry flags: bits 0-28 the runtime type index.
    static constexpr uint32_t kTypeIndexMask = (1u << 29) - 1;
    static constexpr uint32_t kMarkedBit = 1u << 29;
    static constexpr uint32_t kPersistentBit = 1u << 30;
    static constexpr uint32_t kDontUnloadBit = 1u << 31;

    struct Entry
    {
        Object* object;
        uint32_t flags;
    };

    UnusedAssetCollectionState();

    dynamic_array<Entry> objects;
    // Instance id to index in objects, for the entries not marked when it was made.
    IntHashMap<int32_t> indexByInstanceID;
    // Marked entries whose references are still to be followed.
    dynamic_array<int32_t> markStack;
    size_t liveObjectCount = 0;
    // The managed heap's reachability walk while managed objects take part; else null.
    orrery::ReachabilityWalk* managedWalk = nullptr;
    // The script behaviour class, when the build has it.
    const ClassTypeRecord* scriptBehaviourClass = nullptr;
    GenericSlowGarbageCollector functor;
    PPtrRemapTransfer referenceTransfer;
};

// Marks the object of the id: ids that are 0, not listed or already marked
// are ignored; an object of a collection-leaf class is marked without
// queuing its references.
void MarkInstanceID(UnusedAssetCollectionState& state, int instanceID);
void MarkInstanceIDAsRoot(int instanceID, UnusedAssetCollectionState& state);

// Classes that mark their references by direct field access instead of their
// reference transfer (materials, mesh filters and renderers, colliders)
// register a scanner at class start; it applies to objects of exactly that
// class. persistent: the object comes from a file (components then also mark
// their game object). Registering a class again replaces its scanner.
using UnusedAssetScanFunction = void (*)(Object& object, bool persistent, UnusedAssetCollectionState& state);
void RegisterUnusedAssetScanner(const ClassTypeRecord& type, UnusedAssetScanFunction scan);
void UnregisterUnusedAssetScanner(const ClassTypeRecord& type);

// Gives an unused script behaviour its script's disable and destroy
// callbacks before it is deleted; installed by the script behaviours.
using UnusedScriptCallbacksFunction = void (*)(Object& scriptBehaviour);
void SetUnusedScriptCallbacks(UnusedScriptCallbacksFunction callbacks);

// Runs the whole collection; the flag has no effect on the result.
void GarbageCollectUnusedAssets(bool includeManagedObjects = true);
