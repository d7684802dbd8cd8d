#pragma once

// Engine classes for the tests of serialized file reading, the persistent
// manager and the after-load queue, and the helpers that write their files.
//
//   Object
//   +- TestAsset (9201): a value, a scale, a name and an object reference
//   +- GameManager +- GlobalGameManager +- TestGlobalManager (9202)
//   +- EditorExtension +- Component +- TestComponent (9203)
//                      |            +- Collider2D (9204) +- BoxCollider2D (9205)
//                      |            +- Behaviour +- ScriptBehaviour (9206)
//                      //                      +- NamedObject +- Texture (9208) +- Texture2D (9209)
//                                     +- Material (9210), Shader (9211), Mesh (9212)

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/ObjectWritable.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/TransferFlags.h"

// The steps the test classes were given, in order: "awake <id> <mode>",
// "check <id>", "prepare <id>".
std::vector<std::string>& AfterLoadLog();

// An object reference as files store it.
struct StoredReference
{
    int32_t m_FileID = 0;
    int64_t m_PathID = 0;

    static const char* GetTypeString() { return "PPtr<Object>"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FileID, "m_FileID");
        transfer.Transfer(m_PathID, "m_PathID");
    }
};

class TestAsset : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    TestAsset(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}

    // While set, the class has a field "m_Extra" after its others (default 77).
    static inline bool s_WithExtraField = false;
    // While not 0, reading an object dereferences this instance id.
    static inline int s_DereferenceWhileReading = 0;

    int32_t m_Value = 0;
    float m_Scale = 0.0f;
    core::string m_Name;
    // Read: the instance id the reference resolved to. Written: storedReference.
    int m_ReferenceID = 0;
    StoredReference storedReference;
    int32_t m_Extra = 77;
    Object* dereferenced = nullptr;

    void ResetToDefaults() override { m_Extra = 77; }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareAfterLoad() override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

private:
    template<typename TransferFunction>
    void TransferFields(TransferFunction& transfer);
};

// Objects that only record their after-load steps.
template<typename Base>
class RecordingObject : public Base
{
public:
    using Base::Base;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        AfterLoadLog().push_back("awake " + std::to_string(this->GetInstanceID()) + " " + std::to_string(int(mode)));
    }
    void CheckConsistency() override { AfterLoadLog().push_back("check " + std::to_string(this->GetInstanceID())); }
};

#define FENRA_DECLARE_TEST_CLASS(Name, Base)                                                  \
    class Name : public RecordingObject<Base>                                                 \
    {                                                                                         \
    public:                                                                                   \
        static ClassTypeRecord s_ClassTypeRecord;                                             \
        const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; } \
        using RecordingObject<Base>::RecordingObject;                                         \
        int32_t executionOrder = 0;                                                           \
    };

FENRA_DECLARE_TEST_CLASS(TestGlobalManager, GlobalGameManager)
FENRA_DECLARE_TEST_CLASS(TestComponent, Component)
// A behaviour that no manager updates.
class ManagerlessBehaviour : public Behaviour
{
public:
    using Behaviour::Behaviour;
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
FENRA_DECLARE_TEST_CLASS(TestScript, ManagerlessBehaviour)
#undef FENRA_DECLARE_TEST_CLASS

// Records of the classes that only the after-load lists look at (no factory).
extern ClassTypeRecord g_Collider2DRecord, g_BoxCollider2DRecord, g_TextureRecord,
    g_Texture2DRecord, g_MaterialRecord, g_ShaderRecord, g_MeshRecord;

// Registers the build's classes (once per process) and the test classes, and numbers them.
void RegisterPersistentTestClasses();

using WritableObject = ObjectWritable;

// A TestAsset made for writing: never numbered, never in the instance-id map.
struct AssetToWrite
{
    AssetToWrite(int64_t local, int32_t storedValue, const char* storedName, StoredReference storedReference = {})
        : localIdentifier(local), value(storedValue), name(storedName), reference(storedReference)
    {
    }

    int64_t localIdentifier;
    int32_t value;
    const char* name;
    StoredReference reference;
};

// The bytes of a format-17 file of TestAssets, written by the engine's writer.
std::vector<uint8_t> WriteTestAssetFile(const std::vector<AssetToWrite>& assets,
                                        const std::vector<std::string>& externals = {}, bool typeTrees = true);
