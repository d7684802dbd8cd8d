#include "Runtime/Serialization/ManagedSerialization.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Serialization/ManagedFieldSelection.h"
#include "Runtime/Serialization/ManagedStreamTransfers.h"

namespace
{
using TableBuilder = void (*)(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);

struct KindTable
{
    ManagedTransferKind kind;
    TableBuilder build;
};

// The kinds built here, in registration order; the type-tree, reference-remap
// and converting-read kinds (6, 7, 5) and the JSON kinds (9, 8) register their
// own providers.
constexpr KindTable kStreamKindTables[] = {
    {kManagedStreamRead, &BuildStreamReadBindings},
    {kManagedSwappedStreamRead, &BuildSwappedStreamReadBindings},
    {kManagedStreamWrite, &BuildStreamWriteBindings},
};
}

void SetupManagedSerialization()
{
    const ManagedSerializationClasses classes = GetManagedSerializationClasses();
    for (const KindTable& table : kStreamKindTables)
    {
        SerializationCommandProvider* provider = GetSerializationCommandProvider(table.kind);
        if (provider == nullptr)
            provider = FENRA_NEW_ALIGNED(SerializationCommandProvider, kMemSerialization, 16)();
        table.build(*provider, classes);
        RegisterSerializationCommandProvider(table.kind, provider);
    }
}
