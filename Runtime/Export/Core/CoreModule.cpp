// Registration tables of the core module's classes.
#include "Runtime/Export/Core/CoreModule.h"

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/BeforeRenderHelper.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Events/EventClasses.h"
#include "Runtime/Export/Core/FenraSynchronizationContext.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Geometry.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/InternalHelpers.h"
#include "Runtime/Export/Core/LayoutMeasure.h"
#include "Runtime/Export/Core/ManagedStreamHelpers.h"
#include "Runtime/Export/Core/NoAllocHelpers.h"
#include "Runtime/Export/Core/Notifications.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/PropertyName.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/RenderPipelineManager.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/StackTraceUtility.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/Core/TextAsset.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/TrackedReference.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/UnhandledExceptionHandler.h"
#include "Runtime/Export/Core/AsyncOperation.h"
#include "Runtime/Export/Core/Playables.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/SetupCoroutine.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace FenraEngine
{
namespace
{
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::kFieldPrivate;

constexpr const char* kNamespace = "FenraEngine";
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
constexpr uint32_t kSerializableValue = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;

const FieldDefinition kObjectFields[] = {ORRERY_FIELD(Object, m_CachedPtr, kFieldPrivate)};
const FieldDefinition kVector2Fields[] = {ORRERY_FIELD(Vector2, x), ORRERY_FIELD(Vector2, y)};
const FieldDefinition kVector3Fields[] = {ORRERY_FIELD(Vector3, x), ORRERY_FIELD(Vector3, y), ORRERY_FIELD(Vector3, z)};
const FieldDefinition kVector4Fields[] = {ORRERY_FIELD(Vector4, x), ORRERY_FIELD(Vector4, y), ORRERY_FIELD(Vector4, z),
                                          ORRERY_FIELD(Vector4, w)};
const FieldDefinition kQuaternionFields[] = {ORRERY_FIELD(Quaternion, x), ORRERY_FIELD(Quaternion, y),
                                             ORRERY_FIELD(Quaternion, z), ORRERY_FIELD(Quaternion, w)};
const FieldDefinition kStateFields[] = {ORRERY_FIELD(Random::State, s0, kFieldPrivate), ORRERY_FIELD(Random::State, s1, kFieldPrivate),
                                        ORRERY_FIELD(Random::State, s2, kFieldPrivate), ORRERY_FIELD(Random::State, s3, kFieldPrivate)};

const FieldDefinition kColorFields[] = {ORRERY_FIELD(Color, r), ORRERY_FIELD(Color, g), ORRERY_FIELD(Color, b),
                                        ORRERY_FIELD(Color, a)};
const FieldDefinition kColor32Fields[] = {ORRERY_FIELD(Color32, r), ORRERY_FIELD(Color32, g), ORRERY_FIELD(Color32, b),
                                          ORRERY_FIELD(Color32, a)};
const FieldDefinition kColorKeyFields[] = {ORRERY_FIELD(GradientColorKey, color), ORRERY_FIELD(GradientColorKey, time)};
const FieldDefinition kAlphaKeyFields[] = {ORRERY_FIELD(GradientAlphaKey, alpha), ORRERY_FIELD(GradientAlphaKey, time)};
const FieldDefinition kHandleFields[] = {ORRERY_FIELD(Gradient, m_Ptr, kFieldPrivate)};
const FieldDefinition kCurveFields[] = {ORRERY_FIELD(AnimationCurve, m_Ptr, kFieldPrivate)};
const FieldDefinition kRectOffsetFields[] = {ORRERY_FIELD(RectOffset, m_Ptr, kFieldPrivate),
                                             ORRERY_FIELD(RectOffset, m_SourceStyle, kFieldPrivate)};
// Value-type fields under their managed names.
template<class T>
constexpr FieldDefinition NamedField(const char* name, orrery::ClassResolver type, size_t offset)
{
    return {name, type, orrery::FieldOffset<T>(offset)};
}
const FieldDefinition kRectFields[] = {
    NamedField<Rect>("x", &ClassOf<float>, offsetof(Rect, m_XMin)),
    NamedField<Rect>("y", &ClassOf<float>, offsetof(Rect, m_YMin)),
    NamedField<Rect>("width", &ClassOf<float>, offsetof(Rect, m_Width)),
    NamedField<Rect>("height", &ClassOf<float>, offsetof(Rect, m_Height)),
};
const FieldDefinition kBoundsFields[] = {NamedField<Bounds>("center", &ClassOf<Vector3>, offsetof(Bounds, m_Center)),
                                         NamedField<Bounds>("extents", &ClassOf<Vector3>, offsetof(Bounds, m_Extents))};
const FieldDefinition kLayerMaskFields[] = {NamedField<LayerMask>("value", &ClassOf<int32_t>, offsetof(LayerMask, m_Mask))};
const FieldDefinition kKeyframeFields[] = {
    NamedField<Keyframe>("time", &ClassOf<float>, offsetof(Keyframe, m_Time)),
    NamedField<Keyframe>("value", &ClassOf<float>, offsetof(Keyframe, m_Value)),
    NamedField<Keyframe>("inTangent", &ClassOf<float>, offsetof(Keyframe, m_InTangent)),
    NamedField<Keyframe>("outTangent", &ClassOf<float>, offsetof(Keyframe, m_OutTangent)),
};
const FieldDefinition kRayFields[] = {NamedField<Ray>("origin", &ClassOf<Vector3>, offsetof(Ray, m_Origin)),
                                      NamedField<Ray>("direction", &ClassOf<Vector3>, offsetof(Ray, m_Direction))};
const FieldDefinition kPlaneFields[] = {NamedField<Plane>("normal", &ClassOf<Vector3>, offsetof(Plane, m_Normal)),
                                        NamedField<Plane>("distance", &ClassOf<float>, offsetof(Plane, m_Distance))};
const FieldDefinition kPropertyNameFields[] = {ORRERY_FIELD(PropertyName, id, kFieldPrivate)};
const FieldDefinition kTrackedReferenceFields[] = {ORRERY_FIELD(TrackedReference, m_Ptr, orrery::kFieldAssembly)};
const FieldDefinition kRangeIntFields[] = {ORRERY_FIELD(RangeInt, start), ORRERY_FIELD(RangeInt, length)};
const FieldDefinition kMeasuredSizeFields[] = {ORRERY_FIELD(CSSLayout::MeasuredSize, width),
                                               ORRERY_FIELD(CSSLayout::MeasuredSize, height)};
const FieldDefinition kNativeStaticFields[] = {ORRERY_STATIC_FIELD(CSSLayout::Native::Statics, s_MeasureFunctions, kFieldPrivate | orrery::kFieldStatic)};

// The ToString of each value type, which the class library's formatting calls for its boxes.
const orrery::MethodDefinition kVector2Methods[] = {ORRERY_METHOD(Vector2, ToString)};
const orrery::MethodDefinition kVector3Methods[] = {ORRERY_METHOD(Vector3, ToString)};
const orrery::MethodDefinition kVector4Methods[] = {ORRERY_METHOD(Vector4, ToString)};
const orrery::MethodDefinition kQuaternionMethods[] = {ORRERY_METHOD(Quaternion, ToString)};
const orrery::MethodDefinition kMatrix4x4Methods[] = {ORRERY_METHOD(Matrix4x4, ToString)};
const orrery::MethodDefinition kColorMethods[] = {ORRERY_METHOD(Color, ToString)};
const orrery::MethodDefinition kColor32Methods[] = {ORRERY_METHOD(Color32, ToString)};
const orrery::MethodDefinition kRectMethods[] = {ORRERY_METHOD(Rect, ToString)};
const orrery::MethodDefinition kBoundsMethods[] = {ORRERY_METHOD(Bounds, ToString)};
const orrery::MethodDefinition kRayMethods[] = {ORRERY_METHOD(Ray, ToString)};
const orrery::MethodDefinition kPlaneMethods[] = {ORRERY_METHOD(Plane, ToString)};
const orrery::MethodDefinition kPropertyNameMethods[] = {ORRERY_METHOD(PropertyName, ToString)};
const orrery::MethodDefinition kMethodInfoExtensionsMethods[] = {
    ORRERY_METHOD(FenraEngineInternal::MethodInfoExtensions, CreateDelegate)};
const orrery::MethodDefinition kDelegateExtensionsMethods[] = {ORRERY_METHOD(FenraEngineInternal::DelegateExtensions, GetMethodInfo)};
const orrery::MethodDefinition kDelegateFactoryMethods[] = {ORRERY_METHOD(FenraEngineInternal::DelegateFactory, CreateDelegate)};
// Run by CreateInstance on the object it made, and by a plain managed construction.
const orrery::MethodDefinition kScriptableObjectMethods[] = {ORRERY_CONSTRUCTOR(ScriptableObject, Construct)};
// Called by native layout code by name.
const orrery::MethodDefinition kNativeMethods[] = {ORRERY_METHOD(CSSLayout::Native, CSSNodeMeasureInvoke)};

// Scripts, coroutines, resources, scenes and playables.
constexpr uint32_t kVirtualMethod = orrery::kMethodPublic | orrery::kMethodVirtual;
const FieldDefinition kWaitForSecondsFields[] = {ORRERY_FIELD(WaitForSeconds, m_Seconds, orrery::kFieldAssembly)};
const FieldDefinition kCoroutineFields[] = {ORRERY_FIELD(Coroutine, m_Ptr, orrery::kFieldAssembly)};
// Delegate fields are registered as System.MulticastDelegate: their generic types are made on first use.
const FieldDefinition kAsyncOperationFields[] = {
    ORRERY_FIELD(AsyncOperation, m_Ptr, orrery::kFieldAssembly),
    {"m_completeCallback", &ClassOf<orrery::MulticastDelegate>, offsetof(AsyncOperation, m_completeCallback), kFieldPrivate}};
const FieldDefinition kSceneFields[] = {ORRERY_FIELD(SceneManagement::Scene, m_Handle, kFieldPrivate)};
constexpr uint32_t kStaticEventField = kFieldPrivate | orrery::kFieldStatic;
const FieldDefinition kSceneManagerStaticFields[] = {
    {"sceneLoaded", &ClassOf<orrery::MulticastDelegate>, offsetof(SceneManagement::SceneManager::Statics, sceneLoaded), kStaticEventField},
    {"sceneUnloaded", &ClassOf<orrery::MulticastDelegate>, offsetof(SceneManagement::SceneManager::Statics, sceneUnloaded),
     kStaticEventField},
    {"activeSceneChanged", &ClassOf<orrery::MulticastDelegate>,
     offsetof(SceneManagement::SceneManager::Statics, activeSceneChanged), kStaticEventField}};
// Called by the native scene manager by name.
const orrery::MethodDefinition kSceneManagerMethods[] = {ORRERY_METHOD(SceneManagement::SceneManager, Internal_SceneLoaded),
                                                         ORRERY_METHOD(SceneManagement::SceneManager, Internal_SceneUnloaded),
                                                         ORRERY_METHOD(SceneManagement::SceneManager, Internal_ActiveSceneChanged)};
// Called by native code by name.
const orrery::MethodDefinition kAsyncOperationMethods[] = {ORRERY_METHOD(AsyncOperation, InvokeCompletionEvent)};
const orrery::MethodDefinition kSetupCoroutineMethods[] = {ORRERY_METHOD(SetupCoroutine, InvokeMoveNext),
                                                           ORRERY_METHOD(SetupCoroutine, InvokeMember)};
// The enumerator interface, which the coroutine driver calls.
const orrery::MethodDefinition kConditionalYieldMethods[] = {
    ORRERY_METHOD(ConditionalYieldInstruction, get_stillWaiting, kVirtualMethod | orrery::kMethodAbstract),
    ORRERY_METHOD(ConditionalYieldInstruction, get_Current, kVirtualMethod),
    ORRERY_METHOD(ConditionalYieldInstruction, MoveNext, kVirtualMethod),
    ORRERY_METHOD(ConditionalYieldInstruction, Reset, kVirtualMethod)};
const orrery::ClassResolver kEnumeratorInterface[] = {&ClassOf<orrery::IEnumerator>};
const FieldDefinition kWaitForRealSecondsFields[] = {ORRERY_FIELD(WaitForRealSeconds, m_WaitTime, kFieldPrivate)};
const orrery::MethodDefinition kWaitForRealSecondsMethods[] = {ORRERY_METHOD(WaitForRealSeconds, get_stillWaiting, kVirtualMethod)};
const FieldDefinition kPlayableHandleFields[] = {ORRERY_FIELD(Playables::PlayableHandle, m_Handle, orrery::kFieldAssembly),
                                                 ORRERY_FIELD(Playables::PlayableHandle, m_Version, orrery::kFieldAssembly)};
const FieldDefinition kPlayableOutputHandleFields[] = {
    ORRERY_FIELD(Playables::PlayableOutputHandle, m_Handle, orrery::kFieldAssembly),
    ORRERY_FIELD(Playables::PlayableOutputHandle, m_Version, orrery::kFieldAssembly)};
const FieldDefinition kPlayableGraphFields[] = {ORRERY_FIELD(Playables::PlayableGraph, m_Handle, orrery::kFieldAssembly),
                                                ORRERY_FIELD(Playables::PlayableGraph, m_Version, orrery::kFieldAssembly)};
const FieldDefinition kPlayableFields[] = {ORRERY_FIELD(Playables::Playable, m_Handle, kFieldPrivate)};
const FieldDefinition kPlayableOutputFields[] = {ORRERY_FIELD(Playables::PlayableOutput, m_Handle, kFieldPrivate)};
const FieldDefinition kPlayableBindingStaticFields[] = {
    ORRERY_STATIC_FIELD(Playables::PlayableBinding::Statics, None, orrery::kFieldPublic | orrery::kFieldStatic | orrery::kFieldInitOnly)};
// Called by the native playable graph by name.
const orrery::MethodDefinition kPlayableAssetMethods[] = {
    ORRERY_METHOD(Playables::PlayableAsset, Internal_CreatePlayable),
    ORRERY_METHOD(Playables::PlayableAsset, Internal_GetPlayableAssetDuration)};

// Input, touches, the on-screen keyboard and the cursor.
const FieldDefinition kTouchFields[] = {
    ORRERY_FIELD(Touch, m_FingerId, kFieldPrivate),       ORRERY_FIELD(Touch, m_Position, kFieldPrivate),
    ORRERY_FIELD(Touch, m_RawPosition, kFieldPrivate),    ORRERY_FIELD(Touch, m_PositionDelta, kFieldPrivate),
    ORRERY_FIELD(Touch, m_TimeDelta, kFieldPrivate),      ORRERY_FIELD(Touch, m_TapCount, kFieldPrivate),
    ORRERY_FIELD(Touch, m_Phase, kFieldPrivate),          ORRERY_FIELD(Touch, m_Type, kFieldPrivate),
    ORRERY_FIELD(Touch, m_Pressure, kFieldPrivate),       ORRERY_FIELD(Touch, m_maximumPossiblePressure, kFieldPrivate),
    ORRERY_FIELD(Touch, m_Radius, kFieldPrivate),         ORRERY_FIELD(Touch, m_RadiusVariance, kFieldPrivate),
    ORRERY_FIELD(Touch, m_AltitudeAngle, kFieldPrivate),  ORRERY_FIELD(Touch, m_AzimuthAngle, kFieldPrivate),
};
const FieldDefinition kGyroscopeFields[] = {ORRERY_FIELD(Gyroscope, m_GyroIndex, kFieldPrivate)};
const FieldDefinition kInputStaticFields[] = {
    ORRERY_STATIC_FIELD(Input::Statics, m_MainGyro, kFieldPrivate | orrery::kFieldStatic)};
const FieldDefinition kKeyboardArgumentFields[] = {
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, keyboardType),
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, autocorrection),
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, multiline),
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, secure),
    ORRERY_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, alert),
};
const FieldDefinition kKeyboardFields[] = {ORRERY_FIELD(TouchScreenKeyboard, m_Ptr, orrery::kFieldAssembly)};
// Logging, time and device queries.
using orrery::InterfaceMethod;
using LogArguments = orrery::ArrayOf<orrery::Object*>*;
constexpr uint32_t kInterfaceType = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract;
const orrery::MethodDefinition kLogHandlerMethods[] = {
    InterfaceMethod<void(LogType, Object*, orrery::String*, LogArguments)>::Define("LogFormat"),
    InterfaceMethod<void(orrery::Exception*, Object*)>::Define("LogException"),
};
const orrery::MethodDefinition kLoggerInterfaceMethods[] = {
    InterfaceMethod<void(LogType, orrery::Object*)>::Define("Log"),
    InterfaceMethod<void(LogType, orrery::Object*, Object*)>::Define("Log"),
    InterfaceMethod<void(LogType, Object*, orrery::String*, LogArguments)>::Define("LogFormat"),
    InterfaceMethod<void(orrery::Exception*, Object*)>::Define("LogException"),
    InterfaceMethod<ILogHandler*()>::Define("get_logHandler"),
    InterfaceMethod<void(ILogHandler*)>::Define("set_logHandler"),
    InterfaceMethod<bool()>::Define("get_logEnabled"),
    InterfaceMethod<void(bool)>::Define("set_logEnabled"),
    InterfaceMethod<LogType()>::Define("get_filterLogType"),
    InterfaceMethod<void(LogType)>::Define("set_filterLogType"),
};
const orrery::ClassResolver kLogHandlerInterfaces[] = {&ClassOf<ILogHandler>};
const orrery::ClassResolver kLoggerInterfaces[] = {&ClassOf<ILogger>};
const FieldDefinition kLoggerFields[] = {ORRERY_FIELD(Logger, logHandler, kFieldPrivate), ORRERY_FIELD(Logger, logEnabled, kFieldPrivate),
                                         ORRERY_FIELD(Logger, filterLogType, kFieldPrivate)};
const orrery::MethodDefinition kLoggerMethods[] = {
    ORRERY_CONSTRUCTOR(Logger, Construct),
    ORRERY_METHOD(Logger, IsLogTypeAllowed, kVirtualMethod),
    ORRERY_METHOD(Logger, GetString, orrery::kMethodPrivate),
    ORRERY_METHOD_NAMED("Log", (static_cast<void (Logger::*)(LogType, orrery::Object*)>(&Logger::Log)), kVirtualMethod),
    ORRERY_METHOD_NAMED("Log", (static_cast<void (Logger::*)(LogType, orrery::Object*, Object*)>(&Logger::Log)), kVirtualMethod),
    ORRERY_METHOD(Logger, LogFormat, kVirtualMethod),
    ORRERY_METHOD(Logger, LogException, kVirtualMethod),
    ORRERY_METHOD(Logger, get_logHandler, kVirtualMethod),
    ORRERY_METHOD(Logger, set_logHandler, kVirtualMethod),
    ORRERY_METHOD(Logger, get_logEnabled, kVirtualMethod),
    ORRERY_METHOD(Logger, set_logEnabled, kVirtualMethod),
    ORRERY_METHOD(Logger, get_filterLogType, kVirtualMethod),
    ORRERY_METHOD(Logger, set_filterLogType, kVirtualMethod),
};
const orrery::MethodDefinition kDebugLogHandlerMethods[] = {ORRERY_METHOD(DebugLogHandler, LogFormat, kVirtualMethod),
                                                            ORRERY_METHOD(DebugLogHandler, LogException, kVirtualMethod)};
const FieldDefinition kDebugStaticFields[] = {
    ORRERY_STATIC_FIELD(Debug::Statics, s_Logger, kFieldPrivate | orrery::kFieldStatic)};
const orrery::MethodDefinition kDebugMethods[] = {
    ORRERY_METHOD(Debug, get_logger),
    ORRERY_METHOD_NAMED("Log", (static_cast<void (*)(orrery::Object*)>(&Debug::Log))),
    ORRERY_METHOD_NAMED("Log", (static_cast<void (*)(orrery::Object*, Object*)>(&Debug::Log))),
    ORRERY_METHOD_NAMED("LogError", (static_cast<void (*)(orrery::Object*)>(&Debug::LogError))),
    ORRERY_METHOD_NAMED("LogError", (static_cast<void (*)(orrery::Object*, Object*)>(&Debug::LogError))),
    ORRERY_METHOD_NAMED("LogErrorFormat", (static_cast<void (*)(Object*, orrery::String*, LogArguments)>(&Debug::LogErrorFormat))),
    ORRERY_METHOD_NAMED("LogWarning", (static_cast<void (*)(orrery::Object*)>(&Debug::LogWarning))),
    ORRERY_METHOD_NAMED("LogWarning", (static_cast<void (*)(orrery::Object*, Object*)>(&Debug::LogWarning))),
    ORRERY_METHOD_NAMED("LogWarningFormat", (static_cast<void (*)(Object*, orrery::String*, LogArguments)>(&Debug::LogWarningFormat))),
    ORRERY_METHOD_NAMED("LogException", (static_cast<void (*)(orrery::Exception*)>(&Debug::LogException))),
    ORRERY_METHOD_NAMED("LogException", (static_cast<void (*)(orrery::Exception*, Object*)>(&Debug::LogException))),
    ORRERY_METHOD(Debug, get_isDebugBuild),
    ORRERY_METHOD_NAMED("DrawLine", (static_cast<void (*)(Vector3, Vector3, Color, float, bool)>(&Debug::DrawLine))),
    ORRERY_METHOD_NAMED("DrawLine", (static_cast<void (*)(Vector3, Vector3, Color)>(&Debug::DrawLine))),
    ORRERY_METHOD_NAMED("DrawLine", (static_cast<void (*)(Vector3, Vector3)>(&Debug::DrawLine))),
    ORRERY_METHOD_NAMED("DrawRay", (static_cast<void (*)(Vector3, Vector3, Color, float, bool)>(&Debug::DrawRay))),
    ORRERY_METHOD_NAMED("DrawRay", (static_cast<void (*)(Vector3, Vector3)>(&Debug::DrawRay))),
};
const orrery::MethodDefinition kFenraExceptionMethods[] = {
    ORRERY_CONSTRUCTOR(FenraException, Construct),
    ORRERY_METHOD_NAMED(".ctor", &FenraException::ConstructFromSerializationInfo,
                        orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
};
const orrery::MethodDefinition kStackTraceUtilityMethods[] = {
    ORRERY_METHOD(StackTraceUtility, SetProjectFolder),
    ORRERY_METHOD(StackTraceUtility, ExtractStackTrace),
    ORRERY_METHOD(StackTraceUtility, ExtractStringFromExceptionInternal),
    ORRERY_METHOD(StackTraceUtility, PostprocessStacktrace),
    ORRERY_METHOD(StackTraceUtility, ExtractFormattedStackTrace),
    ORRERY_METHOD(StackTraceUtility, IsSystemStacktraceType, orrery::kMethodPrivate),
};
const FieldDefinition kStackTraceUtilityStaticFields[] = {
    ORRERY_STATIC_FIELD(StackTraceUtility::Statics, s_ProjectFolder, kFieldPrivate | orrery::kFieldStatic)};
const orrery::MethodDefinition kUnhandledExceptionHandlerMethods[] = {
    ORRERY_METHOD(UnhandledExceptionHandler, RegisterUECatcher),
    ORRERY_METHOD(UnhandledExceptionHandler, HandleUnhandledException, orrery::kMethodPrivate),
    ORRERY_METHOD(UnhandledExceptionHandler, PrintException, orrery::kMethodPrivate),
};
const FieldDefinition kUnhandledExceptionHandlerStaticFields[] = {
    ORRERY_STATIC_FIELD(UnhandledExceptionHandler::Statics, s_Handler, kFieldPrivate | orrery::kFieldStatic)};
const orrery::MethodDefinition kLogWriterMethods[] = {
    ORRERY_METHOD(FenraLogWriter, Init),
    ORRERY_METHOD(FenraLogWriter, get_Encoding, kVirtualMethod),
    ORRERY_METHOD_NAMED("Write", (static_cast<void (FenraLogWriter::*)(char16_t)>(&FenraLogWriter::Write)), kVirtualMethod),
    ORRERY_METHOD_NAMED("Write", (static_cast<void (FenraLogWriter::*)(orrery::String*)>(&FenraLogWriter::Write)), kVirtualMethod),
};
const orrery::MethodDefinition kClassLibraryInitializerMethods[] = {ORRERY_METHOD(ClassLibraryInitializer, Init)};
const orrery::MethodDefinition kScreenMethods[] = {ORRERY_METHOD(Screen, get_width), ORRERY_METHOD(Screen, get_height),
                                                   ORRERY_METHOD(Screen, get_dpi), ORRERY_METHOD(Screen, set_sleepTimeout)};
const orrery::MethodDefinition kSystemInfoMethods[] = {
    ORRERY_METHOD(SystemInfo, get_operatingSystem),    ORRERY_METHOD(SystemInfo, get_operatingSystemFamily),
    ORRERY_METHOD(SystemInfo, get_processorType),      ORRERY_METHOD(SystemInfo, get_systemMemorySize),
    ORRERY_METHOD(SystemInfo, get_graphicsDeviceVersion), ORRERY_METHOD(SystemInfo, get_graphicsShaderLevel),
    ORRERY_METHOD(SystemInfo, get_supportsImageEffects), ORRERY_METHOD(SystemInfo, get_supportsComputeShaders),
    ORRERY_METHOD(SystemInfo, SupportsRenderTextureFormat), ORRERY_METHOD(SystemInfo, get_deviceModel),
};
const orrery::MethodDefinition kSystemClockMethods[] = {ORRERY_METHOD(SystemClock, get_now)};
const FieldDefinition kSystemClockStaticFields[] = {
    ORRERY_STATIC_FIELD(SystemClock::Statics, s_Epoch, kFieldPrivate | orrery::kFieldStatic)};
const orrery::MethodDefinition kDeviceMethods[] = {ORRERY_METHOD(iOS::Device, get_generation)};
const orrery::MethodDefinition kNotificationHelperMethods[] = {ORRERY_METHOD(iOS::NotificationHelper, DestroyLocal),
                                                               ORRERY_METHOD(iOS::NotificationHelper, DestroyRemote)};
const FieldDefinition kLocalNotificationFields[] = {ORRERY_FIELD(iOS::LocalNotification, m_Ptr, kFieldPrivate)};
const FieldDefinition kLocalNotificationStaticFields[] = {
    ORRERY_STATIC_FIELD(iOS::LocalNotification::Statics, m_NSReferenceDateTicks, kFieldPrivate | orrery::kFieldStatic)};
const FieldDefinition kRemoteNotificationFields[] = {ORRERY_FIELD(iOS::RemoteNotification, m_Ptr, kFieldPrivate)};
const orrery::MethodDefinition kStreamHelpersMethods[] = {
    ORRERY_METHOD(ManagedStreamHelpers, ValidateLoadFromStream),
    ORRERY_METHOD(ManagedStreamHelpers, ManagedStreamRead),
    ORRERY_METHOD(ManagedStreamHelpers, ManagedStreamSeek),
    ORRERY_METHOD(ManagedStreamHelpers, ManagedStreamLength),
};
const orrery::MethodDefinition kTimeMethods[] = {
    ORRERY_METHOD(Time, get_time),          ORRERY_METHOD(Time, get_timeSinceLevelLoad),
    ORRERY_METHOD(Time, get_deltaTime),     ORRERY_METHOD(Time, get_unscaledTime),
    ORRERY_METHOD(Time, get_unscaledDeltaTime), ORRERY_METHOD(Time, get_fixedDeltaTime),
    ORRERY_METHOD(Time, set_fixedDeltaTime), ORRERY_METHOD(Time, get_smoothDeltaTime),
    ORRERY_METHOD(Time, get_timeScale),     ORRERY_METHOD(Time, set_timeScale),
    ORRERY_METHOD(Time, get_frameCount),    ORRERY_METHOD(Time, get_realtimeSinceStartup),
};
// Transforms: the interface methods that the runtime dispatches, and what native code calls by name.
const orrery::MethodDefinition kTransformMethods[] = {ORRERY_METHOD(Transform, GetEnumerator)};
const orrery::ClassResolver kTransformInterfaces[] = {&ClassOf<orrery::IEnumerable>};
const FieldDefinition kTransformEnumeratorFields[] = {ORRERY_FIELD(Transform::Enumerator, outer, kFieldPrivate),
                                                      ORRERY_FIELD(Transform::Enumerator, currentIndex, kFieldPrivate)};
const orrery::MethodDefinition kTransformEnumeratorMethods[] = {
    ORRERY_METHOD(Transform::Enumerator, get_Current, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(Transform::Enumerator, MoveNext, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(Transform::Enumerator, Reset, orrery::kMethodPublic | orrery::kMethodVirtual)};
const orrery::ClassResolver kTransformEnumeratorInterfaces[] = {&ClassOf<orrery::IEnumerator>};
const orrery::MethodDefinition kRectTransformMethods[] = {ORRERY_METHOD(RectTransform, add_reapplyDrivenProperties),
                                                          ORRERY_METHOD(RectTransform, remove_reapplyDrivenProperties),
                                                          ORRERY_METHOD(RectTransform, SendReapplyDrivenProperties)};
const FieldDefinition kRectTransformStaticFields[] = {ORRERY_STATIC_FIELD(
    RectTransform::Statics, reapplyDrivenProperties, kFieldPrivate | orrery::kFieldStatic)};
const orrery::MethodDefinition kReapplyDrivenPropertiesMethods[] = {
    ORRERY_METHOD(RectTransform::ReapplyDrivenProperties, Invoke, orrery::kMethodPublic | orrery::kMethodVirtual)};

// Application, its callbacks from native code, the synchronization context and the render pipeline switch.
using Experimental::Rendering::IRenderPipeline;
using Experimental::Rendering::IRenderPipelineAsset;
using Experimental::Rendering::RenderPipelineManager;
const FieldDefinition kApplicationStaticFields[] = {
    ORRERY_STATIC_FIELD(Application::Statics, lowMemory, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Application::Statics, s_LogCallbackHandler, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Application::Statics, s_LogCallbackHandlerThreaded, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Application::Statics, s_RegisterLogCallbackDeprecated, kFieldPrivate | orrery::kFieldStatic),
};
constexpr orrery::MethodDefinition WithAttributes(orrery::MethodDefinition method,
                                                 std::span<const orrery::AttributeDefinition> attributes)
{
    method.attributes = attributes;
    return method;
}
const orrery::AttributeDefinition kRegisterLogCallbackObsolete[] = {{&ClassOf<orrery::ObsoleteAttribute>, []() -> orrery::Object* {
    auto* obsolete = orrery::New<orrery::ObsoleteAttribute>();
    obsolete->m_Message = orrery::String::New(
        "Application.RegisterLogCallback is deprecated. Use Application.logMessageReceived instead.");
    return obsolete;
}}};
const orrery::MethodDefinition kApplicationMethods[] = {
    ORRERY_METHOD(Application, CallLogCallback, orrery::kMethodPrivate),
    ORRERY_METHOD(Application, CallLowMemory, orrery::kMethodPrivate),
    ORRERY_METHOD(Application, InvokeOnBeforeRender, orrery::kMethodPrivate),
    WithAttributes(ORRERY_METHOD_NAMED("RegisterLogCallback",
                                       static_cast<void (*)(Application::LogCallback*)>(&Application::RegisterLogCallback)),
                   kRegisterLogCallbackObsolete),
};
const FieldDefinition kOrderBlockFields[] = {
    ORRERY_FIELD(BeforeRenderHelper::OrderBlock, order, orrery::kFieldAssembly),
    ORRERY_FIELD(BeforeRenderHelper::OrderBlock, callback, orrery::kFieldAssembly),
};
const FieldDefinition kBeforeRenderStaticFields[] = {
    ORRERY_STATIC_FIELD(BeforeRenderHelper::Statics, s_OrderBlocks, kFieldPrivate | orrery::kFieldStatic)};
const FieldDefinition kWorkRequestFields[] = {
    ORRERY_FIELD(FenraSynchronizationContext::WorkRequest, m_DelegateCallback, kFieldPrivate),
    ORRERY_FIELD(FenraSynchronizationContext::WorkRequest, m_DelegateState, kFieldPrivate),
    ORRERY_FIELD(FenraSynchronizationContext::WorkRequest, m_WaitHandle, kFieldPrivate),
};
const FieldDefinition kSynchronizationContextFields[] = {
    ORRERY_FIELD(FenraSynchronizationContext, m_AsyncWorkQueue, kFieldPrivate),
    ORRERY_FIELD(FenraSynchronizationContext, m_MainThreadID, kFieldPrivate),
};
const orrery::MethodDefinition kSynchronizationContextMethods[] = {
    ORRERY_METHOD(FenraSynchronizationContext, Send, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(FenraSynchronizationContext, Post, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(FenraSynchronizationContext, CreateCopy, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(FenraSynchronizationContext, InitializeSynchronizationContext, orrery::kMethodPrivate),
    ORRERY_METHOD(FenraSynchronizationContext, ExecuteTasks, orrery::kMethodPrivate),
};
const orrery::MethodDefinition kPipelineAssetMethods[] = {
    orrery::InterfaceMethod<void()>::Define("DestroyCreatedInstances"),
    orrery::InterfaceMethod<IRenderPipeline*()>::Define("InternalCreatePipeline"),
};
const orrery::MethodDefinition kPipelineMethods[] = {
    orrery::InterfaceMethod<bool()>::Define("get_disposed"),
    orrery::InterfaceMethod<void(void*, orrery::Object*)>::Define("Render"),
};
const FieldDefinition kPipelineManagerStaticFields[] = {
    ORRERY_STATIC_FIELD(RenderPipelineManager::Statics, s_CurrentPipelineAsset, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(RenderPipelineManager::Statics, s_CurrentPipeline, kFieldPrivate | orrery::kFieldStatic),
};
const orrery::MethodDefinition kPipelineManagerMethods[] = {
    ORRERY_METHOD(RenderPipelineManager, CleanupRenderPipeline, orrery::kMethodPrivate),
    ORRERY_METHOD(RenderPipelineManager, DoRenderLoop_Internal, orrery::kMethodPrivate),
};

// "m<row><column>", in the column-major order of the elements.
constexpr FieldDefinition MatrixElement(const char* name, uint32_t index)
{
    return {name, &ClassOf<float>, orrery::kObjectHeaderSize + index * 4};
}
const FieldDefinition kMatrix4x4Fields[] = {
    MatrixElement("m00", 0),  MatrixElement("m10", 1),  MatrixElement("m20", 2),  MatrixElement("m30", 3),
    MatrixElement("m01", 4),  MatrixElement("m11", 5),  MatrixElement("m21", 6),  MatrixElement("m31", 7),
    MatrixElement("m02", 8),  MatrixElement("m12", 9),  MatrixElement("m22", 10), MatrixElement("m32", 11),
    MatrixElement("m03", 12), MatrixElement("m13", 13), MatrixElement("m23", 14), MatrixElement("m33", 15),
};

const orrery::ClassDefinition kCoreModuleClasses[] = {
    {.namespaceName = kNamespace, .name = "Object", ORRERY_CLASS(Object), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = kObjectFields},
    {.namespaceName = kNamespace, .name = "Component", ORRERY_CLASS(Component), .parent = &ClassOf<Object>},
    {.namespaceName = kNamespace, .name = "Behaviour", ORRERY_CLASS(Behaviour), .parent = &ClassOf<Component>},
    {.namespaceName = kNamespace, .name = "Transform", ORRERY_CLASS(Transform), .parent = &ClassOf<Component>,
     .methods = kTransformMethods, .interfaces = kTransformInterfaces},
    {.namespaceName = kNamespace, .name = "GameObject", ORRERY_CLASS(GameObject), .parent = &ClassOf<Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "ScriptableObject", ORRERY_CLASS(ScriptableObject), .parent = &ClassOf<Object>,
     .methods = kScriptableObjectMethods},
    {.namespaceName = kNamespace, .name = "SendMessageOptions", ORRERY_CLASS(SendMessageOptions), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<SendMessageOptions>},
    {.namespaceName = kNamespace, .name = "NoAllocHelpers", ORRERY_CLASS(NoAllocHelpers), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeAbstract | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "HideFlags", ORRERY_CLASS(HideFlags), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<HideFlags>},
    {.namespaceName = kNamespace, .name = "Mathf", ORRERY_CLASS(Mathf), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass},
    {.namespaceName = kNamespace, .name = "Random", ORRERY_CLASS(Random), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass},
    {.namespaceName = kNamespace, .name = "State", ORRERY_CLASS(Random::State), .parent = &ClassOf<orrery::ValueType>,
     .enclosing = &ClassOf<Random>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed | orrery::kTypeSerializable,
     .fields = kStateFields},
    {.namespaceName = kNamespace, .name = "PlayerPrefs", ORRERY_CLASS(PlayerPrefs), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic},
    {.namespaceName = kNamespace, .name = "PlayerPrefsException", ORRERY_CLASS(PlayerPrefsException),
     .parent = &ClassOf<orrery::Exception>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "TextAsset", ORRERY_CLASS(TextAsset), .parent = &ClassOf<Object>},
    {.namespaceName = kNamespace, .name = "PropertyName", ORRERY_CLASS(PropertyName), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kPropertyNameFields, .methods = kPropertyNameMethods},
    {.namespaceName = kNamespace, .name = "PropertyNameUtils", ORRERY_CLASS(PropertyNameUtils), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass},
    {.namespaceName = kNamespace, .name = "TrackedReference", ORRERY_CLASS(TrackedReference), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = kTrackedReferenceFields},
    {.namespaceName = kNamespace, .name = "Vector2", ORRERY_CLASS(Vector2), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kVector2Fields, .methods = kVector2Methods},
    {.namespaceName = kNamespace, .name = "Vector3", ORRERY_CLASS(Vector3), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kVector3Fields, .methods = kVector3Methods},
    {.namespaceName = kNamespace, .name = "Vector4", ORRERY_CLASS(Vector4), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kVector4Fields, .methods = kVector4Methods},
    {.namespaceName = kNamespace, .name = "Quaternion", ORRERY_CLASS(Quaternion), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kQuaternionFields, .methods = kQuaternionMethods},
    {.namespaceName = kNamespace, .name = "Matrix4x4", ORRERY_CLASS(Matrix4x4), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kMatrix4x4Fields, .methods = kMatrix4x4Methods},
    {.namespaceName = kNamespace, .name = "Color", ORRERY_CLASS(Color), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kColorFields, .methods = kColorMethods},
    {.namespaceName = kNamespace, .name = "Color32", ORRERY_CLASS(Color32), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kColor32Fields, .methods = kColor32Methods},
    {.namespaceName = kNamespace, .name = "ColorText", ORRERY_CLASS(ColorText), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass},
    {.namespaceName = kNamespace, .name = "GradientColorKey", ORRERY_CLASS(GradientColorKey),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSerializableValue, .fields = kColorKeyFields},
    {.namespaceName = kNamespace, .name = "GradientAlphaKey", ORRERY_CLASS(GradientAlphaKey),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSerializableValue, .fields = kAlphaKeyFields},
    {.namespaceName = kNamespace, .name = "Gradient", ORRERY_CLASS(Gradient), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .flags = orrery::kClassHasFinalizer,
     .fields = kHandleFields},
    {.namespaceName = kNamespace, .name = "Rect", ORRERY_CLASS(Rect), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kRectFields, .methods = kRectMethods},
    {.namespaceName = kNamespace, .name = "RectOffset", ORRERY_CLASS(RectOffset), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .flags = orrery::kClassHasFinalizer,
     .fields = kRectOffsetFields},
    {.namespaceName = kNamespace, .name = "Bounds", ORRERY_CLASS(Bounds), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kBoundsFields, .methods = kBoundsMethods},
    {.namespaceName = kNamespace, .name = "LayerMask", ORRERY_CLASS(LayerMask), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kLayerMaskFields},
    {.namespaceName = kNamespace, .name = "Keyframe", ORRERY_CLASS(Keyframe), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kKeyframeFields},
    {.namespaceName = kNamespace, .name = "AnimationCurve", ORRERY_CLASS(AnimationCurve), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,
     .flags = orrery::kClassHasFinalizer, .fields = kCurveFields},
    {.namespaceName = kNamespace, .name = "Ray", ORRERY_CLASS(Ray), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kRayFields, .methods = kRayMethods},
    {.namespaceName = kNamespace, .name = "Plane", ORRERY_CLASS(Plane), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kPlaneFields, .methods = kPlaneMethods},
    {.namespaceName = kNamespace, .name = "RangeInt", ORRERY_CLASS(RangeInt), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kRangeIntFields},
    {.namespaceName = "FenraEngine.CSSLayout", .name = "CSSMeasureMode", ORRERY_CLASS(CSSLayout::CSSMeasureMode),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<CSSLayout::CSSMeasureMode>},
    {.namespaceName = "FenraEngine.CSSLayout", .name = "MeasuredSize", ORRERY_CLASS(CSSLayout::MeasuredSize),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = kSerializableValue, .fields = kMeasuredSizeFields},
    {.namespaceName = "FenraEngine.CSSLayout", .name = "MeasureFunction", ORRERY_CLASS(CSSLayout::MeasureFunction),
     .parent = &ClassOf<orrery::MulticastDelegate>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine.CSSLayout", .name = "Native", ORRERY_CLASS(CSSLayout::Native),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kNativeMethods,
     .staticSize = sizeof(CSSLayout::Native::Statics), .staticFields = kNativeStaticFields},
    // Transforms and rect transforms.
    {.namespaceName = kNamespace, .name = "Space", ORRERY_CLASS(Space), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<Space>},
    {.namespaceName = kNamespace, .name = "Enumerator", ORRERY_CLASS(Transform::Enumerator), .parent = &ClassOf<orrery::Object>,
     .enclosing = &ClassOf<Transform>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed,
     .fields = kTransformEnumeratorFields, .methods = kTransformEnumeratorMethods, .interfaces = kTransformEnumeratorInterfaces},
    {.namespaceName = kNamespace, .name = "RectTransform", ORRERY_CLASS(RectTransform), .parent = &ClassOf<Transform>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kRectTransformMethods,
     .staticSize = sizeof(RectTransform::Statics), .staticFields = kRectTransformStaticFields},
    {.namespaceName = kNamespace, .name = "Edge", ORRERY_CLASS(RectTransform::Edge), .parent = &ClassOf<orrery::Enum>,
     .enclosing = &ClassOf<RectTransform>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<RectTransform::Edge>},
    {.namespaceName = kNamespace, .name = "Axis", ORRERY_CLASS(RectTransform::Axis), .parent = &ClassOf<orrery::Enum>,
     .enclosing = &ClassOf<RectTransform>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<RectTransform::Axis>},
    {.namespaceName = kNamespace, .name = "ReapplyDrivenProperties", ORRERY_CLASS(RectTransform::ReapplyDrivenProperties),
     .parent = &ClassOf<orrery::MulticastDelegate>, .enclosing = &ClassOf<RectTransform>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .methods = kReapplyDrivenPropertiesMethods},
    {.namespaceName = "FenraEngineInternal", .name = "GenericStack", ORRERY_CLASS(FenraEngineInternal::GenericStack),
     .parent = &ClassOf<orrery::Stack>},
    {.namespaceName = "FenraEngineInternal", .name = "MethodInfoExtensions", ORRERY_CLASS(FenraEngineInternal::MethodInfoExtensions),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kMethodInfoExtensionsMethods},
    {.namespaceName = "FenraEngineInternal", .name = "DelegateExtensions", ORRERY_CLASS(FenraEngineInternal::DelegateExtensions),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kDelegateExtensionsMethods},
    {.namespaceName = "FenraEngineInternal", .name = "DelegateFactory", ORRERY_CLASS(FenraEngineInternal::DelegateFactory),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kDelegateFactoryMethods},

    // Scripts, coroutines, resources, scenes and playables.
    {.namespaceName = kNamespace, .name = "ScriptBehaviour", ORRERY_CLASS(ScriptBehaviour), .parent = &ClassOf<Behaviour>},
    {.namespaceName = kNamespace, .name = "YieldInstruction", ORRERY_CLASS(YieldInstruction), .parent = &ClassOf<orrery::Object>},
    {.namespaceName = kNamespace, .name = "WaitForEndOfFrame", ORRERY_CLASS(WaitForEndOfFrame),
     .parent = &ClassOf<YieldInstruction>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "WaitForFixedUpdate", ORRERY_CLASS(WaitForFixedUpdate),
     .parent = &ClassOf<YieldInstruction>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "WaitForSeconds", ORRERY_CLASS(WaitForSeconds), .parent = &ClassOf<YieldInstruction>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kWaitForSecondsFields},
    {.namespaceName = kNamespace, .name = "Coroutine", ORRERY_CLASS(Coroutine), .parent = &ClassOf<YieldInstruction>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .flags = orrery::kClassHasFinalizer, .fields = kCoroutineFields},
    {.namespaceName = kNamespace, .name = "AsyncOperation", ORRERY_CLASS(AsyncOperation), .parent = &ClassOf<YieldInstruction>,
     .flags = orrery::kClassHasFinalizer, .fields = kAsyncOperationFields, .methods = kAsyncOperationMethods},
    {.namespaceName = kNamespace, .name = "ConditionalYieldInstruction", ORRERY_CLASS(ConditionalYieldInstruction),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .methods = kConditionalYieldMethods, .interfaces = kEnumeratorInterface},
    {.namespaceName = kNamespace, .name = "WaitForRealSeconds", ORRERY_CLASS(WaitForRealSeconds),
     .parent = &ClassOf<ConditionalYieldInstruction>, .fields = kWaitForRealSecondsFields, .methods = kWaitForRealSecondsMethods},
    {.namespaceName = kNamespace, .name = "SetupCoroutine", ORRERY_CLASS(SetupCoroutine), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed, .methods = kSetupCoroutineMethods},
    {.namespaceName = kNamespace, .name = "Resources", ORRERY_CLASS(Resources), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine.SceneManagement", .name = "Scene", ORRERY_CLASS(SceneManagement::Scene),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kSceneFields},
    {.namespaceName = "FenraEngine.SceneManagement", .name = "LoadSceneMode", ORRERY_CLASS(SceneManagement::LoadSceneMode),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<SceneManagement::LoadSceneMode>},
    {.namespaceName = "FenraEngine.SceneManagement", .name = "SceneManager", ORRERY_CLASS(SceneManagement::SceneManager),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic, .methods = kSceneManagerMethods,
     .staticSize = sizeof(SceneManagement::SceneManager::Statics), .staticFields = kSceneManagerStaticFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableHandle", ORRERY_CLASS(Playables::PlayableHandle),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kPlayableHandleFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableOutputHandle", ORRERY_CLASS(Playables::PlayableOutputHandle),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kPlayableOutputHandleFields},
    {.namespaceName = "FenraEngine.Playables", .name = "Playable", ORRERY_CLASS(Playables::Playable),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kPlayableFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableOutput", ORRERY_CLASS(Playables::PlayableOutput),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kPlayableOutputFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableGraph", ORRERY_CLASS(Playables::PlayableGraph),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = kPlayableGraphFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableBinding", ORRERY_CLASS(Playables::PlayableBinding),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .staticSize = sizeof(Playables::PlayableBinding::Statics), .staticFields = kPlayableBindingStaticFields},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableAsset", ORRERY_CLASS(Playables::PlayableAsset),
     .parent = &ClassOf<ScriptableObject>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .methods = kPlayableAssetMethods},
    {.namespaceName = "FenraEngine.Playables", .name = "PlayableBehaviour", ORRERY_CLASS(Playables::PlayableBehaviour),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract},

    // Input, touches, the on-screen keyboard and the cursor.
    {.namespaceName = kNamespace, .name = "KeyCode", ORRERY_CLASS(KeyCode), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<KeyCode>},
    {.namespaceName = kNamespace, .name = "TouchPhase", ORRERY_CLASS(TouchPhase), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<TouchPhase>},
    {.namespaceName = kNamespace, .name = "TouchType", ORRERY_CLASS(TouchType), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<TouchType>},
    {.namespaceName = kNamespace, .name = "IMECompositionMode", ORRERY_CLASS(IMECompositionMode),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<IMECompositionMode>},
    {.namespaceName = kNamespace, .name = "CursorLockMode", ORRERY_CLASS(CursorLockMode), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<CursorLockMode>},
    {.namespaceName = kNamespace, .name = "TouchScreenKeyboardType", ORRERY_CLASS(TouchScreenKeyboardType),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<TouchScreenKeyboardType>},
    {.namespaceName = kNamespace, .name = "Touch", ORRERY_CLASS(Touch), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kTouchFields},
    {.namespaceName = kNamespace, .name = "Gyroscope", ORRERY_CLASS(Gyroscope), .parent = &ClassOf<orrery::Object>,
     .fields = kGyroscopeFields},
    {.namespaceName = kNamespace, .name = "Input", ORRERY_CLASS(Input), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .staticSize = sizeof(Input::Statics),
     .staticFields = kInputStaticFields},
    {.namespaceName = kNamespace, .name = "TouchScreenKeyboard_InternalConstructorHelperArguments",
     ORRERY_CLASS(TouchScreenKeyboard_InternalConstructorHelperArguments), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = orrery::kTypeSealed, .fields = kKeyboardArgumentFields},
    {.namespaceName = kNamespace, .name = "TouchScreenKeyboard", ORRERY_CLASS(TouchScreenKeyboard),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .flags = orrery::kClassHasFinalizer, .fields = kKeyboardFields},
    {.namespaceName = kNamespace, .name = "Cursor", ORRERY_CLASS(Cursor), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    // Application, its callbacks from native code, the synchronization context and the render pipeline switch.
    {.namespaceName = kNamespace, .name = "RuntimePlatform", ORRERY_CLASS(RuntimePlatform), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<RuntimePlatform>},
    {.namespaceName = kNamespace, .name = "SystemLanguage", ORRERY_CLASS(SystemLanguage), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<SystemLanguage>},
    {.namespaceName = kNamespace, .name = "Application", ORRERY_CLASS(Application), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kApplicationMethods,
     .staticSize = sizeof(Application::Statics), .staticFields = kApplicationStaticFields},
    {.namespaceName = kNamespace, .name = "LogCallback", ORRERY_CLASS(Application::LogCallback),
     .parent = &ClassOf<orrery::MulticastDelegate>, .enclosing = &ClassOf<Application>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "LowMemoryCallback", ORRERY_CLASS(Application::LowMemoryCallback),
     .parent = &ClassOf<orrery::MulticastDelegate>, .enclosing = &ClassOf<Application>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "BeforeRenderHelper", ORRERY_CLASS(BeforeRenderHelper),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeAbstract | orrery::kTypeSealed,
     .staticSize = sizeof(BeforeRenderHelper::Statics), .staticFields = kBeforeRenderStaticFields},
    {.namespaceName = kNamespace, .name = "OrderBlock", ORRERY_CLASS(BeforeRenderHelper::OrderBlock),
     .parent = &ClassOf<orrery::ValueType>, .enclosing = &ClassOf<BeforeRenderHelper>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .fields = kOrderBlockFields},
    {.namespaceName = kNamespace, .name = "WorkRequest", ORRERY_CLASS(FenraSynchronizationContext::WorkRequest),
     .parent = &ClassOf<orrery::ValueType>, .enclosing = &ClassOf<FenraSynchronizationContext>,
     .typeAttributes = orrery::kTypeSealed, .fields = kWorkRequestFields},
    {.namespaceName = kNamespace, .name = "FenraSynchronizationContext", ORRERY_CLASS(FenraSynchronizationContext),
     .parent = &ClassOf<orrery::SynchronizationContext>, .typeAttributes = orrery::kTypeSealed,
     .fields = kSynchronizationContextFields, .methods = kSynchronizationContextMethods},
    {.namespaceName = "FenraEngine.Experimental.Rendering", .name = "IRenderPipelineAsset", ORRERY_CLASS(IRenderPipelineAsset),
     .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract, .methods = kPipelineAssetMethods},
    {.namespaceName = "FenraEngine.Experimental.Rendering", .name = "IRenderPipeline", ORRERY_CLASS(IRenderPipeline),
     .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract, .methods = kPipelineMethods},
    {.namespaceName = "FenraEngine.Experimental.Rendering", .name = "RenderPipelineManager", ORRERY_CLASS(RenderPipelineManager),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kPipelineManagerMethods,
     .staticSize = sizeof(RenderPipelineManager::Statics), .staticFields = kPipelineManagerStaticFields},
    // Logging, time and device queries.
    {.namespaceName = kNamespace, .name = "LogType", ORRERY_CLASS(LogType), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<LogType>},
    {.namespaceName = kNamespace, .name = "ILogHandler", ORRERY_CLASS(ILogHandler), .typeAttributes = kInterfaceType,
     .methods = kLogHandlerMethods},
    {.namespaceName = kNamespace, .name = "ILogger", ORRERY_CLASS(ILogger), .typeAttributes = kInterfaceType,
     .methods = kLoggerInterfaceMethods, .interfaces = kLogHandlerInterfaces},
    {.namespaceName = kNamespace, .name = "Logger", ORRERY_CLASS(Logger), .parent = &ClassOf<orrery::Object>,
     .fields = kLoggerFields, .methods = kLoggerMethods, .interfaces = kLoggerInterfaces},
    {.namespaceName = kNamespace, .name = "DebugLogHandler", ORRERY_CLASS(DebugLogHandler), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic, .methods = kDebugLogHandlerMethods, .interfaces = kLogHandlerInterfaces},
    {.namespaceName = kNamespace, .name = "Debug", ORRERY_CLASS(Debug), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kDebugMethods,
     .staticSize = sizeof(Debug::Statics), .staticFields = kDebugStaticFields},
    {.namespaceName = kNamespace, .name = "FenraException", ORRERY_CLASS(FenraException), .parent = &ClassOf<orrery::Exception>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .methods = kFenraExceptionMethods},
    {.namespaceName = kNamespace, .name = "StackTraceUtility", ORRERY_CLASS(StackTraceUtility), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kStackTraceUtilityMethods, .staticSize = sizeof(StackTraceUtility::Statics),
     .staticFields = kStackTraceUtilityStaticFields},
    {.namespaceName = kNamespace, .name = "UnhandledExceptionHandler", ORRERY_CLASS(UnhandledExceptionHandler),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kUnhandledExceptionHandlerMethods, .staticSize = sizeof(UnhandledExceptionHandler::Statics),
     .staticFields = kUnhandledExceptionHandlerStaticFields},
    {.namespaceName = kNamespace, .name = "FenraLogWriter", ORRERY_CLASS(FenraLogWriter), .parent = &ClassOf<orrery::TextWriter>,
     .typeAttributes = orrery::kTypeNotPublic, .methods = kLogWriterMethods},
    {.namespaceName = kNamespace, .name = "ClassLibraryInitializer", ORRERY_CLASS(ClassLibraryInitializer),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kClassLibraryInitializerMethods},
    {.namespaceName = kNamespace, .name = "Screen", ORRERY_CLASS(Screen), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kScreenMethods},
    {.namespaceName = kNamespace, .name = "RenderTextureFormat", ORRERY_CLASS(RenderTextureFormat), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<RenderTextureFormat>},
    {.namespaceName = kNamespace, .name = "OperatingSystemFamily", ORRERY_CLASS(OperatingSystemFamily),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<OperatingSystemFamily>},
    {.namespaceName = kNamespace, .name = "SystemInfo", ORRERY_CLASS(SystemInfo), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kSystemInfoMethods},
    {.namespaceName = kNamespace, .name = "SystemClock", ORRERY_CLASS(SystemClock), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed, .methods = kSystemClockMethods,
     .staticSize = sizeof(SystemClock::Statics), .staticFields = kSystemClockStaticFields},
    {.namespaceName = "FenraEngine.iOS", .name = "Device", ORRERY_CLASS(iOS::Device), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kDeviceMethods},
    {.namespaceName = "FenraEngine.iOS", .name = "NotificationHelper", ORRERY_CLASS(iOS::NotificationHelper),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kNotificationHelperMethods},
    {.namespaceName = "FenraEngine.iOS", .name = "LocalNotification", ORRERY_CLASS(iOS::LocalNotification),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .flags = orrery::kClassHasFinalizer, .fields = kLocalNotificationFields,
     .staticSize = sizeof(iOS::LocalNotification::Statics), .staticFields = kLocalNotificationStaticFields},
    {.namespaceName = "FenraEngine.iOS", .name = "RemoteNotification", ORRERY_CLASS(iOS::RemoteNotification),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .flags = orrery::kClassHasFinalizer, .fields = kRemoteNotificationFields},
    {.namespaceName = kNamespace, .name = "ManagedStreamHelpers", ORRERY_CLASS(ManagedStreamHelpers),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kStreamHelpersMethods},
    {.namespaceName = kNamespace, .name = "Time", ORRERY_CLASS(Time), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = kTimeMethods},
    // Engine events.
    FENRA_EVENT_CLASSES,
};

const orrery::AssemblyDefinition kEngineAssembly{"FenraEngine", {}};
const orrery::AssemblyDefinition kCoreModuleAssembly{"FenraEngine.CoreModule", kCoreModuleClasses};
}
}

void RegisterEngineCoreModule()
{
    static const bool s_Registered = [] {
        orrery::RegisterAssembly(FenraEngine::kEngineAssembly);
        orrery::RegisterAssembly(FenraEngine::kCoreModuleAssembly);
        return true;
    }();
    (void)s_Registered;
}
