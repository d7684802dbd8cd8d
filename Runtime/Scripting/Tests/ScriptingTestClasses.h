#pragma once

// The C++ classes of the tests' managed assemblies.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace scripting_test
{
// FenraEngine.CoreModule ------------------------------------------------------

class EngineObject : public orrery::Object
{
public:
    void* m_CachedPtr;
};

class StackTraceUtility : public orrery::Object
{
public:
    static orrery::String* ExtractStackTrace();
    // "processed: " and the trace.
    static orrery::String* PostprocessStacktrace(orrery::String* trace, bool stripEngineFrames);
    static void SetProjectFolder(orrery::String* folder);
    // The exception's text ("Namespace.Class: message") and the switched stack trace.
    static void ExtractStringFromExceptionInternal(orrery::Object* exception, orrery::String** message,
                                                   orrery::String** stackTrace);
};

class UnhandledExceptionHandler : public orrery::Object
{
public:
    static void RegisterUECatcher();
};

class FenraSynchronizationContext : public orrery::Object
{
public:
    static void InitializeSynchronizationContext();
};

class FenraException : public orrery::Exception
{
};

// Answers the engine's attribute questions: the parent type disallowing
// multiple inclusion is the type's own base type; no required components; order 5.
class AttributeHelperEngine : public orrery::Object
{
public:
    static orrery::Object* GetParentTypeDisallowingMultipleInclusion(orrery::Object* type);
    static orrery::Object* GetRequiredComponents(orrery::Object* type);
    static int32_t GetDefaultExecutionOrderFor(orrery::Object* type);
};

// The managed engine classes that wrap engine objects.
class EngineComponent : public EngineObject
{
};
class EngineBehaviour : public EngineComponent
{
};
class EngineGameObject : public EngineObject
{
};
class EngineTransform : public EngineComponent
{
};
class EngineScriptBehaviour : public EngineBehaviour
{
};
class EngineScriptableObject : public EngineObject
{
};
class EngineRenderTexture : public EngineObject
{
};
// Stand-ins of the engine's coroutine classes.
class YieldInstruction : public orrery::Object
{
};
class WaitForSeconds : public YieldInstruction
{
public:
    float m_Seconds;
};
class WaitForFixedUpdate : public YieldInstruction
{
};
class WaitForEndOfFrame : public YieldInstruction
{
};
// Its finaliser hands the native record back.
class EngineCoroutine : public YieldInstruction
{
public:
    void Finalize() override;
    void* m_Ptr;
};
class SetupCoroutine : public orrery::Object
{
public:
    // Steps a coroutine enumerator; MoveNext's result goes to *result (a bool).
    static void InvokeMoveNext(orrery::Object* enumerator, void* result);
};
class EngineRectTransform : public EngineTransform
{
};
class EngineTextAsset : public EngineObject
{
};
class EngineTexture : public EngineObject
{
};
class EngineTexture2D : public EngineTexture
{
};
// Plain native-backed classes: the native pointer is the first field.
class NativeBacked : public orrery::Object
{
public:
    void* m_Ptr;
};
class EngineAnimationCurve : public NativeBacked
{
};
class EngineGradient : public NativeBacked
{
};
class EngineRectOffset : public NativeBacked
{
};
class EngineAsyncOperation : public NativeBacked
{
};
class EngineTouchScreenKeyboard : public NativeBacked
{
};
// Value types of the bindings' arrays.
struct EngineKeyframe
{
    float time, value, inTangent, outTangent;
};
struct EngineGradientColorKey
{
    float r, g, b, a, time;
};
// "TagManager" in two of the engine's namespaces, and a "TimeManager" in a later one only.
class RenderingTagManager : public EngineObject
{
};
class VideoTagManager : public EngineObject
{
};
class VideoTimeManager : public EngineObject
{
};

// Game --------------------------------------------------------------------------

class Player : public EngineObject
{
public:
    class Inner : public orrery::Object
    {
    public:
        class Deep : public orrery::Object
        {
        };
    };
};

class BaseActor : public orrery::Object
{
public:
    int32_t Act(int32_t times) { return times; }
    static int32_t Run(int32_t steps) { return steps; }
};

class DerivedActor : public BaseActor
{
public:
    int32_t ActTwice(int32_t times, int32_t factor) { return times * factor; }
    int32_t Run() { return 0; }
};

// A script class, an interface it implements, a scriptable object class and
// a class that is no engine object.
class IMarker : public orrery::Interface
{
};
class PlayerScript : public EngineScriptBehaviour
{
public:
    void Ping() {}
    void Pong() {}
};
class GameSettings : public EngineScriptableObject
{
};
class PlainData : public orrery::Object
{
};

// Managed methods that native code calls.
class Callee : public orrery::Object
{
public:
    static bool ReturnTrue() { return true; }
    // Raises InvalidOperationException "bad call".
    static bool Fail();
    static int32_t Twice(int32_t value) { return value * 2; }
    static orrery::String* Greeting() { return orrery::String::New("hello"); }
};

// Its parameterless constructor raises InvalidOperationException "not now".
class Fragile : public orrery::Object
{
public:
    void Construct();
};

// Managed methods that reach the engine through internal calls.
class NativeCaller : public orrery::Object
{
public:
    static float DeltaTime();
    static float StartupValue();
    static int32_t CountObject(orrery::Object* value);
    static int32_t CountString(orrery::String* value);
    static void CallMissing();
    static void InvokeRepeating(float repeatRate);
    static void Raise(int32_t kind);
};
}
