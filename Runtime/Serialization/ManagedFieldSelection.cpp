/*
 * Turns a managed class into a flat list of serialization commands for one transfer kind.
 * BuildClassSerializationCommands starts a walk at depth 0; the walk takes base classes first,
 * lets the field rule accept or refuse a declared field, and picks the command for an accepted one
 * from the provider's rows. A nested class or struct re-enters the same walk one level deeper with
 * a temporary list, which is appended right behind its parent command. The field records live on
 * the stack and link to their parents, so pointers to them hold only while the walk runs.
 */
#include "Runtime/Serialization/ManagedFieldSelection.h"

#include <cstring>

#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingBridgeService.h"
#include "Runtime/Scripting/Backend/ScriptingClassTables.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/ManagedSerializationService.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace orrery;

namespace
{

bool IsReferencesOnly(const ManagedFieldInfo& info)
{
    return IsReferencesOnlyKind(info.kind);
}

ScriptingClassPtr EngineObjectClass(const ManagedSerializationClasses& classes)
{
    return classes.core != nullptr ? classes.core->object : nullptr;
}

int32_t ClassTypeCode(ScriptingClassPtr klass)
{
    return ScriptingTypeGetTypeCode(ScriptingClassGetType(klass));
}

// A list is a generic class to the runtime and has no type code of its own, so it is recognized by
// its class, while a one-dimensional array is known by its code.
bool IsListOrArray(const ManagedFieldInfo& info)
{
    return info.typeCode == kTypeSZArray || ScriptingClassIsCoreLibraryList(info.fieldClass);
}

// Prints the chain from the refused field outwards to the root. A field refused at depth 8 gives
// nine lines, from "8: ..." down to "0: ...".
void ReportDepthLimit(SerializationCommandList& list, const ManagedFieldInfo& info)
{
    if (list.depthReported)
        return;
    // The flag lives in the list, and BuildNestedCommands carries it between parent and child
    // lists, so further refused fields of the same build return above.
    list.depthReported = 1;
    core::string hierarchy;
    for (const ManagedFieldInfo* current = &info; current != nullptr; current = current->parent)
        hierarchy += FormatString("%i: %s\n", current->depth, GetManagedFieldQualifiedName(*current).c_str());
    const core::string message = FormatString(
        "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or more of your "
        "serialized classes.\n\nSerialization hierarchy:\n%s",
        kManagedSerializationMaxDepth, GetManagedFieldQualifiedName(info).c_str(), hierarchy.c_str());
    int32_t context = 0;
    // The script asset is looked up on the main thread only; on other threads the warning goes out
    // with context 0.
    if (CurrentThread::IsMainThread())
    {
        context = ServiceRegistry::Get<ManagedSerializationService>().ScriptAssetInstanceIDForClass(
            ScriptingFieldGetOwner(info.field));
    }
    WarningStringWithInstanceID(message, context);
}

SerializationCommandData FieldDescriptor(const ManagedFieldInfo& info)
{
    SerializationCommandData data;
    data.field = info.field;
    data.name = info.name;
    data.typeName = ScriptingClassGetName(info.fieldClass);
    data.fieldClass = info.fieldClass;
    data.typeCode = info.typeCode;
    data.fieldOffset = ScriptingFieldGetOffset(info.field);
    data.metaFlags = info.metaFlags;
    // The value class and element code start out as the field's own. The array and fixed buffer
    // builders overwrite both with those of the element.
    data.valueClass = info.fieldClass;
    data.elementTypeCode = info.typeCode;
    data.isValueType = ScriptingClassIsValueType(info.fieldClass) ? 1 : 0;
    return data;
}

// The commands of a serializable class or struct one level below the field,
// into children; the depth flag travels both ways.
void BuildNestedCommands(const ManagedFieldInfo& info, ScriptingClassPtr klass, SerializationCommandProvider& provider,
                         SerializationCommandList& list, SerializationCommandList& children)
{
    SerializationBuildContext context;
    context.klass = klass;
    context.classes = info.classes;
    context.depth = info.depth + 1;
    // The kind goes down unchanged, so a references-only build stays references-only at every
    // level.
    context.kind = info.kind;
    context.provider = &provider;
    // Copied in so that a nested walk stays silent after an earlier warning, and merged back below
    // so that the fields after this one stay silent too.
    children.depthReported = list.depthReported;
    // This is not a base walk, so a nested class gets callback commands of its own, inside its
    // children.
    BuildSerializationCommands(context, children, false, &info);
    list.depthReported |= children.depthReported;
}

void AppendWithChildren(SerializationCommandList& list, SerializationCommand& command, SerializationCommandList& children)
{
    // The child list is already flat, so the count covers all descendants, not just direct
    // members. A struct with an int and an inner struct of two floats has 4: the int, the inner
    // record and its two floats. Whoever runs the list relies on this number to step over the
    // whole record.
    command.data.subCommandCount = static_cast<int32_t>(children.commands.size());
    AppendSerializationCommand(list, command);
    for (const SerializationCommand& child : children.commands)
        AppendSerializationCommand(list, child);
    DestroySerializationCommandList(children);
}

// The field's operation is the provider's array routine, which handles the array or list itself;
// elementRoutine, chosen here by element type, handles the contents. A field whose elements cannot
// be handled gets no command at all.
void BuildArrayOrListCommand(SerializationCommandProvider& provider, const ManagedFieldInfo& info,
                             SerializationCommandList& list)
{
    SerializationCommand command;
    command.operation = provider.transferArrayField;
    command.data = FieldDescriptor(info);
    ScriptingClassPtr elementClass = nullptr;
    // Both branches start from an array type: the field's own, or that of the list's backing items
    // field. An int array and a list of int therefore both end with int as the element class.
    if (info.typeCode == kTypeSZArray)
        elementClass = ScriptingTypeToClass(info.type);
    else if (ScriptingFieldPtr items = ScriptingListGetItemsField(info.fieldClass))
        elementClass = ScriptingTypeToClass(ScriptingFieldGetType(items));
    if (elementClass == nullptr)
        return;
    command.data.valueClass = elementClass;
    command.data.elementTypeCode = ClassTypeCode(elementClass);

    // A matching row settles the case. If it has no array routine, or a references-only build
    // meets a row without references, the field is dropped and not tried as a nested record.
    if (const BuiltinTypeBinding* binding = FindBuiltinTypeBinding(provider, elementClass, info.field, info.classes))
    {
        command.data.metaFlags |= binding->metaFlags;
        if (binding->transferArray == nullptr || (IsReferencesOnly(info) && !binding->holdsObjectReferences))
            return;
        command.data.elementRoutine = binding->transferArray;
        AppendSerializationCommand(list, command);
        return;
    }
    const int32_t elementTypeCode = command.data.elementTypeCode;
    // Without a row, only structs and classes can be elements. Nested arrays and lists of lists
    // have other type codes and end here.
    if ((elementTypeCode != kTypeValueType && elementTypeCode != kTypeClass) || !IsSerializableManagedClass(elementClass))
        return;
    // The nested walk points to this copy as the parent of its fields, so it has to stay alive
    // until BuildNestedCommands returns.
    ManagedFieldInfo arrayInfo = info;
    arrayInfo.elementClass = elementClass;
    SerializationCommandList children;
    BuildNestedCommands(arrayInfo, elementClass, provider, list, children);
    // A references-only build leaves out records that contain no references. In other kinds an
    // empty record still gets its command, with a child count of 0.
    if (IsReferencesOnly(info) && children.commands.empty())
        return;
    command.data.elementRoutine = provider.recordRow.transferArray;
    command.data.elementTypeName = ScriptingClassGetName(elementClass);
    AppendWithChildren(list, command, children);
}

// C# allows fixed buffers only inside structs, so such a field always has an enclosing field; a
// field without a parent is never taken for one.
bool IsFixedBuffer(const ManagedFieldInfo& info)
{
    const CommonScriptingClasses* common = info.classes.common;
    return info.typeCode == kTypeValueType && info.parent != nullptr && common != nullptr &&
           common->fixedBufferAttribute != nullptr &&
           ScriptingFieldHasAttribute(nullptr, info.field, common->fixedBufferAttribute);
}

void BuildFixedBufferCommand(SerializationCommandProvider& provider, const ManagedFieldInfo& info,
                             SerializationCommandList& list)
{
    // The struct behind a C# fixed buffer declares a single field of this name, whose type is the
    // element type. The buffer's length is not in the command; it follows from the size of the
    // field's class.
    ScriptingFieldPtr elementField = ScriptingClassGetFieldFromName(info.fieldClass, "FixedElementField");
    if (elementField == nullptr)
        return;
    ScriptingClassPtr elementClass = ScriptingClassFromType(ScriptingFieldGetType(elementField));
    for (const BuiltinTypeBinding& binding : provider.rows)
    {
        if (binding.klass == nullptr || binding.klass != elementClass)
            continue;
        // Fixed buffers hold plain numbers, characters or booleans, so a references-only build has
        // nothing to take from them.
        if (binding.transferFixedBuffer == nullptr || IsReferencesOnly(info))
            return;
        SerializationCommand command;
        command.operation = binding.transferFixedBuffer;
        command.data = FieldDescriptor(info);
        command.data.valueClass = elementClass;
        command.data.elementTypeCode = ClassTypeCode(elementClass);
        command.data.metaFlags = binding.metaFlags | info.metaFlags | kFixedBufferMetaFlag;
        AppendSerializationCommand(list, command);
        return;
    }
}

bool IsExposedReference(const ManagedFieldInfo& info)
{
    const CoreScriptingClasses* core = info.classes.core;
    if (core == nullptr || core->exposedReference == nullptr)
        return false;
    // A generic instance has a class of its own for its type arguments, so class pointers would
    // not match across instances. The plain name is the same for all of them.
    return std::strcmp(ScriptingClassGetName(info.fieldClass), ScriptingClassGetName(core->exposedReference)) == 0;
}

// Resolves the interface method to the class's implementation while the list is built, so the
// command holds the method itself. A provider without an invokeCallback operation gets lists
// without callback commands.
void AddCallbackCommand(ScriptingMethodPtr interfaceMethod, ScriptingClassPtr klass, SerializationCommandList& list,
                        SerializationCommandProvider& provider, bool after, bool before)
{
    if (interfaceMethod == nullptr || provider.invokeCallback == nullptr)
        return;
    // The implementation is found through an instance whose constructor does not run.
    ScriptingObjectPtr instance = ScriptingObjectNew(klass);
    if (instance == nullptr)
        return;
    ScriptingMethodPtr method = ScriptingObjectGetVirtualMethod(instance, interfaceMethod);
    if (method == nullptr)
        return;
    SerializationCommand command;
    command.operation = provider.invokeCallback;
    command.data.callbackMethod = method;
    command.data.isBeforeCallback = before ? 1 : 0;
    command.data.isAfterCallback = after ? 1 : 0;
    AppendSerializationCommand(list, command);
}

// Bases whose fields a class's list holds: all but the engine's object, behaviour and scriptable-object roots and dictionaries.
bool IsWalkedBase(ScriptingClassPtr base, const CoreScriptingClasses* core)
{
    // Null ends the climb above the topmost class. Without the core table the engine roots are not
    // recognized and just the null and dictionary tests remain.
    return base != nullptr && !ScriptingClassIsCoreLibraryDictionary(base) &&
           (core == nullptr || (base != core->scriptBehaviour && base != core->scriptableObject && base != core->object));
}
}

ManagedSerializationClasses GetManagedSerializationClasses()
{
    ManagedSerializationClasses classes;
    ScriptingBridgeService& bridge = ServiceRegistry::Get<ScriptingBridgeService>();
    // The core table is taken only together with the common one, so core is never set while common
    // is null. The reverse can happen, which is why the rules test the two separately.
    if (const CommonScriptingClasses* common = bridge.CommonClasses())
    {
        classes.core = bridge.CoreClasses();
        classes.common = common;
    }
    return classes;
}

void BuildSerializationCommands(const SerializationBuildContext& context, SerializationCommandList& list, bool baseWalk,
                                const ManagedFieldInfo* parent)
{
    ScriptingClassPtr klass = context.klass;
    const CoreScriptingClasses* core = context.classes.core;
    if (klass == nullptr || context.provider == nullptr)
        return;
    // Base walks add no callbacks: the outermost call resolves the method on the most derived
    // class, and a second command from a base would run it twice.
    const bool callbacks = !baseWalk && core != nullptr && core->iSerializationCallbackReceiver != nullptr &&
                           ScriptingClassIsSubclassOf(klass, core->iSerializationCallbackReceiver);
    // This command goes in ahead of all fields and its counterpart after them, so the two
    // callbacks bracket the fields, inherited ones included.
    if (callbacks)
        AddCallbackCommand(core->iSerializationCallbackReceiverOnBeforeSerialize, klass, list, *context.provider, false,
                           true);

    ScriptingClassPtr base = ScriptingClassGetParent(klass);
    // The rename loop below climbs through all walked ancestors by itself, so it runs for the
    // outermost class and not again in the base walks.
    const bool walkBase = IsWalkedBase(base, core);
    // The class's fields are looked up by its own name, also those its bases declare.
    if (!baseWalk)
        for (ScriptingClassPtr ancestor = base; IsWalkedBase(ancestor, core); ancestor = ScriptingClassGetParent(ancestor))
            InheritFieldRenames(ScriptingClassGetName(ancestor), ScriptingClassGetName(klass));
    if (walkBase)
    {
        // Inheritance is not nesting, so depth and parent stay as they are. For C derived from B
        // derived from A the list holds the fields of A, then B, then C.
        SerializationBuildContext baseContext = context;
        baseContext.klass = base;
        BuildSerializationCommands(baseContext, list, true, parent);
    }

    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassGetFields(klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        // One record per field is enough, because BuildFieldCommand finishes any nested walk that
        // points to it before the iteration ends.
        ManagedFieldInfo info;
        if (FillManagedFieldInfo(info, parent, field, klass, context, list))
            BuildFieldCommand(*context.provider, info, list);
    }

    if (callbacks)
        AddCallbackCommand(core->iSerializationCallbackReceiverOnAfterDeserialize, klass, list, *context.provider, true,
                           false);
}

void BuildClassSerializationCommands(ScriptingClassPtr klass, TransferKindId kind, SerializationCommandProvider& provider,
                                     SerializationCommandList& list)
{
    SerializationBuildContext context;
    context.klass = klass;
    // The class tables are fetched once here and handed down through the context, so all levels of
    // one build compare with the same classes.
    context.classes = GetManagedSerializationClasses();
    context.depth = 0;
    context.kind = kind;
    context.provider = &provider;
    BuildSerializationCommands(context, list, false, nullptr);
}

bool FillManagedFieldInfo(ManagedFieldInfo& info, const ManagedFieldInfo* parent, ScriptingFieldPtr field,
                          ScriptingClassPtr walkedClass, const SerializationBuildContext& context,
                          SerializationCommandList& list)
{
    info.field = field;
    info.type = ScriptingFieldGetType(field);
    info.typeCode = ScriptingTypeGetTypeCode(info.type);
    info.fieldClass = ScriptingClassFromType(info.type);
    info.attributes = ScriptingFieldGetFlags(field);
    info.name = ScriptingFieldGetName(field);
    info.kind = context.kind;
    // Starts at 0; flags of a built-in row are added later, to the command and not to this record.
    info.metaFlags = 0;
    info.depth = context.depth;
    info.classes = context.classes;
    info.parent = parent;
    // The rule reads the filled record, so this has to come last.
    return IsFieldSerialized(list, walkedClass, context.depth, info, context.classes);
}

// Static, read-only and explicitly excluded fields go first, then unsupported types, then fields
// that are too deep. What remains is accepted if it is public or marked by an attribute.
bool IsFieldSerialized(SerializationCommandList& list, ScriptingClassPtr declaringClass, int32_t depth,
                       const ManagedFieldInfo& info, const ManagedSerializationClasses& classes)
{
    if ((info.attributes & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    if (info.fieldClass == nullptr || ScriptingClassIsCoreLibraryDictionary(info.fieldClass))
        return false;
    if (info.typeCode == kTypeClass)
    {
        ScriptingClassPtr multicastDelegate = classes.common != nullptr ? classes.common->multicastDelegate : nullptr;
        if (multicastDelegate != nullptr && ScriptingClassHasAncestor(info.fieldClass, multicastDelegate))
            return false;
        // A class with a field of its own type would nest without end, so the field is refused.
        // Engine objects are exempt because they are stored as references and not expanded. Longer
        // cycles, such as A holding B holding A, are stopped by the depth limit below.
        if (info.fieldClass == declaringClass && !ScriptingClassHasAncestor(info.fieldClass, EngineObjectClass(classes)))
            return false;
    }
    // The root's own fields have depth 0. A class field at depth 7 is still expanded, which puts
    // its members at depth 8, where class, array and list fields are refused but ints and structs
    // pass. Structs need no limit of their own, since a struct cannot contain itself by value.
    if (depth > kManagedSerializationMaxDepth && (info.typeCode == kTypeClass || IsListOrArray(info)))
    {
        ReportDepthLimit(list, info);
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    // The access bits hold one value and not separate flags, so they are masked and compared as a
    // whole.
    if ((info.attributes & kFieldAccessMask) == kFieldPublic)
        return true;
    const CoreScriptingClasses* core = classes.core;
    // Without the core table no attribute can be recognized, so only public fields are accepted.
    if (core == nullptr)
        return false;
    // The attribute is looked up on the class being walked, which during a base walk is the base
    // and not the derived class.
    if (core->serializePrivateVariables != nullptr &&
        ScriptingClassHasAttribute(declaringClass, core->serializePrivateVariables))
        return true;
    return core->serializeField != nullptr && ScriptingFieldHasAttribute(nullptr, info.field, core->serializeField);
}

void BuildFieldCommand(SerializationCommandProvider& provider, const ManagedFieldInfo& info, SerializationCommandList& list)
{
    // The order of the cases matters. A fixed buffer is a struct to the runtime and would
    // otherwise be tried as a record, and types with a built-in row must be caught before they are
    // expanded member by member.
    if (IsListOrArray(info))
    {
        BuildArrayOrListCommand(provider, info, list);
        return;
    }
    if (IsFixedBuffer(info))
    {
        BuildFixedBufferCommand(provider, info, list);
        return;
    }

    SerializationCommand command;
    command.data = FieldDescriptor(info);
    if (const BuiltinTypeBinding* binding = FindBuiltinTypeBinding(provider, info.fieldClass, info.field, info.classes))
    {
        command.data.metaFlags |= binding->metaFlags;
        if (binding->transferField == nullptr || (IsReferencesOnly(info) && !binding->holdsObjectReferences))
            return;
        command.operation = binding->transferField;
        AppendSerializationCommand(list, command);
        return;
    }
    // Of the generic classes only exposed references are expanded; any other generic field without
    // a row gets no command.
    const bool nestable = info.typeCode == kTypeValueType || info.typeCode == kTypeClass ||
                          (info.typeCode == kTypeGenericInstance && IsExposedReference(info));
    if (!nestable || !IsSerializableManagedClass(info.fieldClass))
        return;
    SerializationCommandList children;
    BuildNestedCommands(info, info.fieldClass, provider, list, children);
    if (IsReferencesOnly(info) && children.commands.empty())
        return;
    command.operation = provider.recordRow.transferField;
    AppendWithChildren(list, command, children);
}

const BuiltinTypeBinding* FindBuiltinTypeBinding(const SerializationCommandProvider& provider, ScriptingClassPtr klass,
                                                 ScriptingFieldPtr field, const ManagedSerializationClasses& classes)
{
    if (klass == nullptr)
        return nullptr;
    // An enum is handled as its integer type, so one based on byte uses the byte row.
    if (ScriptingClassIsEnum(klass))
    {
        ScriptingTypePtr underlying = ScriptingClassGetEnumUnderlyingType(klass);
        const int code = ScriptingTypeGetTypeCode(underlying);
        if (code == kTypeI8 || code == kTypeU8)
        {
            char* typeName = ScriptingTypeGetFullNameCopy(underlying);
            ErrorString(FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName,
                                     ScriptingFieldGetName(field), ScriptingClassGetName(ScriptingFieldGetOwner(field))));
            // The full name is a copy owned by this function, so it is released once the message
            // has been formatted.
            orrery_api_release_memory(typeName);
            return nullptr;
        }
        klass = ScriptingClassFromType(underlying);
    }
    for (const BuiltinTypeBinding& binding : provider.rows)
    {
        if (binding.klass != nullptr && binding.klass == klass)
            return &binding;
    }
    // Tested after the rows, so an engine class that has a row of its own keeps it.
    ScriptingClassPtr engineObject = EngineObjectClass(classes);
    if (engineObject != nullptr && ClassTypeCode(klass) == kTypeClass && ScriptingClassHasAncestor(klass, engineObject))
        return &provider.objectReferenceRow;
    return nullptr;
}

bool IsSerializableManagedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (ScriptingClassGetFlags(klass) & kTypeSerializable) == 0)
        return false;
    // None of these can be instantiated, so a record of such a class could not be created on
    // reading.
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass) || ScriptingClassIsGenericDefinition(klass))
        return false;
    // Many core library types carry the serializable flag as well, so they are excluded by their
    // image.
    ScriptingImagePtr image = ScriptingClassGetImage(klass);
    if (image == nullptr || image == ScriptingCorlibImage())
        return false;
    return ServiceRegistry::Get<ScriptingBridgeService>().IsDomainAssemblyImage(image);
}

core::string GetManagedFieldQualifiedName(const ManagedFieldInfo& info)
{
    // The owner is the declaring class, so an inherited field is printed with the name of its
    // base.
    ScriptingClassPtr owner = ScriptingFieldGetOwner(info.field);
    const char* namespaceName = ScriptingClassGetNamespace(owner);
    if (namespaceName != nullptr && namespaceName[0] != '\0')
        return FormatString("%s::%s.%s", namespaceName, ScriptingClassGetName(owner), info.name);
    return FormatString("%s.%s", ScriptingClassGetName(owner), info.name);
}
