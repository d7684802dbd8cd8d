#pragma once

// The thin operations through which engine code reaches the managed runtime.
// Most forward one runtime call; the handles are the runtime's and are not
// checked unless a comment says that null is accepted.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct ClassTypeRecord;

// Classes ----------------------------------------------------------------

const char* ScriptingClassGetName(ScriptingClassPtr klass);
// The engine's own pointer kept with the class (null until set), read without a lock.
inline const void* ScriptingClassGetHostData(ScriptingClassPtr klass)
{
    return orrery_api_class_host_data(klass);
}
void ScriptingClassSetHostData(ScriptingClassPtr klass, const void* data);
// The engine class a managed class stands for (its host data); null for null or none.
inline const ClassTypeRecord* GetNativeTypeOfManagedClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? static_cast<const ClassTypeRecord*>(ScriptingClassGetHostData(klass)) : nullptr;
}
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetEnclosingClass(ScriptingClassPtr klass);
// Base chain and implemented interfaces.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
// Base chain only.
bool ScriptingClassHasAncestor(ScriptingClassPtr klass, ScriptingClassPtr ancestor);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsGenericDefinition(ScriptingClassPtr klass);
bool ScriptingClassIsGenericInstance(ScriptingClassPtr klass);
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass);
// Header included.
uint32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass);
// Bytes a value of the class takes in an array slot or a field.
uint32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass);
uint32_t ScriptingArrayClassElementSize(ScriptingClassPtr arrayClass);
ScriptingTypePtr ScriptingClassGetEnumUnderlyingType(ScriptingClassPtr enumClass);
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass);
// The System.Type object of the class; null for null.
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
// Null for null.
inline ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType)
{
    return systemType != nullptr ? orrery_api_class_of_reflection_type(systemType) : nullptr;
}
// The engine class the System.Type's class stands for; null for null or none.
inline const ClassTypeRecord* GetNativeTypeOfSystemType(ScriptingObjectPtr systemType)
{
    return static_cast<const ClassTypeRecord*>(orrery_api_host_data_of_reflection_type(systemType));
}
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
// The element class for array types.
ScriptingClassPtr ScriptingTypeToClass(ScriptingTypePtr type);
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass);
ScriptingImagePtr ScriptingCorlibImage();
// File name of the defining image, without extension.
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingImageFindClass(ScriptingImagePtr image, const char* namespaceName, const char* name);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
// Append the class's own members.
void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields);
void ScriptingClassGetNestedClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& classes);
void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods);
// Bases searched; null when missing.
ScriptingFieldPtr ScriptingClassGetFieldFromName(ScriptingClassPtr klass, const char* name);
// The core library's Dictionary`2 and List`1.
bool ScriptingClassIsCoreLibraryDictionary(ScriptingClassPtr klass);
bool ScriptingClassIsCoreLibraryList(ScriptingClassPtr klass);
// The element array field (byte 16) of the core library's generic list, else null.
ScriptingFieldPtr ScriptingListGetItemsField(ScriptingClassPtr klass);

// Fields, types, methods ---------------------------------------------------

const char* ScriptingFieldGetName(ScriptingFieldPtr field);
uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field);
ScriptingClassPtr ScriptingFieldGetOwner(ScriptingFieldPtr field);
// Header included, or into the static block.
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
bool ScriptingFieldHasAttribute(ScriptingClassPtr ignored, ScriptingFieldPtr field, ScriptingClassPtr attributeClass);

// An element-type code of the ECMA-335 metadata standard.
int ScriptingTypeGetTypeCode(ScriptingTypePtr type);
// A new full name; release it with orrery_api_release_memory.
char* ScriptingTypeGetFullNameCopy(ScriptingTypePtr type);

const char* ScriptingMethodGetName(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method);
int ScriptingMethodGetParameterCount(ScriptingMethodPtr method);
// Null for an index out of range.
ScriptingTypePtr ScriptingMethodGetParameterType(ScriptingMethodPtr method, int index);
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
bool ScriptingMethodHasThis(ScriptingMethodPtr method);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
// The implementation the object's class provides; the method itself when not virtual.
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);

// Objects, strings, arrays -------------------------------------------------

// Zeroed, no constructor run; null when allocation fails.
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);
// With the parameterless constructor run; its exception goes to *exception.
ScriptingObjectPtr ScriptingObjectNewAndConstruct(ScriptingClassPtr klass, ScriptingExceptionPtr* exception);
// The same; a constructor's exception is logged without a context object.
ScriptingObjectPtr ScriptingObjectCreateAndConstructLogged(ScriptingClassPtr klass);
// Null does nothing; an exception is logged without a context object.
void ScriptingObjectRunDefaultConstructor(ScriptingObjectPtr object);
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
// The value of a boxed object (byte 16).
void* ScriptingObjectUnbox(ScriptingObjectPtr boxed);

ScriptingStringPtr ScriptingStringNew(const char* utf8);
ScriptingStringPtr ScriptingStringNewWithLength(const char* utf8, size_t byteCount);
// UTF-16 code units; 0 for null.
int32_t ScriptingStringGetLength(ScriptingStringPtr string);
const char16_t* ScriptingStringGetChars(ScriptingStringPtr string);
// UTF-8 (label String); empty for null and for text that is not valid UTF-16.
core::string ScriptingStringToCoreString(ScriptingStringPtr string);

// A one-dimensional array; the element size is not used.
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, size_t elementSize, int64_t length);
ScriptingClassPtr ScriptingArrayClassOf(ScriptingClassPtr elementClass, uint32_t rank);
// 0 for null.
int32_t ScriptingArrayLength(ScriptingArrayPtr array);
// No bounds check.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int64_t index, size_t elementSize);
void ScriptingArraySetElement(ScriptingArrayPtr array, int64_t index, ScriptingObjectPtr object);
ScriptingObjectPtr* ScriptingArrayRefElementAddress(ScriptingArrayPtr array, int64_t index);
ScriptingObjectPtr* ScriptingArraySetRefElement(ScriptingArrayPtr array, int64_t index, ScriptingObjectPtr object);

// Domains, collection, reachability ----------------------------------------

// The application domain.
ScriptingDomainPtr ScriptingDomainGet();

// A walk over the managed objects reachable from the roots given between
// begin and end, reporting the objects of the filter class to the callback.
using ScriptingReachabilityCallback = void (*)(ScriptingObjectPtr* objects, int32_t count, void* userData);
using ScriptingWorldHook = void (*)(void* userData);
void ScriptingReachabilityBegin(ScriptingClassPtr filter, int32_t maximumCount, ScriptingReachabilityCallback found,
                                void* userData, ScriptingWorldHook afterRestart, ScriptingWorldHook beforeStop);
void ScriptingReachabilityFromObject(ScriptingObjectPtr root);
void ScriptingReachabilityFromStatics();
void ScriptingReachabilityEnd();

// "Unsupported enum type '<type>' used for field '<field>' in class '<class>'".
core::string FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field);
