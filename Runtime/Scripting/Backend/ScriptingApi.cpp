/*
 * Gives the engine its own set of calls for inspecting script classes, fields and methods and for
 * making objects, strings and arrays, carried out by the runtime's orrery_api functions. Most
 * calls pass their arguments and result straight through, so the runtime's own rules for null and
 * range apply. The rest add a little work: gathering iterator results into arrays, logging
 * constructor exceptions, converting text or computing element addresses. The reachability calls
 * share one static walk, so they must run as begin, then roots, then end, with one walk at a time.
 */
#include "Runtime/Scripting/Backend/ScriptingApi.h"

#include <cstring>

#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/UnicodeConversion.h"

namespace
{
// Up to this many UTF-8 bytes a conversion uses the stack (4 bytes per code unit, n <= 499).
constexpr size_t kStackConversionBytes = 1999;

// The name carries the count of type parameters after the backtick, as in "List`1". The image is
// compared as well, so a class of the same name from another assembly does not match.
bool IsCoreLibraryGeneric(ScriptingClassPtr klass, const char* name)
{
    return std::strcmp(orrery_api_class_name(klass), name) == 0 && orrery_api_image_of_class(klass) == orrery_api_corlib_image();
}

// The walk between ScriptingReachabilityBegin and ScriptingReachabilityEnd.
OrreryReachabilityWalk* s_ReachabilityWalk = nullptr;
}

const char* ScriptingClassGetName(ScriptingClassPtr klass)
{
    return orrery_api_class_name(klass);
}

void ScriptingClassSetHostData(ScriptingClassPtr klass, const void* data)
{
    orrery_api_class_set_host_data(klass, data);
}

const char* ScriptingClassGetNamespace(ScriptingClassPtr klass)
{
    return orrery_api_class_namespace(klass);
}

ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass)
{
    return orrery_api_class_parent(klass);
}

ScriptingClassPtr ScriptingClassGetEnclosingClass(ScriptingClassPtr klass)
{
    return orrery_api_class_enclosing_class(klass);
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return orrery_api_class_derives_from(klass, base, true);
}

bool ScriptingClassHasAncestor(ScriptingClassPtr klass, ScriptingClassPtr ancestor)
{
    return orrery_api_class_has_ancestor(klass, ancestor);
}

bool ScriptingClassIsValueType(ScriptingClassPtr klass)
{
    return orrery_api_class_is_value_type(klass);
}

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return orrery_api_class_is_enum(klass);
}

bool ScriptingClassIsAbstract(ScriptingClassPtr klass)
{
    return orrery_api_class_is_abstract(klass);
}

bool ScriptingClassIsInterface(ScriptingClassPtr klass)
{
    return orrery_api_class_is_interface(klass);
}

bool ScriptingClassIsGenericDefinition(ScriptingClassPtr klass)
{
    return orrery_api_class_is_generic_definition(klass);
}

bool ScriptingClassIsGenericInstance(ScriptingClassPtr klass)
{
    return orrery_api_class_is_generic_instance(klass);
}

uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass)
{
    return orrery_api_class_attributes(klass);
}

uint32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass)
{
    return orrery_api_class_instance_size(klass);
}

// Takes the class of the element, whereas ScriptingArrayClassElementSize takes the class of the
// array.
uint32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass)
{
    return orrery_api_class_value_size(klass);
}

uint32_t ScriptingArrayClassElementSize(ScriptingClassPtr arrayClass)
{
    return orrery_api_array_class_element_size(arrayClass);
}

ScriptingTypePtr ScriptingClassGetEnumUnderlyingType(ScriptingClassPtr enumClass)
{
    return orrery_api_enum_underlying_type(enumClass);
}

ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass)
{
    return orrery_api_type_of_class(klass);
}

// A null class gives a null result here, before the runtime is asked for its type.
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass)
{
    return klass != nullptr ? orrery_api_reflection_type_of(orrery_api_type_of_class(klass)) : nullptr;
}

ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type)
{
    return orrery_api_class_of_type(type);
}

// Differs from ScriptingClassFromType in that the runtime may answer with an element class instead
// of the type's own class.
ScriptingClassPtr ScriptingTypeToClass(ScriptingTypePtr type)
{
    return orrery_api_class_or_element_class_of_type(type);
}

ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass)
{
    return orrery_api_image_of_class(klass);
}

ScriptingImagePtr ScriptingCorlibImage()
{
    return orrery_api_corlib_image();
}

const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass)
{
    return orrery_api_assembly_name_of_class(klass);
}

ScriptingClassPtr ScriptingImageFindClass(ScriptingImagePtr image, const char* namespaceName, const char* name)
{
    return orrery_api_find_class(image, namespaceName, name);
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return orrery_api_class_has_attribute(klass, attributeClass);
}

// Appends to the array without clearing it, so a caller can gather several classes into one array,
// and must empty a reused one itself.
void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields)
{
    // The iterator has to start as null; the runtime keeps its place in it between calls, and a
    // null field ends the loop.
    void* iterator = nullptr;
    while (ScriptingFieldPtr field = orrery_api_next_field(klass, &iterator))
        fields.push_back(field);
}

// Appends in the same way as ScriptingClassGetFields.
void ScriptingClassGetNestedClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& classes)
{
    void* iterator = nullptr;
    while (ScriptingClassPtr nested = orrery_api_next_nested_class(klass, &iterator))
        classes.push_back(nested);
}

void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods)
{
    void* iterator = nullptr;
    while (ScriptingMethodPtr method = orrery_api_next_method(klass, &iterator))
        methods.push_back(method);
}

ScriptingFieldPtr ScriptingClassGetFieldFromName(ScriptingClassPtr klass, const char* name)
{
    return orrery_api_find_field(klass, name);
}

bool ScriptingClassIsCoreLibraryDictionary(ScriptingClassPtr klass)
{
    return IsCoreLibraryGeneric(klass, "Dictionary`2");
}

bool ScriptingClassIsCoreLibraryList(ScriptingClassPtr klass)
{
    return IsCoreLibraryGeneric(klass, "List`1");
}

// Finds the field by its place rather than by its name: the one whose offset equals the object
// header size, so the first data stored after the header. Any class other than the core library's
// list gives null, as does a list without such a field.
ScriptingFieldPtr ScriptingListGetItemsField(ScriptingClassPtr klass)
{
    if (!ScriptingClassIsCoreLibraryList(klass))
        return nullptr;
    void* iterator = nullptr;
    while (ScriptingFieldPtr field = orrery_api_next_field(klass, &iterator))
    {
        if (orrery_api_field_offset(field) == static_cast<int32_t>(orrery::kObjectHeaderSize))
            return field;
    }
    return nullptr;
}

const char* ScriptingFieldGetName(ScriptingFieldPtr field)
{
    return orrery_api_field_name(field);
}

uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field)
{
    return orrery_api_field_flags(field);
}

ScriptingClassPtr ScriptingFieldGetOwner(ScriptingFieldPtr field)
{
    return orrery_api_field_owner(field);
}

int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field)
{
    return orrery_api_field_offset(field);
}

ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field)
{
    return orrery_api_field_type(field);
}

// The class parameter is unnamed and has no influence; the answer rests on the field alone.
bool ScriptingFieldHasAttribute(ScriptingClassPtr, ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return orrery_api_field_has_attribute(field, attributeClass);
}

int ScriptingTypeGetTypeCode(ScriptingTypePtr type)
{
    return orrery_api_type_kind(type);
}

// The caller owns the returned text and gives it back with orrery_api_release_memory, as
// FormatUnsupportedEnumFieldMessage does.
char* ScriptingTypeGetFullNameCopy(ScriptingTypePtr type)
{
    return orrery_api_type_name_copy(type);
}

const char* ScriptingMethodGetName(ScriptingMethodPtr method)
{
    return orrery_api_method_name(method);
}

ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method)
{
    return orrery_api_method_class(method);
}

int ScriptingMethodGetParameterCount(ScriptingMethodPtr method)
{
    return orrery_api_method_param_count(method);
}

// The index goes to the runtime as given, so the caller keeps it within
// ScriptingMethodGetParameterCount.
ScriptingTypePtr ScriptingMethodGetParameterType(ScriptingMethodPtr method, int index)
{
    return orrery_api_method_param_type(method, index);
}

ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method)
{
    return orrery_api_method_return_type(method);
}

bool ScriptingMethodHasThis(ScriptingMethodPtr method)
{
    return orrery_api_method_has_this(method);
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return orrery_api_method_has_attribute(method, attributeClass);
}

ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return orrery_api_virtual_target_of(object, method);
}

// Makes the object without running its constructor, which the functions below do as a separate
// step.
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    return orrery_api_make_object(klass);
}

// The object is returned even when the constructor threw, so the caller must look at the exception
// to learn whether it is fully built.
ScriptingObjectPtr ScriptingObjectNewAndConstruct(ScriptingClassPtr klass, ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr object = orrery_api_make_object(klass);
    orrery_api_run_default_constructor(object, exception);
    return object;
}

// An exception from the constructor is logged and not passed on: the result alone does not show
// that construction failed.
ScriptingObjectPtr ScriptingObjectCreateAndConstructLogged(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = orrery_api_make_object(klass);
    ScriptingObjectRunDefaultConstructor(object);
    return object;
}

// Ignoring null lets ScriptingObjectCreateAndConstructLogged pass on whatever the runtime made
// without a check of its own.
void ScriptingObjectRunDefaultConstructor(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    // Must start as null, since a value other than null after the call is what counts as a thrown
    // exception.
    ScriptingExceptionPtr exception = nullptr;
    orrery_api_run_default_constructor(object, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0);
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return orrery_api_class_of_object(object);
}

void* ScriptingObjectUnbox(ScriptingObjectPtr boxed)
{
    return orrery_api_object_value_address(boxed);
}

// No length is passed, so the text must end with a zero; ScriptingStringNewWithLength takes a
// count of bytes instead, not of characters.
ScriptingStringPtr ScriptingStringNew(const char* utf8)
{
    return orrery_api_make_string_copy(utf8);
}

ScriptingStringPtr ScriptingStringNewWithLength(const char* utf8, size_t byteCount)
{
    return orrery_api_make_string_n(utf8, byteCount);
}

int32_t ScriptingStringGetLength(ScriptingStringPtr string)
{
    return orrery_api_string_length(string);
}

const char16_t* ScriptingStringGetChars(ScriptingStringPtr string)
{
    return orrery_api_string_chars(string);
}

// Converts the UTF-16 text to UTF-8, and a null string gives an empty one. Short texts use a stack
// buffer and longer ones a temporary allocation that is released before the return.
core::string ScriptingStringToCoreString(ScriptingStringPtr string)
{
    if (string == nullptr)
        return core::string(kMemString);
    const int32_t length = orrery_api_string_length(string);
    const auto* units = reinterpret_cast<const uint16_t*>(orrery_api_string_chars(string));
    // UTF-8 takes at most 3 bytes for one UTF-16 unit, and 4 for a surrogate pair, so four per
    // unit is enough for any text. A text of 500 units asks for 2000 bytes and is the first to
    // need the allocation.
    const size_t capacity = static_cast<size_t>(length) * 4;
    char stackBuffer[kStackConversionBytes];
    char* buffer = capacity <= kStackConversionBytes ? stackBuffer : static_cast<char*>(FENRA_MALLOC(kMemTempAlloc, capacity));
    int32_t byteCount = 0;
    ConvertUTF16toUTF8(units, length, buffer, byteCount);
    // The length comes from the conversion, not from a terminator, so zero characters inside the
    // text are kept.
    core::string converted(buffer, static_cast<size_t>(byteCount), kMemString);
    // Comparing the pointers tells which buffer was used; the stack one must not reach the free
    // call, and the other goes back under the label it was allocated with.
    if (buffer != stackBuffer)
        FENRA_FREE(kMemTempAlloc, buffer);
    return converted;
}

// The size parameter is unnamed and ignored: the runtime receives just the element class and the
// length.
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, size_t, int64_t length)
{
    return orrery_api_make_array(elementClass, length);
}

ScriptingClassPtr ScriptingArrayClassOf(ScriptingClassPtr elementClass, uint32_t rank)
{
    return orrery_api_array_class_of(elementClass, rank);
}

int32_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return orrery_api_array_count(array);
}

// Elements follow the array header without gaps: index 3 with an element size of 4 lies 12 bytes
// past the header. The index is not compared with the length here, and the element size must be
// the one the array was made with. The size is cast to a signed type so that the product stays
// signed like the index.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int64_t index, size_t elementSize)
{
    return reinterpret_cast<uint8_t*>(array) + orrery::kArrayHeaderSize + index * static_cast<int64_t>(elementSize);
}

void ScriptingArraySetElement(ScriptingArrayPtr array, int64_t index, ScriptingObjectPtr object)
{
    *ScriptingArrayRefElementAddress(array, index) = object;
}

// Meant for arrays of references, whose slots are each one object pointer wide. Arrays of values
// need ScriptingArrayElementAddress with their own element size.
ScriptingObjectPtr* ScriptingArrayRefElementAddress(ScriptingArrayPtr array, int64_t index)
{
    return static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(ScriptingObjectPtr)));
}

ScriptingObjectPtr* ScriptingArraySetRefElement(ScriptingArrayPtr array, int64_t index, ScriptingObjectPtr object)
{
    ScriptingObjectPtr* slot = ScriptingArrayRefElementAddress(array, index);
    *slot = object;
    return slot;
}

ScriptingDomainPtr ScriptingDomainGet()
{
    return orrery_api_current_domain();
}

// The walk is kept in the static pointer for the calls that follow, so a second begin before the
// end would replace the first walk. The callback and its user data go to the runtime, along with
// the two hooks.
void ScriptingReachabilityBegin(ScriptingClassPtr filter, int32_t maximumCount, ScriptingReachabilityCallback found,
                                void* userData, ScriptingWorldHook afterRestart, ScriptingWorldHook beforeStop)
{
    s_ReachabilityWalk = orrery_api_reachability_begin(filter, maximumCount, found, userData, afterRestart, beforeStop);
}

// Valid between begin and end only, and can be called once for each root, since every call
// continues the same walk.
void ScriptingReachabilityFromObject(ScriptingObjectPtr root)
{
    orrery_api_reachability_from_object(root, s_ReachabilityWalk);
}

void ScriptingReachabilityFromStatics()
{
    orrery_api_reachability_from_statics(s_ReachabilityWalk);
}

void ScriptingReachabilityEnd()
{
    orrery_api_reachability_end(s_ReachabilityWalk);
    // Cleared so that no later call is handed a walk that has already ended.
    s_ReachabilityWalk = nullptr;
}

// For a field tint of enum type Color in class Lamp, the text reads "Unsupported enum type 'Color'
// used for field 'tint' in class 'Lamp'".
core::string FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field)
{
    char* typeName = orrery_api_type_name_copy(orrery_api_field_type(field));
    core::string message = FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName,
                                        orrery_api_field_name(field), orrery_api_class_name(orrery_api_field_owner(field)));
    // The type name is a copy owned by this function, released only after the message has been
    // formatted from it. The field and class names are borrowed from the runtime and are not
    // released.
    orrery_api_release_memory(typeName);
    return message;
}
