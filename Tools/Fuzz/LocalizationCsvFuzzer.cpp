// Feeds arbitrary bytes to the UI kit's byte reader as the game's
// localization tables read them: CSV records to the end, then key=value
// lines. Every input must be read, never crash or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Kits/UIKit/ByteReader.h"
#include "Kits/UIKit/UIKit.h"
#include "Tests/Support/ManagedSerializationClasses.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
managed_test::ManagedSerializationDomain* s_Domain = nullptr;
}

void FuzzTargetInitialize()
{
    RegisterUIKit();
    s_Domain = new managed_test::ManagedSerializationDomain();
    std::atexit([] { delete s_Domain; });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* bytes = orrery::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
    if (size > 0)
        std::memcpy(bytes->Data(), data, size);
    auto* reader = orrery::New<FenraUI::ByteReader>();
    reader->Construct(bytes);
    while (reader->ReadCsv() != nullptr)
    {
    }
    reader->Construct(bytes);
    reader->ReadKeyValues();
    return 0;
}
