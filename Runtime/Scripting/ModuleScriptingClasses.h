#pragma once

// Per-module caches of the managed classes and methods that native engine
// modules call back into. Each getter builds its record on first use and
// registers its build and clear functions with the bridge, which clears every
// record when it releases its managed classes and rebuilds them at its next
// set-up. A handle that could not be found is null: "not available".

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct TextRenderingScriptingClasses
{
    ScriptingClassPtr characterInfo;
    ScriptingMethodPtr invokeTextureRebuilt;
    ScriptingClassPtr textGenerator;
    ScriptingClassPtr uiCharInfo;
    ScriptingClassPtr uiLineInfo;
    ScriptingClassPtr uiVertex;
};

struct UIScriptingClasses
{
    ScriptingMethodPtr sendWillRenderCanvases;
};

struct IMGUIScriptingClasses
{
    ScriptingMethodPtr makeMasterEventCurrent;
    ScriptingMethodPtr callWindowDelegate;
    ScriptingClassPtr guiSkin;
    ScriptingClassPtr guiStyle;
    ScriptingMethodPtr getGUITargetAttrValue;
    ScriptingMethodPtr endContainerGUIFromException;
    ScriptingMethodPtr endGUIFromException;
    ScriptingMethodPtr processEvent;
    ScriptingMethodPtr beginGUI;
    ScriptingMethodPtr endGUI;
    ScriptingMethodPtr removeCapture;
    ScriptingMethodPtr takeCapture;
    ScriptingClassPtr stylePainter;
};

struct FenraConnectScriptingClasses
{
    ScriptingClassPtr analyticsSessionInfo;
    ScriptingMethodPtr callSessionStateChanged;
    ScriptingClassPtr analyticsSessionState;
    ScriptingMethodPtr remoteSettingsCallOnUpdate;
};

struct AudioScriptingClasses
{
    ScriptingClassPtr audioClipPlayable;
    ScriptingClassPtr audioMixerPlayable;
    ScriptingClassPtr audioPlayableOutput;
    ScriptingMethodPtr invokePCMReaderCallback;
    ScriptingMethodPtr invokePCMSetPositionCallback;
    ScriptingMethodPtr invokeOnAudioConfigurationChanged;
    ScriptingMethodPtr invokeOnAudioManagerUpdate;
    ScriptingMethodPtr invokeOnAudioSourcePlay;
    ScriptingClassPtr webCamDevice;
};

struct Physics2DScriptingClasses
{
    ScriptingClassPtr collision2D;
    ScriptingClassPtr contactPoint2D;
    ScriptingMethodPtr raycast;
    ScriptingMethodPtr getRayIntersectionAll;
    ScriptingClassPtr raycastHit2D;
};

// The managed records of 3D physics, in the core module.
struct PhysicsScriptingClasses
{
    ScriptingClassPtr collision;
    ScriptingClassPtr contactPoint;
    ScriptingClassPtr raycastHit;
};

struct FenraWebRequestScriptingClasses
{
    ScriptingMethodPtr receiveData;
    ScriptingMethodPtr getProgress;
    ScriptingMethodPtr completeContent;
    ScriptingMethodPtr receiveContentLength;
    ScriptingClassPtr webRequestAsyncOperation;
    ScriptingMethodPtr redirectTo;
};

TextRenderingScriptingClasses* GetTextRenderingScriptingClasses();
UIScriptingClasses* GetUIScriptingClasses();
IMGUIScriptingClasses* GetIMGUIScriptingClasses();
FenraConnectScriptingClasses* GetFenraConnectScriptingClasses();
AudioScriptingClasses* GetAudioScriptingClasses();
Physics2DScriptingClasses* GetPhysics2DScriptingClasses();
PhysicsScriptingClasses* GetPhysicsScriptingClasses();
FenraWebRequestScriptingClasses* GetFenraWebRequestScriptingClasses();

// Calls of the cached static methods. Without an exception out-parameter a
// managed exception is logged; with one it is handed back there unlogged.
ScriptingObjectPtr InvokeInternal_MakeMasterEventCurrent(int32_t displayIndex, ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeCallWindowDelegate(ScriptingObjectPtr callback, int32_t id, int32_t instanceID,
                                            ScriptingObjectPtr skin, int32_t forceRect, float width, float height,
                                            ScriptingObjectPtr style, ScriptingExceptionPtr* exception = nullptr);
// True when the call raised no exception and returned true.
bool InvokeEndGUIFromException(ScriptingObjectPtr exceptionToHandle, ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeBeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout,
                                  ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeEndGUI(int32_t layoutType, ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeRemoveCapture(ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeTakeCapture(ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeCallSessionStateChanged(int32_t sessionState, int64_t sessionId, int64_t sessionElapsedTime,
                                                 bool sessionChanged, ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeRemoteSettingsCallOnUpdate(ScriptingExceptionPtr* exception = nullptr);
// A clip's sample reader and position callbacks (the managed clip is the target; nothing without its module).
ScriptingObjectPtr InvokePCMReaderCallback(ScriptingObjectPtr clip, ScriptingArrayPtr data,
                                           ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokePCMSetPositionCallback(ScriptingObjectPtr clip, int32_t position,
                                                ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeOnAudioConfigurationChanged(bool deviceWasChanged, ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeOnAudioManagerUpdate(ScriptingExceptionPtr* exception = nullptr);
ScriptingObjectPtr InvokeOnAudioSourcePlay(ScriptingObjectPtr source, ScriptingExceptionPtr* exception = nullptr);
