// FenraEngine.Object: null semantics of destroyed objects, identity, names and instantiation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/CoreModuleAssembly.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/TextAsset.h"

namespace
{
using EngineObject = FenraEngine::Object;

std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const orrery::ManagedException& raised)
    {
        return orrery_api_class_name(raised.Get()->GetClass());
    }
    return "none";
}

class EngineObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterCoreModuleAssembly();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        const char* const arguments[] = {"FenraPlayer"};
        ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, arguments);
    }
    void TearDown() override
    {
        for (TextAsset* asset : m_Assets)
            DestroyAndFreeObject(asset);
        ScriptingRuntimeCleanup();
    }

    // A managed object bound to a new native text asset.
    EngineObject* MakeBound(const char* name, TextAsset** native = nullptr)
    {
        auto* asset = static_cast<TextAsset*>(Object::ProduceObject(TextAsset::s_ClassTypeRecord, &TextAsset::s_ClassTypeRecord,
                                                                    0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(name);
        m_Assets.push_back(asset);
        auto* managed = static_cast<EngineObject*>(ScriptingObjectNew(orrery::ClassOf<EngineObject>()));
        BindScriptingObjectToNative(managed, *asset);
        if (native != nullptr)
            *native = asset;
        return managed;
    }
    void DestroyNative(TextAsset* asset)
    {
        std::erase(m_Assets, asset);
        DestroyAndFreeObject(asset);
    }

    std::vector<TextAsset*> m_Assets;
};

TEST_F(EngineObjectTest, ADestroyedObjectEqualsNullButKeepsItsIdentity)
{
    TextAsset* native = nullptr;
    EngineObject* object = MakeBound("Note", &native);
    EXPECT_EQ(object->GetInstanceID(), native->GetInstanceID());
    EXPECT_EQ(object->get_name()->ToUtf8(), "Note");
    EXPECT_TRUE(EngineObject::op_Implicit(object));
    EXPECT_FALSE(object->Equals(nullptr));
    const int32_t hash = object->GetHashCode();

    DestroyNative(native);
    EXPECT_TRUE(EngineObject::op_Equality(object, nullptr));
    EXPECT_FALSE(EngineObject::op_Inequality(object, nullptr));
    EXPECT_FALSE(EngineObject::op_Implicit(object));
    EXPECT_TRUE(object->Equals(nullptr));
    EXPECT_EQ(object->GetInstanceID(), 0);
    EXPECT_NE(object, nullptr) << "the reference itself stays";
    EXPECT_EQ(object->GetHashCode(), hash);
    EXPECT_EQ(Raised([&] { object->get_name(); }), "NullReferenceException");

    TextAsset* otherNative = nullptr;
    EngineObject* other = MakeBound("Other", &otherNative);
    DestroyNative(otherNative);
    EXPECT_FALSE(EngineObject::op_Equality(object, other)) << "two destroyed objects are not equal";
    EXPECT_TRUE(EngineObject::op_Equality(other, nullptr));
    EXPECT_FALSE(object->Equals(orrery::String::New("Note"))) << "never equal to a non-engine object";
}

TEST_F(EngineObjectTest, NamesAndTextsComeFromTheNativeObject)
{
    EngineObject* object = MakeBound("Note");
    object->set_name(orrery::String::New("Letter"));
    EXPECT_EQ(object->get_name()->ToUtf8(), "Letter");
    EXPECT_EQ(object->ToString()->ToUtf8(), "Letter (FenraEngine.TextAsset)");
    object->set_hideFlags(EngineObject::kHideFlagsPlayerConnection);
    EXPECT_EQ(object->get_hideFlags(), 61);
}

TEST_F(EngineObjectTest, InstantiateChecksItsSourceOnlyWithALiveParent)
{
    TextAsset* parentNative = nullptr;
    EngineObject* parent = MakeBound("Parent", &parentNative);
    EXPECT_EQ(Raised([&] { EngineObject::Instantiate(nullptr, parent, false); }), "ArgumentException");
    EXPECT_EQ(Raised([&] { EngineObject::Instantiate(nullptr, FenraEngine::Vector3::zero(), FenraEngine::Quaternion::identity()); }),
              "ArgumentException");
    DestroyNative(parentNative);
    EXPECT_EQ(Raised([&] { EngineObject::Instantiate(nullptr, parent, false); }), "NullReferenceException")
        << "a destroyed parent clones without one, and the native side refuses the null source";
    EXPECT_EQ(Raised([&] { EngineObject::Instantiate(nullptr, nullptr, true); }), "NullReferenceException");
}

TEST_F(EngineObjectTest, CastsRefuseOtherClasses)
{
    EngineObject* object = MakeBound("Note");
    EXPECT_EQ(EngineObject::CastObject<EngineObject>(object), object);
    EXPECT_EQ(EngineObject::CastObject<EngineObject>(nullptr), nullptr);
    try
    {
        EngineObject::CastObject<EngineObject>(orrery::String::New("text"));
        FAIL() << "no cast exception";
    }
    catch (const orrery::ManagedException& raised)
    {
        EXPECT_EQ(raised.Get()->m_Message->ToUtf8().rfind("Unable to cast object of type 'System.String'", 0), 0u);
    }
}
}
