#pragma once

// A call frame for a managed method: up to twelve arguments of fixed kinds,
// an optional target, the engine object named when the call throws, and
// whether a managed exception is logged (the default). A managed exception
// never unwinds native frames: it comes back through the exception out
// argument and the call answers null.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// The kinds of arguments; copying a frame depends on them.
enum ScriptingArgumentKind : int32_t
{
    kScriptingArgumentBool = 0,
    kScriptingArgumentInt = 1,
    kScriptingArgumentFloat = 2,
    // An 8-byte value no adder produces.
    kScriptingArgumentValue3 = 3,
    kScriptingArgumentString = 4,
    kScriptingArgumentObject = 5,
    // The caller's pointer to an unboxed value.
    kScriptingArgumentValuePointer = 6,
    kScriptingArgumentArray = 7,
    kScriptingArgumentEnum = 8,
    kScriptingArgumentInt64 = 9,
    // A native pointer passed as a pointer-sized integer.
    kScriptingArgumentPointerValue = 10,
    // An 8-byte value no adder produces.
    kScriptingArgumentValue11 = 11,
    // The caller's address of a managed reference the method fills (out or ref).
    kScriptingArgumentOut = 12,
};

class ScriptingArguments
{
public:
    static constexpr int kMaxArguments = 12;

    ScriptingArguments() = default;
    ScriptingArguments(const ScriptingArguments& other) { CopyFrom(other); }
    ScriptingArguments& operator=(const ScriptingArguments& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }

    void AddBool(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // A new managed string of the UTF-8 text.
    void AddString(const char* utf8);
    void AddManagedString(ScriptingStringPtr string);
    void AddObject(ScriptingObjectPtr object);
    void AddValuePointer(void* value);
    void AddArray(ScriptingArrayPtr array);
    // A 32-bit enumeration value.
    void AddEnum(int32_t value);
    void AddInt64(int64_t value);
    void AddPointerValue(void* pointer);
    void AddOutArgument(ScriptingObjectPtr* reference);

    // Zeroes the argument pointers and the count.
    void Clear();
    // Values of kinds with a slot are copied into this frame's slots; the
    // references and the caller's pointers are taken as they are.
    void CopyFrom(const ScriptingArguments& other);

    int GetCount() const { return m_Count; }
    ScriptingArgumentKind GetKind(int index) const { return static_cast<ScriptingArgumentKind>(m_Kinds[index]); }
    // What the runtime receives: the value's address, or the managed reference itself.
    void** GetArgumentPointers() { return m_Pointers; }
    void* GetArgument(int index) const { return m_Pointers[index]; }
    // True once an argument was refused because the frame was full.
    bool HasRefusedArguments() const { return m_Refused; }

protected:
    // Lowers the count (never raises it).
    void TrimCount(int count);

private:
    static bool HasSlot(int32_t kind);
    // The slot of the next argument, or null when the frame is full.
    void* AddWithSlot(ScriptingArgumentKind kind);
    void AddReference(ScriptingArgumentKind kind, void* pointer);

    // Values and kinds are read only below the count: only the pointers start zeroed.
    uint64_t m_Values[kMaxArguments];
    void* m_Pointers[kMaxArguments] = {};
    int32_t m_Kinds[kMaxArguments];
    int32_t m_Count = 0;
    bool m_Refused = false;
};

class ScriptingInvocation : public ScriptingArguments
{
public:
    // A static method, or one whose target is set later. A null method
    // invokes nothing and answers null.
    explicit ScriptingInvocation(ScriptingMethodPtr method) : m_Method(method) {}
    ScriptingInvocation(ScriptingObjectPtr targetObject, ScriptingMethodPtr method)
        : m_Method(method), target(targetObject)
    {
    }

    // The method of that name in the object's class or its bases, any parameter count.
    static ScriptingInvocation ForObjectMethod(ScriptingObjectPtr targetObject, const char* methodName);
    static ScriptingInvocation ForClassMethod(ScriptingClassPtr klass, const char* methodName);
    // Through the script domain's assemblies; a method not found stays null.
    static ScriptingInvocation ForNamedMethod(const char* assemblyName, const char* namespaceName,
                                              const char* className, const char* methodName);

    ScriptingMethodPtr GetMethod() const { return m_Method; }

    // The managed result (boxed for value types), or null. An exception goes
    // to *exception when given and is logged while logException is set. The
    // flag passes the arguments as an array of objects, value kinds boxed.
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception = nullptr, bool asObjectArray = false);
    // Invokes only when the argument count equals the method's parameter count; else null.
    ScriptingObjectPtr InvokeChecked(ScriptingExceptionPtr* exception = nullptr);
    // True only when the call raised nothing and returned true.
    bool InvokeReturningBool(ScriptingExceptionPtr* exception = nullptr);
    // The returned int; 0 after an exception.
    int32_t InvokeReturningInt(ScriptingExceptionPtr* exception = nullptr);
    // The returned managed object; null after an exception.
    ScriptingObjectPtr InvokeReturningObject(ScriptingExceptionPtr* exception = nullptr);
    // Lowers the argument count to the method's parameter count when it takes
    // fewer; returns the parameter count.
    int TrimArgumentsToParameters();

private:
    ScriptingMethodPtr m_Method;

public:
    ScriptingObjectPtr target = nullptr;
    // Used as `this` when there is no target object (methods of value types).
    void* targetValuePointer = nullptr;
    // Instance id of the engine object the log entry refers to.
    int32_t logContextInstanceID = 0;
    bool logException = true;
};

// The lean form of an invocation for the per-frame paths (update calls,
// coroutine steps): self and the runtime's argument pointers as they are; the
// result, or null after a managed exception, which is logged with the context
// id and given to *exception when asked.
ScriptingObjectPtr ScriptingInvokeDirect(ScriptingMethodPtr method, void* self, void** arguments,
                                         int32_t logContextInstanceID, ScriptingExceptionPtr* exception = nullptr);

// One exception log entry (mode 0x20100) with the context instance id; the
// prefix, when given, goes before the message. The log listeners see it when
// forwardToListeners is set. The scripting bridge adds the managed message
// and stack trace; without it the entry holds the runtime's text of the
// exception.
void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix = nullptr,
                           bool forwardToListeners = true);
