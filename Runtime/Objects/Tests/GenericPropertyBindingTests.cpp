/*
 * Checks how a GenericPropertyBinding turns property names into bindings, binds them to an object
 * and moves float values through registered accessors. The accessors work on a static array
 * indexed by customBindingIndex, so a test can see which property was reached. The steps run in
 * order: Register, GenerateBinding by name, BindValue on a target, then reads and writes through
 * the bound curve.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/GenericPropertyBinding.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Two float properties kept outside the object, per binding index.
float s_Values[2];

float GetValue(Object&, const BoundCurve& bound)
{
    return s_Values[bound.customBindingIndex];
}

void SetValue(Object&, const BoundCurve& bound, float value)
{
    s_Values[bound.customBindingIndex] = value;
}

class GenericPropertyBindingTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectTestClasses(); }
    void SetUp() override
    {
        target = ProduceTestObject<TestObjectBase>();
        // Registration order gives the index: x becomes 0 and y becomes 1. The two types differ so
        // that the type returned by BindValue also shows which property was matched.
        binding.Register("m_Pivot.x", PlainType::Float, GetValue, SetValue);
        binding.Register("m_Pivot.y", PlainType::Bool, GetValue, SetValue);
        // The array is static and outlives each fixture, so values from an earlier test are
        // cleared here.
        s_Values[0] = s_Values[1] = 0.0f;
    }
    void TearDown() override { DestroyAndFreeObject(target); }

    Object* target = nullptr;
    GenericPropertyBinding binding;
};

TEST_F(GenericPropertyBindingTest, NamesResolveByTheirExactHashAndBindToTheirIndex)
{
    GenericBinding generic;
    ASSERT_TRUE(binding.GenerateBinding("m_Pivot.y", false, generic));
    // A change of case or a mere prefix of a registered name must not match.
    EXPECT_FALSE(binding.GenerateBinding("m_Pivot.Y", false, generic));
    EXPECT_FALSE(binding.GenerateBinding("m_Pivot", false, generic));

    BoundCurve bound;
    EXPECT_EQ(binding.BindValue(*target, generic, bound), &PlainType::Bool);
    EXPECT_EQ(bound.customBindingIndex, 1);
    EXPECT_EQ(bound.target, target);
    // The write goes through SetValue with index 1, so it lands in s_Values[1] and GetFloatValue
    // reads it back from there.
    binding.SetFloatValue(bound, 2.5f);
    EXPECT_EQ(s_Values[1], 2.5f);
    EXPECT_EQ(binding.GetFloatValue(bound), 2.5f);
}

TEST_F(GenericPropertyBindingTest, ObjectReferenceCurvesNeverBind)
{
    GenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding("m_Pivot.x", true, generic));

    ASSERT_TRUE(binding.GenerateBinding("m_Pivot.x", false, generic));
    // GenerateBinding refuses to make such a binding, so the flag is set by hand on a valid one to
    // reach the separate check in BindValue.
    generic.isObjectReferenceCurve = 1;
    BoundCurve bound;
    EXPECT_EQ(binding.BindValue(*target, generic, bound), nullptr);
    EXPECT_EQ(binding.GetObjectReferenceValue(bound), 0);
}

TEST_F(GenericPropertyBindingTest, AnEmptyBindingResolvesNothingAndAFullOneRefusesMore)
{
    GenericPropertyBinding empty;
    GenericBinding generic;
    EXPECT_FALSE(empty.GenerateBinding("m_Pivot.x", false, generic));
    EXPECT_FALSE(empty.GenerateBinding("", false, generic));
    BoundCurve unbound;
    // This curve was never bound, so the read falls back to zero.
    EXPECT_EQ(empty.GetFloatValue(unbound), 0.0f);

    // SetUp has already registered two properties, so the loop starts at 2 with the name p2 and
    // stops exactly at the limit.
    for (uint32_t i = binding.GetCount(); i < GenericPropertyBinding::kMaxProperties; ++i)
        binding.Register(("p" + std::to_string(i)).c_str(), PlainType::Float, GetValue, SetValue);
    EXPECT_EQ(binding.GetCount(), GenericPropertyBinding::kMaxProperties);
    {
        // Registering past the limit logs one message naming the property, leaves the count as it
        // was, and the name does not resolve afterwards.
        LogCapture log;
        binding.Register("one.too.many", PlainType::Float, GetValue, SetValue);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_NE(log.GetEntries()[0].message.find("\"one.too.many\" is not registered"), std::string::npos);
    }
    EXPECT_EQ(binding.GetCount(), GenericPropertyBinding::kMaxProperties);
    EXPECT_FALSE(binding.GenerateBinding("one.too.many", false, generic));
}
}
