/*
 * Loads a file in the constructor into one aligned kMemResource block that the destructor frees;
 * m_Loaded turns true only once the whole content is in memory.
 */
#include "Runtime/Serialization/ResourceImage.h"

#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileUtilities.h"

ResourceImage::ResourceImage(const core::string& path) : m_Data(nullptr), m_Size(0), m_Loaded(false)
{
    uint64_t length = GetFileLength(path);
    // The upper limit keeps the cast to the 32-bit m_Size lossless.
    if (!IsExistingFile(path) || length > UINT32_MAX)
    {
        ErrorString("Resource image couldn't be loaded completely");
        return;
    }
    // An empty file counts as loaded with null data, so IsLoaded, not GetData, tells a failure.
    if (length == 0)
    {
        m_Loaded = true;
        return;
    }

    m_Data = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(kMemResource, length, 16));
    if (!ReadFromFile(PathToAbsolutePath(path), m_Data, 0, length))
    {
        // Never leave unread bytes behind to be taken for data.
        ErrorString("Resource image couldn't be loaded completely");
        FENRA_FREE(kMemResource, m_Data);
        m_Data = nullptr;
        return;
    }
    m_Size = static_cast<uint32_t>(length);
    m_Loaded = true;
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        FENRA_FREE(kMemResource, m_Data);
}
