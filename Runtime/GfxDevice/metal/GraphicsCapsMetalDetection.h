#pragma once

// The Metal device's capability detection: the facts it reads of the Metal
// device and the host, and the capability record they give.

#include <cstdint>
#include <string>

class MTLDevice;
struct GraphicsCaps;

struct MetalDeviceFacts
{
    std::string name;
    // Feature sets 1 (GPU family 2), 4 (family 3) and 7 (family 3 v2).
    bool family2 = false;
    bool family3 = false;
    bool family3v2 = false;
    // major x 10000 + minor x 100 + patch.
    int osVersion = 0;
    // Bit n set when n samples (1 to 32) are supported.
    uint64_t sampleCountMask = 0;
    // The optional encoder and texture methods.
    bool hasBufferOffsetRebind = false;
    bool hasTextureViews = false;
    uint64_t physicalMemoryBytes = 0;
};

// The version number of a release text ("6.1.0-13-amd64" gives 60100); 0 when it has none.
int OSVersionNumberFromRelease(const char* release);
// The device's facts, with the host's system version and memory.
MetalDeviceFacts ReadMetalDeviceFacts(const MTLDevice& device);
// Logs "Initializing Metal device caps: <name>" and fills the record.
void InitGraphicsCapsMetal(GraphicsCaps& caps, const MetalDeviceFacts& facts);
