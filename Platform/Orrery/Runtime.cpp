// Runtime start and stop, and the metadata built from the registration tables.
#include <atomic>
#include <cstring>
#include <string_view>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Collector.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/RuntimeInternal.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace orrery
{
extern const AssemblyDefinition kCoreLibraryAssembly;

namespace
{
RuntimeState* s_State = nullptr;
// Goes up by one at each start and is not reset by a stop: the first run has 1, the next one 2.
uint32_t s_Generation = 0;

// Assemblies registered for this process, in registration order.
constexpr int kMaximumAssemblies = 64;
// Holds addresses, not copies, so a definition must stay in place for as long as the runtime can
// be started. A stop keeps the table, and the next start builds the same assemblies again.
const AssemblyDefinition* s_Registered[kMaximumAssemblies];
int s_RegisteredCount = 0;

struct Settings
{
    int setting = 0;
    std::vector<std::string> commandLine;
    std::string configDirectory;
    std::string dataDirectory;
    std::string configurationFile;
};
// Built on first use, so a setter works before the runtime starts. Start and stop leave the values
// as they are.
Settings& GetSettings()
{
    static Settings s_Settings;
    return s_Settings;
}

// Player in Game becomes "Game:Player", and without a namespace ":Player". The separator keeps the
// pairs A, BC and AB, C apart.
std::string ClassKey(std::string_view namespaceName, std::string_view name)
{
    std::string key(namespaceName);
    key += ':';
    key += name;
    return key;
}

void Forget(Class* klass)
{
    // A class that found its slot taken never owned it, so the slot is emptied only if it still
    // names this class. Were it left filled, the C++ type would lead to freed memory after a stop.
    if (klass->slot != nullptr && klass->slot->Get() == klass)
    {
        klass->slot->value.store(nullptr, std::memory_order_release);
        klass->slot->systemType.store(nullptr, std::memory_order_release);
    }
    if (klass->staticData != nullptr)
        FreeRootBlock(klass->staticData);
    FENRA_DELETE(klass, kMemScriptingNativeRuntime);
}

void InitializeTypes(Class* klass, TypeKind kind)
{
    klass->type = {kind, false, klass, nullptr};
    klass->byRefType = {kind, true, klass, nullptr};
}

// Makes the class without following its references to other classes, so definitions may name each
// other in any order; LinkClass resolves them later. The definition is kept by address and must
// outlive the class.
Class* CreateClass(const ClassDefinition& definition, Image* image)
{
    Class* klass = FENRA_NEW(Class, kMemScriptingNativeRuntime);
    klass->name = definition.name;
    klass->namespaceName = definition.namespaceName;
    klass->image = image;
    klass->definition = &definition;
    klass->slot = definition.slot;
    klass->typeAttributes = definition.typeAttributes;
    klass->flags = definition.layout.flags | definition.flags;
    klass->instanceSize = definition.layout.instanceSize;
    klass->vtable = definition.layout.vtable != nullptr ? definition.layout.vtable() : nullptr;
    InitializeTypes(klass, definition.layout.kind);
    s_State->classes.insert(klass);
    // The slot leads from a C++ type to its class. The first class to claim it keeps it; a later
    // one is reported but still created.
    if (definition.slot != nullptr)
    {
        if (definition.slot->Get() != nullptr)
            ErrorString(("Orrery: the C++ type of class " + ClassFullName(klass) + " already stands for another class").c_str());
        else
            definition.slot->value.store(klass, std::memory_order_release);
    }
    return klass;
}

Class* Resolve(ClassResolver resolver)
{
    return resolver != nullptr ? resolver() : nullptr;
}

void AppendReferenceOffsets(std::vector<uint32_t>& offsets, Class* fieldClass, uint32_t offset);
void LinkClass(Class* klass);

// References are added to the list the caller passes, for instance or static fields. A field of
// unknown type is logged and left out, and LinkClass goes on with the next one.
bool ResolveField(Class* klass, const FieldDefinition& definition, uint32_t extraFlags, std::vector<uint32_t>& references)
{
    Class* fieldClass = Resolve(definition.type);
    if (fieldClass == nullptr)
    {
        ErrorString(("Orrery: the type of field " + ClassFullName(klass) + "::" + definition.name + " is not registered").c_str());
        return false;
    }
    Field field{definition.name, &fieldClass->type, klass, static_cast<int32_t>(definition.offset),
                definition.flags | extraFlags, {}};
    klass->fields.push_back(std::move(field));
    AppendReferenceOffsets(references, fieldClass, definition.offset);
    return true;
}

// A reference field adds its own offset and its class is not linked, so a class may refer to its
// own type. A value field adds one entry for each reference inside it, which needs its class
// linked first.
void AppendReferenceOffsets(std::vector<uint32_t>& offsets, Class* fieldClass, uint32_t offset)
{
    if (fieldClass->IsReferenceType())
    {
        offsets.push_back(offset);
        return;
    }
    LinkClass(fieldClass);
    // Offsets in a value class count from its object header, but an embedded value has no header.
    // With the value at 40 and a reference at header size + 8 inside it, the entry is 40 + 8 = 48.
    for (uint32_t inner : fieldClass->referenceOffsets)
        offsets.push_back(offset + inner - kObjectHeaderSize);
}

// Keeps a method only if its return type and all its parameter types resolve; a null return
// resolver counts as unknown too. An incomplete parameter list is dropped together with its
// method.
void LinkMethods(Class* klass)
{
    for (const MethodDefinition& definition : klass->definition->methods)
    {
        Class* returnClass = Resolve(definition.returnType);
        Method method{definition.name, klass, definition.invoker, returnClass ? &returnClass->type : nullptr, {}, definition.flags, {}};
        bool resolved = returnClass != nullptr;
        for (const ParameterDefinition& parameter : definition.parameters)
        {
            Class* parameterClass = Resolve(parameter.type);
            resolved = resolved && parameterClass != nullptr;
            if (parameterClass != nullptr)
                method.parameters.push_back(TypeOfClass(parameterClass, parameter.byRef));
        }
        if (!resolved)
        {
            ErrorString(("Orrery: a type of method " + ClassFullName(klass) + "::" + definition.name + " is not registered").c_str());
            continue;
        }
        klass->methods.push_back(std::move(method));
    }
}

void LinkClass(Class* klass)
{
    if (klass->linked)
        return;
    // Set before the work starts, so a path that leads back here, such as a value class with a
    // static field of its own type, returns at once instead of recursing without end.
    klass->linked = true;
    const ClassDefinition& definition = *klass->definition;
    klass->parent = Resolve(definition.parent);
    if (klass->parent != nullptr)
    {
        // The parent goes first because its finished vtable, flags and reference offsets are taken
        // over below. The child's own references are then added after the parent's.
        LinkClass(klass->parent);
        if (klass->vtable == nullptr)
            klass->vtable = klass->parent->vtable;
        klass->flags |= klass->parent->flags & (kClassHasFinalizer | kClassCoroutine);
        klass->referenceOffsets = klass->parent->referenceOffsets;
    }
    klass->enclosing = Resolve(definition.enclosing);
    if (klass->enclosing != nullptr)
        klass->enclosing->nestedClasses.push_back(klass);
    klass->valueSize = klass->IsValueType() ? klass->instanceSize - kObjectHeaderSize : sizeof(void*);

    // Instance fields go before static ones: a value class with a static field of its own type
    // then finds its own reference list complete when that static field is resolved.
    for (const FieldDefinition& field : definition.fields)
        ResolveField(klass, field, 0, klass->referenceOffsets);
    klass->staticSize = definition.staticSize;
    if (klass->staticSize != 0)
        klass->staticData = static_cast<uint8_t*>(AllocateRootBlock(klass->staticSize));
    for (const FieldDefinition& field : definition.staticFields)
        ResolveField(klass, field, kFieldStatic, klass->staticReferenceOffsets);

    LinkMethods(klass);
    for (ClassResolver resolver : definition.interfaces)
        if (Class* interface = Resolve(resolver))
            klass->interfaces.push_back(interface);
}

// Goes depth first and keeps repeats, so an interface reached by two paths is listed twice. The
// interface lists must not form a circle, or the recursion would not end.
void CollectInterfaces(const Class* klass, std::vector<const Class*>& interfaces)
{
    for (const Class* interface : klass->interfaces)
    {
        interfaces.push_back(interface);
        CollectInterfaces(interface, interfaces);
    }
}

// Searches from the class up through its parents, so an override wins over the inherited method.
// Null means that no method with a body matches.
const Method* FindImplementation(const Class* klass, const Method* interfaceMethod)
{
    for (const Class* current = klass; current != nullptr; current = current->parent)
        for (const Method& method : current->methods)
            if ((method.flags & kMethodAbstract) == 0 && SameNameAndParameters(method, *interfaceMethod))
                return &method;
    return nullptr;
}

// Without a create function, an object of the attribute's type is allocated instead. Entries that
// yield null are dropped; the others become roots, which keep them alive until the stop.
std::vector<Object*> MakeAttributes(std::span<const AttributeDefinition> definitions)
{
    std::vector<Object*> attributes;
    for (const AttributeDefinition& definition : definitions)
    {
        Object* attribute = definition.create != nullptr ? definition.create() : AllocateObject(Resolve(definition.type));
        if (attribute == nullptr)
            continue;
        s_State->roots.Add(attribute);
        attributes.push_back(attribute);
    }
    return attributes;
}

// After every class of the batch is linked: interface dispatch tables and attribute objects.
void FinishClass(Class* klass)
{
    if (klass->IsInterface())
        return;
    std::vector<const Class*> interfaces;
    for (const Class* current = klass; current != nullptr; current = current->parent)
        CollectInterfaces(current, interfaces);
    // The table stores pointers into the method vectors, which must not grow afterwards, so the
    // methods of the class, its parents and its interfaces have to be linked by now. An interface
    // method without implementation gets no entry.
    for (const Class* interface : interfaces)
        for (const Method& method : interface->methods)
            if (const Method* implementation = FindImplementation(klass, &method))
                klass->interfaceImplementations.emplace_back(&method, implementation);
}

const FieldDefinition* FindFieldDefinition(const ClassDefinition& definition, const char* name)
{
    for (std::span<const FieldDefinition> fields : {definition.fields, definition.staticFields})
        for (const FieldDefinition& field : fields)
            if (std::strcmp(field.name, name) == 0)
                return &field;
    return nullptr;
}

void FinishAttributes(Class* klass)
{
    const ClassDefinition& definition = *klass->definition;
    klass->attributes = MakeAttributes(definition.attributes);
    for (Field& field : klass->fields)
        if (const FieldDefinition* fieldDefinition = FindFieldDefinition(definition, field.name))
            field.attributes = MakeAttributes(fieldDefinition->attributes);
    // Overloads share a name, so the invoker is compared as well. Positions cannot be used,
    // because LinkMethods leaves out methods with unknown types and the two lists may differ in
    // length.
    for (Method& method : klass->methods)
        for (const MethodDefinition& methodDefinition : definition.methods)
            if (methodDefinition.invoker == method.invoker && std::strcmp(methodDefinition.name, method.name) == 0)
                method.attributes = MakeAttributes(methodDefinition.attributes);
}

// Creates the classes but links none; the caller hands the result to LinkAssemblies. A name
// already in use gives null. The core library is created first, so no registered assembly can take
// its name.
Assembly* CreateAssembly(const AssemblyDefinition& definition)
{
    for (Assembly* assembly : s_State->assemblies)
    {
        if (assembly->image.name == definition.name)
        {
            ErrorString((std::string("Orrery: assembly ") + definition.name + " is defined twice").c_str());
            return nullptr;
        }
    }
    Assembly* assembly = FENRA_NEW(Assembly, kMemScriptingNativeRuntime);
    assembly->definition = &definition;
    assembly->image.name = definition.name;
    assembly->image.assembly = assembly;
    for (const ClassDefinition& classDefinition : definition.classes)
    {
        Class* klass = CreateClass(classDefinition, &assembly->image);
        assembly->image.classes.push_back(klass);
        if (classDefinition.enclosing != nullptr)
            continue;
        auto inserted = assembly->image.topLevelClasses.emplace(ClassKey(klass->namespaceName, klass->name), klass);
        // The first class keeps the key. The second stays in the image's class list, where it is
        // linked and freed like the others.
        if (!inserted.second)
            ErrorString(("Orrery: class " + ClassFullName(klass) + " is defined twice in " + definition.name).c_str());
    }
    s_State->assemblies.push_back(assembly);
    return assembly;
}

// Each pass covers the whole batch before the next begins, since a class may refer to one in a
// later assembly. Dispatch tables need finished method lists, and attribute objects need classes
// that can be instantiated.
void LinkAssemblies(std::span<Assembly* const> assemblies)
{
    for (Assembly* assembly : assemblies)
        for (Class* klass : assembly->image.classes)
            LinkClass(klass);
    for (Assembly* assembly : assemblies)
        for (Class* klass : assembly->image.classes)
            FinishClass(klass);
    for (Assembly* assembly : assemblies)
        for (Class* klass : assembly->image.classes)
            FinishAttributes(klass);
}

// Rank 1 of Player is named "Player[]", rank 3 "Player[,,]". The caller holds the state's lock.
Class* CreateArrayClass(Class* elementClass, uint32_t rank)
{
    Class* arrayBase = ClassOf<Array>();
    Class* klass = FENRA_NEW(Class, kMemScriptingNativeRuntime);
    klass->name = elementClass->name + (rank == 1 ? "[]" : "[" + std::string(rank - 1, ',') + "]");
    klass->namespaceName = elementClass->namespaceName;
    klass->image = elementClass->image;
    klass->parent = arrayBase;
    klass->enclosing = elementClass->enclosing;
    klass->elementClass = elementClass;
    klass->typeAttributes = kTypePublic | kTypeSealed | kTypeSerializable;
    klass->flags = kClassArray;
    klass->rank = rank;
    klass->instanceSize = kArrayHeaderSize;
    klass->valueSize = sizeof(void*);
    klass->vtable = arrayBase->vtable;
    // An array class has no definition to link from, so it is marked as done and LinkClass leaves
    // it alone.
    klass->linked = true;
    InitializeTypes(klass, rank == 1 ? kTypeSZArray : kTypeArray);
    s_State->generatedClasses.push_back(klass);
    s_State->classes.insert(klass);
    return klass;
}
}

RuntimeState* GetRuntimeState()
{
    return s_State;
}

uint32_t GetRuntimeGeneration()
{
    return s_Generation;
}

Type* TypeOfClass(Class* klass, bool byRef)
{
    return byRef ? &klass->byRefType : &klass->type;
}

std::string ClassFullName(const Class* klass)
{
    // An array's short name is the element's plus a suffix. For "Player[]" the part after the 6
    // letters of "Player" is "[]", which gives "Game.Player[]".
    if (klass->elementClass != nullptr)
        return ClassFullName(klass->elementClass) + klass->name.substr(klass->elementClass->name.size());
    std::string name;
    if (klass->enclosing != nullptr)
        name = ClassFullName(klass->enclosing) + "/";
    else if (!klass->namespaceName.empty())
        name = klass->namespaceName + ".";
    name += klass->name;
    if (!klass->genericArguments.empty())
    {
        name += '<';
        for (size_t i = 0; i < klass->genericArguments.size(); ++i)
            name += (i == 0 ? "" : ",") + ClassFullName(klass->genericArguments[i]);
        name += '>';
    }
    return name;
}

// Gives the same object for a type throughout a run. A failed allocation publishes nothing, so the
// next request tries again.
Object* ReflectionTypeOf(Type* type)
{
    if (type == nullptr || s_State == nullptr)
        return nullptr;
    // Made once under the lock, published with release: later requests read it without the lock.
    std::atomic_ref<Object*> published(type->reflectionObject);
    if (Object* made = published.load(std::memory_order_acquire))
        return made;
    Mutex::AutoLock lock(s_State->lock);
    // Checked again because another thread may have made the object while this one waited. The
    // lock already orders the two, so relaxed is enough.
    if (published.load(std::memory_order_relaxed) == nullptr)
    {
        auto* reflectionType = static_cast<ReflectionType*>(AllocateObject(ClassOf<ReflectionType>()));
        if (reflectionType == nullptr)
            return nullptr;
        reflectionType->m_Type = type;
        s_State->roots.Add(reflectionType);
        published.store(reflectionType, std::memory_order_release);
        Class* klass = type->klass;
        // Only the plain type's object goes into the slot; the by-reference type has the same
        // class and must not replace it.
        if (type == &klass->type && klass->slot != nullptr && klass->slot->Get() == klass)
            klass->slot->systemType.store(reflectionType, std::memory_order_release);
    }
    return published.load(std::memory_order_relaxed);
}

Class* ArrayClassOf(Class* elementClass, uint32_t rank)
{
    if (elementClass == nullptr || rank == 0 || s_State == nullptr)
        return nullptr;
    if (rank == 1)
        if (Class* cached = elementClass->arrayClass.load(std::memory_order_acquire))
            return cached;
    Mutex::AutoLock lock(s_State->lock);
    // Arrays share the map with generic instances. The leading null marks an array, since a
    // generic key starts with a definition that is not null. The rank is stored as a pointer value
    // that is compared but not followed: rank 2 of Node gives null, Node, 2.
    std::vector<Class*> key{nullptr, elementClass, reinterpret_cast<Class*>(static_cast<uintptr_t>(rank))};
    auto found = s_State->genericInstances.find(key);
    if (found != s_State->genericInstances.end())
        return found->second;
    Class* klass = CreateArrayClass(elementClass, rank);
    s_State->genericInstances.emplace(std::move(key), klass);
    if (rank == 1)
        elementClass->arrayClass.store(klass, std::memory_order_release);
    return klass;
}

// Gives one class for each definition and argument list. The instance table is used, and kept by
// address, only when the class is first made; an unknown argument gives null.
Class* InstantiateGenericClass(const ClassDefinition& instance, Class* genericDefinition, std::span<Class* const> arguments)
{
    if (genericDefinition == nullptr || s_State == nullptr)
        return nullptr;
    std::vector<Class*> key{genericDefinition};
    for (Class* argument : arguments)
    {
        if (argument == nullptr)
            return nullptr;
        key.push_back(argument);
    }
    Mutex::AutoLock lock(s_State->lock);
    auto found = s_State->genericInstances.find(key);
    if (found != s_State->genericInstances.end())
        return found->second;
    Class* klass = CreateClass(instance, genericDefinition->image);
    klass->flags |= kClassGenericInstance;
    klass->genericDefinition = genericDefinition;
    klass->genericArguments.assign(arguments.begin(), arguments.end());
    InitializeTypes(klass, kTypeGenericInstance);
    s_State->generatedClasses.push_back(klass);
    // Entered before linking, so a request for the same instance while its members are being
    // resolved finds this class instead of making a second one.
    s_State->genericInstances.emplace(std::move(key), klass);
    LinkClass(klass);
    FinishClass(klass);
    FinishAttributes(klass);
    return klass;
}

Class* ManagedClassOf<void*>::Get()
{
    return g_ClassSlot<void*>.Get();
}

// Before a start this only records the address; while the runtime is up it also builds and links
// the assembly at once. The same address again is ignored, while two definitions with one name are
// caught by CreateAssembly. Once 64 are registered, the next is refused.
void RegisterAssembly(const AssemblyDefinition& assembly)
{
    for (int i = 0; i < s_RegisteredCount; ++i)
        if (s_Registered[i] == &assembly)
            return;
    if (s_RegisteredCount == kMaximumAssemblies)
    {
        ErrorString("Orrery: too many assemblies registered");
        return;
    }
    s_Registered[s_RegisteredCount++] = &assembly;
    if (s_State == nullptr)
        return;
    Mutex::AutoLock lock(s_State->lock);
    if (Assembly* loaded = CreateAssembly(assembly))
        LinkAssemblies({&loaded, 1});
}

// Finds top-level classes only. For a class without namespace pass an empty string, as null finds
// nothing.
Class* FindClassInImage(const Image* image, const char* namespaceName, const char* name)
{
    if (image == nullptr || namespaceName == nullptr || name == nullptr)
        return nullptr;
    auto found = image->topLevelClasses.find(ClassKey(namespaceName, name));
    return found != image->topLevelClasses.end() ? found->second : nullptr;
}

Image* GetCoreLibraryImage()
{
    return s_State != nullptr ? &s_State->assemblies.front()->image : nullptr;
}

// Looks up the address without reading through it, so the pointer need not lead to a live class.
bool IsKnownClass(const Class* klass)
{
    return s_State != nullptr && s_State->classes.count(klass) != 0;
}
}

using namespace orrery;

void orrery_api_store_setting(int value)
{
    GetSettings().setting = value;
}

// Copies the strings, so the caller may free its array. A count of zero or less clears the list;
// otherwise no entry may be null.
void orrery_api_set_command_line(int argumentCount, const char* const* arguments)
{
    GetSettings().commandLine.assign(arguments, arguments + (argumentCount > 0 ? argumentCount : 0));
}

void orrery_api_set_config_directory(const char* directory)
{
    GetSettings().configDirectory = directory != nullptr ? directory : "";
}

void orrery_api_set_data_directory(const char* directory)
{
    GetSettings().dataDirectory = directory != nullptr ? directory : "";
}

void orrery_api_set_configuration_file(const char* fileName)
{
    GetSettings().configurationFile = fileName != nullptr ? fileName : "";
}

// The pointer leads into the stored string and holds only until the directory is set again.
const char* orrery_api_config_directory()
{
    return GetSettings().configDirectory.c_str();
}

const char* orrery_api_data_directory()
{
    return GetSettings().dataDirectory.c_str();
}

// Gives null, and leaves the state untouched, when the runtime is already running or the collector
// cannot start. The returned domain is part of the state and is gone after the stop.
OrreryDomain* orrery_api_start_runtime(const char* rootDomainName)
{
    if (s_State != nullptr)
    {
        ErrorString("Orrery: the runtime is already running");
        return nullptr;
    }
    if (!InitializeCollector())
        return nullptr;
    // Has to exist before any class is made, because CreateAssembly and CreateClass write through
    // s_State.
    s_State = FENRA_NEW(RuntimeState, kMemScriptingNativeRuntime);
    s_State->generation = ++s_Generation;
    s_State->domain.name = rootDomainName != nullptr ? rootDomainName : "";
    {
        Mutex::AutoLock lock(s_State->lock);
        std::vector<Assembly*> loaded;
        if (Assembly* coreLibrary = CreateAssembly(kCoreLibraryAssembly))
            loaded.push_back(coreLibrary);
        for (int i = 0; i < s_RegisteredCount; ++i)
            if (Assembly* assembly = CreateAssembly(*s_Registered[i]))
                loaded.push_back(assembly);
        LinkAssemblies(loaded);
    }
    AttachMainThread();
    // Made in advance, since no exception could be allocated once memory has run out. It needs
    // linked classes, so it comes after them.
    s_State->outOfMemoryException = MakeException(ClassOf<OutOfMemoryException>(), "Out of memory.");
    s_State->roots.Add(s_State->outOfMemoryException);
    return &s_State->domain;
}

// Does nothing when already stopped. Registrations, settings and the generation count remain for
// another start, but pointers to classes, images and the domain are dead afterwards.
void orrery_api_stop_runtime()
{
    if (s_State == nullptr)
        return;
    ReleaseAllHandles();
    for (Assembly* assembly : s_State->assemblies)
    {
        for (Class* klass : assembly->image.classes)
            Forget(klass);
        FENRA_DELETE(assembly, kMemScriptingNativeRuntime);
    }
    for (Class* klass : s_State->generatedClasses)
        Forget(klass);
    // RootList has no destructor, so it must be cleared before the state is deleted.
    s_State->roots.Clear();
    FENRA_DELETE(s_State, kMemScriptingNativeRuntime);
    s_State = nullptr;
}

bool orrery_api_is_running()
{
    return s_State != nullptr;
}

OrreryDomain* orrery_api_current_domain()
{
    return s_State != nullptr ? &s_State->domain : nullptr;
}

const char* orrery_api_domain_name(OrreryDomain* domain)
{
    return domain->name.c_str();
}

// Loads nothing; it only finds an assembly that was registered and built. Folder and ending are
// cut off, so "Managed/Game.dll" finds Game, while a name that is just ".dll" stays whole. Case
// matters.
OrreryAssembly* orrery_api_open_assembly(const char* name)
{
    if (s_State == nullptr || name == nullptr)
        return nullptr;
    std::string_view wanted(name);
    if (size_t slash = wanted.find_last_of('/'); slash != std::string_view::npos)
        wanted.remove_prefix(slash + 1);
    if (wanted.size() > 4 && wanted.substr(wanted.size() - 4) == ".dll")
        wanted.remove_suffix(4);
    for (Assembly* assembly : s_State->assemblies)
        if (assembly->image.name == wanted)
            return assembly;
    return nullptr;
}

OrreryImage* orrery_api_image_of_assembly(OrreryAssembly* assembly)
{
    return assembly != nullptr ? &assembly->image : nullptr;
}

OrreryImage* orrery_api_corlib_image()
{
    return GetCoreLibraryImage();
}

const char* orrery_api_image_name(OrreryImage* image)
{
    return image->name.c_str();
}

OrreryClass* orrery_api_find_class(OrreryImage* image, const char* namespaceName, const char* name)
{
    return FindClassInImage(image, namespaceName, name);
}

OrreryClass* orrery_api_array_class_of(OrreryClass* elementClass, uint32_t rank)
{
    return ArrayClassOf(elementClass, rank);
}

OrreryObject* orrery_api_reflection_type_of(OrreryType* type)
{
    return ReflectionTypeOf(type);
}

// Gives null for an object of another class. A by-reference type yields the same class as its
// plain type, so that difference is lost here.
OrreryClass* orrery_api_class_of_reflection_type(OrreryObject* reflectionType)
{
    if (reflectionType == nullptr)
        return nullptr;
    Class* klass = reflectionType->GetClass();
    if (klass != ClassOf<ReflectionType>() && !ClassDerivesFrom(klass, ClassOf<ReflectionType>(), false))
        return nullptr;
    return static_cast<ReflectionType*>(reflectionType)->GetType()->klass;
}

const void* orrery_api_host_data_of_reflection_type(OrreryObject* reflectionType)
{
    OrreryClass* klass = orrery_api_class_of_reflection_type(reflectionType);
    return klass != nullptr ? klass->hostData.load(std::memory_order_acquire) : nullptr;
}
