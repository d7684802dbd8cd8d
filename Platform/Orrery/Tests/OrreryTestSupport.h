#pragma once

// Managed classes registered by the tests, and the fixture that runs the
// runtime around each test.

#include <gtest/gtest.h>

#include <functional>

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/OrreryApi.h"

namespace orrery_test
{
using namespace orrery;

class ICounter : public Interface
{
};

// Overloads with one parameter each.
class IMeasure : public Interface
{
};

class Node : public Object
{
public:
    void Construct() { m_Value = 7; }
    int32_t GetValue() { return m_Value; }
    void SetValue(int32_t value) { m_Value = value; }
    int32_t Count() { return m_Value * 10; }
    virtual int32_t Describe() { return 1; }
    virtual int32_t Measure(int32_t value) { return value; }
    virtual int32_t Measure(String* text) { return 100 + text->GetLength(); }
    static int32_t Add(int32_t a, int32_t b) { return a + b; }
    static void Nothing() {}
    static void Fail(String* message) { Throw(MakeException(ClassOf<ArgumentException>(), message->ToUtf8().c_str())); }
    static bool Fill(String** out)
    {
        *out = String::New("filled");
        return true;
    }

    Node* m_Next;
    Object* m_Payload;
    int32_t m_Value;
};

class DerivedNode : public Node
{
public:
    int32_t Describe() override { return 2; }
    using Node::Measure;
    int32_t Measure(String* text) override { return 200 + text->GetLength(); }
};

class ThrowingNode : public Node
{
public:
    void Construct() { ThrowNew<InvalidOperationException>("construction refused"); }
};

struct Point
{
    float x;
    float y;
    Object* tag;
    float Sum() { return x + y; }
    int32_t Count() { return static_cast<int32_t>(x + y); }
};

enum class Shade : int32_t
{
    Light,
    Dark,
};

class Holder : public Object
{
public:
    Point m_Point;
    ArrayOf<Point>* m_Points;
    List<Node*>* m_Nodes;
    Shade m_Shade;
};

struct HolderStatics
{
    Node* s_Root;
    int32_t s_Count;
};

class Outer : public Object
{
};
class Inner : public Object
{
};

class Finalizable : public Object
{
public:
    void Finalize() override { ++s_Finalized; }
    static int s_Finalized;
};

class MarkerAttribute : public Attribute
{
public:
    int32_t m_Order;
};

class Counter : public Object
{
public:
    Enumerator CountTo(int32_t limit);
    Enumerator HoldNode(Node* node);
    Enumerator FailAfterOne();
};

extern const AssemblyDefinition kTestAssembly;

class OrreryTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Class* TestClass(const char* name);
    Method* TestMethod(const char* className, const char* methodName, int parameterCount = -1);

    OrreryImage* m_Image = nullptr;
};

// Runs the function on a new thread registered with the collector, which
// ends before this returns: nothing on its stack keeps objects alive.
void RunOnFreshThread(const std::function<void()>& function);
// The message of a managed exception, as UTF-8.
std::string MessageOf(OrreryObject* exception);
}
