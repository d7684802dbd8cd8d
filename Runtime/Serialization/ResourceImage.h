#pragma once

// The whole content of one companion file of a serialized file, read into
// memory when the serialized file is opened, so that transfers take their bulk
// data from memory.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

// Slots of a resource-image group; a companion's path is the serialized file's
// path followed by the slot's extension (kResourceImageExtensions).
enum ResourceImageKind
{
    kResourceImageGPU = 0,        // "resG"
    kResourceImageDefault = 1,    // "res"
    kResourceImageStreaming = 2,  // "resS": never held in memory
    kResourceImageKindCount = 3,
};

inline constexpr const char* kResourceImageExtensions[kResourceImageKindCount] = {"resG", "res", "resS"};

class ResourceImage
{
public:
    // Reads the whole file. A file that cannot be read completely (or that is
    // 4 GB or more) is reported and leaves an image that is not loaded: no
    // data, size 0.
    explicit ResourceImage(const core::string& path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    bool IsLoaded() const { return m_Loaded; }
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }

private:
    uint8_t* m_Data;
    uint32_t m_Size;
    bool m_Loaded;
};

// The resource images of one serialized file, indexed by ResourceImageKind;
// null where the file has none. The owner keeps the images alive.
struct ResourceImageGroup
{
    ResourceImage* resourceImages[kResourceImageKindCount] = {};
};
