#pragma once

// A reference to an object of a class that is named but not (yet) part of
// the build, or that sits in a layer above the holder: it travels and is
// remapped like PPtr, its type name is "PPtr<" + the class name + ">", and it
// resolves to any object.
//
//     inline constexpr char kTexture2DClassName[] = "Texture2D";
//     NamedClassPPtr<kTexture2DClassName> background;

#include "Runtime/Serialization/PPtr.h"

template<const char* kClassName>
struct NamedClassPPtr
{
    int instanceID = 0;

    bool IsNull() const { return instanceID == 0; }
    Object* Resolve() const { return ResolvePPtr(instanceID); }
    bool operator==(const NamedClassPPtr& other) const { return instanceID == other.instanceID; }
};

template<const char* kClassName>
struct TransferTypeName<NamedClassPPtr<kClassName>>
{
    static const char* Get()
    {
        static const PPtrTypeName name(kClassName);
        return name.text;
    }
};

template<const char* kClassName>
struct SerializeTraits<NamedClassPPtr<kClassName>>
{
    static constexpr uint64_t kMinimumStoredSize = 12;

    static void Transfer(NamedClassPPtr<kClassName>& data, StreamWriteTransfer& transfer)
    {
        TransferPPtrStreamWrite(data.instanceID, transfer);
    }
    static void Transfer(NamedClassPPtr<kClassName>& data, StreamReadTransfer& transfer)
    {
        TransferPPtrStreamRead(data.instanceID, transfer);
    }
    static void Transfer(NamedClassPPtr<kClassName>& data, TypeTreeBuildTransfer& transfer)
    {
        TransferPPtrTypeTree(data.instanceID, transfer);
    }
    static void Transfer(NamedClassPPtr<kClassName>& data, ConvertingReadTransfer& transfer)
    {
        TransferPPtrConvertingRead(data.instanceID, transfer);
    }
    static void Transfer(NamedClassPPtr<kClassName>& data, PPtrRemapTransfer& transfer)
    {
        transfer.TransferInstanceID(data.instanceID);
    }
    // JSON: an object with the member "instanceID".
    template<typename JsonTransfer>
    static void Transfer(NamedClassPPtr<kClassName>& data, JsonTransfer& transfer)
    {
        transfer.Transfer(data.instanceID, "instanceID");
    }
};

inline constexpr char kTextureClassName[] = "Texture";
inline constexpr char kTexture2DClassName[] = "Texture2D";
inline constexpr char kSpriteClassName[] = "Sprite";
