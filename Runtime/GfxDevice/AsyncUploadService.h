#pragma once

// The asynchronous texture upload's steps behind GfxDevice::AsyncUploadStep
// and AsyncUploadWait: implemented by AsyncUploads
// (Runtime/Graphics/AsyncUploadManager.cpp) and installed while the upload
// manager, which sits above the device, exists (a runtime initializer). The
// methods here upload nothing.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"

class GfxDevice;
struct AsyncUploadRequest;

class AsyncUploadService
{
public:
    static constexpr const char* kServiceName = "AsyncUploadService";
    // The device's own tests run without the texture layer.
    static constexpr bool kMayBeAbsent = true;

    virtual ~AsyncUploadService() = default;

    // Uploads on the device for at most the time slice, stopping after the texture when it is not 0.
    virtual void Step(GfxDevice& /*device*/, int /*timeSliceMs*/, int /*bufferSizeMB*/, int32_t /*stopAtTexture*/) {}
    // Uploads until the request of the texture and ticket is done.
    virtual void Wait(GfxDevice& /*device*/, int32_t /*texture*/, const AsyncUploadRequest* /*request*/,
                      uint32_t /*ticket*/, int /*bufferSizeMB*/)
    {
    }
};
