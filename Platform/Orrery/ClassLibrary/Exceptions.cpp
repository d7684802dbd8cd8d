/*
 * Holds the bodies behind the exception classes and the throw helpers that the collection
 * templates call. Each helper fixes one exception type and message, so callers need only the
 * declaration.
 */
#include "Platform/Orrery/ClassLibrary/Exceptions.h"

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/Metadata.h"
#include "Platform/Orrery/RuntimeInternal.h"

namespace orrery
{
void Exception::ConstructFromSerializationInfo(SerializationInfo* info, StreamingContext)
{
    if (info == nullptr)
        Throw(MakeArgumentNullException("info"));
}

String* Exception::ToString()
{
    // A null or empty message leaves the class name alone, without the colon.
    std::string text = ClassFullName(GetClass());
    if (m_Message != nullptr && m_Message->GetLength() > 0)
        text += ": " + m_Message->ToUtf8();
    return String::New(text.c_str());
}

Object* CastClass(Object* object, Class* target)
{
    // Null passes a cast to any class, and it must be tested first because the second test reads
    // the object's class.
    if (object == nullptr || ClassHasAncestor(object->GetClass(), target))
        return object;
    // Both names are put together only once the cast has failed, so a successful cast builds no
    // strings.
    std::string message = "Unable to cast object of type '" + ClassFullName(object->GetClass()) + "' to type '" +
                          ClassFullName(target) + "'.";
    ThrowNew<InvalidCastException>(message.c_str());
}

void ThrowIndexOutOfCollection()
{
    ThrowNew<ArgumentOutOfRangeException>(
        "Index was out of range. Must be non-negative and less than the size of the collection.");
}

void ThrowDuplicateKey()
{
    ThrowNew<ArgumentException>("An item with the same key has already been added.");
}

void ThrowKeyNotFound()
{
    ThrowNew<KeyNotFoundException>("The given key was not present in the dictionary.");
}
}
