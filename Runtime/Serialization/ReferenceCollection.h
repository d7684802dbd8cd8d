#pragma once

// Reference collection: the set of objects reachable from an object through
// the references of fields flagged kCollectReferencesFlag.

#include <set>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"

class Object;

using InstanceIDSet = std::set<int, std::less<int>, stl_allocator<int, kMemSerializationId>>;

// Gathers the objects reachable through references flagged
// kCollectReferencesFlag into a set it does not own; answers every id unchanged.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet& collected) : m_Collected(collected), m_Pending(kMemSerialization) {}
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override;

private:
    InstanceIDSet& m_Collected;
    // Collected objects whose own references are still to be visited; a
    // worklist rather than recursion, so that long chains cannot exhaust the stack.
    dynamic_array<Object*> m_Pending;
    bool m_Visiting = false;
};

// Adds the object and every object reachable from it through flagged
// references (loading them as needed) to the set; cycles end the walk.
void CollectReferencedObjects(Object& object, InstanceIDSet& collected);
