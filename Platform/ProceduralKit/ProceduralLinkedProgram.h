#pragma once

// What a linked binary holds, and its text form (JSON) that the linker
// writes and render handles read: the package instances with the UIDs their
// inputs and outputs have in the binary, the fixed inputs, and the selected
// shuffled outputs.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/ProceduralKit/ProceduralEngine.h"
#include "Platform/ProceduralKit/ProceduralGraph.h"

namespace prockit
{
struct LinkedInstance
{
    std::string packageText;
    Package package;
    // By graph, then by input or output index: the UID in the binary.
    std::vector<std::vector<uint32_t>> inputUIDs;
    std::vector<std::vector<uint32_t>> outputUIDs;
};

struct ShuffledOutput
{
    uint32_t uid = 0;
    int kitFormat = 0;
    int mipCount = 0;
    ShuffleDescription description;
};

struct LinkedProgram
{
    std::vector<LinkedInstance> instances;
    std::map<uint32_t, std::array<int32_t, 4>> fixedInputs;
    std::vector<ShuffledOutput> outputs;
};

std::string WriteLinkedProgram(const LinkedProgram& program);
// False for bytes that are not a linked binary of this engine.
bool ReadLinkedProgram(const uint8_t* bytes, size_t size, LinkedProgram& program);
}
