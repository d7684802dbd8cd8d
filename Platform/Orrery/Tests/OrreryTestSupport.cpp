#include "Platform/Orrery/Tests/OrreryTestSupport.h"

#include <thread>

#include "Platform/Orrery/Collector.h"
#include "Platform/Orrery/Registration.h"

namespace orrery_test
{
int Finalizable::s_Finalized = 0;

Enumerator Counter::CountTo(int32_t limit)
{
    for (int32_t i = 1; i <= limit; ++i)
        co_yield Box(i);
}

Enumerator Counter::HoldNode(Node* node)
{
    Node* held = node;
    co_yield nullptr;
    co_yield held;
}

Enumerator Counter::FailAfterOne()
{
    co_yield nullptr;
    ThrowNew<InvalidOperationException>("stopped");
}

namespace
{
const ClassResolver kCounterInterfaces[] = {&ClassOf<ICounter>};
const MethodDefinition kCounterInterfaceMethods[] = {InterfaceMethod<int32_t()>::Define("Count")};
const ClassResolver kNodeInterfaces[] = {&ClassOf<ICounter>, &ClassOf<IMeasure>};
// Declared in the other order than Node registers its implementations.
const MethodDefinition kMeasureInterfaceMethods[] = {InterfaceMethod<int32_t(String*)>::Define("Measure"),
                                                     InterfaceMethod<int32_t(int32_t)>::Define("Measure")};

const AttributeDefinition kMarked[] = {{&ClassOf<MarkerAttribute>, []() -> Object* {
                                            auto* marker = New<MarkerAttribute>();
                                            marker->m_Order = 5;
                                            return marker;
                                        }}};

const FieldDefinition kNodeFields[] = {
    ORRERY_FIELD(Node, m_Next),
    ORRERY_FIELD(Node, m_Payload, kFieldPrivate, kMarked),
    ORRERY_FIELD(Node, m_Value),
};
const MethodDefinition kNodeMethods[] = {
    ORRERY_CONSTRUCTOR(Node, Construct),
    ORRERY_METHOD(Node, GetValue),
    ORRERY_METHOD(Node, SetValue),
    ORRERY_METHOD(Node, Count),
    ORRERY_METHOD(Node, Describe, kMethodPublic | kMethodVirtual),
    ORRERY_METHOD_NAMED("Measure", static_cast<int32_t (Node::*)(int32_t)>(&Node::Measure), kMethodPublic | kMethodVirtual),
    ORRERY_METHOD_NAMED("Measure", static_cast<int32_t (Node::*)(String*)>(&Node::Measure), kMethodPublic | kMethodVirtual),
    ORRERY_METHOD(Node, Add),
    ORRERY_METHOD(Node, Nothing),
    ORRERY_METHOD(Node, Fail),
    ORRERY_METHOD(Node, Fill),
};
const MethodDefinition kDerivedNodeMethods[] = {
    ORRERY_METHOD(DerivedNode, Describe, kMethodPublic | kMethodVirtual),
    ORRERY_METHOD_NAMED("Measure", static_cast<int32_t (DerivedNode::*)(String*)>(&DerivedNode::Measure),
                        kMethodPublic | kMethodVirtual)};
const MethodDefinition kThrowingNodeMethods[] = {ORRERY_CONSTRUCTOR(ThrowingNode, Construct)};

const FieldDefinition kPointFields[] = {ORRERY_FIELD(Point, x), ORRERY_FIELD(Point, y), ORRERY_FIELD(Point, tag)};
const MethodDefinition kPointMethods[] = {ORRERY_METHOD(Point, Sum), ORRERY_METHOD(Point, Count)};

const FieldDefinition kHolderFields[] = {
    ORRERY_FIELD(Holder, m_Point),
    ORRERY_FIELD(Holder, m_Points),
    ORRERY_FIELD(Holder, m_Nodes),
    ORRERY_FIELD(Holder, m_Shade),
};
const FieldDefinition kHolderStaticFields[] = {
    ORRERY_STATIC_FIELD(HolderStatics, s_Root),
    ORRERY_STATIC_FIELD(HolderStatics, s_Count),
};

const FieldDefinition kMarkerFields[] = {ORRERY_FIELD(MarkerAttribute, m_Order)};
const MethodDefinition kCounterMethods[] = {
    ORRERY_METHOD(Counter, CountTo),
    ORRERY_METHOD(Counter, HoldNode),
    ORRERY_METHOD(Counter, FailAfterOne),
};

const ClassDefinition kTestClasses[] = {
    {.namespaceName = "OrreryTests", .name = "ICounter", ORRERY_CLASS(ICounter),
     .typeAttributes = kTypePublic | kTypeInterface | kTypeAbstract, .methods = kCounterInterfaceMethods},
    {.namespaceName = "OrreryTests", .name = "IMeasure", ORRERY_CLASS(IMeasure),
     .typeAttributes = kTypePublic | kTypeInterface | kTypeAbstract, .methods = kMeasureInterfaceMethods},
    {.namespaceName = "OrreryTests", .name = "Node", ORRERY_CLASS(Node), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kNodeFields, .methods = kNodeMethods,
     .interfaces = kNodeInterfaces, .attributes = kMarked},
    {.namespaceName = "OrreryTests", .name = "DerivedNode", ORRERY_CLASS(DerivedNode), .parent = &ClassOf<Node>,
     .methods = kDerivedNodeMethods},
    {.namespaceName = "OrreryTests", .name = "ThrowingNode", ORRERY_CLASS(ThrowingNode), .parent = &ClassOf<Node>,
     .methods = kThrowingNodeMethods},
    {.namespaceName = "OrreryTests", .name = "Point", ORRERY_CLASS(Point), .parent = &ClassOf<ValueType>,
     .typeAttributes = kTypePublic | kTypeSealed | kTypeSerializable, .fields = kPointFields, .methods = kPointMethods,
     .interfaces = kCounterInterfaces},
    {.namespaceName = "OrreryTests", .name = "Shade", ORRERY_CLASS(Shade), .parent = &ClassOf<Enum>,
     .typeAttributes = kTypePublic | kTypeSealed, .fields = kEnumValueField<Shade>},
    {.namespaceName = "OrreryTests", .name = "Holder", ORRERY_CLASS(Holder), .parent = &ClassOf<Object>,
     .fields = kHolderFields, .staticSize = sizeof(HolderStatics), .staticFields = kHolderStaticFields},
    {.namespaceName = "OrreryTests", .name = "Outer", ORRERY_CLASS(Outer), .parent = &ClassOf<Object>},
    {.namespaceName = "OrreryTests", .name = "Inner", ORRERY_CLASS(Inner), .parent = &ClassOf<Object>,
     .enclosing = &ClassOf<Outer>, .typeAttributes = kTypeNestedPublic},
    {.namespaceName = "OrreryTests", .name = "Finalizable", ORRERY_CLASS(Finalizable), .parent = &ClassOf<Object>,
     .flags = kClassHasFinalizer},
    {.namespaceName = "OrreryTests", .name = "MarkerAttribute", ORRERY_CLASS(MarkerAttribute), .parent = &ClassOf<Attribute>,
     .fields = kMarkerFields},
    {.namespaceName = "OrreryTests", .name = "Counter", ORRERY_CLASS(Counter), .parent = &ClassOf<Object>,
     .methods = kCounterMethods},
};
}

const AssemblyDefinition kTestAssembly{"OrreryTests", kTestClasses};

void OrreryTest::SetUp()
{
    RegisterAssembly(kTestAssembly);
    ASSERT_NE(orrery_api_start_runtime("Orrery Root Domain"), nullptr);
    m_Image = orrery_api_image_of_assembly(orrery_api_open_assembly("OrreryTests.dll"));
    ASSERT_NE(m_Image, nullptr);
}

void OrreryTest::TearDown()
{
    orrery_api_stop_runtime();
}

Class* OrreryTest::TestClass(const char* name)
{
    return orrery_api_find_class(m_Image, "OrreryTests", name);
}

Method* OrreryTest::TestMethod(const char* className, const char* methodName, int parameterCount)
{
    return orrery_api_find_method(TestClass(className), methodName, parameterCount);
}

void RunOnFreshThread(const std::function<void()>& function)
{
    std::thread thread([&function] {
        ASSERT_TRUE(RegisterCurrentThreadWithCollector());
        function();
        UnregisterCurrentThreadFromCollector();
    });
    thread.join();
}

std::string MessageOf(OrreryObject* exception)
{
    if (exception == nullptr)
        return "<no exception>";
    String* message = static_cast<Exception*>(exception)->m_Message;
    return message != nullptr ? message->ToUtf8() : "";
}
}
