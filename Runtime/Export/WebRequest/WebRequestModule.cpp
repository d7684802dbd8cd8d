// Registration tables of the web request modules.
#include "Runtime/Export/WebRequest/WebRequestModule.h"

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/WebRequest/FenraWebRequest.h"
#include "Runtime/Export/WebRequest/WebDownload.h"
#include "Runtime/Export/WebRequest/WebForm.h"
#include "Runtime/Export/WebRequest/WebRequestHandlers.h"

namespace FenraEngine
{
namespace
{
using Networking::DownloadHandler;
using Networking::DownloadHandlerBuffer;
using Networking::FenraWebRequest;
using Networking::FenraWebRequestAsyncOperation;
using Networking::UploadHandler;
using Networking::UploadHandlerRaw;
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::MethodDefinition;

// Shared by the class entries for the handlers, the request and its async operation.
constexpr const char* kNetworking = "FenraEngine.Networking";
// Describes the access shown to managed code; the C++ members behind it can still be public, as
// those of WebForm and WebDownload are.
constexpr uint32_t kPrivate = orrery::kFieldPrivate;
// Marks methods that managed subclasses may override or that themselves override a base slot.
constexpr uint32_t kVirtual = orrery::kMethodPublic | orrery::kMethodVirtual;
// In .NET metadata an instance constructor is named ".ctor" and carries both special-name flags,
// so hand-written constructor entries must pass this value.
constexpr uint32_t kConstructor = orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;
// Abstract together with sealed is how .NET metadata expresses a static class: it can be neither
// instantiated nor derived from.
constexpr uint32_t kWebStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;

using Bytes = orrery::ArrayOf<uint8_t>*;

// Assembly access corresponds to C# "internal", so m_Ptr is visible to code in the same module but
// not to user scripts.
const FieldDefinition kDownloadHandlerFields[] = {ORRERY_FIELD(DownloadHandler, m_Ptr, orrery::kFieldAssembly)};
// GetData is virtual and get_data is not: the property getter always runs the base version, which
// then dispatches to the GetData of the actual handler. The private Release and the static
// InternalGetByteArray are not listed, so they are not exposed through this table.
const MethodDefinition kDownloadHandlerMethods[] = {
    ORRERY_METHOD(DownloadHandler, GetData, kVirtual), ORRERY_METHOD(DownloadHandler, get_data),
    ORRERY_METHOD(DownloadHandler, Dispose)};
// GetData is listed again with the virtual flag because this class overrides it. The fields are
// inherited, so the class has no field table of its own.
const MethodDefinition kDownloadHandlerBufferMethods[] = {ORRERY_CONSTRUCTOR(DownloadHandlerBuffer, Construct),
                                                          ORRERY_METHOD(DownloadHandlerBuffer, GetData, kVirtual)};
const FieldDefinition kUploadHandlerFields[] = {ORRERY_FIELD(UploadHandler, m_Ptr, orrery::kFieldAssembly)};
const MethodDefinition kUploadHandlerMethods[] = {ORRERY_METHOD(UploadHandler, Dispose)};
// Only the constructor is new here; Dispose and m_Ptr come from the UploadHandler entry.
const MethodDefinition kUploadHandlerRawMethods[] = {ORRERY_CONSTRUCTOR(UploadHandlerRaw, Construct)};

// Each row ties a managed field to the C++ member of the same name, so renaming a member here also
// changes the name that managed code or reflection sees.
const FieldDefinition kRequestFields[] = {
    ORRERY_FIELD(FenraWebRequest, m_Ptr, orrery::kFieldAssembly),
    ORRERY_FIELD(FenraWebRequest, m_DownloadHandler, kPrivate),
    ORRERY_FIELD(FenraWebRequest, m_UploadHandler, kPrivate),
    ORRERY_FIELD(FenraWebRequest, m_DisposeDownloadHandlerOnDispose, kPrivate),
    ORRERY_FIELD(FenraWebRequest, m_DisposeUploadHandlerOnDispose, kPrivate),
};
// The two constructors share the name ".ctor" and differ only in their parameters. The static_cast
// picks the overload, since the bare address of an overloaded Construct would be ambiguous.
// Methods without overloads can use the shorter macro, which takes the managed name from the C++
// name.
const MethodDefinition kRequestMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (FenraWebRequest::*)(orrery::String*, orrery::String*)>(
                                     &FenraWebRequest::Construct), kConstructor),
    ORRERY_METHOD_NAMED(".ctor",
                        static_cast<void (FenraWebRequest::*)(orrery::String*, orrery::String*, DownloadHandler*,
                                                              UploadHandler*)>(&FenraWebRequest::Construct),
                        kConstructor),
    ORRERY_METHOD(FenraWebRequest, Get),
    ORRERY_METHOD(FenraWebRequest, Post),
    ORRERY_METHOD(FenraWebRequest, SendWebRequest),
    ORRERY_METHOD(FenraWebRequest, Abort),
    ORRERY_METHOD(FenraWebRequest, Dispose),
    ORRERY_METHOD(FenraWebRequest, get_url),
    ORRERY_METHOD(FenraWebRequest, set_url),
    ORRERY_METHOD(FenraWebRequest, set_method),
    ORRERY_METHOD(FenraWebRequest, get_error),
    ORRERY_METHOD(FenraWebRequest, get_responseCode),
    ORRERY_METHOD(FenraWebRequest, get_isModifiable),
    ORRERY_METHOD(FenraWebRequest, get_isDone),
    ORRERY_METHOD(FenraWebRequest, get_isNetworkError),
    ORRERY_METHOD(FenraWebRequest, get_isHttpError),
    ORRERY_METHOD(FenraWebRequest, set_chunkedTransfer),
    ORRERY_METHOD(FenraWebRequest, SetRequestHeader),
    ORRERY_METHOD(FenraWebRequest, get_downloadHandler),
    ORRERY_METHOD(FenraWebRequest, set_downloadHandler),
    ORRERY_METHOD(FenraWebRequest, get_uploadHandler),
    ORRERY_METHOD(FenraWebRequest, set_uploadHandler),
    ORRERY_METHOD(FenraWebRequest, get_disposeDownloadHandlerOnDispose),
    ORRERY_METHOD(FenraWebRequest, set_disposeDownloadHandlerOnDispose),
    ORRERY_METHOD(FenraWebRequest, get_disposeUploadHandlerOnDispose),
    ORRERY_METHOD(FenraWebRequest, set_disposeUploadHandlerOnDispose),
    ORRERY_METHOD(FenraWebRequest, GetWebErrorString),
};
// The operation keeps a link to its request, exposed through the get_webRequest and set_webRequest
// pair.
const FieldDefinition kAsyncOperationFields[] = {ORRERY_FIELD(FenraWebRequestAsyncOperation, m_WebRequest, kPrivate)};
const MethodDefinition kAsyncOperationMethods[] = {ORRERY_METHOD(FenraWebRequestAsyncOperation, get_webRequest),
                                                   ORRERY_METHOD(FenraWebRequestAsyncOperation, set_webRequest)};

// Native code calls RedirectTo by name.
const MethodDefinition kUtilsMethods[] = {ORRERY_METHOD(FenraEngineInternal::WebRequestUtils, MakeInitialUrl),
                                          ORRERY_METHOD(FenraEngineInternal::WebRequestUtils, RedirectTo)};

// The four lists are private to managed code, which keeps their lengths equal as long as fields
// are added through AddField.
const FieldDefinition kFormFields[] = {
    ORRERY_FIELD(WebForm, formData, kPrivate),  ORRERY_FIELD(WebForm, fieldNames, kPrivate),
    ORRERY_FIELD(WebForm, fileNames, kPrivate), ORRERY_FIELD(WebForm, types, kPrivate),
    ORRERY_FIELD(WebForm, boundary, kPrivate),  ORRERY_FIELD(WebForm, containsFiles, kPrivate),
};
const MethodDefinition kFormMethods[] = {ORRERY_CONSTRUCTOR(WebForm, Construct), ORRERY_METHOD(WebForm, AddField),
                                         ORRERY_METHOD(WebForm, get_headers), ORRERY_METHOD(WebForm, get_data)};
// URLDecode has a byte-array and a string overload under one managed name, so each needs a cast to
// its exact signature. URLEncodeText and URLDecodeText take std::string, which has no managed
// form, and are therefore left out.
const MethodDefinition kTranscoderMethods[] = {
    ORRERY_METHOD(WebTranscoder, URLEncode),
    ORRERY_METHOD_NAMED("URLDecode", static_cast<Bytes (*)(Bytes)>(&WebTranscoder::URLDecode)),
    ORRERY_METHOD_NAMED("URLDecode", static_cast<orrery::String* (*)(orrery::String*)>(&WebTranscoder::URLDecode)),
};

// Describes the classes of the request module. A base class from this table is listed before the
// classes derived from it, and each parent is given by the address of its ClassOf entry. Entries
// that omit typeAttributes, flags, fields or methods keep the defaults of ClassDefinition. The
// finaliser flag is set on the handlers, the request and the async operation; a new class that
// overrides Finalize to free native memory needs it as well.
const orrery::ClassDefinition kWebRequestModuleClasses[] = {
    {.namespaceName = kNetworking, .name = "DownloadHandler", ORRERY_CLASS(DownloadHandler), .parent = &ClassOf<orrery::Object>,
     .flags = orrery::kClassHasFinalizer, .fields = kDownloadHandlerFields, .methods = kDownloadHandlerMethods},
    {.namespaceName = kNetworking, .name = "DownloadHandlerBuffer", ORRERY_CLASS(DownloadHandlerBuffer),
     .parent = &ClassOf<DownloadHandler>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .flags = orrery::kClassHasFinalizer, .methods = kDownloadHandlerBufferMethods},
    {.namespaceName = kNetworking, .name = "UploadHandler", ORRERY_CLASS(UploadHandler), .parent = &ClassOf<orrery::Object>,
     .flags = orrery::kClassHasFinalizer, .fields = kUploadHandlerFields, .methods = kUploadHandlerMethods},
    {.namespaceName = kNetworking, .name = "UploadHandlerRaw", ORRERY_CLASS(UploadHandlerRaw),
     .parent = &ClassOf<UploadHandler>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .flags = orrery::kClassHasFinalizer, .methods = kUploadHandlerRawMethods},
    {.namespaceName = kNetworking, .name = "FenraWebRequest", ORRERY_CLASS(FenraWebRequest), .parent = &ClassOf<orrery::Object>,
     .flags = orrery::kClassHasFinalizer, .fields = kRequestFields, .methods = kRequestMethods},
    {.namespaceName = kNetworking, .name = "FenraWebRequestAsyncOperation", ORRERY_CLASS(FenraWebRequestAsyncOperation),
     .parent = &ClassOf<AsyncOperation>, .flags = orrery::kClassHasFinalizer, .fields = kAsyncOperationFields,
     .methods = kAsyncOperationMethods},
    {.namespaceName = "FenraEngineInternal", .name = "WebRequestUtils", ORRERY_CLASS(FenraEngineInternal::WebRequestUtils),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kWebStaticClass, .methods = kUtilsMethods},
    {.namespaceName = "FenraEngine", .name = "WebForm", ORRERY_CLASS(WebForm), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kFormFields, .methods = kFormMethods},
    {.namespaceName = "FenraEngine", .name = "WebTranscoder", ORRERY_CLASS(WebTranscoder), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kWebStaticClass, .methods = kTranscoderMethods},
};
// Combines the assembly name with its class table, so a class missing from that table is not part
// of this assembly's definition.
const orrery::AssemblyDefinition kWebRequestModuleAssembly{"FenraEngine.FenraWebRequestModule", kWebRequestModuleClasses};

// The request is the only state a WebDownload adds, and it is hidden from managed code, which has
// to go through the getters.
const FieldDefinition kDownloadFields[] = {ORRERY_FIELD(WebDownload, _fenraWebRequest, kPrivate)};
// Both constructors need a cast to select the overload, as the request's do. get_stillWaiting is
// virtual because it overrides the wait condition of the base yield instruction, while
// get_keepWaiting is an ordinary getter that it forwards to.
const MethodDefinition kDownloadMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (WebDownload::*)(orrery::String*)>(&WebDownload::Construct), kConstructor),
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (WebDownload::*)(orrery::String*, WebForm*)>(&WebDownload::Construct),
                        kConstructor),
    ORRERY_METHOD(WebDownload, get_bytes),
    ORRERY_METHOD(WebDownload, get_error),
    ORRERY_METHOD(WebDownload, get_isDone),
    ORRERY_METHOD(WebDownload, get_url),
    ORRERY_METHOD(WebDownload, get_texture),
    ORRERY_METHOD(WebDownload, get_keepWaiting),
    ORRERY_METHOD(WebDownload, get_stillWaiting, kVirtual),
    ORRERY_METHOD(WebDownload, Dispose),
};
// WebDownload has no finaliser flag, as it declares no Finalize; the request it refers to carries
// its own flag in the other module.
const orrery::ClassDefinition kWwwModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "WebDownload", ORRERY_CLASS(WebDownload),
     .parent = &ClassOf<ConditionalYieldInstruction>, .fields = kDownloadFields, .methods = kDownloadMethods},
};
// A separate assembly from the request module, although WebDownload depends on that module's
// request and form classes.
const orrery::AssemblyDefinition kWwwModuleAssembly{"FenraEngine.FenraWebRequestWWWModule", kWwwModuleClasses};
}
}

// Can be called repeatedly: the first call registers both assemblies and later calls do nothing.
void RegisterEngineWebRequestModule()
{
    // Initialising a function-local static runs the lambda exactly once, even when several threads
    // arrive together. The value itself carries no information.
    static const bool s_Registered = [] {
        // The request module goes first because WebDownload, in the second one, has a field and
        // constructor parameters of its types. The definitions and their tables have static
        // storage, so they stay valid after this function returns.
        orrery::RegisterAssembly(FenraEngine::kWebRequestModuleAssembly);
        orrery::RegisterAssembly(FenraEngine::kWwwModuleAssembly);
        return true;
    }();
    (void)s_Registered;
}
