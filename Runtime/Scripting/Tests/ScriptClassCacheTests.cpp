/*
 * Checks how a class becomes a ScriptClassCache and how script assets are named, found, stored and
 * read back. The first tests call Build on small script classes and compare the method table,
 * script type and logged messages with what the class offers. Others go through MakeScript, where
 * assets of one class share a cache that the manager finds by class key. The storage tests write
 * an object to a file and read it into a fresh asset; the last one writes fields in the version 1
 * layout. A cache that a test builds itself is also released by that test.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Serialization/Hash128Transfer.h"
#include "Tests/Support/LogCapture.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;

// The result counts from the first engine message, so callers add kFirstEngineMessageMethod to
// reach the slot in the method table. An unregistered name gives -1, which would lead to the slot
// just before the messages, so pass only names the handler knows.
int MessageIndex(const char* name)
{
    for (const EngineMessage* message : *GetEngineMessageHandler().GetMessageList())
    {
        if (std::strcmp(message->name, name) == 0)
            return message->messageIndex;
    }
    return -1;
}

// Keeps the log's order and its duplicates, so comparing the result with a list checks the number
// and sequence of messages as well as their text.
std::vector<std::string> Messages(const LogCapture& log)
{
    std::vector<std::string> messages;
    for (const LogCapture::Entry& entry : log.GetEntries())
        messages.push_back(entry.message);
    return messages;
}

using ScriptClassCacheTest = ScriptBehaviourTest;

TEST_F(ScriptClassCacheTest, TheBuilderKeepsWhatFitsAndReportsTheRest)
{
    // Opened before Build, because the rejected methods are reported while the table is being
    // filled.
    LogCapture log("rror");
    ScriptClassCache* cache = ScriptClassCache::Build(ClassOf<Checked>(), nullptr, 0);
    EXPECT_EQ(cache->scriptType, kScriptTypeBehaviour);
    // The table has a fixed part followed by one slot per registered engine message. Its size
    // doesn't depend on what the class declares: an absent or rejected method leaves null in its
    // slot.
    ASSERT_EQ(cache->methods.size(), kFirstEngineMessageMethod + GetEngineMessageHandler().GetMessageList()->size());
    // A coroutine Start fills only the coroutine-capable entry; a coroutine Update none.
    EXPECT_EQ(cache->GetMethod(kStartMethodPlain), nullptr);
    EXPECT_NE(cache->GetMethod(kStartMethod), nullptr);
    EXPECT_EQ(cache->GetMethod(kUpdateMethod), nullptr);
    EXPECT_EQ(cache->GetMethod(kLateUpdateMethod), nullptr);
    EXPECT_EQ(cache->GetMethod(kFixedUpdateMethod), nullptr) << "static methods are not messages";
    EXPECT_EQ(cache->GetMethod(kOnRenderImageMethod), nullptr);
    EXPECT_EQ(cache->GetMethod(kOnSerializeNetworkViewMethod), nullptr);
    // Both lie in the engine message part of the table. The first method fits its message; the
    // second is refused for its parameters, so its slot stays null and the last expected log line
    // appears.
    EXPECT_NE(cache->GetMethod(kFirstEngineMessageMethod + MessageIndex("OnTestPing")), nullptr);
    EXPECT_EQ(cache->GetMethod(kFirstEngineMessageMethod + MessageIndex("OnTestNotice")), nullptr);
    // The order counts: the fixed methods report first and the engine message last. The static
    // FixedUpdate and the coroutine Start leave no line, so a sixth entry would fail the
    // comparison.
    const std::vector<std::string> expected = {
        "Script error (Checked): Update() can not be a coroutine.",
        "Script error (Checked): LateUpdate() can not take parameters.",
        "Script error (Checked): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored.",
        "Script error (Checked): OnSerializeNetworkView.\nThe function must have exactly 2 parameters.\n"
        "The function will be ignored.",
        "Script error: OnTestNotice\nThe message may not have any parameters.\nThe message will be ignored.",
    };
    EXPECT_EQ(Messages(log), expected);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_EQ(entry.logType, kLogTypeError);
    // Build hands its caller a reference, which has to be given back by hand.
    cache->Release();
}

TEST_F(ScriptClassCacheTest, DerivedMethodsHideBaseOnesButStaticOnesDoNot)
{
    ScriptClassCache* cache = ScriptClassCache::Build(ClassOf<DerivedScript>(), nullptr, 0);
    // The derived class supplies Awake, but OnEnable must still resolve to the base class: a
    // static method takes no slot and so can't displace the inherited one.
    EXPECT_EQ(ScriptingMethodGetClass(cache->GetMethod(kAwakeMethod)), ClassOf<DerivedScript>());
    EXPECT_EQ(ScriptingMethodGetClass(cache->GetMethod(kOnEnableMethod)), ClassOf<BaseScript>());
    cache->Release();
}

TEST_F(ScriptClassCacheTest, ScriptTypesAndTheirMessages)
{
    struct Case
    {
        orrery::Class* klass;
        int32_t type;
    };
    // A null class is valid input. Build still returns a cache, which carries the reason in its
    // type and has to be released like the others.
    const Case cases[] = {
        {nullptr, kScriptTypeNoClass},
        {ClassOf<AbstractScript>(), kScriptTypeClassIsAbstract},
        {ClassOf<PlainData>(), kScriptTypeClassNotDerived},
        {ClassOf<Settings>(), kScriptTypeScriptableObject},
        {ClassOf<Lifecycle>(), kScriptTypeBehaviour},
    };
    for (const Case& c : cases)
    {
        ScriptClassCache* cache = ScriptClassCache::Build(c.klass, nullptr, 0);
        EXPECT_EQ(cache->scriptType, c.type) << (c.klass != nullptr ? ScriptingClassGetName(c.klass) : "null");
        // An unusable type must go with an empty table and a usable one with a filled table. For
        // the abstract class both sides are true, for Lifecycle both are false.
        EXPECT_EQ(cache->methods.empty(), !IsValidScriptType(c.type));
        cache->Release();
    }
    // The codes are written as numbers, which pins the values and not just the constants' names.
    // The text for -7 leaves the class name out, an empty name becomes 'Unknown' as in the -4
    // case, and 0 gives an empty string.
    EXPECT_EQ(ScriptClassCache::GetErrorMessage(-7, "A"), "The referenced script on this Behaviour is missing!");
    EXPECT_EQ(ScriptClassCache::GetErrorMessage(-6, "A"),
              "The class named 'A' is generic. Generic ScriptBehaviours are not supported!");
    EXPECT_EQ(ScriptClassCache::GetErrorMessage(-5, "A"),
              "The class named 'A' is an interface. The script can't be an interface!");
    EXPECT_EQ(ScriptClassCache::GetErrorMessage(-4, ""),
              "The class named 'Unknown' is abstract. The script class can't be abstract!");
    EXPECT_EQ(ScriptClassCache::GetErrorMessage(-3, "A"), "The class named 'A' does not exist!");
    EXPECT_EQ(ScriptClassCache::GetErrorMessage(-2, "A"),
              "The class named 'A' is not derived from ScriptBehaviour or ScriptableObject!");
    EXPECT_EQ(ScriptClassCache::GetErrorMessage(-1, "A"), "The class named 'A' is not yet initialized!");
    EXPECT_EQ(ScriptClassCache::GetErrorMessage(0, "A"), "");
}

TEST_F(ScriptClassCacheTest, ScriptsOfOneClassShareACacheThatIsFreedWithItsMapEntry)
{
    ScriptAsset& first = MakeScript(ClassOf<Lifecycle>());
    ScriptAsset& second = MakeScript(ClassOf<Lifecycle>());
    ScriptClassCache* cache = first.GetScriptCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(second.GetScriptCache(), cache);
    const uint64_t key = ScriptClassCache::KeyOf(ClassOf<Lifecycle>());
    EXPECT_EQ(m_Manager->FindScriptCache(key), cache);
    // Two scripts, yet three references: the scripts' own references don't account for the whole
    // count. The map entry therefore has to go when the last script does, which the lookups after
    // each destruction check.
    EXPECT_EQ(cache->referenceCount.load(), 3);
    DestroyAndFreeObject(&first);
    EXPECT_EQ(m_Manager->FindScriptCache(key), cache);
    DestroyAndFreeObject(&second);
    EXPECT_EQ(m_Manager->FindScriptCache(key), nullptr);
}

TEST_F(ScriptClassCacheTest, TheExecutionOrderComesFromTheScriptElseFromTheClass)
{
    // The tests' attribute helper answers 5 for every class.
    EXPECT_EQ(MakeScript(ClassOf<StartOnly>()).GetScriptCache()->executionOrder, 5);
    // An order given to the script wins over the 5 that the class would supply.
    EXPECT_EQ(MakeScript(ClassOf<MainAndStart>(), -3).GetScriptCache()->executionOrder, -3);
    GameObject& gameObject = MakeGameObject("ordered");
    // No order is passed here. The behaviour gets -3 through the script made above for the same
    // class, so that script has to exist first.
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<MainAndStart>());
    EXPECT_EQ(GetObjectExecutionOrder(behaviour.GetInstanceID()), -3);
    EXPECT_EQ(GetObjectExecutionOrder(gameObject.GetInstanceID()), 0);
    // An object without a script counts as 0, and -3 comes before 0. Had the behaviour taken the
    // class's 5, it would sort after the game object.
    EXPECT_TRUE(CompareExecutionOrder(behaviour.GetInstanceID(), gameObject.GetInstanceID()));
}

TEST_F(ScriptClassCacheTest, CachedMethodLookupsTellCollidingNamesApart)
{
    // The first pass fills the method cache and the second reads from it. Comparing the returned
    // names shows that a hit is not decided by the colliding key alone, and the missing name must
    // stay null on a repeated lookup too.
    for (int pass = 0; pass < 2; ++pass)
    {
        ScriptingMethodPtr first = FindScriptMethodCached(ClassOf<Colliding>(), "Echo3505");
        ScriptingMethodPtr second = FindScriptMethodCached(ClassOf<Colliding>(), "Echo146189");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_STREQ(ScriptingMethodGetName(first), "Echo3505");
        EXPECT_STREQ(ScriptingMethodGetName(second), "Echo146189");
        EXPECT_EQ(FindScriptMethodCached(ClassOf<Colliding>(), "Missing"), nullptr);
    }
    EXPECT_NE(FindScriptMethodCached(ClassOf<DerivedScript>(), "OnEnable"), nullptr);
    EXPECT_EQ(FindScriptMethodCached(nullptr, "OnEnable"), nullptr);
}

// Script assets ---------------------------------------------------------------------------------

TEST_F(ScriptClassCacheTest, ScriptsAreNamedAndFoundByNamespaceAndNestedClass)
{
    // Nested classes are joined with '/', while a dot separates the namespace. Deep takes its
    // namespace, Game, from the outermost class Player.
    ScriptAsset& deep = MakeScript(ClassOf<Player::Inner::Deep>());
    EXPECT_EQ(deep.GetScriptClassName(), "Player/Inner/Deep");
    EXPECT_EQ(deep.GetNamespace(), "Game");
    EXPECT_EQ(deep.GetAssemblyName(), "Game.dll");
    EXPECT_EQ(deep.GetScriptClass(), ClassOf<Player::Inner::Deep>());
    EXPECT_EQ(deep.GetScriptFullClassName(), "Game.Player/Inner/Deep");

    ScriptAsset& dotted = MakeScript(ClassOf<Lifecycle>());
    // Gives the asset a namespace that itself contains a dot. The lookup has to match it whole:
    // 'Tests.Thing' is only the tail of 'Fenra.Tests.Thing' and finds nothing.
    dotted.Init(core::string(), "Thing", "Fenra.Tests", "Scripts.dll", false);
    EXPECT_EQ(FindScriptByFullName("Fenra.Tests.Thing"), &dotted);
    EXPECT_EQ(FindScriptByFullName("Tests.Thing"), nullptr);
    EXPECT_EQ(FindScriptByFullName("Game.Player/Inner/Deep"), &deep);
    EXPECT_EQ(FindScriptByFullName("Thing"), &dotted) << "a name without a dot matches any namespace";
    EXPECT_EQ(FindScriptByClass(ClassOf<Player::Inner::Deep>()), &deep);
    EXPECT_EQ(FindScriptByClass(ClassOf<StartOnly>()), nullptr);
}

TEST_F(ScriptClassCacheTest, AScriptAssetRoundTripsAtVersionFour)
{
    ScriptAsset& source = MakeScript(ClassOf<Lifecycle>(), 12);
    source.SetName("Lifecycle");
    source.SetPropertiesHash(Hash128(1, 2));
    WritableObject writable(source);
    // The converting read below works from the stored type tree, so the tree has to be written
    // along with the data.
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    for (bool converting : {false, true})
    {
        // The copy starts without a class, so the class compared at the end can only come from the
        // stored names.
        ScriptAsset& copy = MakeScript(nullptr);
        ASSERT_TRUE(converting ? file.ConvertingRead(1, copy) : file.StreamRead(1, copy));
        copy.PrepareAfterLoad();
        EXPECT_STREQ(copy.GetName(), "Lifecycle");
        EXPECT_EQ(copy.GetExecutionOrder(), 12);
        EXPECT_EQ(copy.GetPropertiesHash(), Hash128(1, 2));
        EXPECT_EQ(copy.GetScriptFullClassName(), "Tests.Lifecycle");
        EXPECT_EQ(copy.GetAssemblyName(), "Scripts.dll");
        EXPECT_EQ(copy.GetScriptClass(), ClassOf<Lifecycle>());
    }
}

// A script asset as version 1 stored it: the assembly by identifier.
struct LegacyScriptFields
{
    core::string name{kMemTest};
    int32_t executionOrder = 0;
    Hash128 propertiesHash;
    core::string className{kMemTest};
    core::string namespaceName{kMemTest};
    core::string assemblyIdentifier{kMemTest};
    bool isEditorScript = false;

    // One function serves both the type tree and the data, which keeps the two in step. The
    // sequence of calls is the stored layout, and the strings are the names by which a converting
    // read finds the fields.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(executionOrder, "m_ExecutionOrder");
        transfer.Transfer(propertiesHash, "m_PropertiesHash");
        transfer.Transfer(className, "m_ClassName");
        transfer.Transfer(namespaceName, "m_Namespace");
        transfer.Transfer(assemblyIdentifier, "m_AssemblyIdentifier");
        transfer.Transfer(isEditorScript, "m_IsEditorScript");
    }
};

// Poses as a stored ScriptAsset while writing the older fields, so the real class can be made to
// read data it no longer writes.
class LegacyScriptWritable : public SerializedFileWritable
{
public:
    explicit LegacyScriptWritable(const char* identifier)
    {
        // A recognisable namespace: the test can tell whether the conversion kept it or replaced
        // it.
        m_Fields.namespaceName = "Stored";
        m_Fields.assemblyIdentifier = identifier;
    }
    int32_t GetPersistentClassID() const override { return 115; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        // The version belongs to the node that is open, so it is set between BeginTransfer and the
        // fields. It tells the reader to expect the identifier in place of an assembly name.
        transfer.BeginTransfer("Base", "ScriptAsset", &m_Fields, 0);
        transfer.SetVersion(1);
        m_Fields.Transfer(transfer);
        transfer.EndTransfer();
    }
    // Writes the bare fields. Root name and version exist only in the type tree.
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { m_Fields.Transfer(transfer); }

private:
    LegacyScriptFields m_Fields;
};

TEST_F(ScriptClassCacheTest, AVersionOneAssemblyIdentifierIsConverted)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* namespaceName;
    };
    // The two special identifiers name an engine assembly and also replace the stored namespace.
    // Another identifier is wrapped, so 'Game' becomes 'Assembly - Game.dll', and its namespace
    // stays 'Stored'.
    const Case cases[] = {
        {"Fenra Engine Special", "FenraEngine.dll", "FenraEngine"},
        {"Fenra Editor Special", "FenraEditor.dll", "FenraEditor"},
        {"Game", "Assembly - Game.dll", "Stored"},
    };
    for (const Case& c : cases)
    {
        LegacyScriptWritable writable(c.identifier);
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(1, writable);
        StoredObjectFile file(writer);
        ScriptAsset& copy = MakeScript(nullptr);
        // Only the converting read is tried, since a plain stream read takes the bytes in the
        // current layout and would not see the version.
        ASSERT_TRUE(file.ConvertingRead(1, copy));
        EXPECT_EQ(copy.GetAssemblyName(), c.assembly) << c.identifier;
        EXPECT_EQ(copy.GetNamespace(), c.namespaceName) << c.identifier;
    }
}
}
}
