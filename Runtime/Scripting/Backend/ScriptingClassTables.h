/*
 * Holds two flat structs of runtime handles, so that engine code can recognise a class or pick a
 * method by reading a field instead of searching an image by name. A reader gets a table from the
 * bridge service, tests that pointer for null and then tests the entry it wants, since one lookup
 * can fail while its neighbours succeed. The structs set no initial values, so null means not
 * found only in a table that was zeroed before it was filled. They neither own nor release the
 * handles.
 */
#pragma once

// The managed class tables engine code compares with and calls: the core
// library's common classes, kept by the scripting manager, and the classes
// and methods of the engine's core module. The scripting bridge fills them
// after the assemblies are loaded and hands them out through its service
// (ScriptingBridgeService.h); a null entry was not found.

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// Handles of the core library kept by the manager, in this order.
struct CommonScriptingClasses
{
    // The engine's core module: the image of the managed engine Object class.
    ScriptingImagePtr coreModuleImage;
    // enum is a C++ keyword and cannot name a field, hence the suffix, as in charClass and
    // doubleClass. A managed enum has this class as its parent; the class is not an enum itself.
    ScriptingClassPtr enumClass;
    // An interface, so it is not on a class's base chain: ScriptingClassIsSubclassOf can find it,
    // ScriptingClassHasAncestor cannot. The same goes for iDictionary and iList.
    ScriptingClassPtr iEnumerator;
    // The root of the managed base chain: following ScriptingClassGetParent from an ordinary class
    // ends here. The object entry of CoreScriptingClasses is a different class, defined in the
    // engine's core module.
    ScriptingClassPtr systemObject;
    ScriptingClassPtr systemType;
    ScriptingClassPtr valueType;
    ScriptingClassPtr attribute;
    ScriptingClassPtr fixedBufferAttribute;
    ScriptingClassPtr intPtr;
    ScriptingClassPtr uInt16;
    ScriptingClassPtr uInt32;
    ScriptingClassPtr uInt64;
    ScriptingClassPtr int16;
    // A boxed value starts at byte 16 of its object. An int32 therefore takes 4 bytes in an array
    // slot or a field, while ScriptingClassGetInstanceSize counts the header as well.
    ScriptingClassPtr int32;
    ScriptingClassPtr int64;
    ScriptingClassPtr boolean;
    // Delegate types declared in C# derive from this class, so a test for one must walk the base
    // chain; comparing handles directly would match only the base class itself.
    ScriptingClassPtr multicastDelegate;
    ScriptingClassPtr attributeUsageAttribute;
    // Hashtable and ArrayList are the non-generic collections. Dictionary`2 and List`1 have no
    // entry here and are recognised with ScriptingClassIsCoreLibraryDictionary and
    // ScriptingClassIsCoreLibraryList.
    ScriptingClassPtr hashtable;
    ScriptingClassPtr arrayList;
    ScriptingClassPtr dateTime;
    ScriptingClassPtr iDictionary;
    ScriptingClassPtr iList;
    ScriptingClassPtr sByte;
    ScriptingClassPtr byte;
    ScriptingClassPtr charClass;
    ScriptingClassPtr string;
    ScriptingClassPtr single;
    ScriptingClassPtr singleArray;
    ScriptingClassPtr doubleClass;
    // This handle names the interface's method, not the code a given object runs. Pass the object
    // and the handle to ScriptingObjectGetVirtualMethod to get the implementation of its class;
    // the same holds for the two methods below.
    ScriptingMethodPtr iEnumeratorMoveNext;
    ScriptingMethodPtr iEnumeratorGetCurrent;
    // Only the method is kept, with no class entry for its interface; ScriptingMethodGetClass
    // gives that class when a type test is needed.
    ScriptingMethodPtr iDisposableDispose;
};

// The managed classes and methods of the engine's core module that native
// code calls or compares with. Entries keep their index (in the comments).

struct CoreScriptingClasses
{
    // Classes and methods share one numbering, so an index says nothing about the kind of handle.
    // Inserting an entry shifts everything after it: a new one ahead of component would move that
    // from 42 to 43 and yieldInstruction from 170 to 171.
    ScriptingClassPtr androidJNIHelperInternal;  // 0
    ScriptingClassPtr androidJNIHelper;  // 1
    ScriptingClassPtr animationCurve;  // 2
    ScriptingMethodPtr applicationCallLogCallback;  // 3
    ScriptingMethodPtr applicationCallLowMemory;  // 4
    ScriptingMethodPtr applicationInvokeOnBeforeRender;  // 5
    ScriptingClassPtr assemblyIsEditorAssembly;  // 6
    ScriptingClassPtr assetBundleCreateRequest;  // 7
    ScriptingClassPtr assetBundleRequest;  // 8
    ScriptingClassPtr asyncOperation;  // 9
    ScriptingMethodPtr asyncOperationInvokeCompletionEvent;  // 10
    ScriptingClassPtr atomicSafetyHandle;  // 11
    ScriptingMethodPtr attributeHelperEngineCheckIsEditorScript;  // 12
    ScriptingMethodPtr attributeHelperEngineGetDefaultExecutionOrderFor;  // 13
    // This entry and the next have counterparts in the bridge service,
    // ParentTypeDisallowingMultipleInclusion and RequiredComponents, which lower layers can ask
    // instead of calling the methods themselves.
    ScriptingMethodPtr attributeHelperEngineGetParentTypeDisallowingMultipleInclusion;  // 14
    ScriptingMethodPtr attributeHelperEngineGetRequiredComponents;  // 15
    ScriptingClassPtr behaviour;  // 16
    ScriptingClassPtr bitStream;  // 17
    ScriptingClassPtr boneWeight;  // 18
    ScriptingClassPtr bounds;  // 19
    ScriptingClassPtr boundsInt;  // 20
    ScriptingClassPtr cachedAssetBundle;  // 21
    ScriptingClassPtr cacheIndex;  // 22
    ScriptingClassPtr camera;  // 23
    ScriptingMethodPtr cameraFireOnPostRender;  // 24
    ScriptingMethodPtr cameraFireOnPreCull;  // 25
    ScriptingMethodPtr cameraFireOnPreRender;  // 26
    ScriptingMethodPtr classLibraryInitializerInit;  // 27
    ScriptingClassPtr allocator;  // 28
    // Entries 29 to 38 are attribute classes. They serve as the attributeClass argument of
    // ScriptingClassHasAttribute or ScriptingFieldHasAttribute; comparing them with the class of a
    // marked object would not find the mark.
    ScriptingClassPtr deallocateOnJobCompletionAttribute;  // 29
    ScriptingClassPtr nativeContainerAttribute;  // 30
    ScriptingClassPtr nativeContainerIsAtomicWriteOnlyAttribute;  // 31
    ScriptingClassPtr nativeContainerSupportsDeallocateOnJobCompletionAttribute;  // 32
    ScriptingClassPtr nativeContainerSupportsMinMaxWriteRestrictionAttribute;  // 33
    ScriptingClassPtr nativeDisableParallelForRestrictionAttribute;  // 34
    ScriptingClassPtr nativeFixedLengthAttribute;  // 35
    ScriptingClassPtr nativeMatchesParallelForLengthAttribute;  // 36
    ScriptingClassPtr readOnlyAttribute;  // 37
    ScriptingClassPtr writeOnlyAttribute;  // 38
    ScriptingClassPtr color;  // 39
    ScriptingClassPtr color32;  // 40
    ScriptingClassPtr colorGamut;  // 41
    ScriptingClassPtr component;  // 42
    ScriptingClassPtr contextMenu;  // 43
    ScriptingClassPtr coroutine;  // 44
    ScriptingMethodPtr nativeCSSNodeMeasureInvoke;  // 45
    ScriptingMethodPtr cullingGroupSendEvents;  // 46
    ScriptingClassPtr customRenderTexture;  // 47
    ScriptingClassPtr customRenderTextureUpdateZone;  // 48
    ScriptingClassPtr defaultExecutionOrder;  // 49
    ScriptingClassPtr diagnosticSwitch;  // 50
    ScriptingMethodPtr diagnosticSwitchAppendDiagnosticSwitchToList;  // 51
    ScriptingClassPtr display;  // 52
    ScriptingMethodPtr displayFireDisplaysUpdated;  // 53
    ScriptingMethodPtr displayRecreateDisplayList;  // 54
    ScriptingMethodPtr enumInfoCreateEnumInfoFromNativeEnum;  // 55
    ScriptingClassPtr fenraEventBase;  // 56
    ScriptingClassPtr cameraPlayable;  // 57
    ScriptingClassPtr materialEffectPlayable;  // 58
    ScriptingClassPtr textureMixerPlayable;  // 59
    ScriptingClassPtr texturePlayableOutput;  // 60
    ScriptingClassPtr cameraProperties;  // 61
    ScriptingClassPtr coreCameraValues;  // 62
    ScriptingClassPtr cullResults;  // 63
    ScriptingClassPtr drawShadowsSettings;  // 64
    ScriptingMethodPtr renderPipelineManagerCleanupRenderPipeline;  // 65
    ScriptingMethodPtr renderPipelineManagerDoRenderLoopInternal;  // 66
    ScriptingClassPtr scriptableCullingParameters;  // 67
    ScriptingClassPtr shadowSplitData;  // 68
    ScriptingClassPtr visibleLight;  // 69
    ScriptingClassPtr visibleReflectionProbe;  // 70
    ScriptingClassPtr exposedReference;  // 71
    ScriptingClassPtr failedToLoadScriptObject;  // 72
    ScriptingClassPtr gradient;  // 73
    ScriptingClassPtr gradientAlphaKey;  // 74
    ScriptingClassPtr gradientColorKey;  // 75
    ScriptingClassPtr hash128;  // 76
    ScriptingClassPtr helpURLAttribute;  // 77
    ScriptingClassPtr hideInInspector;  // 78
    ScriptingClassPtr hostData;  // 79
    ScriptingClassPtr imageEffectAfterScale;  // 80
    ScriptingClassPtr imageEffectOpaque;  // 81
    ScriptingClassPtr imageEffectTransformsToLDR;  // 82
    ScriptingClassPtr localNotification;  // 83
    ScriptingClassPtr onDemandResourcesRequest;  // 84
    ScriptingClassPtr remoteNotification;  // 85
    // An interface, so test for it with ScriptingClassIsSubclassOf; ScriptingClassHasAncestor
    // follows base classes only and would miss a class that implements it.
    ScriptingClassPtr iSerializationCallbackReceiver;  // 86
    // The two callbacks are stored with the one for after deserializing first, at 87, and the one
    // for before serializing at 88. Both need resolving against the object's class before a call,
    // like iEnumeratorMoveNext.
    ScriptingMethodPtr iSerializationCallbackReceiverOnAfterDeserialize;  // 87
    ScriptingMethodPtr iSerializationCallbackReceiverOnBeforeSerialize;  // 88
    ScriptingClassPtr keyframe;  // 89
    ScriptingClassPtr layerMask;  // 90
    ScriptingClassPtr lightmapData;  // 91
    ScriptingClassPtr lod;  // 92
    // Each of the three stream methods can be missing on its own, so a found length method does
    // not prove that the read or seek method was found.
    ScriptingMethodPtr managedStreamHelpersManagedStreamLength;  // 93
    ScriptingMethodPtr managedStreamHelpersManagedStreamRead;  // 94
    ScriptingMethodPtr managedStreamHelpersManagedStreamSeek;  // 95
    ScriptingClassPtr matrix4x4;  // 96
    ScriptingClassPtr scriptBehaviour;  // 97
    ScriptingMethodPtr playerConnectionConnectedCallbackInternal;  // 98
    ScriptingMethodPtr playerConnectionDisconnectedCallback;  // 99
    ScriptingMethodPtr playerConnectionMessageCallbackInternal;  // 100
    ScriptingClassPtr networkMessageInfo;  // 101
    ScriptingClassPtr networkPlayer;  // 102
    ScriptingClassPtr networkViewID;  // 103
    ScriptingClassPtr object;  // 104
    ScriptingClassPtr plane;  // 105
    ScriptingClassPtr playable;  // 106
    ScriptingClassPtr playableAsset;  // 107
    ScriptingMethodPtr playableAssetInternalCreatePlayable;  // 108
    ScriptingMethodPtr playableAssetInternalGetPlayableAssetDuration;  // 109
    ScriptingClassPtr playableBehaviour;  // 110
    ScriptingClassPtr playableGraph;  // 111
    ScriptingClassPtr playableHandle;  // 112
    ScriptingClassPtr playableOutput;  // 113
    ScriptingClassPtr playableOutputHandle;  // 114
    ScriptingClassPtr scriptPlayableOutput;  // 115
    ScriptingClassPtr preferBinarySerialization;  // 116
    ScriptingClassPtr proceduralPropertyDescription;  // 117
    ScriptingClassPtr customSampler;  // 118
    ScriptingClassPtr profiler;  // 119
    ScriptingClassPtr recorder;  // 120
    ScriptingClassPtr sampler;  // 121
    ScriptingClassPtr propertyName;  // 122
    ScriptingClassPtr quaternion;  // 123
    ScriptingClassPtr rect;  // 124
    ScriptingClassPtr rectInt;  // 125
    ScriptingClassPtr rectOffset;  // 126
    ScriptingMethodPtr rectTransformSendReapplyDrivenProperties;  // 127
    ScriptingClassPtr commandBuffer;  // 128
    ScriptingClassPtr gpuFence;  // 129
    ScriptingClassPtr graphicsDeviceType;  // 130
    ScriptingClassPtr reflectionProbeBlendInfo;  // 131
    ScriptingClassPtr sphericalHarmonicsL2;  // 132
    ScriptingClassPtr renderTexture;  // 133
    ScriptingClassPtr resolution;  // 134
    ScriptingClassPtr resourceRequest;  // 135
    ScriptingClassPtr rpc;  // 136
    ScriptingClassPtr sceneManager;  // 137
    ScriptingMethodPtr sceneManagerInternalActiveSceneChanged;  // 138
    ScriptingMethodPtr sceneManagerInternalSceneLoaded;  // 139
    ScriptingMethodPtr sceneManagerInternalSceneUnloaded;  // 140
    ScriptingClassPtr scriptableObject;  // 141
    ScriptingMethodPtr sendMouseEventsDoSendMouseEvents;  // 142
    ScriptingMethodPtr sendMouseEventsSetMouseMoved;  // 143
    ScriptingClassPtr formerlySerializedAsAttribute;  // 144
    ScriptingClassPtr serializeField;  // 145
    ScriptingClassPtr serializePrivateVariables;  // 146
    ScriptingClassPtr setupCoroutine;  // 147
    ScriptingMethodPtr setupCoroutineInvokeMember;  // 148
    ScriptingMethodPtr setupCoroutineInvokeMoveNext;  // 149
    ScriptingMethodPtr stackTraceUtilityExtractStackTrace;  // 150
    ScriptingMethodPtr stackTraceUtilityPostprocessStacktrace;  // 151
    ScriptingMethodPtr stackTraceUtilityExtractStringFromExceptionInternal;  // 152
    ScriptingMethodPtr stackTraceUtilitySetProjectFolder;  // 153
    ScriptingClassPtr texture;  // 154
    ScriptingClassPtr trackedReference;  // 155
    ScriptingMethodPtr spriteAtlasManagerRequestAtlas;  // 156
    ScriptingMethodPtr spriteAtlasManagerPostRegisteredAtlas;  // 157
    ScriptingMethodPtr unhandledExceptionHandlerRegisterUECatcher;  // 158
    ScriptingClassPtr fenraException;  // 159
    ScriptingMethodPtr fenraSynchronizationContextExecuteTasks;  // 160
    ScriptingMethodPtr fenraSynchronizationContextInitializeSynchronizationContext;  // 161
    ScriptingClassPtr vector2;  // 162
    ScriptingClassPtr vector2Int;  // 163
    ScriptingClassPtr vector3;  // 164
    ScriptingClassPtr vector3Int;  // 165
    ScriptingClassPtr vector4;  // 166
    ScriptingClassPtr waitForEndOfFrame;  // 167
    ScriptingClassPtr waitForFixedUpdate;  // 168
    ScriptingClassPtr waitForSeconds;  // 169
    // The last entry: indices run from 0 to 170, which makes 171 handles, or 1368 bytes where a
    // handle takes 8. An entry appended after it gets index 171 and leaves the others in place.
    ScriptingClassPtr yieldInstruction;  // 170
};
