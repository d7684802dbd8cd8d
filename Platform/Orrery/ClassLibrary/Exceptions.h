#pragma once

// The core library's exceptions, and raising them from native code.

#include "Platform/Orrery/Object.h"

namespace orrery
{
// System.Runtime.Serialization.SerializationInfo and StreamingContext: the
// runtime serializes no exceptions, so the information carries no values.
class SerializationInfo : public Object
{
};
struct StreamingContext
{
    Object* m_Additional;
    int32_t m_State;
};

class Exception : public Object
{
public:
    void Construct() {}
    void ConstructWithMessage(String* message) { m_Message = message; }
    // ArgumentNullException for null information; nothing is restored from it.
    void ConstructFromSerializationInfo(SerializationInfo* info, StreamingContext context);
    String* get_Message() { return m_Message; }
    String* get_StackTrace() { return m_StackTrace; }
    Exception* get_InnerException() { return m_InnerException; }
    int32_t get_HResult() { return m_HResult; }
    // "Namespace.Name: message".
    String* ToString() override;

    String* m_Message;
    Exception* m_InnerException;
    String* m_StackTrace;
    int32_t m_HResult;
};

class SystemException : public Exception
{
};
class ArgumentException : public SystemException
{
public:
    String* m_ParamName;
};
class ArgumentNullException : public ArgumentException
{
};
class ArgumentOutOfRangeException : public ArgumentException
{
};
class ArithmeticException : public SystemException
{
};
class OverflowException : public ArithmeticException
{
};
class IndexOutOfRangeException : public SystemException
{
};
class InvalidCastException : public SystemException
{
};
class InvalidOperationException : public SystemException
{
};
class NotSupportedException : public SystemException
{
};
class NotImplementedException : public SystemException
{
};
class NullReferenceException : public SystemException
{
};
class OutOfMemoryException : public SystemException
{
};
class MissingMemberException : public SystemException
{
};
class MissingMethodException : public MissingMemberException
{
};
class KeyNotFoundException : public SystemException
{
};
class FormatException : public SystemException
{
};
class UriFormatException : public FormatException
{
};

// A new exception of the class with a UTF-8 message (null: no message); null for a null class.
Exception* MakeException(Class* exceptionClass, const char* message);
// "Value cannot be null." with the parameter name.
ArgumentNullException* MakeArgumentNullException(const char* parameterName);
// An ArgumentException naming the parameter, its name also after the message.
ArgumentException* MakeArgumentException(const char* message, const char* parameterName);

// InvalidCastException "Unable to cast object of type 'A' to type 'B'." unless
// the object is null or an instance of the class.
Object* CastClass(Object* object, Class* target);
template<class T>
T* Cast(Object* object)
{
    return ReferenceAs<T>(CastClass(object, ClassOf<T>()));
}

template<class E>
[[noreturn]] void ThrowNew(const char* message)
{
    Throw(MakeException(ClassOf<E>(), message));
}
}
