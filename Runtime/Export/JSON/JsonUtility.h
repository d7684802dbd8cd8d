#pragma once

// FenraEngine.JsonUtility: managed objects to JSON text and back through the
// engine's serializer (internal calls), and the registration of
// "FenraEngine.JSONSerializeModule.dll".

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/SystemType.h"

namespace FenraEngine
{
class JsonUtility : public orrery::Object
{
public:
    // The empty string for null; engine types other than scripts raise ArgumentException.
    static orrery::String* ToJson(orrery::Object* object, bool prettyPrint = false);
    // Null for a null or empty text; a new instance of the type filled from it.
    static orrery::Object* FromJson(orrery::String* json, orrery::ReflectionType* type);
    // Null stays null; a result that is not a T raises InvalidCastException.
    template<class T>
    static T* FromJson(orrery::String* json)
    {
        return orrery::Cast<T>(FromJson(json, SystemTypeOf<T>()));
    }
};
}

void RegisterEngineJsonModule();
