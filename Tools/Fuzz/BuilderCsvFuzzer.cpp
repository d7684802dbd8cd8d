// Feeds arbitrary bytes to the data builder's check of a CSV table: every
// text must pass or be refused naming its line, never crash or read out of
// bounds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Tools/DataBuilder/CsvTable.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    CheckCsvTable(std::string_view(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
