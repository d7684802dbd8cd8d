#pragma once

// FenraEngine.Networking's download and upload handlers: each owns its
// native handler from construction to Dispose or finalisation.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine::Networking
{
class DownloadHandler : public orrery::Object
{
public:
    // The received bytes; the base has none.
    virtual orrery::ArrayOf<uint8_t>* GetData() { return nullptr; }
    orrery::ArrayOf<uint8_t>* get_data() { return GetData(); }
    // Releases the native handler once.
    void Dispose();
    void Finalize() override;

    static orrery::ArrayOf<uint8_t>* InternalGetByteArray(DownloadHandler* handler);

    void* m_Ptr;

private:
    void Release();
};

// Keeps the response in memory.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    void Construct();
    // A new array of the bytes on every call.
    orrery::ArrayOf<uint8_t>* GetData() override;

private:
    static void* Create(DownloadHandlerBuffer* self);
};

class UploadHandler : public orrery::Object
{
public:
    void Dispose();
    void Finalize() override;

    void* m_Ptr;

private:
    void Release();
};

// Sends a fixed byte array; an empty one is refused, none gives an empty body.
class UploadHandlerRaw : public UploadHandler
{
public:
    void Construct(orrery::ArrayOf<uint8_t>* data);

private:
    static void* Create(UploadHandlerRaw* self, orrery::ArrayOf<uint8_t>* data);
};
}
