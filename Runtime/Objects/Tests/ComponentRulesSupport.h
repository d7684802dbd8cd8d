/*
 * Answers component rule queries from public tables keyed by the address of a class record, which
 * a test fills before it adds or destroys components.
 */
#pragma once

// Requirement tables of the test's choosing, installed while the object lives.

#include <map>
#include <set>
#include <vector>

#include "Runtime/Objects/ComponentRequirements.h"

class FakeComponentRequirements : public ComponentRequirements
{
public:
    FakeComponentRequirements() { SetComponentRequirements(this); }
    // Clears the installed rules instead of bringing back earlier ones, so two of these objects
    // should not overlap in lifetime.
    ~FakeComponentRequirements() override { SetComponentRequirements(nullptr); }

    ClassRecordList GetRequiredComponents(const ClassTypeRecord& type) override { return ListOf(required, type); }
    ClassRecordList GetConflictingComponents(const ClassTypeRecord& type) override
    {
        return ListOf(conflicts, type);
    }
    // A class allows several components just when it is listed in the set, so the default is no.
    bool AllowsMultipleComponents(const ClassTypeRecord& type) override { return multiple.count(&type) != 0; }

    std::map<const ClassTypeRecord*, std::vector<const ClassTypeRecord*>> required;
    std::map<const ClassTypeRecord*, std::vector<const ClassTypeRecord*>> conflicts;
    std::set<const ClassTypeRecord*> multiple;

private:
    static ClassRecordList ListOf(std::map<const ClassTypeRecord*, std::vector<const ClassTypeRecord*>>& table,
                                  const ClassTypeRecord& type)
    {
        auto found = table.find(&type);
        // A class without an entry has no rules and gets an empty list; find is used so that
        // asking adds no entry to the table.
        if (found == table.end())
            return {};
        return {found->second.data(), found->second.size()};
    }
};
