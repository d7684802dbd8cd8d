#include <cstdio>

#include "Runtime/Serialization/ManagedFieldAccess.h"
#include "Runtime/Serialization/ManagedFieldTransfers.h"
#include "Runtime/Serialization/ManagedValueForms.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

using namespace managed_stream;
using managed_forms::Shape;

namespace
{
TypeTreeBuildTransfer& Tree(CommandExecutionState& state)
{
    // The transfer pointer is untyped and the cast is unchecked, so this table may only be run
    // with a state that holds a TypeTreeBuildTransfer.
    return *static_cast<TypeTreeBuildTransfer*>(state.transfer);
}

// A class described without an instance has no field addresses.
bool HasObject(const CommandExecutionState& state)
{
    return state.base != nullptr;
}

// Members are transferred while the node is open and so nest under it. A value type needs both a
// TransferTypeName and a SerializeTraits to be described here.
template<typename Value>
void DescribeNode(Value& value, const char* name, uint32_t metaFlags, const void* address, TypeTreeBuildTransfer& tree)
{
    tree.BeginTransfer(name, TransferTypeName<Value>::Get(), address, metaFlags);
    SerializeTraits<Value>::Transfer(value, tree);
    tree.EndTransfer();
}

template<BuiltinRow kRow>
void DescribeField(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Form = ManagedRowForm<kRow>;
    using Value = typename Form::Value;
    TypeTreeBuildTransfer& tree = Tree(state);
    // Values in managed memory are described in place, so the tree records their offsets.
    constexpr bool kInPlace = Form::kShape == Shape::kPrimitive || Form::kShape == Shape::kRecord;
    // Strings and wrappers are left out because their field holds a managed reference, not a
    // Value; casting its address to Value would read the wrong memory.
    if (kInPlace && HasObject(state))
    {
        Value& value = *reinterpret_cast<Value*>(state.FieldAddress(command));
        DescribeNode(value, command.name, command.metaFlags, &value, tree);
    }
    else
    {
        // Only the shape of this local value matters. The node is given a null address because the
        // local is gone when the routine returns.
        Value value = managed_forms::DefaultValue<Value>();
        DescribeNode(value, command.name, command.metaFlags, nullptr, tree);
    }
    if constexpr (Form::kAlignsAfter)
        tree.Align();
}

// Arrays, lists and fixed buffers: "vector" / "Array" / "data", never looking at the elements.
template<BuiltinRow kRow>
void DescribeArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Form = ManagedRowForm<kRow>;
    using Value = typename Form::Value;
    TypeTreeBuildTransfer& tree = Tree(state);
    tree.BeginTransfer(command.name, "vector", nullptr, command.metaFlags);
    tree.BeginArrayTransfer("Array", "Array", nullptr, kNoTransferMetaFlags);
    // For a kVector3 row and a field "points" this gives points (vector), Array, data (Vector3f)
    // and then x, y, z.
    Value element = managed_forms::DefaultValue<Value>();
    DescribeNode(element, "data", kNoTransferMetaFlags, nullptr, tree);
    tree.EndArrayTransfer();
    // This align comes inside the vector node, after the array is closed. Rows of 1- and 2-byte
    // primitives get another one below, once the vector node itself is closed.
    tree.Align();
    tree.EndTransfer();
    if constexpr (Form::kAlignsAfter)
        tree.Align();
}

struct TypeTreeKind
{
    template<BuiltinRow kRow>
    static BuiltinTypeBinding Row()
    {
        // One routine serves both array slots, since the nodes do not depend on how the elements
        // are held.
        return {nullptr, &DescribeField<kRow>, &DescribeArray<kRow>, &DescribeArray<kRow>};
    }
};

// "PPtr<$" + the class name + ">"; "PPtr<$>" without a class.
struct ReferenceTypeName
{
    explicit ReferenceTypeName(ScriptingClassPtr klass)
    {
        // The buffer holds 159 characters and the terminator. Seven go to the fixed text, so class
        // names of up to 152 characters fit whole; snprintf cuts longer ones.
        std::snprintf(text, sizeof(text), "PPtr<$%s>", klass != nullptr ? ScriptingClassGetName(klass) : "");
    }
    char text[160];
};

void DescribeReference(const char* name, ScriptingClassPtr klass, uint32_t metaFlags, TypeTreeBuildTransfer& tree)
{
    const ReferenceTypeName typeName(klass);
    tree.BeginTransfer(name, typeName.text, nullptr, metaFlags);
    // A dummy ID: the tree needs the members of a reference, not a real target.
    int instanceID = 0;
    TransferPPtrTypeTree(instanceID, tree);
    tree.EndTransfer();
}

void DescribeReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    DescribeReference(command.name, command.fieldClass, command.metaFlags, Tree(state));
}

void DescribeReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    TypeTreeBuildTransfer& tree = Tree(state);
    tree.BeginTransfer(command.name, "vector", nullptr, command.metaFlags);
    tree.BeginArrayTransfer("Array", "Array", nullptr, kNoTransferMetaFlags);
    // Elements take their type name from valueClass, while a single reference field takes it from
    // fieldClass.
    DescribeReference("data", command.valueClass, kNoTransferMetaFlags, tree);
    tree.EndArrayTransfer();
    tree.EndTransfer();
}

void DescribeRecord(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    TypeTreeBuildTransfer& tree = Tree(state);
    // The children run on a state of their own, so their field addresses are resolved against the
    // record and not against the object that contains it.
    CommandExecutionState record;
    record.transfer = state.transfer;
    record.klass = command.fieldClass;
    if (HasObject(state))
    {
        // A null class record is given a new default instance first.
        if (!MakeRecordState(command, state, record))
            record.base = nullptr;
    }
    else if (command.isValueType)
    {
        // A struct described without an instance gets an unconstructed one.
        record.base = reinterpret_cast<uint8_t*>(ScriptingObjectNew(command.fieldClass));
    }
    // Only a struct lies inside its parent. The field of a class record holds just a reference, so
    // its node gets no address.
    const void* address = command.isValueType && HasObject(state) ? state.FieldAddress(command) : nullptr;
    tree.BeginTransfer(command.name, command.typeName, address, command.metaFlags);
    RunSerializationCommandRange(children, command.subCommandCount, record);
    tree.EndTransfer();
}

void DescribeRecordArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    TypeTreeBuildTransfer& tree = Tree(state);
    const char* elementType = command.elementTypeName != nullptr ? command.elementTypeName : "Generic Data";
    tree.BeginTransfer(command.name, elementType, nullptr, command.metaFlags);
    tree.BeginArrayTransfer("Array", "Array", nullptr, kNoTransferMetaFlags);
    tree.BeginTransfer("data", elementType, nullptr, kNoTransferMetaFlags);
    // No base is set, so the children are described without an instance, even when the array has
    // elements.
    CommandExecutionState element;
    element.transfer = state.transfer;
    element.klass = command.valueClass;
    RunSerializationCommandRange(children, command.subCommandCount, element);
    tree.EndTransfer();
    tree.EndArrayTransfer();
    tree.EndTransfer();
}

void DescribeArrayField(const SerializationCommandData& command, CommandExecutionState& state)
{
    // A null list is resolved to a temporary list, which is dropped.
    ManagedArrayFieldAccessor accessor;
    state.arraySlot = HasObject(state) && accessor.Bind(command, state) ? accessor.Slot() : ManagedArrayView{};
    command.elementRoutine(command, state);
    // Cleared so that the view does not outlast the accessor it came from.
    state.arraySlot = {};
}

// Describing a class runs none of its serialization callbacks, so no managed callback code can
// change the instance meanwhile.
void SkipCallback(const SerializationCommandData&, CommandExecutionState&) {}
}

void BuildTypeTreeTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    AppendBuiltinRows<TypeTreeKind>(provider, classes);
    provider.invokeCallback = &SkipCallback;
    provider.transferArrayField = &DescribeArrayField;
    provider.recordRow.transferField = &DescribeRecord;
    provider.recordRow.transferArray = &DescribeRecordArray;
    // A null classes.core is accepted and leaves the reference row without a class.
    provider.objectReferenceRow = {classes.core != nullptr ? classes.core->object : nullptr, &DescribeReferenceField,
                                   &DescribeReferenceArray, nullptr, 0, true};
}
