/*
 * Checks what the component requirement tables answer for a class: the classes it conflicts with,
 * the classes it requires and whether it may be added more than once. The suite setup registers
 * the build's own classes first and then the records declared here, so that lookups by class and
 * by base class reach both kinds. One test compares the answers as lists of record pointers. The
 * other checks that installing the tables makes them the process-wide requirements, and takes them
 * out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Misc/ComponentRequirementTables.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Records standing in for component classes this build does not have yet.
constinit ClassTypeRecord g_Collider{
    .base = &Component::s_ClassTypeRecord, .className = "Collider", .persistentTypeID = 9401, .isAbstract = true};
// Its base is g_Collider and not Component, which lets the tests tell answers a class inherits
// from answers given for the class itself.
constinit ClassTypeRecord g_BoxCollider{
    .base = &g_Collider, .className = "BoxCollider", .persistentTypeID = 9402, .isAbstract = true};
constinit ClassTypeRecord g_Rigidbody{
    .base = &Component::s_ClassTypeRecord, .className = "Rigidbody", .persistentTypeID = 9403, .isAbstract = true};
constinit ClassTypeRecord g_Rigidbody2D{
    .base = &Component::s_ClassTypeRecord, .className = "Rigidbody2D", .persistentTypeID = 9404, .isAbstract = true};
constinit ClassTypeRecord g_Collider2D{
    .base = &Component::s_ClassTypeRecord, .className = "Collider2D", .persistentTypeID = 9405, .isAbstract = true};
constinit ClassTypeRecord g_AudioSource{
    .base = &Component::s_ClassTypeRecord, .className = "AudioSource", .persistentTypeID = 9406, .isAbstract = true};
constinit ClassTypeRecord g_Canvas{
    .base = &Component::s_ClassTypeRecord, .className = "Canvas", .persistentTypeID = 9407, .isAbstract = true};

// Copies the list into a vector so that gtest can compare it by value with an expected one.
std::vector<const ClassTypeRecord*> Classes(ClassRecordList list)
{
    return std::vector<const ClassTypeRecord*>(list.begin(), list.end());
}

// Puts an expected list into address order, the order in which the tables return theirs. The
// addresses of the records don't follow from the order they are written in, so a literal list
// could fail by order alone. std::less is used because it orders unrelated pointers reliably,
// which a plain < does not promise.
std::vector<const ClassTypeRecord*> Sorted(std::vector<const ClassTypeRecord*> classes)
{
    std::sort(classes.begin(), classes.end(), std::less<const ClassTypeRecord*>());
    return classes;
}

class ComponentRequirementTablesTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterAllClasses();
        ClassTypeRegistry& registry = GetClassTypeRegistry();
        for (ClassTypeRecord* record : {&g_Collider, &g_BoxCollider, &g_Rigidbody, &g_Rigidbody2D, &g_Collider2D,
                                        &g_AudioSource, &g_Canvas})
        {
            // A record already registered under its ID is left alone, so running the suite again
            // in one process registers nothing twice.
            if (registry.FindByClassID(record->persistentTypeID) != record)
                registry.RegisterClass({record});
        }
        // Comes after the loop so that the records just added are covered by the indices too.
        registry.AssignRuntimeTypeIndices();
    }
};

TEST_F(ComponentRequirementTablesTest, AnswerAsTheTablesGiveThemForTheClassesThatExist)
{
    ComponentRequirementTables& tables = GetComponentRequirementTables();
    EXPECT_EQ(Classes(tables.GetConflictingComponents(g_BoxCollider)), Sorted({&g_Rigidbody2D, &g_Collider2D}))
        << "inherited from Collider";
    // The joint has no record in this file, so it is fetched by its ID. The assertion stops the
    // test before a null pointer could end up in the expected list.
    const ClassTypeRecord* joint = GetClassTypeRegistry().FindByClassID(57);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(Classes(tables.GetConflictingComponents(g_Collider2D)), Sorted({&g_Rigidbody, &g_Collider, joint}))
        << "the 3D joint of the build's class list conflicts too";
    EXPECT_EQ(Classes(tables.GetRequiredComponents(g_BoxCollider)), std::vector<const ClassTypeRecord*>{&Transform::s_ClassTypeRecord});
    EXPECT_EQ(Classes(tables.GetRequiredComponents(g_Canvas)), std::vector<const ClassTypeRecord*>{&UI::RectTransform::s_ClassTypeRecord});
    EXPECT_TRUE(Classes(tables.GetRequiredComponents(Transform::s_ClassTypeRecord)).empty());
    EXPECT_FALSE(tables.AllowsMultipleComponents(g_Rigidbody));
    EXPECT_TRUE(tables.AllowsMultipleComponents(g_AudioSource));
    // Conflicts pass from g_Collider to g_BoxCollider, but the limit to one component does not:
    // the base refuses a second one while the derived class allows it.
    EXPECT_TRUE(tables.AllowsMultipleComponents(g_BoxCollider));
    EXPECT_FALSE(tables.AllowsMultipleComponents(g_Collider)) << "the list is not inherited";

    SortedClassVector vector(kMemTest);
    // A single element is in order whatever its address, so a plain push_back is enough here.
    vector.push_back(&g_Collider);
    EXPECT_TRUE(SortedClassVectorContains(vector, &g_Collider));
    EXPECT_FALSE(SortedClassVectorContains(vector, &g_Rigidbody));
}

TEST_F(ComponentRequirementTablesTest, InstalledTablesAreTheOnesAddingComponentsFollows)
{
    InstallComponentRequirementTables();
    EXPECT_EQ(GetComponentRequirements(), &GetComponentRequirementTables());
    // The installed pointer outlives this test, so it is cleared to keep later tests from running
    // with these tables.
    SetComponentRequirements(nullptr);
}
}
