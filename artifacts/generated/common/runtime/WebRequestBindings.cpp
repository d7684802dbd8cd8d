// Internal calls of FenraEngine.Networking.FenraWebRequest and its download
// and upload handlers. The managed wrapper's first field is the native
// pointer; a null wrapper or pointer raises ArgumentNullException for
// "_fenra_self". Setters answer error codes, which the managed side raises.

#include <cstring>

#include "Modules/FenraWebRequest/Public/DownloadHandler/DownloadHandler.h"
#include "Modules/FenraWebRequest/Public/FenraWebRequest.h"
#include "Modules/FenraWebRequest/Public/UploadHandler/UploadHandler.h"
#include "Modules/FenraWebRequest/Public/WebRequestErrors.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Turns the managed wrapper passed to a call into its native object, and is the entry step for
// nearly every call below that takes a wrapper. Callers use the result at once without testing it,
// so they depend on the raise not returning. T is a plain static_cast from an untyped pointer:
// nothing checks that the wrapper really holds that class, so each call must name the type that
// its own managed class stores.
template<class T>
T* WebRequestSelf(ScriptingObjectPtr self)
{
    T* native = self != nullptr ? static_cast<T*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
    if (native == nullptr)
        RaiseArgumentNullException("_fenra_self");
    return native;
}

// A null string is the empty text.
core::string TextOf(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToCoreString(text) : core::string();
}

// Takes no wrapper, unlike the handler Create calls, so the native request is not linked to a
// managed object here. The managed side must keep the returned pointer in the wrapper's first
// field, where the other calls look for it.
void* FenraWebRequest_Create()
{
    return FenraWebRequest::Create();
}

void FenraWebRequest_Release(ScriptingObjectPtr self)
{
    WebRequestSelf<FenraWebRequest>(self)->Release();
}

// No error code is produced here: the object that SendFromScript returns goes to the managed
// caller unchanged.
ScriptingObjectPtr FenraWebRequest_BeginWebRequest(ScriptingObjectPtr self)
{
    return WebRequestSelf<FenraWebRequest>(self)->SendFromScript();
}

void FenraWebRequest_Abort(ScriptingObjectPtr self)
{
    WebRequestSelf<FenraWebRequest>(self)->Abort();
}

int32_t FenraWebRequest_SetMethod(ScriptingObjectPtr self, int32_t method)
{
    return WebRequestSelf<FenraWebRequest>(self)->SetMethod(method);
}

int32_t FenraWebRequest_SetCustomMethod(ScriptingObjectPtr self, ScriptingStringPtr method)
{
    FenraWebRequest* request = WebRequestSelf<FenraWebRequest>(self);
    // The test comes before TextOf, so a request that can no longer be changed answers with the
    // error code without converting the managed string.
    if (!request->IsModifiable())
        return kWebErrorCannotModifyRequest;
    // The temporary string from TextOf lives until the end of this statement, so the pointer is
    // valid only during the call. A null method arrives as "", not as a null pointer.
    return request->SetCustomMethod(TextOf(method).c_str());
}

int32_t FenraWebRequest_GetError(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(WebRequestSelf<FenraWebRequest>(self)->GetError());
}

ScriptingStringPtr FenraWebRequest_GetUrl(ScriptingObjectPtr self)
{
    const core::string& url = WebRequestSelf<FenraWebRequest>(self)->GetUrl();
    return ScriptingStringNewWithLength(url.c_str(), url.size());
}

int32_t FenraWebRequest_SetUrl(ScriptingObjectPtr self, ScriptingStringPtr url)
{
    FenraWebRequest* request = WebRequestSelf<FenraWebRequest>(self);
    // Same order as in SetCustomMethod: resolve self, refuse if locked, and only then convert the
    // text.
    if (!request->IsModifiable())
        return kWebErrorCannotModifyRequest;
    return request->SetUrl(TextOf(url).c_str());
}

int64_t FenraWebRequest_get_responseCode(ScriptingObjectPtr self)
{
    return WebRequestSelf<FenraWebRequest>(self)->GetResponseCode();
}

ScriptingBool FenraWebRequest_get_isModifiable(ScriptingObjectPtr self)
{
    return WebRequestSelf<FenraWebRequest>(self)->IsModifiable();
}

ScriptingBool FenraWebRequest_get_isDone(ScriptingObjectPtr self)
{
    return WebRequestSelf<FenraWebRequest>(self)->IsDone();
}

// Compares the request's single state with one value. Since isHttpError tests that same state
// against another constant, both are false while the request is in any other state.
ScriptingBool FenraWebRequest_get_isNetworkError(ScriptingObjectPtr self)
{
    return WebRequestSelf<FenraWebRequest>(self)->GetState() == kWebRequestNetworkError;
}

ScriptingBool FenraWebRequest_get_isHttpError(ScriptingObjectPtr self)
{
    return WebRequestSelf<FenraWebRequest>(self)->GetState() == kWebRequestHttpError;
}

int32_t FenraWebRequest_SetChunked(ScriptingObjectPtr self, ScriptingBool chunked)
{
    // Any nonzero managed value counts as true, so 1 and 2 both switch chunking on.
    return WebRequestSelf<FenraWebRequest>(self)->SetChunked(chunked != 0);
}

int32_t FenraWebRequest_InternalSetRequestHeader(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingStringPtr value)
{
    FenraWebRequest* request = WebRequestSelf<FenraWebRequest>(self);
    if (!request->IsModifiable())
        return kWebErrorCannotModifyRequest;
    // Both temporaries last until SetRequestHeader returns. A null name or value is passed as
    // empty text, leaving it to the native call to accept or refuse it.
    return request->SetRequestHeader(TextOf(name).c_str(), TextOf(value).c_str());
}

// Only self is mandatory. A null handler, or a handler wrapper whose native pointer is null,
// reaches the request as nullptr and raises nothing here.
int32_t FenraWebRequest_SetUploadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    return WebRequestSelf<FenraWebRequest>(self)->SetUploadHandler(
        handler != nullptr ? static_cast<UploadHandler*>(ScriptingObjectGetCachedPtr(handler)) : nullptr);
}

int32_t FenraWebRequest_SetDownloadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    return WebRequestSelf<FenraWebRequest>(self)->SetDownloadHandler(
        handler != nullptr ? static_cast<DownloadHandler*>(ScriptingObjectGetCachedPtr(handler)) : nullptr);
}

// Needs no request, as the text depends on the code alone. A code without text gives a null
// managed string, not an empty one.
ScriptingStringPtr FenraWebRequest_GetWebErrorString(int32_t code)
{
    const char* text = GetWebErrorString(code);
    return text != nullptr ? ScriptingStringNew(text) : nullptr;
}

void DownloadHandler_Release(ScriptingObjectPtr self)
{
    WebRequestSelf<DownloadHandler>(self)->Release();
}

// Resolves the handler itself instead of through WebRequestSelf, because a missing one must raise
// NullReferenceException with its own message, not ArgumentNullException.
ScriptingArrayPtr DownloadHandler_InternalGetByteArray(ScriptingObjectPtr handlerObject)
{
    DownloadHandler* handler =
        handlerObject != nullptr ? static_cast<DownloadHandler*>(ScriptingObjectGetCachedPtr(handlerObject)) : nullptr;
    if (handler == nullptr)
        RaiseNullReferenceException("DownloadHandler has already been destroyed");
    // The manager supplies the byte class needed to build the array, so without it the result is
    // null.
    const ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr)
        return nullptr;
    const uint8_t* data = handler->GetData();
    // The length is asked for only when there is data. With a null buffer it is 0, so no element
    // is read through the null pointer.
    const size_t length = data != nullptr ? size_t(handler->GetDataLength()) : 0;
    return ScriptingArrayFromValues(scripting->GetCommonClasses().byte, data, length);
}

void* DownloadHandlerBuffer_Create(ScriptingObjectPtr wrapper)
{
    DownloadHandlerBuffer* handler = FENRA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    // Gives the native handler its managed wrapper before the pointer is returned, so the link
    // exists by the time script code receives it.
    handler->SetScriptingObject(wrapper);
    return handler;
}

void UploadHandler_Release(ScriptingObjectPtr self)
{
    WebRequestSelf<UploadHandler>(self)->Release();
}

void* UploadHandlerRaw_Create(ScriptingObjectPtr wrapper, ScriptingArrayPtr bytes)
{
    // Null and empty arrays are treated alike: both give length 0 and a null data pointer, so the
    // address of element 0 is never taken where there is none. The last argument, 1, is the
    // element size in bytes. An array of 5 bytes gives the address of its first byte and length 5.
    const int32_t length = bytes != nullptr ? ScriptingArrayLength(bytes) : 0;
    const void* data = length != 0 ? ScriptingArrayElementAddress(bytes, 0, 1) : nullptr;
    UploadHandlerRaw* handler = FENRA_NEW(UploadHandlerRaw, kMemWebRequest)(data, size_t(length));
    handler->SetScriptingObject(wrapper);
    return handler;
}
}

// Builds the registered name by stringizing Member, so Abort becomes
// "FenraEngine.Networking.FenraWebRequest::Abort". The class prefix is fixed, which is why the
// handler classes are registered with their full names written out after the #undef.
#define FENRA_WEB_REQUEST_CALL(Member) \
    FENRA_INTERNAL_CALL_NAMED(FenraWebRequest, Member, "FenraEngine.Networking.FenraWebRequest::" #Member)
FENRA_WEB_REQUEST_CALL(Create)
FENRA_WEB_REQUEST_CALL(Release)
FENRA_WEB_REQUEST_CALL(BeginWebRequest)
FENRA_WEB_REQUEST_CALL(Abort)
FENRA_WEB_REQUEST_CALL(SetMethod)
FENRA_WEB_REQUEST_CALL(SetCustomMethod)
FENRA_WEB_REQUEST_CALL(GetError)
FENRA_WEB_REQUEST_CALL(GetUrl)
FENRA_WEB_REQUEST_CALL(SetUrl)
FENRA_WEB_REQUEST_CALL(get_responseCode)
FENRA_WEB_REQUEST_CALL(get_isModifiable)
FENRA_WEB_REQUEST_CALL(get_isDone)
FENRA_WEB_REQUEST_CALL(get_isNetworkError)
FENRA_WEB_REQUEST_CALL(get_isHttpError)
FENRA_WEB_REQUEST_CALL(SetChunked)
FENRA_WEB_REQUEST_CALL(InternalSetRequestHeader)
FENRA_WEB_REQUEST_CALL(SetUploadHandler)
FENRA_WEB_REQUEST_CALL(SetDownloadHandler)
FENRA_WEB_REQUEST_CALL(GetWebErrorString)
#undef FENRA_WEB_REQUEST_CALL
FENRA_INTERNAL_CALL_NAMED(DownloadHandler, Release, "FenraEngine.Networking.DownloadHandler::Release")
FENRA_INTERNAL_CALL_NAMED(DownloadHandler, InternalGetByteArray, "FenraEngine.Networking.DownloadHandler::InternalGetByteArray")
FENRA_INTERNAL_CALL_NAMED(DownloadHandlerBuffer, Create, "FenraEngine.Networking.DownloadHandlerBuffer::Create")
FENRA_INTERNAL_CALL_NAMED(UploadHandler, Release, "FenraEngine.Networking.UploadHandler::Release")
FENRA_INTERNAL_CALL_NAMED(UploadHandlerRaw, Create, "FenraEngine.Networking.UploadHandlerRaw::Create")
