/*
 * Converts managed objects to JSON and back, checking exact text, field values after a round trip,
 * and object identity where arrays are reused. The fixture offers two routes: ToJson and FromJson
 * call the native functions, while ManagedToJson and ManagedFromJson invoke the scripting methods
 * and turn a raised exception into its message. SetUp builds the JSON transfer tables before each
 * test. The test that installs a GUI module has to build them again, once with the module and once
 * after removing it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/JsonTransfer.h"
#include "Runtime/Serialization/JsonUtility.h"
#include "Runtime/Serialization/ManagedJsonTransfers.h"
#include "Runtime/Serialization/ManagedSerialization.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedSerializationClasses.h"

namespace
{
using namespace managed_test;

class JsonUtilityTest : public testing::Test
{
protected:
    // Runs after the fixture's members are constructed, so the managed domain is already there
    // when the tables are built.
    void SetUp() override { BuildJsonTransferTables(); }

    template<typename T>
    T* New(const char* className)
    {
        // Nothing ties T to the class name, so the caller must pass the name of the class that T
        // describes.
        return static_cast<T*>(ScriptingObjectCreateAndConstructLogged(GameClass(className)));
    }
    std::string ToJson(orrery::Object* object, bool pretty = false)
    {
        core::string text;
        SerializeManagedObjectToJson(object, text, pretty, 0);
        return text.c_str();
    }
    template<typename T>
    T* FromJson(const std::string& text, const char* className)
    {
        // Deserializing takes a mutable buffer, so it works on a copy and the caller's text can be
        // compared or used again.
        std::string copy(text);
        core::string error;
        auto* object = static_cast<T*>(DeserializeManagedObjectFromJson(copy.data(), GameClass(className), error, 0));
        // An error text fails the test that calls this, so expected refusals are checked through
        // ManagedFromJson.
        EXPECT_TRUE(error.empty()) << error.c_str();
        return object;
    }
    // The managed JsonUtility.FromJson; the message of what it raised, or empty.
    std::string ManagedFromJson(const char* json, ScriptingClassPtr klass, ScriptingObjectPtr* result = nullptr)
    {
        ScriptingInvocation invocation = ScriptingInvocation::ForNamedMethod(
            "FenraEngine.JSONSerializeModule.dll", "FenraEngine", "JsonUtility", "FromJson");
        // A null pointer goes in as a null managed string, which keeps it distinct from a text
        // without characters.
        if (json != nullptr)
            invocation.AddString(json);
        else
            invocation.AddManagedString(nullptr);
        // A null class is passed on as a null type, so a test can see how the managed method
        // answers it.
        invocation.AddObject(klass != nullptr ? ScriptingClassGetSystemType(klass) : nullptr);
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr object = invocation.Invoke(&exception);
        // Stored before the exception is looked at, so the caller's pointer is overwritten even
        // when the call raised.
        if (result != nullptr)
            *result = object;
        if (exception == nullptr)
            return {};
        orrery::String* message = static_cast<orrery::Exception*>(exception)->get_Message();
        return ScriptingStringToCoreString(message).c_str();
    }

    // The managed JsonUtility.ToJson; the text, or the message of what it raised.
    std::string ManagedToJson(ScriptingObjectPtr object)
    {
        ScriptingInvocation invocation = ScriptingInvocation::ForNamedMethod(
            "FenraEngine.JSONSerializeModule.dll", "FenraEngine", "JsonUtility", "ToJson");
        invocation.AddObject(object);
        invocation.AddBool(false);
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr text = invocation.Invoke(&exception);
        // Text and message share one return value, so a test has to compare it with the exact
        // string it expects.
        if (exception != nullptr)
            return ScriptingStringToCoreString(static_cast<orrery::Exception*>(exception)->get_Message()).c_str();
        return ScriptingStringToCoreString(reinterpret_cast<ScriptingStringPtr>(text)).c_str();
    }

    // Declared before the domain, so it is already capturing while the domain is constructed and
    // is destroyed after it.
    LogCapture m_StartupLog{"Unable to find"};
    ManagedSerializationDomain m_Domain;
};

TEST_F(JsonUtilityTest, ValueTypesPrintExactlyAndRoundTrip)
{
    auto* extras = New<Extras>("Extras");
    // The rectangle and the layer mask carry a version, the padding does not. The padding object
    // is null, yet it prints as a full record of zeros.
    EXPECT_EQ(ToJson(extras),
              "{\"m_Area\":{\"serializedVersion\":\"2\",\"x\":0.0,\"y\":0.0,\"width\":0.0,\"height\":0.0},"
              "\"m_Layers\":{\"serializedVersion\":\"2\",\"m_Bits\":0},"
              "\"m_Padding\":{\"m_Left\":0,\"m_Right\":0,\"m_Top\":0,\"m_Bottom\":0},"
              "\"m_Letters\":[],\"m_Switches\":[],\"m_Path\":[]}");
    // Writing leaves a null wrapper null.
    EXPECT_EQ(extras->m_Padding, nullptr);

    auto* source = New<Scalars>("Scalars");
    source->m_Flag = true;
    source->m_Count = -5;
    // Several of these values would expose a narrowing: 200 turns negative in a signed byte, -300
    // does not fit one at all, and -(1ll << 50) needs more than 32 bits.
    source->m_Byte = 200;
    source->m_Short = -300;
    source->m_Letter = u'x';
    source->m_Long = -(1ll << 50);
    source->m_Double = 0.1;
    source->m_Single = 0.1f;
    source->m_Name = orrery::String::New("rider");
    source->m_Position = {1.5f, -0.0f, 3};
    source->m_Tint = {10, 20, 30, 40};
    // Gives each element its own value, i / 3, so a swapped or rounded one shows up when the 64
    // bytes are compared below.
    for (int i = 0; i < 16; ++i)
        source->m_Matrix.m[i] = float(i) / 3.0f;
    source->m_Mode = Mode::Busy;
    source->m_Curve = static_cast<AnimationCurveObject*>(
        ScriptingObjectCreateAndConstructLogged(orrery::ClassOf<AnimationCurveObject>()));
    source->m_Curve->Curve()->EditKeys().push_back(Keyframe(1.0f, 0.25f));
    const std::string text = ToJson(source);
    EXPECT_NE(text.find("\"m_Flag\":true"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_Single\":0.10000000149011612"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_Tint\":{\"r\":10,\"g\":20,\"b\":30,\"a\":40}"), std::string::npos) << text;
    // The curve and the key inside it each carry their own version.
    EXPECT_NE(text.find("\"m_Curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[{\"serializedVersion\":\"2\",\"time\":1.0"),
              std::string::npos)
        << text;

    auto* back = FromJson<Scalars>(text, "Scalars");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->m_Flag);
    EXPECT_EQ(back->m_Count, -5);
    EXPECT_EQ(back->m_Byte, 200);
    EXPECT_EQ(back->m_Short, -300);
    EXPECT_EQ(back->m_Letter, u'x');
    EXPECT_EQ(back->m_Long, -(1ll << 50));
    EXPECT_EQ(back->m_Double, 0.1);
    EXPECT_EQ(back->m_Single, 0.1f);
    EXPECT_EQ(std::string(ScriptingStringToCoreString(back->m_Name).c_str()), "rider");
    EXPECT_EQ(back->m_Position.x, 1.5f);
    // The -0.0f was written as 0.0, so the sign does not survive the round trip. This is why the
    // position is checked by value and not by its bytes.
    EXPECT_FALSE(std::signbit(back->m_Position.y));
    EXPECT_EQ(std::memcmp(&back->m_Tint, &source->m_Tint, 4), 0);
    EXPECT_EQ(std::memcmp(&back->m_Matrix, &source->m_Matrix, 64), 0);
    EXPECT_EQ(back->m_Mode, Mode::Busy);
    ASSERT_NE(back->m_Curve, nullptr);
    ASSERT_EQ(back->m_Curve->Curve()->GetKeyCount(), 1);
    EXPECT_EQ(back->m_Curve->Curve()->GetKey(0).value, 0.25f);
    // The matrix member e01 is row 0, column 1: the fifth float of the column-major matrix.
    EXPECT_NE(text.find("\"e01\":1.3333333730697632"), std::string::npos) << text;
}

TEST_F(JsonUtilityTest, FiftyFieldsRoundTrip)
{
    auto* source = New<Wide50>("Wide50");
    // Sets one integer, one float and one array among many fields; a field matched with its
    // neighbour's name would put the value in the wrong place.
    source->m_I[9] = 99;
    source->m_F[3] = 0.3f;
    source->m_IntArrays[4] = orrery::ArrayOf<int32_t>::New(2);
    source->m_IntArrays[4]->At(1) = -8;
    const std::string text = ToJson(source);
    EXPECT_EQ(text.rfind("{\"m_I0\":0,", 0), 0u) << text;
    auto* back = FromJson<Wide50>(text, "Wide50");
    EXPECT_EQ(back->m_I[9], 99);
    EXPECT_EQ(back->m_F[3], 0.3f);
    ASSERT_NE(back->m_IntArrays[4], nullptr);
    EXPECT_EQ(back->m_IntArrays[4]->At(1), -8);
    // The test leaves this array alone, and it comes back with no elements rather than as null.
    EXPECT_EQ(back->m_FloatArrays[0]->GetLength(), 0);
}

TEST_F(JsonUtilityTest, ArraysListsRecordsAndReferences)
{
    auto* source = New<Collections>("Collections");
    source->m_Ints = orrery::ArrayOf<int32_t>::New(3);
    source->m_Ints->At(1) = 42;
    source->m_Names = orrery::ArrayOf<orrery::String*>::New(2);
    // Only the first of the two names is set. The null one keeps its place in the written array,
    // so the length stays 2.
    source->m_Names->At(0) = orrery::String::New("a");
    source->m_Points = orrery::ArrayOf<Point>::New(1);
    source->m_Points->At(0) = {3, 4};
    source->m_ItemList = orrery::List<Item*>::New();
    source->m_ItemList->Add(nullptr);
    const std::string text = ToJson(source);
    // A null class element is written as a new instance, stored into the list.
    EXPECT_NE((*source->m_ItemList->m_Items)[0], nullptr);
    EXPECT_NE(text.find("\"m_Names\":[\"a\",\"\"]"), std::string::npos) << text;
    // The weight of 5 is the new instance's own default, since the test put nothing but a null
    // into the list.
    EXPECT_NE(text.find("\"m_ItemList\":[{\"m_Weight\":5,\"m_Label\":\"\"}]"), std::string::npos) << text;

    auto* back = FromJson<Collections>(text, "Collections");
    ASSERT_NE(back->m_Ints, nullptr);
    EXPECT_EQ(back->m_Ints->At(1), 42);
    EXPECT_EQ(back->m_Points->At(0).y, 4);
    ASSERT_EQ(back->m_ItemList->get_Count(), 1);
    EXPECT_EQ((*back->m_ItemList->m_Items)[0]->m_Weight, 5);

    // A missing member keeps a null array and gives a null list a new empty list.
    auto* sparse = FromJson<Collections>("{\"m_Ints\":null}", "Collections");
    // A null in the text gives an array without elements, while m_Bytes, which the text does not
    // mention, stays null.
    ASSERT_NE(sparse->m_Ints, nullptr);
    EXPECT_EQ(sparse->m_Ints->GetLength(), 0);
    EXPECT_EQ(sparse->m_Bytes, nullptr);
    ASSERT_NE(sparse->m_List, nullptr);
    EXPECT_EQ(sparse->m_List->get_Count(), 0);
    {
        LogCapture unexpected("Unexpected node type.");
        // Two members of the wrong kind give one message each, and the object is still returned.
        // The array field ends up with no elements, as it does for null.
        auto* wrong = FromJson<Collections>("{\"m_Ints\":5,\"m_Points\":7}", "Collections");
        EXPECT_EQ(unexpected.GetEntries().size(), 2u);
        ASSERT_NE(wrong->m_Ints, nullptr);
        EXPECT_EQ(wrong->m_Ints->GetLength(), 0);
    }

    // The texture is registered with ID 12, so the m_FileID of 12 in the text leads back to this
    // very object and not to a copy.
    auto* texture = static_cast<Texture*>(orrery::AllocateObject(orrery::ClassOf<Texture>()));
    SetTestInstanceID(texture, 12);
    RegisterTestWrapper(texture);
    auto* references = New<References>("References");
    references->m_Texture = texture;
    const std::string linked = ToJson(references);
    EXPECT_EQ(linked, "{\"m_Texture\":{\"m_FileID\":12,\"m_PathID\":0},\"m_Textures\":[]}");
    auto* resolved = FromJson<References>(linked, "References");
    EXPECT_EQ(resolved->m_Texture, texture);
}

TEST_F(JsonUtilityTest, ArraysAreReusedAndFixedBuffersKeepTheirCapacity)
{
    auto* collections = New<Collections>("Collections");
    // Kept in a variable of its own, so that its address can be compared after the reads.
    auto* three = orrery::ArrayOf<int32_t>::New(3);
    collections->m_Ints = three;
    std::string text = "{\"m_Ints\":[1,2,3]}";
    core::string error;
    JsonReadTransfer* transfer = CreateJsonReadTransfer(text.data(), error, 0);
    ASSERT_NE(transfer, nullptr);
    // Reads into an object that already exists, where FromJson returns a new one. Three elements
    // fit the array of three, so it is filled in place and keeps its identity.
    TransferManagedObjectJsonRead(*transfer, collections, collections->GetClass(), nullptr);
    // Transfers made by CreateJsonReadTransfer are destroyed by hand, here before the variable is
    // used for the next one.
    DestroyJsonReadTransfer(transfer);
    EXPECT_EQ(collections->m_Ints, three);
    EXPECT_EQ(three->At(2), 3);

    std::string four = "{\"m_Ints\":[1,2,3,4]}";
    transfer = CreateJsonReadTransfer(four.data(), error, 0);
    TransferManagedObjectJsonRead(*transfer, collections, collections->GetClass(), nullptr);
    DestroyJsonReadTransfer(transfer);
    // Four elements do not fit the array of three, so the field now refers to another array. Code
    // that held on to the old one no longer sees the object's values.
    EXPECT_NE(collections->m_Ints, three);
    EXPECT_EQ(collections->m_Ints->GetLength(), 4);

    // The buffer holds four elements: FixedElementField is the first, and rest[0] to rest[2] are
    // the others. The 5 and 6 are dropped and must not run over into the field that follows, which
    // gets its own 7.
    auto* buffers = FromJson<Buffers>("{\"m_Holder\":{\"values\":[1,2,3,4,5,6],\"after\":7}}", "Buffers");
    EXPECT_EQ(buffers->m_Holder.values.FixedElementField, 1);
    EXPECT_EQ(buffers->m_Holder.values.rest[2], 4);
    EXPECT_EQ(buffers->m_Holder.after, 7);
    // Two elements replace the first two and leave 3 and 4 as they were. The field after the
    // buffer is not in the text and keeps its 7, so the result is 9, 8, 3, 4 and 7.
    std::string shorter = "{\"m_Holder\":{\"values\":[9,8]}}";
    transfer = CreateJsonReadTransfer(shorter.data(), error, 0);
    TransferManagedObjectJsonRead(*transfer, buffers, buffers->GetClass(), nullptr);
    DestroyJsonReadTransfer(transfer);
    EXPECT_EQ(buffers->m_Holder.values.FixedElementField, 9);
    EXPECT_EQ(buffers->m_Holder.values.rest[0], 8);
    EXPECT_EQ(buffers->m_Holder.values.rest[1], 3);
    EXPECT_EQ(ToJson(buffers), "{\"m_Holder\":{\"values\":[9,8,3,4],\"after\":7}}");
}

TEST_F(JsonUtilityTest, RenamesApplyBelowTheRootAndToSubclassesAndLayerMasksUpgrade)
{
    // A rename is registered for a class, from the name in the text to the name of the field. The
    // px inside m_Point therefore lands in x.
    RegisterFieldRename("Point", "px", "x");
    RegisterFieldRename("LayoutNew", "m_Score", "m_Total");
    auto* layout = FromJson<LayoutNew>("{\"m_Point\":{\"px\":4,\"y\":5},\"m_Score\":9}", "LayoutNew");
    EXPECT_EQ(layout->m_Point.x, 4);
    EXPECT_EQ(layout->m_Point.y, 5);
    // The root object's own members go by their names only.
    EXPECT_NE(layout->m_Total, 9);
    // The text does not mention this field, so it keeps the 11 that a new object starts with.
    EXPECT_EQ(layout->m_Added, 11);

    // A base class's renames hold for the fields its subclasses inherit.
    RegisterFieldRename("Basic", "m_Old", "m_Base");
    // The renamed base field and the subclass's own field stand side by side in one object, and
    // both have to be filled.
    auto* holder = FromJson<WithBase>("{\"m_Value\":{\"m_Old\":3,\"m_Own\":4}}", "WithBase");
    ASSERT_NE(holder->m_Value, nullptr);
    EXPECT_EQ(holder->m_Value->m_Base, 3);
    EXPECT_EQ(holder->m_Value->m_Own, 4);

    // Without a version the mask is treated as an old one: 32 is 0x20, and the upper 16 bits are
    // set in addition, which gives 0xFFFF0020. With version 2 the bits are taken as they stand.
    auto* old = FromJson<Extras>("{\"m_Layers\":{\"m_Bits\":32}}", "Extras");
    EXPECT_EQ(old->m_Layers.m_Mask, 0xFFFF0020u);
    auto* current = FromJson<Extras>("{\"m_Layers\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}", "Extras");
    EXPECT_EQ(current->m_Layers.m_Mask, 32u);
}

TEST_F(JsonUtilityTest, CallbacksAndStylesRunOnce)
{
    auto* callbacks = New<Callbacks>("Callbacks");
    callbacks->m_Value = 3;
    const std::string text = ToJson(callbacks);
    // The callback counters do not appear in the text. Writing runs the callback before it and not
    // the one after; reading, below, does the opposite.
    EXPECT_EQ(text, "{\"m_Value\":3}");
    EXPECT_EQ(callbacks->m_Before, 1);
    EXPECT_EQ(callbacks->m_After, 0);
    auto* read = FromJson<Callbacks>(text, "Callbacks");
    EXPECT_EQ(read->m_Value, 3);
    EXPECT_EQ(read->m_Before, 0);
    EXPECT_EQ(read->m_After, 1);

    // The module is set first, then serialization is set up again, then the JSON tables are
    // rebuilt. The end of the test takes the same three steps with a null module.
    TestIMGUI module;
    SetIIMGUI(&module);
    SetupManagedSerialization();
    BuildJsonTransferTables();
    auto* styled = New<Styled>("Styled");
    styled->m_Style = static_cast<GUIStyleObject*>(ScriptingObjectCreateAndConstructLogged(orrery::ClassOf<GUIStyleObject>()));
    styled->m_Style->Style()->m_Name = "label";
    styled->m_Style->Style()->m_Font = 7;
    // State 1 is the one written as m_Hover.
    styled->m_Style->Style()->m_States[1].m_Background = 5;
    const std::string style = ToJson(styled);
    // Inside a style, an object reference is written as a single instanceID, unlike the m_FileID
    // and m_PathID pair used for the fields of a managed object.
    EXPECT_NE(style.find("\"m_Hover\":{\"m_Background\":{\"instanceID\":5}"), std::string::npos) << style;
    EXPECT_NE(style.find("\"m_Font\":{\"instanceID\":7},\"m_FontSize\":0,\"m_FontStyle\":0,\"m_Alignment\":0,"
                         "\"m_WordWrap\":false,\"m_RichText\":true"),
              std::string::npos)
        << style;
    // The counter is static and shared by all styles, so it is reset right before the read that is
    // to be counted.
    GUIStyleObject::s_AfterReads = 0;
    auto* back = FromJson<Styled>(style, "Styled");
    EXPECT_EQ(GUIStyleObject::s_AfterReads, 1);
    ASSERT_NE(back->m_Style, nullptr);
    EXPECT_EQ(std::string(back->m_Style->Style()->m_Name.c_str()), "label");
    EXPECT_EQ(back->m_Style->Style()->m_States[1].m_Background, 5);
    // A style that is not in the text gets no call after reading, so the count stays at 1.
    FromJson<Styled>("{}", "Styled");
    EXPECT_EQ(GUIStyleObject::s_AfterReads, 1);
    // The module is a local of this test, so the global pointer must be cleared before it goes out
    // of scope. Rebuilding afterwards leaves the later tests with tables made without it.
    SetIIMGUI(nullptr);
    SetupManagedSerialization();
    BuildJsonTransferTables();
}

TEST_F(JsonUtilityTest, TheManagedCallsRefuseWhatTheyCannotMake)
{
    EXPECT_EQ(ManagedToJson(nullptr), "");
    auto* callbacks = New<Callbacks>("Callbacks");
    EXPECT_EQ(ManagedToJson(callbacks), "{\"m_Value\":0}");
    auto* texture = static_cast<Texture*>(orrery::AllocateObject(orrery::ClassOf<Texture>()));
    EXPECT_EQ(ManagedToJson(texture), "JsonUtility.ToJson does not support engine types.");

    // The type is refused before the text is looked at: the same blank text gives a parse error
    // for Item further down.
    EXPECT_EQ(ManagedFromJson("   ", GameClass("Callbacks")),
              "Cannot deserialize JSON to new instances of type 'Callbacks.'");
    EXPECT_EQ(ManagedFromJson("{}", orrery::ClassOf<Texture>()), "Cannot deserialize JSON to new instances of type 'Texture.'");
    // Starts as a non-null dummy that is not to be dereferenced. The null expected after the next
    // call must therefore have been stored by it.
    ScriptingObjectPtr result = reinterpret_cast<ScriptingObjectPtr>(1);
    EXPECT_EQ(ManagedFromJson("", GameClass("Item"), &result), "");
    EXPECT_EQ(result, nullptr);
    // Only checks that a null type raises something, without fixing the wording.
    EXPECT_NE(ManagedFromJson("{}", nullptr), "");
    EXPECT_EQ(ManagedFromJson("   ", GameClass("Item")), "JSON parse error: The document is empty.");
    EXPECT_EQ(ManagedFromJson("{} {}", GameClass("Item")),
              "JSON parse error: The document root must not follow by other values.");
    EXPECT_EQ(ManagedFromJson("[1,2]", GameClass("Item")), "JSON must represent an object type.");
    // 8 differs from the default weight of 5, so the check below shows that the text was really
    // applied to the new object.
    EXPECT_EQ(ManagedFromJson("{\"m_Weight\":8}", GameClass("Item"), &result), "");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(static_cast<Item*>(result)->m_Weight, 8);
    // A struct is made boxed.
    EXPECT_EQ(ManagedFromJson("{\"x\":1,\"y\":2}", GameClass("Point"), &result), "");
    ASSERT_NE(result, nullptr);
}
}
