/*
 * Reads back the class descriptions of the test assembly and the core library: names, field
 * offsets, type kinds, flags, attributes, methods and reflection objects. A typical check finds a
 * class handle by name and goes on to its fields, methods or type. The walks over fields and
 * nested classes share one pattern: a void* iterator starts at null, each call moves it on, and a
 * null result ends the walk. Class handles, static blocks and reflection objects belong to one run
 * of the runtime, and the last test restarts it to show that they do not carry over.
 */
#include <cstring>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
using MetadataTest = OrreryTest;

OrreryField* FieldNamed(OrreryClass* klass, const char* name)
{
    return orrery_api_find_field(klass, name);
}

// The name comes as a copy that the caller owns, so it goes into a std::string first and is then
// released with the runtime's own function.
std::string TypeName(OrreryType* type)
{
    char* copy = orrery_api_type_name_copy(type);
    std::string name = copy;
    orrery_api_release_memory(copy);
    return name;
}

TEST_F(MetadataTest, ClassesRegisteredByATestAreFoundByAssemblyNamespaceAndName)
{
    OrreryClass* node = TestClass("Node");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(orrery_api_class_name(node), "Node");
    EXPECT_STREQ(orrery_api_class_namespace(node), "OrreryTests");
    EXPECT_EQ(orrery_api_image_of_class(node), m_Image);
    EXPECT_STREQ(orrery_api_assembly_name_of_class(node), "OrreryTests");
    EXPECT_EQ(node, ClassOf<Node>());

    // The ".dll" ending may be left out, but the name is case-sensitive: "orrerytests.dll" finds
    // nothing.
    EXPECT_EQ(orrery_api_open_assembly("OrreryTests"), orrery_api_open_assembly("OrreryTests.dll"));
    EXPECT_EQ(orrery_api_open_assembly("orrerytests.dll"), nullptr);
    EXPECT_EQ(orrery_api_find_class(m_Image, "OrreryTests", "Missing"), nullptr);
    EXPECT_EQ(orrery_api_find_class(m_Image, "Other", "Node"), nullptr);
    EXPECT_EQ(orrery_api_find_class(orrery_api_corlib_image(), "OrreryTests", "Node"), nullptr);
    EXPECT_NE(orrery_api_find_class(orrery_api_corlib_image(), "System", "String"), nullptr);
    EXPECT_EQ(orrery_api_image_of_assembly(orrery_api_open_assembly("mscorlib.dll")), orrery_api_corlib_image());
}

TEST_F(MetadataTest, NestedClassesAreReachedThroughTheirOuterClassOnly)
{
    OrreryClass* outer = TestClass("Outer");
    // Inner is not found by name in the image. The walk from Outer reaches it, and its type name
    // joins the two with a slash: "OrreryTests.Outer/Inner".
    EXPECT_EQ(TestClass("Inner"), nullptr);
    void* iterator = nullptr;
    OrreryClass* inner = orrery_api_next_nested_class(outer, &iterator);
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(orrery_api_class_name(inner), "Inner");
    EXPECT_EQ(orrery_api_class_enclosing_class(inner), outer);
    EXPECT_EQ(orrery_api_next_nested_class(outer, &iterator), nullptr);
    EXPECT_EQ(TypeName(orrery_api_type_of_class(inner)), "OrreryTests.Outer/Inner");
}

TEST_F(MetadataTest, FieldOffsetsIncludeTheObjectHeaderAndStaticsLiveInTheStaticBlock)
{
    OrreryClass* node = TestClass("Node");
    // Offsets count from the start of the object. The header takes 16 bytes, so m_Next comes at 16
    // and the two fields after it follow in steps of 8.
    EXPECT_EQ(orrery_api_field_offset(FieldNamed(node, "m_Next")), 16);
    EXPECT_EQ(orrery_api_field_offset(FieldNamed(node, "m_Payload")), 24);
    EXPECT_EQ(orrery_api_field_offset(FieldNamed(node, "m_Value")), 32);
    EXPECT_EQ(orrery_api_field_flags(FieldNamed(node, "m_Payload")), kFieldPrivate);
    EXPECT_EQ(orrery_api_field_owner(FieldNamed(TestClass("DerivedNode"), "m_Value")), node);

    OrreryClass* point = TestClass("Point");
    // A value type's field offsets include the header too, though a bare value has none. For a
    // Point that is not boxed, take off 16: x is at 0 and y at 4.
    EXPECT_EQ(orrery_api_field_offset(FieldNamed(point, "x")), 16);
    EXPECT_EQ(orrery_api_field_offset(FieldNamed(point, "y")), 20);
    // Boxed, a Point takes the header plus its own size. The value size is what a field or array
    // element takes: the whole struct for Point, an 8-byte reference for Node.
    EXPECT_EQ(orrery_api_class_instance_size(point), 16 + sizeof(Point));
    EXPECT_EQ(orrery_api_class_value_size(point), sizeof(Point));
    EXPECT_EQ(orrery_api_class_instance_size(node), sizeof(Node));
    EXPECT_EQ(orrery_api_class_value_size(node), 8u);
    EXPECT_EQ(orrery_api_class_value_size(ClassOf<int32_t>()), 4u);
    EXPECT_EQ(orrery_api_class_value_size(ClassOf<bool>()), 1u);

    OrreryClass* holder = TestClass("Holder");
    OrreryField* root = FieldNamed(holder, "s_Root");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(orrery_api_field_flags(root) & kFieldStatic);
    // A static field's offset counts from the start of the static block, with no header added, so
    // it equals offsetof in HolderStatics.
    EXPECT_EQ(orrery_api_field_offset(root), static_cast<int32_t>(offsetof(HolderStatics, s_Root)));
    auto* statics = static_cast<HolderStatics*>(orrery_api_class_static_data(holder));
    ASSERT_NE(statics, nullptr);
    EXPECT_EQ(statics->s_Root, nullptr);
    EXPECT_EQ(orrery_api_class_static_data(node), nullptr);

    // One walk lists instance and static fields together, so a caller that wants one sort has to
    // look at the flags.
    void* iterator = nullptr;
    std::vector<std::string> names;
    while (OrreryField* field = orrery_api_next_field(holder, &iterator))
        names.push_back(orrery_api_field_name(field));
    EXPECT_EQ(names, (std::vector<std::string>{"m_Point", "m_Points", "m_Nodes", "m_Shade", "s_Root", "s_Count"}));
}

TEST_F(MetadataTest, TypesCarryTheirElementTypeCodes)
{
    OrreryClass* holder = TestClass("Holder");
    // The kind is coarser than the class: an enum such as Shade reports kTypeValueType and not its
    // underlying int, an array reports kTypeSZArray, and a List of Node reports
    // kTypeGenericInstance, with the item type written in the name.
    struct Case
    {
        OrreryType* type;
        uint8_t kind;
        const char* name;
    } cases[] = {
        {orrery_api_type_of_class(ClassOf<int32_t>()), kTypeI4, "System.Int32"},
        {orrery_api_type_of_class(ClassOf<bool>()), kTypeBoolean, "System.Boolean"},
        {orrery_api_type_of_class(ClassOf<float>()), kTypeR4, "System.Single"},
        {orrery_api_type_of_class(ClassOf<double>()), kTypeR8, "System.Double"},
        {orrery_api_type_of_class(ClassOf<String>()), kTypeString, "System.String"},
        {orrery_api_type_of_class(ClassOf<Object>()), kTypeObject, "System.Object"},
        {orrery_api_type_of_class(ClassOf<void*>()), kTypeIntPtr, "System.IntPtr"},
        {orrery_api_type_of_class(TestClass("Node")), kTypeClass, "OrreryTests.Node"},
        {orrery_api_field_type(FieldNamed(holder, "m_Point")), kTypeValueType, "OrreryTests.Point"},
        {orrery_api_field_type(FieldNamed(holder, "m_Shade")), kTypeValueType, "OrreryTests.Shade"},
        {orrery_api_field_type(FieldNamed(holder, "m_Points")), kTypeSZArray, "OrreryTests.Point[]"},
        {orrery_api_field_type(FieldNamed(holder, "m_Nodes")), kTypeGenericInstance,
         "System.Collections.Generic.List`1<OrreryTests.Node>"},
    };
    for (const Case& entry : cases)
    {
        EXPECT_EQ(orrery_api_type_kind(entry.type), entry.kind) << entry.name;
        EXPECT_EQ(TypeName(entry.type), entry.name);
    }
    OrreryType* points = orrery_api_field_type(FieldNamed(holder, "m_Points"));
    // For an array type this gives the element's class, while orrery_api_class_of_type gives the
    // array's own. Elements are stored without headers, so the element size is sizeof(Point), not
    // 16 more.
    EXPECT_EQ(orrery_api_class_or_element_class_of_type(points), TestClass("Point"));
    EXPECT_EQ(orrery_api_array_class_element_size(orrery_api_class_of_type(points)), sizeof(Point));
}

TEST_F(MetadataTest, ClassFlagsAndAncestry)
{
    OrreryClass* node = TestClass("Node");
    OrreryClass* derived = TestClass("DerivedNode");
    OrreryClass* counter = TestClass("ICounter");
    OrreryClass* shade = TestClass("Shade");

    EXPECT_TRUE(orrery_api_class_is_interface(counter));
    EXPECT_TRUE(orrery_api_class_is_abstract(counter));
    EXPECT_FALSE(orrery_api_class_is_interface(node));
    EXPECT_TRUE(orrery_api_class_is_value_type(TestClass("Point")));
    EXPECT_FALSE(orrery_api_class_is_enum(TestClass("Point")));
    EXPECT_TRUE(orrery_api_class_is_enum(shade));
    EXPECT_EQ(orrery_api_class_of_type(orrery_api_enum_underlying_type(shade)), ClassOf<int32_t>());
    EXPECT_TRUE(orrery_api_class_attributes(node) & kTypeSerializable);

    EXPECT_TRUE(orrery_api_class_derives_from(derived, node, false));
    EXPECT_FALSE(orrery_api_class_derives_from(node, derived, false));
    // The last argument says whether interfaces count: DerivedNode derives from ICounter with true
    // but not with false. orrery_api_class_has_ancestor finds the base class Object and leaves the
    // interface out.
    EXPECT_TRUE(orrery_api_class_derives_from(derived, counter, true));
    EXPECT_FALSE(orrery_api_class_derives_from(derived, counter, false));
    EXPECT_FALSE(orrery_api_class_has_ancestor(derived, counter));
    EXPECT_TRUE(orrery_api_class_has_ancestor(derived, ClassOf<Object>()));
    EXPECT_EQ(orrery_api_class_parent(derived), node);
    EXPECT_EQ(orrery_api_class_parent(ClassOf<Object>()), nullptr);

    OrreryClass* list = orrery_api_class_of_type(orrery_api_field_type(FieldNamed(TestClass("Holder"), "m_Nodes")));
    EXPECT_TRUE(orrery_api_class_is_generic_instance(list));
    EXPECT_FALSE(orrery_api_class_is_generic_definition(list));
    // An instance shares its definition's bare name, List`1, and its image, even though its item
    // type comes from the test assembly.
    EXPECT_STREQ(orrery_api_class_name(list), "List`1");
    EXPECT_EQ(orrery_api_image_of_class(list), orrery_api_corlib_image());
    OrreryClass* definition = orrery_api_find_class(orrery_api_corlib_image(), "System.Collections.Generic", "List`1");
    EXPECT_TRUE(orrery_api_class_is_generic_definition(definition));
    // The open definition has no item type, so no object can be made from it and the result is
    // null.
    EXPECT_EQ(orrery_api_make_object(definition), nullptr);
}

TEST_F(MetadataTest, ListsKeepTheirItemsArrayFirstThenSizeAndVersion)
{
    OrreryClass* list = ClassOf<List<Node*>>();
    void* iterator = nullptr;
    OrreryField* items = orrery_api_next_field(list, &iterator);
    OrreryField* size = orrery_api_next_field(list, &iterator);
    OrreryField* version = orrery_api_next_field(list, &iterator);
    // The order of the orrery_api_next_field calls above is itself under test. The items reference
    // sits at 16, right after the header, size follows at 24 and, 4 bytes on, version at 28.
    EXPECT_EQ(orrery_api_field_offset(items), 16);
    EXPECT_EQ(orrery_api_type_kind(orrery_api_field_type(items)), kTypeSZArray);
    EXPECT_EQ(orrery_api_class_or_element_class_of_type(orrery_api_field_type(items)), TestClass("Node"));
    EXPECT_EQ(orrery_api_field_offset(size), 24);
    EXPECT_EQ(orrery_api_field_offset(version), 28);
    // Asking again for the same item type gives the same class, so handles can be compared as
    // pointers.
    EXPECT_EQ(ClassOf<List<Node*>>(), list);
    EXPECT_NE(ClassOf<List<int32_t>>(), list);
}

TEST_F(MetadataTest, AttributesOfClassesFieldsAndMethods)
{
    OrreryClass* node = TestClass("Node");
    OrreryClass* marker = TestClass("MarkerAttribute");
    EXPECT_TRUE(orrery_api_class_has_attribute(node, marker));
    // The query also matches by base class: asking for Attribute finds an attribute on Node. The
    // marker does not pass down to DerivedNode.
    EXPECT_TRUE(orrery_api_class_has_attribute(node, ClassOf<Attribute>()));
    EXPECT_FALSE(orrery_api_class_has_attribute(TestClass("DerivedNode"), marker));
    EXPECT_TRUE(orrery_api_field_has_attribute(FieldNamed(node, "m_Payload"), marker));
    EXPECT_FALSE(orrery_api_field_has_attribute(FieldNamed(node, "m_Next"), marker));
    EXPECT_FALSE(orrery_api_method_has_attribute(TestMethod("Node", "GetValue"), marker));
}

TEST_F(MetadataTest, MethodsDescribeTheirSignatures)
{
    OrreryMethod* add = TestMethod("Node", "Add");
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(orrery_api_method_has_this(add));
    EXPECT_EQ(orrery_api_method_param_count(add), 2);
    EXPECT_EQ(orrery_api_type_kind(orrery_api_method_param_type(add, 1)), kTypeI4);
    // Add has parameters 0 and 1; the index just past the end gives null.
    EXPECT_EQ(orrery_api_method_param_type(add, 2), nullptr);
    EXPECT_EQ(orrery_api_type_kind(orrery_api_method_return_type(add)), kTypeI4);
    EXPECT_EQ(orrery_api_method_class(add), TestClass("Node"));

    OrreryMethod* fill = TestMethod("Node", "Fill");
    // By-reference is a flag beside the kind, so an out string still reports kTypeString and a
    // caller has to ask for both.
    EXPECT_TRUE(orrery_api_type_is_byref(orrery_api_method_param_type(fill, 0)));
    EXPECT_EQ(orrery_api_type_kind(orrery_api_method_param_type(fill, 0)), kTypeString);
    EXPECT_EQ(orrery_api_type_kind(orrery_api_method_return_type(TestMethod("Node", "Nothing"))), kTypeVoid);
    EXPECT_TRUE(orrery_api_method_has_this(TestMethod("Node", "GetValue")));
    EXPECT_EQ(orrery_api_type_kind(orrery_api_method_return_type(TestMethod("Counter", "CountTo"))), kTypeClass);
    EXPECT_EQ(orrery_api_class_of_type(orrery_api_method_return_type(TestMethod("Counter", "CountTo"))), ClassOf<IEnumerator>());

    // Own methods first, then the bases'.
    EXPECT_EQ(orrery_api_find_method(TestClass("DerivedNode"), "Describe", 0), TestMethod("DerivedNode", "Describe"));
    EXPECT_EQ(orrery_api_method_class(orrery_api_find_method(TestClass("DerivedNode"), "GetValue", 0)), TestClass("Node"));
    EXPECT_EQ(orrery_api_find_method(TestClass("Node"), "Add", 1), nullptr);
}

TEST_F(MetadataTest, VirtualTargetsAreTheImplementationsOfTheObjectsClass)
{
    auto* derived = static_cast<OrreryObject*>(orrery_api_make_object(TestClass("DerivedNode")));
    OrreryMethod* describe = TestMethod("Node", "Describe");
    EXPECT_EQ(orrery_api_virtual_target_of(derived, describe), TestMethod("DerivedNode", "Describe"));
    OrreryMethod* getValue = TestMethod("Node", "GetValue");
    // A method that is not overridden resolves to itself, so a caller can resolve without checking
    // for an override first. An interface method resolves to the class's implementation, here the
    // one DerivedNode inherits from Node.
    EXPECT_EQ(orrery_api_virtual_target_of(derived, getValue), getValue);
    OrreryMethod* count = orrery_api_find_method(TestClass("ICounter"), "Count", 0);
    EXPECT_EQ(orrery_api_virtual_target_of(derived, count), TestMethod("Node", "Count"));
}

TEST_F(MetadataTest, OneSystemTypeObjectPerType)
{
    OrreryType* nodeType = orrery_api_type_of_class(TestClass("Node"));
    OrreryObject* reflection = orrery_api_reflection_type_of(nodeType);
    ASSERT_NE(reflection, nullptr);
    // Repeated requests give the same object, so comparing pointers compares types. The class slot
    // and the runtime function have to agree on it.
    EXPECT_EQ(orrery_api_reflection_type_of(nodeType), reflection);
    EXPECT_EQ(g_ClassSlot<Node>.GetSystemType(), reflection);
    EXPECT_EQ(orrery_api_class_of_object(reflection), orrery_api_find_class(orrery_api_corlib_image(), "System", "Type"));
    EXPECT_EQ(orrery_api_class_of_reflection_type(reflection), TestClass("Node"));
    EXPECT_NE(orrery_api_reflection_type_of(orrery_api_type_of_class(TestClass("Point"))), reflection);
    // Null, or an object that is not a System.Type such as the Node below, gives null rather than
    // a wrong class.
    EXPECT_EQ(orrery_api_class_of_reflection_type(nullptr), nullptr);
    EXPECT_EQ(orrery_api_class_of_reflection_type(orrery_api_make_object(TestClass("Node"))), nullptr);
}

TEST_F(MetadataTest, TheCoreLibraryHasTheClassesTheBridgeLooksUp)
{
    const char* names[][2] = {
        {"System", "Enum"}, {"System.Collections", "IEnumerator"}, {"System", "Object"}, {"System", "Type"},
        {"System", "ValueType"}, {"System", "Attribute"}, {"System.Runtime.CompilerServices", "FixedBufferAttribute"},
        {"System", "IntPtr"}, {"System", "UInt16"}, {"System", "UInt32"}, {"System", "UInt64"}, {"System", "Int16"},
        {"System", "Int32"}, {"System", "Int64"}, {"System", "Boolean"}, {"System", "MulticastDelegate"},
        {"System", "AttributeUsageAttribute"}, {"System.Collections", "Hashtable"}, {"System.Collections", "ArrayList"},
        {"System", "DateTime"}, {"System.Collections", "IDictionary"}, {"System.Collections", "IList"}, {"System", "SByte"},
        {"System", "Byte"}, {"System", "Char"}, {"System", "String"}, {"System", "Single"}, {"System", "Double"},
        {"System", "IDisposable"}, {"System", "MissingMethodException"}, {"System", "ArgumentNullException"},
        {"System.Collections.Generic", "Dictionary`2"}, {"System.Collections.Generic", "List`1"},
    };
    for (const auto& name : names)
        EXPECT_NE(orrery_api_find_class(orrery_api_corlib_image(), name[0], name[1]), nullptr) << name[0] << "." << name[1];
    OrreryClass* enumerator = orrery_api_find_class(orrery_api_corlib_image(), "System.Collections", "IEnumerator");
    EXPECT_NE(orrery_api_find_method(enumerator, "MoveNext", 0), nullptr);
    EXPECT_NE(orrery_api_find_method(enumerator, "get_Current", 0), nullptr);
}

TEST_F(MetadataTest, ARestartGivesFreshClassesAndStatics)
{
    // The count of 3 and the type object made on the next line are state from before the stop, so
    // the checks that follow can tell fresh data from old.
    static_cast<HolderStatics*>(orrery_api_class_static_data(TestClass("Holder")))->s_Count = 3;
    ASSERT_NE(orrery_api_reflection_type_of(orrery_api_type_of_class(TestClass("Node"))), nullptr);
    // After the stop the slots give null, for the constructed List of Node as well as for Node, so
    // a class pointer kept from before must not be used.
    orrery_api_stop_runtime();
    EXPECT_EQ(ClassOf<Node>(), nullptr);
    EXPECT_EQ(g_ClassSlot<Node>.GetSystemType(), nullptr);
    EXPECT_EQ(ClassOf<List<Node*>>(), nullptr);
    ASSERT_NE(orrery_api_start_runtime("Orrery Root Domain"), nullptr);
    // The old image handle came from the stopped runtime, so it is fetched again before TestClass
    // is used. The assembly opens without being registered a second time in this test.
    m_Image = orrery_api_image_of_assembly(orrery_api_open_assembly("OrreryTests"));
    EXPECT_EQ(static_cast<HolderStatics*>(orrery_api_class_static_data(TestClass("Holder")))->s_Count, 0);
    EXPECT_EQ(ClassOf<Node>(), TestClass("Node"));
}
}
}
