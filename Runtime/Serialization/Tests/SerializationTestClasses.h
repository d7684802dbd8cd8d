/*
 * Declares engine classes whose fields and references exercise the transfer code, with helpers to
 * register and create them. A class writes its field list once, as a Transfer template, and the
 * macro below routes the five virtual transfer operations into it. The type tree and converting
 * read also open a root node around the fields, while the stream and remap operations visit the
 * fields directly. Registration comes before objects are made, and whoever makes an object
 * destroys it.
 */
#pragma once

// Engine classes for the serialization tests, registered once per process.
//
//   Object
//   +- ReferenceTarget (9101)
//   +- OtherTarget (9102)
//   +- LinkedNode (9103): values, a followed and a plain reference, followed children
//   +- OtherNode (9104): the same fields as LinkedNode
//   +- ShapedNode (9105): its field set depends on the instance

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// The five transfer operations of a class with a Transfer template.
#define SERIALIZATION_TEST_TRANSFERS(Class)                                                                      \
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Transfer(transfer); }                    \
    void TransferStreamRead(StreamReadTransfer& transfer) override { Transfer(transfer); }                      \
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override { Transfer(transfer); }                        \
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override                                            \
    {                                                                                                            \
        transfer.BeginTransfer("Base", #Class, this, 0);                                                        \
        Transfer(transfer);                                                                                      \
        transfer.EndTransfer();                                                                                  \
    }                                                                                                            \
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override                                      \
    {                                                                                                            \
        transfer.BeginTransfer("Base", #Class, nullptr, true);                                                  \
        Transfer(transfer);                                                                                      \
        transfer.EndTransfer();                                                                                  \
    }

// Adds no fields to Object; its type record alone sets it apart from OtherTarget.
class ReferenceTarget : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Object::Object;
};

// A second class without fields, so that a reference can point at an object of a different type
// than ReferenceTarget.
class OtherTarget : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Object::Object;
};

// Counts its consistency checks and records its awake modes.
class LinkedNode : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    // Reports the run-time type. A derived class that left this out would pass for its base.
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Object::Object;

    int32_t m_Value = 0;
    core::string m_Label;
    // Followed when referenced objects are collected, unlike m_Plain, although both have the same
    // type.
    PPtr<Object> m_Next;
    PPtr<Object> m_Plain;
    dynamic_array<PPtr<Object>> m_Children{kMemTest};

    // The order here is the order in the stream and in the type tree. The collect flag on m_Next
    // and m_Children is what makes a collection walk go on through them.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Label, "m_Label");
        transfer.Transfer(m_Next, "m_Next", kCollectReferencesFlag);
        transfer.Transfer(m_Plain, "m_Plain");
        transfer.Transfer(m_Children, "m_Children", kCollectReferencesFlag);
    }
    // The class name also becomes the type name of the root node, in the tree and in the
    // converting read.
    SERIALIZATION_TEST_TRANSFERS(LinkedNode)

    void CheckConsistency() override { ++consistencyChecks; }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override { awakeModes.push_back(mode); }

    // Not part of Transfer, so reading an object leaves the count and the recorded modes alone.
    int consistencyChecks = 0;
    std::vector<int> awakeModes;
};

// Inherits the transfer operations too, so its type tree root is still called "LinkedNode" while
// its record says "OtherNode".
class OtherNode : public LinkedNode
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using LinkedNode::LinkedNode;
};

// A per-object layout: the field "m_Extra" exists only while m_HasExtra is set.
class ShapedNode : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Object::Object;
    // Two instances can have different field sets, so a type tree built from one need not fit
    // another.
    bool HasPerInstanceLayout() const override { return true; }

    // Not transferred itself: it has to be set before reading, or a stored m_Extra is not asked
    // for.
    bool m_HasExtra = false;
    int32_t m_Value = 0;
    float m_Extra = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        // The stream holds four bytes without the extra field and eight with it.
        if (m_HasExtra)
            transfer.Transfer(m_Extra, "m_Extra");
    }
    // The operations run on the live instance, so the type tree follows the current value of
    // m_HasExtra.
    SERIALIZATION_TEST_TRANSFERS(ShapedNode)
};

// Registers the plain types and the classes above and numbers them; once per process.
void RegisterSerializationTestClasses();

// Makes a live object of the class (destroyed by the caller).
template<typename T>
T& MakeTestObject()
{
    // The cast holds because the record of T carries the factory for T. A class without a record
    // of its own would silently use its base's, and the cast would then be wrong.
    return *static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}
