/*
 * Gives the persistence tests their engine classes and turns instances of them into serialized
 * file bytes. The class records point at their bases, and RegisterPersistentTestClasses puts them
 * in the registry before the runtime indices are handed out. TestAsset sends all its transfer
 * operations through one field list, so written bytes, type tree and both readers agree on the
 * field order. The after-load callbacks append to one log shared by the whole process.
 * WriteTestAssetFile creates objects, lets the writer serialize them and frees them once the bytes
 * exist.
 */
#include "Runtime/Serialization/Tests/PersistentTestClasses.h"

#include "Tests/Support/PlayerClasses.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

std::vector<std::string>& AfterLoadLog()
{
    // Built on first use, so callbacks can append whatever the order of static initialization.
    // Entries outlast a single test, so a test that compares the whole log has to clear it first.
    static std::vector<std::string> log;
    return log;
}

// constinit makes the record a compile-time constant. The base pointer is therefore valid before
// any dynamic initializer runs, even though the base's record lives in another source file.
constinit ClassTypeRecord TestAsset::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<TestAsset>,
                                                       .className = "TestAsset",
                                                       .persistentTypeID = 9201,
                                                       .size = sizeof(TestAsset)};
constinit ClassTypeRecord TestGlobalManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<TestGlobalManager>,
                                                               .className = "TestGlobalManager",
                                                               .persistentTypeID = 9202,
                                                               .size = sizeof(TestGlobalManager)};
constinit ClassTypeRecord TestComponent::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<TestComponent>,
                                                           .className = "TestComponent",
                                                           .persistentTypeID = 9203,
                                                           .size = sizeof(TestComponent)};
// No C++ class stands behind this record, hence no factory and no size. It exists for its place in
// the base chain: BoxCollider2D leads to Collider2D and then to Component.
constinit ClassTypeRecord g_Collider2DRecord{
    .base = &Component::s_ClassTypeRecord, .className = "Collider2D", .persistentTypeID = 9204, .isAbstract = true};
constinit ClassTypeRecord g_BoxCollider2DRecord{
    .base = &g_Collider2DRecord, .className = "BoxCollider2D", .persistentTypeID = 9205, .isAbstract = true};
// The registered name is "ScriptBehaviour", not the C++ name TestScript, so a lookup by name needs
// the former. The base is Behaviour itself because the helper templates in between have no record
// of their own.
constinit ClassTypeRecord TestScript::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<TestScript>,
                                                        .className = "ScriptBehaviour",
                                                        .persistentTypeID = 9206,
                                                        .size = sizeof(TestScript)};
constinit ClassTypeRecord g_TextureRecord{
    .base = &NamedObject::s_ClassTypeRecord, .className = "Texture", .persistentTypeID = 9208, .isAbstract = true};
constinit ClassTypeRecord g_Texture2DRecord{
    .base = &g_TextureRecord, .className = "Texture2D", .persistentTypeID = 9209, .isAbstract = true};
constinit ClassTypeRecord g_MaterialRecord{
    .base = &NamedObject::s_ClassTypeRecord, .className = "Material", .persistentTypeID = 9210, .isAbstract = true};
constinit ClassTypeRecord g_ShaderRecord{
    .base = &NamedObject::s_ClassTypeRecord, .className = "Shader", .persistentTypeID = 9211, .isAbstract = true};
constinit ClassTypeRecord g_MeshRecord{
    .base = &NamedObject::s_ClassTypeRecord, .className = "Mesh", .persistentTypeID = 9212, .isAbstract = true};

// Can be called before each test: records that are already in the registry are skipped.
void RegisterPersistentTestClasses()
{
    RegisterAllClasses();
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    // Bases stand ahead of the records derived from them, Collider2D before BoxCollider2D and
    // Texture before Texture2D, so none is registered ahead of its base.
    ClassTypeRecord* records[] = {&TestAsset::s_ClassTypeRecord, &TestGlobalManager::s_ClassTypeRecord,
                                  &TestComponent::s_ClassTypeRecord, &g_Collider2DRecord, &g_BoxCollider2DRecord,
                                  &TestScript::s_ClassTypeRecord, &g_TextureRecord,
                                  &g_Texture2DRecord, &g_MaterialRecord, &g_ShaderRecord, &g_MeshRecord};
    for (ClassTypeRecord* record : records)
    {
        // Compares with the record itself and not with null, so the id counts as registered only
        // if this very record holds it.
        if (registry.FindByClassID(record->persistentTypeID) != record)
            registry.RegisterClass({record});
    }
    // Runs after the loop so that the numbering takes in every record added above.
    registry.AssignRuntimeTypeIndices();
}

// The single field list behind the four transfer operations below. The order of the calls is the
// order of the fields in the file, so a change here alters what is written and what is expected on
// reading alike.
template<typename TransferFunction>
void TestAsset::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Name, "m_Name");
    // Works on a copy: writing sends out storedReference, while reading leaves that member as it
    // was and delivers its result through m_ReferenceID.
    StoredReference reference = storedReference;
    transfer.Transfer(reference, "m_Reference");
    if constexpr (TransferFunction::IsReading())
    {
        // With kTransferFileReferences the file index and path id are translated to an instance
        // id. Without it m_FileID already is the instance id and m_PathID is ignored: a stored
        // pair of 42 and 0 gives 42.
        m_ReferenceID = (transfer.GetFlags() & kTransferFileReferences)
                            ? SerializedIdentifierToInstanceID(FileReference{reference.m_FileID, reference.m_PathID})
                            : reference.m_FileID;
        // Happens in the middle of the read, before m_Extra, so the lookup is nested inside this
        // object's own transfer.
        if (s_DereferenceWhileReading != 0)
            dereferenced = ResolvePPtr(s_DereferenceWhileReading);
    }
    // Comes last so that the fields before it keep their places. Switching the flag between
    // writing and reading makes the class differ from the stored layout by just this field.
    if (s_WithExtraField)
        transfer.Transfer(m_Extra, "m_Extra");
}

void TestAsset::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The mode is logged as its number: object 5 woken with mode 1 gives "awake 5 1".
    AfterLoadLog().push_back("awake " + std::to_string(GetInstanceID()) + " " + std::to_string(int(mode)));
}

void TestAsset::PrepareAfterLoad()
{
    AfterLoadLog().push_back("prepare " + std::to_string(GetInstanceID()));
}

void TestAsset::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    TransferFields(transfer);
}
void TestAsset::TransferStreamRead(StreamReadTransfer& transfer)
{
    TransferFields(transfer);
}
void TestAsset::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    TransferFields(transfer);
}
void TestAsset::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    TransferFields(transfer);
}

std::vector<uint8_t> WriteTestAssetFile(const std::vector<AssetToWrite>& assets,
                                        const std::vector<std::string>& externals, bool typeTrees)
{
    SerializedFileWriter writer(typeTrees ? SerializedFileWriter::kWriteTypeTrees : SerializedFileWriter::kWithoutTypeTrees);
    std::vector<TestAsset*> objects;
    std::vector<WritableObject> writables;
    objects.reserve(assets.size());
    // Reserving keeps emplace_back from reallocating, so the address of each element passed to
    // AddObject stays valid until Write has run.
    writables.reserve(assets.size());
    for (const AssetToWrite& asset : assets)
    {
        TestAsset* object = FENRA_NEW(TestAsset, kMemTest)(kMemTest, kCreateObjectDefault);
        object->m_Value = asset.value;
        object->m_Scale = 0.5f;
        object->m_Name = asset.name;
        object->storedReference = asset.reference;
        objects.push_back(object);
        writables.emplace_back(*object);
        writer.AddObject(asset.localIdentifier, writables.back());
    }
    for (const std::string& path : externals)
        writer.AddExternalReference(path.c_str());
    dynamic_array<uint8_t> bytes(kMemTest);
    writer.Write(bytes);
    // The objects have to live until Write is done, because the writables were made from them and
    // supply the data.
    for (TestAsset* object : objects)
        FENRA_DELETE(object, kMemTest);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
