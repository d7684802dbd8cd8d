/*
 * Binds the managed download and upload handlers to their native counterparts through internal
 * calls. A concrete handler's Construct stores the pointer returned by Create in m_Ptr, and a null
 * m_Ptr marks a handler that has nothing left to release. Dispose and the finaliser share one
 * release path, so the native side is released once whichever comes first.
 */
#include "Runtime/Export/WebRequest/WebRequestHandlers.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/NativeHandle.h"

namespace FenraEngine::Networking
{
// A second call returns early on the null pointer, so explicit disposal followed by finalisation
// is harmless.
void DownloadHandler::Dispose()
{
    if (m_Ptr == nullptr)
        return;
    // Release receives the object and not the pointer, so m_Ptr must keep its value until the call
    // returns.
    Release();
    m_Ptr = nullptr;
}

void DownloadHandler::Finalize()
{
    ReleaseThenFinalize(*this, m_Ptr, [this] { Dispose(); });
}

void DownloadHandler::Release()
{
    // The function-local static is built on the first call and reused afterwards. Its text names
    // the native entry point and has to match it exactly, including the parameter types.
    static orrery::InternalCall<void(DownloadHandler*)> s_Call("FenraEngine.Networking.DownloadHandler::Release()");
    s_Call(this);
}

orrery::ArrayOf<uint8_t>* DownloadHandler::InternalGetByteArray(DownloadHandler* handler)
{
    static orrery::InternalCall<orrery::ArrayOf<uint8_t>*(DownloadHandler*)> s_Call(
        "FenraEngine.Networking.DownloadHandler::InternalGetByteArray(FenraEngine.Networking.DownloadHandler)");
    return s_Call(handler);
}

void DownloadHandlerBuffer::Construct()
{
    m_Ptr = Create(this);
}

orrery::ArrayOf<uint8_t>* DownloadHandlerBuffer::GetData()
{
    return InternalGetByteArray(this);
}

void* DownloadHandlerBuffer::Create(DownloadHandlerBuffer* self)
{
    static orrery::InternalCall<void*(DownloadHandlerBuffer*)> s_Call(
        "FenraEngine.Networking.DownloadHandlerBuffer::Create(FenraEngine.Networking.DownloadHandlerBuffer)");
    return s_Call(self);
}

// Follows the same release-then-clear order as the download handler; keep the two in step.
void UploadHandler::Dispose()
{
    if (m_Ptr == nullptr)
        return;
    Release();
    m_Ptr = nullptr;
}

void UploadHandler::Finalize()
{
    ReleaseThenFinalize(*this, m_Ptr, [this] { Dispose(); });
}

void UploadHandler::Release()
{
    static orrery::InternalCall<void(UploadHandler*)> s_Call("FenraEngine.Networking.UploadHandler::Release()");
    s_Call(this);
}

void UploadHandlerRaw::Construct(orrery::ArrayOf<uint8_t>* data)
{
    // Null passes through to Create, but an empty array throws first, so no native handler has
    // been made at that point.
    if (data != nullptr && data->GetLength() == 0)
        orrery::ThrowNew<orrery::ArgumentException>("Cannot create a data handler without payload data");
    m_Ptr = Create(this, data);
}

void* UploadHandlerRaw::Create(UploadHandlerRaw* self, orrery::ArrayOf<uint8_t>* data)
{
    static orrery::InternalCall<void*(UploadHandlerRaw*, orrery::ArrayOf<uint8_t>*)> s_Call(
        "FenraEngine.Networking.UploadHandlerRaw::Create(FenraEngine.Networking.UploadHandlerRaw,System.Byte[])");
    return s_Call(self, data);
}
}
