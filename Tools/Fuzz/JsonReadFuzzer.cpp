// Feeds arbitrary text to FromJson's conversion into registered script
// classes with numbers, strings, vectors, curves, arrays, lists, arrays of
// structs and classes, and layer masks: every input must be read or refused
// with an error text, never crash, overflow the stack or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Serialization/JsonUtility.h"
#include "Tests/Support/ManagedSerializationClasses.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
managed_test::ManagedSerializationDomain* s_Domain = nullptr;

void ReadAs(const char* className, const uint8_t* data, size_t size)
{
    // The parse stops at a NUL and overwrites its own copy.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    core::string error;
    DeserializeManagedObjectFromJson(text.data(), managed_test::GameClass(className), error, 0);
}
}

void FuzzTargetInitialize()
{
    s_Domain = new managed_test::ManagedSerializationDomain();
    BuildJsonTransferTables();
    std::atexit([] { delete s_Domain; });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadAs("Collections", data, size);
    ReadAs("Scalars", data, size);
    ReadAs("Extras", data, size);
    return 0;
}
