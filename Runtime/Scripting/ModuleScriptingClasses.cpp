/*
 * Looks up managed classes and methods of eight engine modules by name and calls some of those
 * methods from native code. Each module has a record slot, a list of entries and a table that
 * joins the two with an assembly name; its getter hands the table to the shared Get template and
 * returns the typed record. The Invoke functions take a method handle from such a record, add the
 * arguments one by one and run the call, nearly all through InvokeCached. The slots are file-level
 * state shared by every caller of a getter.
 */
#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingHandleTable.h"

namespace
{
using namespace scripting_handles;

// Shared by the entries whose class sits directly in this namespace; entries of nested or internal
// namespaces spell theirs out.
constexpr const char* kModuleEngineNamespace = "FenraEngine";

// Untyped so that one Table type can point to the slot of any module. The real type comes back
// only in the getter, which names the record struct next to the table.
void* s_TextRenderingRecord = nullptr;
// An entry gives kind, namespace, class and method, with a null method for a class entry. It names
// no field, so its position is the only link to the record: the entries must keep the order of the
// fields in TextRenderingScriptingClasses. The second entry, for example, belongs to the second
// field, invokeTextureRebuilt. Add, remove or move an entry and its field together.
constexpr Entry kTextRenderingEntries[] = {
    {kClassSilent, kModuleEngineNamespace, "CharacterInfo", nullptr},
    {kMethodReported, kModuleEngineNamespace, "Font", "InvokeTextureRebuilt_Internal"},
    {kClassSilent, kModuleEngineNamespace, "TextGenerator", nullptr},
    {kClassSilent, kModuleEngineNamespace, "UICharInfo", nullptr},
    {kClassSilent, kModuleEngineNamespace, "UILineInfo", nullptr},
    {kClassSilent, kModuleEngineNamespace, "UIVertex", nullptr},
};
// Holds the address of the slot, not its value, so the table can be a compile-time constant while
// the record pointer changes at run time.
constexpr Table kTextRenderingCache{"FenraEngine.TextRenderingModule.dll", kTextRenderingEntries,
                                          &s_TextRenderingRecord};

void* s_UIRecord = nullptr;
constexpr Entry kUIEntries[] = {
    {kMethodReported, kModuleEngineNamespace, "Canvas", "SendWillRenderCanvases"},
};
constexpr Table kUICache{"FenraEngine.UIModule.dll", kUIEntries, &s_UIRecord};

void* s_IMGUIRecord = nullptr;
// Thirteen entries for the thirteen fields of IMGUIScriptingClasses. Most are method handles of
// one type, so the compiler would not notice two swapped neighbours: BeginGUI is ninth here
// because beginGUI is the ninth field, and exchanging it with EndGUI would make InvokeBeginGUI
// call the wrong method.
constexpr Entry kIMGUIEntries[] = {
    {kMethodReported, kModuleEngineNamespace, "Event", "Internal_MakeMasterEventCurrent"},
    {kMethodReported, kModuleEngineNamespace, "GUI", "CallWindowDelegate"},
    {kClassReported, kModuleEngineNamespace, "GUISkin", nullptr},
    {kClassReported, kModuleEngineNamespace, "GUIStyle", nullptr},
    {kMethodReported, kModuleEngineNamespace, "GUITargetAttribute", "GetGUITargetAttrValue"},
    {kMethodReported, kModuleEngineNamespace, "GUIUtility", "EndContainerGUIFromException"},
    {kMethodReported, kModuleEngineNamespace, "GUIUtility", "EndGUIFromException"},
    {kMethodReported, kModuleEngineNamespace, "GUIUtility", "ProcessEvent"},
    {kMethodReported, kModuleEngineNamespace, "GUIUtility", "BeginGUI"},
    {kMethodReported, kModuleEngineNamespace, "GUIUtility", "EndGUI"},
    {kMethodReported, kModuleEngineNamespace, "GUIUtility", "RemoveCapture"},
    {kMethodReported, kModuleEngineNamespace, "GUIUtility", "TakeCapture"},
    {kClassSilent, kModuleEngineNamespace, "StylePainter", nullptr},
};
constexpr Table kIMGUICache{"FenraEngine.IMGUIModule.dll", kIMGUIEntries, &s_IMGUIRecord};

void* s_FenraConnectRecord = nullptr;
// AnalyticsSessionInfo appears twice because its class handle and its method handle are separate
// fields, each needing its own entry.
constexpr Entry kFenraConnectEntries[] = {
    {kClassReported, "FenraEngine.Analytics", "AnalyticsSessionInfo", nullptr},
    {kMethodReported, "FenraEngine.Analytics", "AnalyticsSessionInfo", "CallSessionStateChanged"},
    {kClassReported, "FenraEngine.Analytics", "AnalyticsSessionState", nullptr},
    {kMethodReported, kModuleEngineNamespace, "RemoteSettings", "CallOnUpdate"},
};
constexpr Table kFenraConnectCache{"FenraEngine.FenraConnectModule.dll", kFenraConnectEntries,
                                         &s_FenraConnectRecord};

void* s_AudioRecord = nullptr;
// The managed audio module's hooks; a domain without it calls nothing, quietly.
constexpr Entry kAudioEntries[] = {
    {kClassSilent, "FenraEngine.Audio", "AudioClipPlayable", nullptr},
    {kClassSilent, "FenraEngine.Audio", "AudioMixerPlayable", nullptr},
    {kClassSilent, "FenraEngine.Audio", "AudioPlayableOutput", nullptr},
    {kMethodSilent, kModuleEngineNamespace, "AudioClip", "InvokePCMReaderCallback_Internal"},
    {kMethodSilent, kModuleEngineNamespace, "AudioClip", "InvokePCMSetPositionCallback_Internal"},
    {kMethodSilent, kModuleEngineNamespace, "AudioSettings", "InvokeOnAudioConfigurationChanged"},
    {kMethodSilent, kModuleEngineNamespace, "AudioSettings", "InvokeOnAudioManagerUpdate"},
    {kMethodSilent, kModuleEngineNamespace, "AudioSettings", "InvokeOnAudioSourcePlay"},
    {kClassSilent, kModuleEngineNamespace, "WebCamDevice", nullptr},
};
// Every entry of this table is of a silent kind, unlike those of the other modules.
constexpr Table kAudioCache{"FenraEngine.AudioModule.dll", kAudioEntries, &s_AudioRecord};

void* s_Physics2DRecord = nullptr;
// Mixes kinds: the two struct-like helper classes, ContactPoint2D and RaycastHit2D, are silent,
// while Collision2D and both methods are reported. The 3D list below reports all three of its
// classes.
constexpr Entry kPhysics2DEntries[] = {
    {kClassReported, kModuleEngineNamespace, "Collision2D", nullptr},
    {kClassSilent, kModuleEngineNamespace, "ContactPoint2D", nullptr},
    {kMethodReported, kModuleEngineNamespace, "Physics2D", "Raycast"},
    {kMethodReported, kModuleEngineNamespace, "Physics2D", "GetRayIntersectionAll"},
    {kClassSilent, kModuleEngineNamespace, "RaycastHit2D", nullptr},
};
constexpr Table kPhysics2DCache{"FenraEngine.Physics2DModule.dll", kPhysics2DEntries, &s_Physics2DRecord};

void* s_PhysicsRecord = nullptr;
constexpr Entry kPhysicsEntries[] = {
    {kClassReported, kModuleEngineNamespace, "Collision", nullptr},
    {kClassReported, kModuleEngineNamespace, "ContactPoint", nullptr},
    {kClassReported, kModuleEngineNamespace, "RaycastHit", nullptr},
};
// Names the core module's assembly rather than one of its own, since the lookup must go where the
// classes live.
constexpr Table kPhysicsCache{"FenraEngine.CoreModule.dll", kPhysicsEntries, &s_PhysicsRecord};

void* s_FenraWebRequestRecord = nullptr;
// The four DownloadHandler methods and the operation class are silent; only RedirectTo, from the
// internal namespace, is reported.
constexpr Entry kFenraWebRequestEntries[] = {
    {kMethodSilent, "FenraEngine.Networking", "DownloadHandler", "ReceiveData"},
    {kMethodSilent, "FenraEngine.Networking", "DownloadHandler", "GetProgress"},
    {kMethodSilent, "FenraEngine.Networking", "DownloadHandler", "CompleteContent"},
    {kMethodSilent, "FenraEngine.Networking", "DownloadHandler", "ReceiveContentLength"},
    {kClassSilent, "FenraEngine.Networking", "FenraWebRequestAsyncOperation", nullptr},
    {kMethodReported, "FenraEngineInternal", "WebRequestUtils", "RedirectTo"},
};
constexpr Table kFenraWebRequestCache{"FenraEngine.FenraWebRequestModule.dll", kFenraWebRequestEntries,
                                            &s_FenraWebRequestRecord};

// Logs a managed exception unless the caller asked for it.
ScriptingObjectPtr InvokeCached(ScriptingInvocation& invocation, ScriptingExceptionPtr* exception)
{
    // Must be set before Invoke runs. Passing null for exception turns logging on; passing a
    // pointer turns it off and leaves the exception to the caller.
    invocation.logException = exception == nullptr;
    return invocation.Invoke(exception);
}
}

TextRenderingScriptingClasses* GetTextRenderingScriptingClasses()
{
    // Record type and table are both template arguments, so each module gets its own instantiation
    // of Get. The two must belong together, as the slot itself carries no type; the same holds for
    // the getters below.
    return Get<TextRenderingScriptingClasses, kTextRenderingCache>();
}

UIScriptingClasses* GetUIScriptingClasses()
{
    return Get<UIScriptingClasses, kUICache>();
}

IMGUIScriptingClasses* GetIMGUIScriptingClasses()
{
    return Get<IMGUIScriptingClasses, kIMGUICache>();
}

FenraConnectScriptingClasses* GetFenraConnectScriptingClasses()
{
    return Get<FenraConnectScriptingClasses, kFenraConnectCache>();
}

AudioScriptingClasses* GetAudioScriptingClasses()
{
    return Get<AudioScriptingClasses, kAudioCache>();
}

Physics2DScriptingClasses* GetPhysics2DScriptingClasses()
{
    return Get<Physics2DScriptingClasses, kPhysics2DCache>();
}

PhysicsScriptingClasses* GetPhysicsScriptingClasses()
{
    return Get<PhysicsScriptingClasses, kPhysicsCache>();
}

FenraWebRequestScriptingClasses* GetFenraWebRequestScriptingClasses()
{
    return Get<FenraWebRequestScriptingClasses, kFenraWebRequestCache>();
}

ScriptingObjectPtr InvokeInternal_MakeMasterEventCurrent(int32_t displayIndex, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses()->makeMasterEventCurrent);
    invocation.AddInt(displayIndex);
    return InvokeCached(invocation, exception);
}

// Arguments are added in the order of the parameters here, which has to match the managed method's
// signature. forceRect travels as an integer, not through AddBool.
ScriptingObjectPtr InvokeCallWindowDelegate(ScriptingObjectPtr callback, int32_t id, int32_t instanceID,
                                            ScriptingObjectPtr skin, int32_t forceRect, float width, float height,
                                            ScriptingObjectPtr style, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses()->callWindowDelegate);
    invocation.AddObject(callback);
    invocation.AddInt(id);
    invocation.AddInt(instanceID);
    invocation.AddObject(skin);
    invocation.AddInt(forceRect);
    invocation.AddFloat(width);
    invocation.AddFloat(height);
    invocation.AddObject(style);
    return InvokeCached(invocation, exception);
}

// Two different exceptions are involved: exceptionToHandle is input, passed to the managed method
// as an ordinary object, while exception receives one raised by the call itself.
bool InvokeEndGUIFromException(ScriptingObjectPtr exceptionToHandle, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses()->endGUIFromException);
    invocation.AddObject(exceptionToHandle);
    // Repeats the logging rule of InvokeCached, which cannot be used here because it calls Invoke
    // and this call needs the bool result.
    invocation.logException = exception == nullptr;
    return invocation.InvokeReturningBool(exception);
}

// InvokeBeginGUI(0, 42, 1), for instance, adds 0, 42 and 1 in that order and, with exception left
// at its null default, logs a managed exception.
ScriptingObjectPtr InvokeBeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout,
                                  ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses()->beginGUI);
    invocation.AddInt(skinMode);
    invocation.AddInt(instanceID);
    invocation.AddInt(useGUILayout);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokeEndGUI(int32_t layoutType, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses()->endGUI);
    invocation.AddInt(layoutType);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokeRemoveCapture(ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses()->removeCapture);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokeTakeCapture(ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses()->takeCapture);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokeCallSessionStateChanged(int32_t sessionState, int64_t sessionId, int64_t sessionElapsedTime,
                                                 bool sessionChanged, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetFenraConnectScriptingClasses()->callSessionStateChanged);
    // Each argument uses the adder for its managed type: the state goes in as an enum although it
    // arrives as int32_t, and the two session values keep their 64 bits.
    invocation.AddEnum(sessionState);
    invocation.AddInt64(sessionId);
    invocation.AddInt64(sessionElapsedTime);
    invocation.AddBool(sessionChanged);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokeRemoteSettingsCallOnUpdate(ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetFenraConnectScriptingClasses()->remoteSettingsCallOnUpdate);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokePCMReaderCallback(ScriptingObjectPtr clip, ScriptingArrayPtr data, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetAudioScriptingClasses()->invokePCMReaderCallback);
    // The clip is set as the target instead of being added as an argument, so the array is the
    // method's first parameter.
    invocation.target = clip;
    invocation.AddArray(data);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokePCMSetPositionCallback(ScriptingObjectPtr clip, int32_t position, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetAudioScriptingClasses()->invokePCMSetPositionCallback);
    // As with the reader callback, the clip is the instance and position the only argument.
    invocation.target = clip;
    invocation.AddInt(position);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokeOnAudioConfigurationChanged(bool deviceWasChanged, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetAudioScriptingClasses()->invokeOnAudioConfigurationChanged);
    invocation.AddBool(deviceWasChanged);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokeOnAudioManagerUpdate(ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetAudioScriptingClasses()->invokeOnAudioManagerUpdate);
    return InvokeCached(invocation, exception);
}

ScriptingObjectPtr InvokeOnAudioSourcePlay(ScriptingObjectPtr source, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetAudioScriptingClasses()->invokeOnAudioSourcePlay);
    // Unlike the clip callbacks, the source is an argument and no target is set.
    invocation.AddObject(source);
    return InvokeCached(invocation, exception);
}
