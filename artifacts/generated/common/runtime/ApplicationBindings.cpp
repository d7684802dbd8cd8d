// Internal calls of FenraEngine.Application, SystemInfo, Debug, DebugLogHandler,
// FenraLogWriter, UnhandledExceptionHandler, PlayerPrefs and iOS.Device: the
// running player, the device, managed log output and the preferences.

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/PlatformConversions.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "PlatformDependent/iPhonePlayer/UrlOpening.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Version.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlatformIdentity.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "artifacts/generated/common/runtime/ApplicationBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

// The list is a function-local static, built on the first call, so code that registers during
// static initialisation finds it ready whatever the order of the source files. It sits outside the
// unnamed namespace because other code links to it.
CallbackArray<bool>& GetPlayerPrefsDeleteAllCallbacks()
{
    static CallbackArray<bool> callbacks;
    return callbacks;
}

namespace
{
// A null managed string becomes an empty core string, so the calls that convert through here
// cannot tell null from empty.
core::string ToCore(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToCoreString(text) : core::string();
}

// The instance id of the context, read on the main thread only.
int ContextInstanceID(ScriptingObjectPtr context)
{
    if (context == nullptr || !CurrentThread::IsMainThread())
        return 0;
    // The wrapper can be present while its native object is not, so the resolved pointer is tested
    // as well. Both cases give 0, the same id used for no context.
    const Object* object = ScriptingObjectArgument<Object>(context);
    return object != nullptr ? object->GetInstanceID() : 0;
}

bool Application_get_isPlaying()
{
    return IsPlayModeActive();
}

// Constant, because these bindings serve the running player.
bool Application_get_isEditor()
{
    return false;
}

int Application_get_platform()
{
    return GetRuntimePlatform();
}

// As in the other string getters, the native string outlives the call that builds the managed one,
// so passing c_str is enough.
ScriptingStringPtr Application_get_dataPath()
{
    return ScriptingStringNew(GetPlayerDataFolder().c_str());
}

ScriptingStringPtr Application_get_streamingAssetsPath()
{
    return ScriptingStringNew(GetStreamingRawFolder().c_str());
}

ScriptingStringPtr Application_get_persistentDataPath()
{
    return ScriptingStringNew(GetPersistentDataPath().c_str());
}

// The engine's version, fixed at compile time; get_version returns the application's own.
ScriptingStringPtr Application_get_fenraVersion()
{
    return ScriptingStringNew(FENRA_VERSION);
}

ScriptingStringPtr Application_get_version()
{
    return ScriptingStringNew(GetApplicationVersion().c_str());
}

ScriptingStringPtr Application_get_productName()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // Without player settings the name is an empty string, not null.
    return ScriptingStringNew(settings != nullptr ? settings->GetValues().productName.c_str() : "");
}

// A null url reaches the system call as an empty string.
void Application_OpenURL(ScriptingStringPtr url)
{
    OpenURLWithSystem(ToCore(url));
}

// Passed on unchecked, so zero and negative rates are left for SetTargetFrameRate to interpret.
void Application_set_targetFrameRate(int framesPerSecond)
{
    SetTargetFrameRate(framesPerSecond);
}

int Application_get_systemLanguage()
{
    return QuerySystemLanguage();
}

// Every log entry to Application.CallLogCallback, on the thread that logged it.
// The exception of a failing handler is logged without reaching the
// listeners, so the handler does not hear about itself.
void ForwardLogEntryToScripts(const LogEntry& entry, LogType logType, bool isMainThread)
{
    // Entries can be logged while there is no script domain, or from a native thread the scripting
    // runtime does not know; managed code cannot be called in either case. The entry is then
    // skipped for scripts only.
    if (GetScriptDomainManagerPtr() == nullptr || !ScriptingIsCurrentThreadAttached())
        return;
    ScriptingInvocation invocation(GetCoreScriptingClasses()->applicationCallLogCallback);
    // With this off, Invoke hands the exception back instead of logging it. An ordinary log entry
    // would come back into this function and could call the failing handler again.
    invocation.logException = false;
    // Arguments are matched by position, so message, stack trace, type and thread flag must keep
    // the order of the managed method's parameters.
    invocation.AddString(entry.message);
    invocation.AddString(entry.processedStackTrace);
    invocation.AddInt(logType);
    invocation.AddBool(isMainThread);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr, false);
}

// Connects scripts to the log only while a managed callback is defined, so otherwise no entry pays
// for a managed call. RegisterOnce is used because true may be passed repeatedly, and a second
// registration would deliver each entry twice.
void Application_SetLogCallbackDefined(ScriptingBool defined)
{
    LogListenerList& listeners = GlobalCallbacks::Get().logEntry;
    if (defined)
        listeners.RegisterOnce(&ForwardLogEntryToScripts);
    else
        listeners.Unregister(&ForwardLogEntryToScripts);
}

ScriptingStringPtr SystemInfo_get_operatingSystem()
{
    return ScriptingStringNew(GetOperatingSystemString().c_str());
}

int SystemInfo_get_operatingSystemFamily()
{
    return GetOperatingSystemFamily();
}

ScriptingStringPtr SystemInfo_get_processorType()
{
    return ScriptingStringNew(GetProcessorTypeName().c_str());
}

int SystemInfo_get_systemMemorySize()
{
    return QueryPhysicalMemorySize();
}

ScriptingStringPtr SystemInfo_get_deviceModel()
{
    return ScriptingStringNew(GetHardwareModel());
}

ScriptingStringPtr SystemInfo_get_graphicsDeviceVersion()
{
    // Comes from the graphics caps, as do the shader and render texture queries below, so these
    // answers depend on the caps having been filled in.
    return ScriptingStringNew(GetGraphicsCaps().versionString.c_str());
}

bool SystemInfo_get_supportsComputeShaders()
{
    // Tests bit 14 alone, the value 16384: caps of 0x4000 give true and 0x3FFF gives false. The
    // position must stay in step with how shaderCaps is laid out.
    return (GetGraphicsCaps().shaderCaps & (1u << 14)) != 0;
}

// Derived from the same shaderCaps mask as the compute query, so the two answers come from one
// source.
int SystemInfo_get_graphicsShaderLevel()
{
    return ShaderLevelFromRequirements(GetGraphicsCaps().shaderCaps);
}

// Image effects need a render target to draw into.
bool SystemInfo_get_supportsImageEffects()
{
    return GetGraphicsCaps().maxMRTs > 0;
}

bool SystemInfo_SupportsRenderTextureFormat(int format)
{
    // The format is a plain integer from a script and indexes an array below, so both ends are
    // checked first. The count itself is already out of range.
    if (format < 0 || format >= kRenderTextureFormatCount)
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    return GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// Without build settings the player answers as a non-debug build.
bool Debug_get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    return settings != nullptr && settings->GetValues().isDebugBuild;
}

// Draws nothing and ignores its arguments, but stays registered so that managed calls to it still
// find a native function.
void Debug_INTERNAL_CALL_DrawLine(const void*, const void*, const void*, float, bool)
{
}

void DebugLogHandler_Internal_Log(int logType, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    // Kept in a local because ReportLogMessage is given a raw pointer into it.
    const core::string text = ToCore(message);
    // The source position is fixed, so managed messages logged here all carry the same file and
    // line; only text, mode and context tell them apart. The context shrinks to an instance id,
    // which is 0 off the main thread.
    ReportLogMessage(text.c_str(), 0, "artifacts/generated/common/runtime/DebugBindings.gen", 51,
        LogModeForManagedLogType(logType), ContextInstanceID(context));
}

void DebugLogHandler_Internal_LogException(ScriptingExceptionPtr exception, ScriptingObjectPtr context)
{
    // Leaves out the last two arguments that ForwardLogEntryToScripts passes, so this report is
    // not held back from the listeners as that one is.
    LogScriptingException(exception, ContextInstanceID(context));
}

void FenraLogWriter_WriteStringToFenraLog(ScriptingStringPtr text)
{
    if (text == nullptr)
        return;
    // The text goes in as an argument, not as the format, so a percent sign in a script's output
    // is printed as it is.
    ConsolePrintf("%s", ToCore(text).c_str());
}

// An unhandled exception on the main thread ends the player: it is logged and
// the preferences written before the process exits with status 1.
void UnhandledExceptionHandler_NativeUnhandledExceptionHandler(
    ScriptingStringPtr name, ScriptingStringPtr message, ScriptingStringPtr stackTrace)
{
    // An exception on another thread is neither logged here nor ends the player.
    if (!CurrentThread::IsMainThread())
        return;
    // Name "X" and message "Y" give "Unhandled exception X: Y", with the stack trace starting on
    // the next line. Null parts become empty, so the report can still be built.
    const core::string report = "Unhandled exception " + ToCore(name) + ": " + ToCore(message) + "\n" + ToCore(stackTrace);
    ErrorString(report);
    PlayerPrefsSync();
    ExitProcessWithStatus(1);
}

// The three setters return the store's own success flag, so a refused write is reported to the
// managed side and raises nothing here.
bool PlayerPrefs_TrySetInt(ScriptingStringPtr key, int value)
{
    return PlayerPrefs::SetInt(ToCore(key), value);
}

bool PlayerPrefs_TrySetFloat(ScriptingStringPtr key, float value)
{
    return PlayerPrefs::SetFloat(ToCore(key), value);
}

// The doubled "Set" is part of the registered name, so it cannot be tidied here without also
// changing the registration and the managed declaration.
bool PlayerPrefs_TrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return PlayerPrefs::SetString(ToCore(key), ToCore(value));
}

// The default goes into the store's lookup, so one call covers both a stored and a missing key.
int PlayerPrefs_GetInt(ScriptingStringPtr key, int defaultValue)
{
    return PlayerPrefs::GetInt(ToCore(key), defaultValue);
}

float PlayerPrefs_GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ToCore(key), defaultValue);
}

// A null default is passed to the store as an empty string.
ScriptingStringPtr PlayerPrefs_GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    return ScriptingStringNew(PlayerPrefs::GetString(ToCore(key), ToCore(defaultValue)).c_str());
}

bool PlayerPrefs_HasKey(ScriptingStringPtr key)
{
    return PlayerPrefs::HasKey(ToCore(key));
}

// Does not sync, unlike DeleteAll; a script that wants the removal written at once calls Save.
void PlayerPrefs_DeleteKey(ScriptingStringPtr key)
{
    PlayerPrefs::DeleteKey(ToCore(key));
}

void PlayerPrefs_DeleteAll()
{
    CallbackArray<bool>& callbacks = GetPlayerPrefsDeleteAllCallbacks();
    // Listeners called with false can still read the old values. Those called with true run after
    // the deletion but before the sync, so anything they put back is part of what gets written.
    callbacks.Invoke(false);
    PlayerPrefs::DeleteAll();
    callbacks.Invoke(true);
    PlayerPrefsSync();
}

void PlayerPrefs_Save()
{
    PlayerPrefsSync();
}

int Device_get_generation()
{
    // The managed side receives the generation as a plain integer, so the native numbering has to
    // match the managed enum.
    return int(QueryDeviceGeneration());
}

// The records that the managed notifications hold; made with kMemDefault.
void NotificationHelper_DestroyLocal(void* pointer)
{
    // The pointer arrives untyped, so only the managed caller's choice of function keeps the
    // record type right. The contents are destroyed while the record is still allocated, and only
    // then is its memory freed; the reverse order would read freed memory.
    auto* record = static_cast<LocalNotificationRecord*>(pointer);
    DestroyLocalNotificationRecord(record);
    FENRA_DELETE(record, kMemDefault);
}

void NotificationHelper_DestroyRemote(void* pointer)
{
    // Same two steps for the remote record, which has its own destroy function; passing a local
    // record here would treat its memory as the wrong type.
    auto* record = static_cast<RemoteNotificationRecord*>(pointer);
    DestroyRemoteNotificationRecord(record);
    FENRA_DELETE(record, kMemDefault);
}
}

// Functions are listed by the two halves of their names. The last three belong to FenraEngine.iOS,
// so they give their full managed names; ToCore, ContextInstanceID and ForwardLogEntryToScripts
// are used only from native code and are not listed.
FENRA_INTERNAL_CALL(Application, get_isPlaying)
FENRA_INTERNAL_CALL(Application, get_isEditor)
FENRA_INTERNAL_CALL(Application, get_platform)
FENRA_INTERNAL_CALL(Application, get_dataPath)
FENRA_INTERNAL_CALL(Application, get_streamingAssetsPath)
FENRA_INTERNAL_CALL(Application, get_persistentDataPath)
FENRA_INTERNAL_CALL(Application, get_fenraVersion)
FENRA_INTERNAL_CALL(Application, get_version)
FENRA_INTERNAL_CALL(Application, get_productName)
FENRA_INTERNAL_CALL(Application, OpenURL)
FENRA_INTERNAL_CALL(Application, set_targetFrameRate)
FENRA_INTERNAL_CALL(Application, get_systemLanguage)
FENRA_INTERNAL_CALL(Application, SetLogCallbackDefined)
FENRA_INTERNAL_CALL(SystemInfo, get_operatingSystem)
FENRA_INTERNAL_CALL(SystemInfo, get_operatingSystemFamily)
FENRA_INTERNAL_CALL(SystemInfo, get_processorType)
FENRA_INTERNAL_CALL(SystemInfo, get_systemMemorySize)
FENRA_INTERNAL_CALL(SystemInfo, get_deviceModel)
FENRA_INTERNAL_CALL(SystemInfo, get_graphicsDeviceVersion)
FENRA_INTERNAL_CALL(SystemInfo, get_supportsComputeShaders)
FENRA_INTERNAL_CALL(SystemInfo, get_graphicsShaderLevel)
FENRA_INTERNAL_CALL(SystemInfo, get_supportsImageEffects)
FENRA_INTERNAL_CALL(SystemInfo, SupportsRenderTextureFormat)
FENRA_INTERNAL_CALL(Debug, get_isDebugBuild)
FENRA_INTERNAL_CALL(Debug, INTERNAL_CALL_DrawLine)
FENRA_INTERNAL_CALL(DebugLogHandler, Internal_Log)
FENRA_INTERNAL_CALL(DebugLogHandler, Internal_LogException)
FENRA_INTERNAL_CALL(FenraLogWriter, WriteStringToFenraLog)
FENRA_INTERNAL_CALL(UnhandledExceptionHandler, NativeUnhandledExceptionHandler)
FENRA_INTERNAL_CALL(PlayerPrefs, TrySetInt)
FENRA_INTERNAL_CALL(PlayerPrefs, TrySetFloat)
FENRA_INTERNAL_CALL(PlayerPrefs, TrySetSetString)
FENRA_INTERNAL_CALL(PlayerPrefs, GetInt)
FENRA_INTERNAL_CALL(PlayerPrefs, GetFloat)
FENRA_INTERNAL_CALL(PlayerPrefs, GetString)
FENRA_INTERNAL_CALL(PlayerPrefs, HasKey)
FENRA_INTERNAL_CALL(PlayerPrefs, DeleteKey)
FENRA_INTERNAL_CALL(PlayerPrefs, DeleteAll)
FENRA_INTERNAL_CALL(PlayerPrefs, Save)
FENRA_INTERNAL_CALL_NAMED(Device, get_generation, "FenraEngine.iOS.Device::get_generation")
FENRA_INTERNAL_CALL_NAMED(NotificationHelper, DestroyLocal, "FenraEngine.iOS.NotificationHelper::DestroyLocal")
FENRA_INTERNAL_CALL_NAMED(NotificationHelper, DestroyRemote, "FenraEngine.iOS.NotificationHelper::DestroyRemote")
