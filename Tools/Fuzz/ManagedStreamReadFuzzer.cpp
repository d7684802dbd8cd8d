// Feeds arbitrary bytes to the managed stream read of a registered script
// class with strings, arrays, a list, arrays of structs and classes and
// curves, once in native and once in swapped byte order: every input must
// be read or refused, never crash, read out of bounds or allocate by a count
// that the bytes left cannot hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Tests/Support/ManagedSerializationClasses.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
managed_test::ManagedSerializationDomain* s_Domain = nullptr;

void ReadAs(TransferKindId kind, const char* className, const uint8_t* data, size_t size)
{
    orrery::Object* object = orrery::AllocateObject(managed_test::GameClass(className));
    MemoryCacheReader source(data, size);
    StreamReadTransfer transfer;
    transfer.GetCachedReader().InitRead(source, 0, size);
    TransferManagedObject(transfer, kind, object, object->GetClass(), nullptr);
    transfer.GetCachedReader().End();
}
}

void FuzzTargetInitialize()
{
    s_Domain = new managed_test::ManagedSerializationDomain();
    // Before the leak check at exit: the domain frees the native values that reads made.
    std::atexit([] { delete s_Domain; });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadAs(kManagedStreamRead, "Collections", data, size);
    ReadAs(kManagedStreamReadSwapped, "Collections", data, size);
    ReadAs(kManagedStreamRead, "Scalars", data, size);
    return 0;
}
