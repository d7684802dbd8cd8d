#pragma once

// A call frame for a managed method: the arguments in order, an optional
// target object, and whether a managed exception is logged (the default).

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class ScriptingArguments
{
public:
    static constexpr int kMaxArguments = 16;

    void AddInt(int32_t value) { AddValue().i32 = value; }
    void AddFloat(float value) { AddValue().f32 = value; }
    void AddBool(bool value) { AddValue().boolean = value; }
    // A 32-bit enumeration value.
    void AddEnum(int32_t value) { AddValue().i32 = value; }
    void AddInt64(int64_t value) { AddValue().i64 = value; }
    void AddObject(ScriptingObjectPtr object);

    int GetCount() const { return m_Count; }

protected:
    ScriptingArguments() = default;
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;

    // What the runtime takes: the object for a reference, the value's address otherwise.
    void** GetArgumentPointers() { return m_Pointers; }
    // False once more arguments were added than fit.
    bool IsComplete() const { return !m_Overflowed; }

private:
    union Value
    {
        int32_t i32;
        int64_t i64;
        float f32;
        bool boolean;
    };
    Value& AddValue();

    Value m_Values[kMaxArguments] = {};
    void* m_Pointers[kMaxArguments] = {};
    int m_Count = 0;
    bool m_Overflowed = false;
};

class ScriptingInvocation : public ScriptingArguments
{
public:
    // A null method invokes nothing and returns null.
    explicit ScriptingInvocation(ScriptingMethodPtr method, ScriptingObjectPtr target = nullptr)
        : m_Method(method), m_Target(target)
    {
    }

    // The managed return value (boxed for value types), null on an exception,
    // which goes to *exception when given and is logged while logging is on.
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception = nullptr);
    // The returned bool: true only when the call raised no exception and returned true.
    bool InvokeBool(ScriptingExceptionPtr* exception = nullptr);

    bool logException = true;
    // Instance id of the engine object the log entry refers to.
    int32_t logContextInstanceID = 0;

private:
    ScriptingMethodPtr m_Method;
    ScriptingObjectPtr m_Target;
};

// Logs a managed exception as an exception entry: "Namespace.Class: message",
// after the prefix when one is given.
void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix = nullptr);
