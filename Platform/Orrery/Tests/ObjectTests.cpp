#include <cstring>

#include "Platform/Orrery/ClassLibrary/CollectionsMarshal.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
using ObjectTest = OrreryTest;

TEST_F(ObjectTest, ObjectsComeZeroedWithTheirClassAndNoConstructorRun)
{
    OrreryObject* object = orrery_api_make_object(TestClass("Node"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(orrery_api_class_of_object(object), TestClass("Node"));
    auto* node = static_cast<Node*>(object);
    EXPECT_EQ(node->m_Next, nullptr);
    EXPECT_EQ(node->m_Value, 0);
    // The header: the C++ vtable pointer, then the class pointer.
    OrreryClass* headerClass;
    std::memcpy(&headerClass, reinterpret_cast<uint8_t*>(object) + 8, sizeof headerClass);
    EXPECT_EQ(headerClass, TestClass("Node"));
    EXPECT_EQ(static_cast<Node*>(orrery_api_make_object(TestClass("DerivedNode")))->Describe(), 2);
    EXPECT_EQ(orrery_api_make_object(nullptr), nullptr);
    EXPECT_EQ(orrery_api_make_object(TestClass("ICounter")), nullptr);
}

TEST_F(ObjectTest, BoxedValuesLieAtByteSixteen)
{
    Point point{1.5f, 2.5f, nullptr};
    OrreryObject* boxed = orrery_api_box(TestClass("Point"), &point);
    EXPECT_EQ(orrery_api_object_value_address(boxed), reinterpret_cast<uint8_t*>(boxed) + 16);
    EXPECT_EQ(Unbox<Point>(boxed).y, 2.5f);
    EXPECT_EQ(Unbox<int32_t>(Box<int32_t>(42)), 42);
    EXPECT_EQ(orrery_api_class_of_object(Box(true)), ClassOf<bool>());
}

TEST_F(ObjectTest, StringsAreUtf16)
{
    struct Case
    {
        const char* utf8;
        std::u16string utf16;
        const char* back;
    } cases[] = {
        {"", u"", ""},
        {"plain", u"plain", "plain"},
        {"h\xc3\xa9llo", u"h\u00e9llo", "h\xc3\xa9llo"},
        {"\xf0\x9f\x98\x80", u"\U0001F600", "\xf0\x9f\x98\x80"},
        // Invalid bytes, an overlong form and a truncated sequence become U+FFFD.
        {"a\xff" "b", u"a\uFFFDb", "a\xef\xbf\xbd" "b"},
        {"\xc0\xaf", u"\uFFFD\uFFFD", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"x\xe2\x82", u"x\uFFFD\uFFFD", "x\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& entry : cases)
    {
        OrreryString* string = orrery_api_make_string_copy(entry.utf8);
        ASSERT_NE(string, nullptr);
        EXPECT_EQ(std::u16string(orrery_api_string_chars(string), orrery_api_string_length(string)), entry.utf16) << entry.utf8;
        EXPECT_EQ(orrery_api_string_chars(string)[orrery_api_string_length(string)], u'\0');
        EXPECT_EQ(string->ToUtf8(), entry.back);
    }
    EXPECT_EQ(orrery_api_string_length(orrery_api_make_string_n("abcdef", 3)), 3);
    EXPECT_EQ(orrery_api_string_length(nullptr), 0);
    EXPECT_EQ(orrery_api_make_string_copy(nullptr), nullptr);
    const char16_t lone[] = {u'a', 0xD800};
    EXPECT_EQ(String::NewUtf16(lone, 2)->ToUtf8(), "a\xef\xbf\xbd");
    EXPECT_TRUE(String::New("same")->Equals(String::New("same")));
    EXPECT_EQ(String::New("same")->GetHashCode(), String::New("same")->GetHashCode());
    EXPECT_FALSE(String::New("same")->Equals(String::New("other")));
}

TEST_F(ObjectTest, ArraysHaveAThirtyTwoByteHeaderAndInlineValues)
{
    OrreryClass* point = TestClass("Point");
    OrreryArray* points = orrery_api_make_array(point, 3);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(orrery_api_array_count(points), 3);
    EXPECT_EQ(orrery_api_class_of_object(points), orrery_api_array_class_of(point, 1));
    EXPECT_EQ(orrery_api_array_class_element_size(orrery_api_class_of_object(points)), sizeof(Point));
    auto* data = reinterpret_cast<Point*>(reinterpret_cast<uint8_t*>(points) + 32);
    EXPECT_EQ(data[2].x, 0.0f);
    ReferenceAs<ArrayOf<Point>>(points)->At(1).x = 4.0f;
    EXPECT_EQ(data[1].x, 4.0f);

    OrreryClass* nodeArray = orrery_api_array_class_of(TestClass("Node"), 1);
    EXPECT_STREQ(orrery_api_class_name(nodeArray), "Node[]");
    EXPECT_EQ(orrery_api_class_element_class(nodeArray), TestClass("Node"));
    EXPECT_EQ(orrery_api_class_parent(nodeArray), ClassOf<Array>());
    EXPECT_EQ(orrery_api_array_class_element_size(nodeArray), 8u);
    EXPECT_NE(orrery_api_array_class_of(TestClass("Node"), 2), nodeArray);
    EXPECT_EQ(orrery_api_array_count(nullptr), 0);
    EXPECT_EQ(orrery_api_make_array(point, -1), nullptr);
    EXPECT_EQ(orrery_api_array_count(orrery_api_make_array(ClassOf<uint8_t>(), 0)), 0);
}

TEST_F(ObjectTest, CheckedAccessRaisesManagedExceptions)
{
    auto* bytes = ArrayOf<uint8_t>::New(2);
    try
    {
        bytes->At(2);
        FAIL() << "no exception";
    }
    catch (const ManagedException& exception)
    {
        EXPECT_EQ(exception.Get()->GetClass(), ClassOf<IndexOutOfRangeException>());
    }
    EXPECT_THROW(ArrayOf<uint8_t>::New(-1), ManagedException);
}

TEST_F(ObjectTest, ListsGrowAndShiftLikeManagedLists)
{
    auto* list = List<int32_t>::New();
    for (int32_t i = 0; i < 10; ++i)
        list->Add(i);
    list->Insert(0, 100);
    list->RemoveAt(5);
    EXPECT_EQ(list->get_Count(), 10);
    EXPECT_EQ(list->get_Item(0), 100);
    EXPECT_EQ(list->get_Item(5), 5);
    EXPECT_EQ(list->IndexOf(9), 9);
    EXPECT_TRUE(list->Remove(100));
    EXPECT_FALSE(list->Contains(100));
    EXPECT_EQ(list->ToArray()->GetLength(), 9);
    int32_t version = list->m_Version;
    list->Clear();
    EXPECT_EQ(list->get_Count(), 0);
    EXPECT_GT(list->m_Version, version);
    EXPECT_THROW(list->get_Item(0), ManagedException);

    auto* strings = List<String*>::New();
    strings->Add(String::New("a"));
    EXPECT_EQ(strings->IndexOf(String::New("a")), 0);
}

// Items written in place: growing keeps the items and adds default ones; shrinking clears the dropped
// ones, so that growing again shows defaults, not stale values.
TEST_F(ObjectTest, ListsSizedInPlaceKeepTheirItemsAndClearTheDroppedOnes)
{
    auto* list = List<int32_t>::New();
    list->Add(7);
    list->Add(8);
    int32_t version = list->m_Version;
    CollectionsMarshal::SetCount(list, 40);
    EXPECT_EQ(list->get_Count(), 40);
    EXPECT_GT(list->m_Version, version);
    int32_t* items = CollectionsMarshal::AsSpan(list);
    EXPECT_EQ(items[0], 7);
    EXPECT_EQ(items[1], 8);
    EXPECT_EQ(items[39], 0);
    items[20] = 5;
    CollectionsMarshal::SetCount(list, 10);
    CollectionsMarshal::SetCount(list, 30);
    EXPECT_EQ(list->get_Item(1), 8);
    EXPECT_EQ(list->get_Item(20), 0);
    EXPECT_THROW(CollectionsMarshal::SetCount(list, -1), ManagedException);
    EXPECT_EQ(list->get_Count(), 30);
    EXPECT_THROW(CollectionsMarshal::SetCount<int32_t>(nullptr, 1), ManagedException);
}

TEST_F(ObjectTest, DictionariesHashByValueAndRaiseOnMisuse)
{
    auto* map = Dictionary<String*, int32_t>::New();
    for (int32_t i = 0; i < 50; ++i)
        map->Add(String::New(std::to_string(i).c_str()), i);
    EXPECT_EQ(map->get_Count(), 50);
    EXPECT_EQ(map->get_Item(String::New("42")), 42);
    EXPECT_TRUE(map->Remove(String::New("7")));
    EXPECT_FALSE(map->ContainsKey(String::New("7")));
    map->set_Item(String::New("7"), 70);
    int32_t value = 0;
    EXPECT_TRUE(map->TryGetValue(String::New("7"), &value));
    EXPECT_EQ(value, 70);
    EXPECT_EQ(map->get_Count(), 50);
    int32_t sum = 0;
    map->ForEach([&](String*, int32_t entry) { sum += entry; });
    EXPECT_EQ(sum, 49 * 50 / 2 - 7 + 70);

    auto classOf = [](auto call) {
        try
        {
            call();
        }
        catch (const ManagedException& exception)
        {
            return exception.Get()->GetClass();
        }
        return static_cast<OrreryClass*>(nullptr);
    };
    EXPECT_EQ(classOf([&] { map->Add(String::New("1"), 1); }), ClassOf<ArgumentException>());
    EXPECT_EQ(classOf([&] { map->get_Item(String::New("missing")); }), ClassOf<KeyNotFoundException>());
    EXPECT_EQ(classOf([&] { map->ContainsKey(nullptr); }), ClassOf<ArgumentNullException>());
    map->Clear();
    EXPECT_EQ(map->get_Count(), 0);
    EXPECT_NE((ClassOf<Dictionary<String*, int32_t>>()), nullptr);
}

class Recorder : public MulticastDelegate
{
};

int s_Calls = 0;
void CountCall()
{
    ++s_Calls;
}

TEST_F(ObjectTest, MulticastDelegatesCallTheirListInOrderAndRemoveTheLastMatch)
{
    static const MethodDefinition kRecordMethods[] = {ORRERY_METHOD_NAMED("Invoke", &CountCall)};
    static const ClassDefinition kRecorderClasses[] = {
        {.namespaceName = "OrreryTests", .name = "Recorder", ORRERY_CLASS(Recorder), .parent = &ClassOf<MulticastDelegate>,
         .typeAttributes = kTypePublic | kTypeSealed, .methods = kRecordMethods},
    };
    static const AssemblyDefinition kRecorderAssembly{"OrreryTests.Delegates", kRecorderClasses};
    RegisterAssembly(kRecorderAssembly);
    OrreryClass* recorder = orrery_api_find_class(orrery_api_image_of_assembly(orrery_api_open_assembly("OrreryTests.Delegates")),
                                                  "OrreryTests", "Recorder");
    ASSERT_NE(recorder, nullptr);
    OrreryMethod* method = orrery_api_find_method(recorder, "Invoke", 0);
    Delegate* one = Delegate::Create(recorder, nullptr, method);
    Delegate* all = MulticastDelegate::Combine(MulticastDelegate::Combine(one, Delegate::Create(recorder, nullptr, method)), one);
    s_Calls = 0;
    all->DynamicInvoke(nullptr);
    EXPECT_EQ(s_Calls, 3);
    Delegate* fewer = MulticastDelegate::Remove(all, one);
    EXPECT_EQ(static_cast<MulticastDelegate*>(fewer)->GetInvocationCount(), 2);
    EXPECT_EQ(MulticastDelegate::Remove(one, one), nullptr);
    EXPECT_EQ(MulticastDelegate::Combine(nullptr, one), one);
    EXPECT_THROW(Delegate::Create(TestClass("Node"), nullptr, method), ManagedException);
}
}
}
