// Feeds arbitrary bytes to the procedural texture engine as a package: it is
// parsed as the data builder and the player parse it, then every graph is
// evaluated at a small size. Every input must be parsed and evaluated or be
// refused with a reason, never crash, hang or run out of stack.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kSide = 8;
    prockit::Package package;
    std::string error;
    if (!prockit::ParsePackage(reinterpret_cast<const char*>(data), size, package, error))
        return 0;
    std::vector<prockit::OutputImage> images;
    for (const prockit::Graph& graph : package.graphs)
        prockit::Evaluate(graph, {}, kSide, kSide, {}, images, error);
    return 0;
}
