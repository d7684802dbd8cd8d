#pragma once

// The runtime calls of the managed-code runtime, as the scripting bridge
// uses them. Handles are plain pointers owned by the runtime, valid until it
// stops; the calls do not check them unless a comment says that null is
// accepted. A call into managed code never lets a managed exception escape:
// it comes back through the exception out-parameter.

#include <cstddef>
#include <cstdint>

namespace orrery
{
class Object;
class String;
class Array;
class ManagedThread;
struct Class;
struct Field;
struct Method;
struct Type;
struct Image;
struct Assembly;
struct Domain;
struct ReachabilityWalk;
}

using OrreryObject = orrery::Object;
using OrreryString = orrery::String;
using OrreryArray = orrery::Array;
using OrreryClass = orrery::Class;
using OrreryField = orrery::Field;
using OrreryMethod = orrery::Method;
using OrreryType = orrery::Type;
using OrreryImage = orrery::Image;
using OrreryAssembly = orrery::Assembly;
using OrreryDomain = orrery::Domain;
using OrreryThread = orrery::ManagedThread;
using OrreryReachabilityWalk = orrery::ReachabilityWalk;
// A 32-bit GC handle value; 0 is never a handle.
using OrreryGCHandle = uint32_t;

// Runtime start and stop. The settings are kept for the next start.
void orrery_api_store_setting(int value);
void orrery_api_set_command_line(int argumentCount, const char* const* arguments);
void orrery_api_set_config_directory(const char* directory);
void orrery_api_set_data_directory(const char* directory);
void orrery_api_set_configuration_file(const char* fileName);
const char* orrery_api_config_directory();
const char* orrery_api_data_directory();
// Loads every registered assembly, the core library first, and attaches the
// calling thread, which becomes the runtime's main thread. Null when the
// runtime is already running or the thread may not start the collector.
OrreryDomain* orrery_api_start_runtime(const char* rootDomainName);
void orrery_api_stop_runtime();
bool orrery_api_is_running();
OrreryDomain* orrery_api_current_domain();
const char* orrery_api_domain_name(OrreryDomain* domain);

// Assemblies and images. Names are file names, with or without ".dll".
OrreryAssembly* orrery_api_open_assembly(const char* name);
OrreryImage* orrery_api_image_of_assembly(OrreryAssembly* assembly);
OrreryImage* orrery_api_corlib_image();
const char* orrery_api_image_name(OrreryImage* image);
OrreryClass* orrery_api_find_class(OrreryImage* image, const char* namespaceName, const char* name);

// Classes.
const char* orrery_api_class_name(OrreryClass* klass);
const char* orrery_api_class_namespace(OrreryClass* klass);
OrreryClass* orrery_api_class_parent(OrreryClass* klass);
OrreryClass* orrery_api_class_enclosing_class(OrreryClass* klass);
OrreryClass* orrery_api_class_element_class(OrreryClass* arrayClass);
bool orrery_api_class_derives_from(OrreryClass* klass, OrreryClass* base, bool includeInterfaces);
bool orrery_api_class_has_ancestor(OrreryClass* klass, OrreryClass* ancestor);
bool orrery_api_class_is_value_type(OrreryClass* klass);
bool orrery_api_class_is_enum(OrreryClass* klass);
bool orrery_api_class_is_abstract(OrreryClass* klass);
bool orrery_api_class_is_interface(OrreryClass* klass);
bool orrery_api_class_is_generic_definition(OrreryClass* klass);
bool orrery_api_class_is_generic_instance(OrreryClass* klass);
uint32_t orrery_api_class_attributes(OrreryClass* klass);
uint32_t orrery_api_class_instance_size(OrreryClass* klass);
// A pointer the embedding program keeps with the class: null until set, read without a lock.
void orrery_api_class_set_host_data(OrreryClass* klass, const void* data);
const void* orrery_api_class_host_data(OrreryClass* klass);
uint32_t orrery_api_class_value_size(OrreryClass* klass);
uint32_t orrery_api_array_class_element_size(OrreryClass* arrayClass);
OrreryType* orrery_api_enum_underlying_type(OrreryClass* enumClass);
OrreryType* orrery_api_type_of_class(OrreryClass* klass);
OrreryImage* orrery_api_image_of_class(OrreryClass* klass);
const char* orrery_api_assembly_name_of_class(OrreryClass* klass);
bool orrery_api_class_has_attribute(OrreryClass* klass, OrreryClass* attributeClass);
// The static block of the class (null when it has no static fields).
void* orrery_api_class_static_data(OrreryClass* klass);
// Iteration over own members: start with *iterator null; null at the end.
OrreryField* orrery_api_next_field(OrreryClass* klass, void** iterator);
OrreryClass* orrery_api_next_nested_class(OrreryClass* klass, void** iterator);
OrreryMethod* orrery_api_next_method(OrreryClass* klass, void** iterator);
// Field by name, bases searched.
OrreryField* orrery_api_find_field(OrreryClass* klass, const char* name);
// First method of the name in the class, then its bases; -1 takes any parameter count.
OrreryMethod* orrery_api_find_method(OrreryClass* klass, const char* name, int parameterCount);

// System.Type objects, one per type.
OrreryObject* orrery_api_reflection_type_of(OrreryType* type);
OrreryClass* orrery_api_class_of_reflection_type(OrreryObject* reflectionType);
// The host data of the class the System.Type stands for, in one call; null for null or another object.
const void* orrery_api_host_data_of_reflection_type(OrreryObject* reflectionType);

// Fields.
const char* orrery_api_field_name(OrreryField* field);
uint32_t orrery_api_field_flags(OrreryField* field);
OrreryClass* orrery_api_field_owner(OrreryField* field);
// From the object start, 16-byte header included; into the static block for static fields.
int32_t orrery_api_field_offset(OrreryField* field);
OrreryType* orrery_api_field_type(OrreryField* field);
bool orrery_api_field_has_attribute(OrreryField* field, OrreryClass* attributeClass);

// Types.
uint8_t orrery_api_type_kind(OrreryType* type);
bool orrery_api_type_is_byref(OrreryType* type);
OrreryClass* orrery_api_class_of_type(OrreryType* type);
// The element class for array types, the class otherwise.
OrreryClass* orrery_api_class_or_element_class_of_type(OrreryType* type);
// A new full name ("System.Int32", "Game.Outer/Inner[]"); release it with orrery_api_release_memory.
char* orrery_api_type_name_copy(OrreryType* type);
void orrery_api_release_memory(void* memory);

// Methods.
const char* orrery_api_method_name(OrreryMethod* method);
OrreryClass* orrery_api_method_class(OrreryMethod* method);
uint32_t orrery_api_method_flags(OrreryMethod* method);
int orrery_api_method_param_count(OrreryMethod* method);
// Null for an index out of range.
OrreryType* orrery_api_method_param_type(OrreryMethod* method, int index);
OrreryType* orrery_api_method_return_type(OrreryMethod* method);
bool orrery_api_method_has_this(OrreryMethod* method);
bool orrery_api_method_has_attribute(OrreryMethod* method, OrreryClass* attributeClass);
// The implementation that the object's class provides; the method itself when it is not virtual.
OrreryMethod* orrery_api_virtual_target_of(OrreryObject* object, OrreryMethod* method);

// Objects. The made objects are zeroed; no constructor runs. Null when the heap is exhausted.
OrreryObject* orrery_api_make_object(OrreryClass* klass);
// Runs the nearest parameterless constructor of the object's class (none: nothing runs).
void orrery_api_run_default_constructor(OrreryObject* object, OrreryObject** exception);
OrreryClass* orrery_api_class_of_object(OrreryObject* object);
// Address of a boxed value: byte 16 of the object.
void* orrery_api_object_value_address(OrreryObject* boxed);
OrreryObject* orrery_api_box(OrreryClass* valueClass, const void* value);

// Strings: UTF-16 code units.
OrreryString* orrery_api_make_string_copy(const char* utf8);
OrreryString* orrery_api_make_string_n(const char* utf8, size_t byteCount);
OrreryString* orrery_api_make_string_utf16(const char16_t* chars, int32_t length);
int32_t orrery_api_string_length(OrreryString* string);
const char16_t* orrery_api_string_chars(OrreryString* string);

// Arrays: 32-byte header, elements from byte 32.
OrreryArray* orrery_api_make_array(OrreryClass* elementClass, int64_t length);
OrreryClass* orrery_api_array_class_of(OrreryClass* elementClass, uint32_t rank);
// 0 for null.
int32_t orrery_api_array_count(OrreryArray* array);

// Invocation. `self` is the object, the address of the value for methods of
// value types, or null for static methods. Arguments: the object for a
// reference, the address of the value otherwise. The result is boxed for
// value types; null on an exception, which is stored in *exception.
OrreryObject* orrery_api_call_method(OrreryMethod* method, void* self, void** arguments, OrreryObject** exception);
// Arguments as an array of objects, value-type arguments boxed.
OrreryObject* orrery_api_call_method_with_object_args(OrreryMethod* method, void* self, OrreryArray* arguments,
                                                       OrreryObject** exception);

// Exceptions. The made exception's class is found by namespace and name in the image.
OrreryObject* orrery_api_make_exception(OrreryImage* image, const char* namespaceName, const char* name,
                                        const char* message);
OrreryObject* orrery_api_make_argument_null_exception(const char* parameterName);
// Raises the exception in the managed caller; does not return.
[[noreturn]] void orrery_api_throw(OrreryObject* exception);

// Internal calls.
void orrery_api_register_internal_call(const char* name, const void* function);
const void* orrery_api_lookup_internal_call(const char* name);

// GC handles. A weak handle's target becomes null once the object is
// collected (with resurrection tracking: once it is also finalized); a strong
// handle keeps its object alive and in place.
OrreryGCHandle orrery_api_make_weak_handle(OrreryObject* object, bool trackResurrection);
OrreryGCHandle orrery_api_make_strong_handle(OrreryObject* object, bool pinned);
void orrery_api_release_handle(OrreryGCHandle handle);
OrreryObject* orrery_api_handle_target(OrreryGCHandle handle);

// Collection.
void orrery_api_collect_garbage();
int orrery_api_run_pending_finalizers();
// Every remaining finalizer, of reachable objects too: the domain is going away.
void orrery_api_finalize_all_objects();
// Runs wait, which must not touch the managed heap, with the calling thread parked for the collector.
void orrery_api_blocked_wait(void (*wait)(void* context), void* context);

// Threads.
OrreryThread* orrery_api_attach_thread(OrreryDomain* domain);
// Detaches the calling thread, whose managed thread object this must be.
void orrery_api_detach_thread(OrreryThread* thread);
// The calling thread's managed thread object, null when it is not attached.
OrreryThread* orrery_api_current_thread();

// Reachability: a walk over the objects reachable from the given roots,
// reporting each newly found object whose class derives from the filter
// class (every object for a null filter) in batches of 1 to 64. The world is
// stopped from begin to end; while it is, the hooks and the report callback
// must not allocate managed memory. Growing the walk's lists restarts the
// world around the growth, between the after-restart and before-stop hooks.
// The maximum count is the number of objects the walk expects.
using OrreryReachabilityCallback = void (*)(OrreryObject** objects, int32_t count, void* userData);
using OrreryWorldHook = void (*)(void* userData);
OrreryReachabilityWalk* orrery_api_reachability_begin(OrreryClass* filter, int32_t maximumCount,
                                                      OrreryReachabilityCallback callback, void* userData,
                                                      OrreryWorldHook afterRestart, OrreryWorldHook beforeStop);
void orrery_api_reachability_from_object(OrreryObject* root, OrreryReachabilityWalk* walk);
void orrery_api_reachability_from_statics(OrreryReachabilityWalk* walk);
void orrery_api_reachability_end(OrreryReachabilityWalk* walk);
