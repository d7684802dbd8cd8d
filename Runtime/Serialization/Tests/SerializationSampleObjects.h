/*
 * Provides two small writable structs and a helper that builds their type trees. Each struct lists
 * its fields in one Transfer template, used for both the tree and the stream, so the tree
 * describes the bytes in the order they are written.
 */
#pragma once

// Small serializable classes for the serialization tests.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// A class with a basic value of each common width, an aligned bool, a string and an array.
struct SampleSettings : SerializedFileWritable
{
    static constexpr int32_t kClassID = 1001;
    static const char* GetTypeString() { return "SampleSettings"; }

    int32_t m_Width = 0;
    float m_Scale = 0.0f;
    bool m_Enabled = false;
    core::string m_Name;
    dynamic_array<float> m_Values{kMemTest};

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Scale, "m_Scale");
        // The two fields before it take four bytes each, so the bool sits at offset 8. The flag
        // asks for padding, without which the string would start at offset 9.
        transfer.Transfer(m_Enabled, "m_Enabled", kAlignBytesFlag);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Values, "m_Values");
    }

    int32_t GetPersistentClassID() const override { return kClassID; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        // The fields need a root node to hang from in the tree. The stream write below has no
        // counterpart, since the root adds no bytes of its own.
        transfer.BeginTransfer("Base", GetTypeString(), this, 0);
        Transfer(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Transfer(transfer); }
};

// A class of one 64-bit and one 16-bit field.
struct SampleCounter : SerializedFileWritable
{
    static constexpr int32_t kClassID = 1002;
    static const char* GetTypeString() { return "SampleCounter"; }

    int64_t m_Count = 0;
    uint16_t m_Step = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        // The data ends at offset 10, eight bytes plus two, and the flag asks for padding after
        // it.
        transfer.Transfer(m_Step, "m_Step", kAlignBytesFlag);
    }

    int32_t GetPersistentClassID() const override { return kClassID; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", GetTypeString(), this, 0);
        Transfer(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Transfer(transfer); }
};

// Replaces whatever the tree held. The object's address range is set before the fields are visited
// and comes from the static type, so T has to be the concrete class: through a base reference the
// range would be too short.
template<typename T>
void BuildTypeTree(T& object, TypeTree& tree, uint32_t options = 0)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, options);
    transfer.SetObjectRange(&object, sizeof(T));
    object.TransferTypeTree(transfer);
}
