#pragma once

// The three rules between component classes that adding and removing
// components follow: a class may require other components on the same game
// object, may conflict with others, and may or may not occur more than once.
// The player's requirement tables install themselves here; without them no
// class requires or conflicts with another and every class occurs once.

#include <cstddef>

struct ClassTypeRecord;

struct ClassRecordList
{
    const ClassTypeRecord* const* records = nullptr;
    size_t count = 0;

    const ClassTypeRecord* const* begin() const { return records; }
    const ClassTypeRecord* const* end() const { return records + count; }
};

class ComponentRequirements
{
public:
    virtual ~ComponentRequirements() = default;
    // The classes a component of the class needs on its game object, in table order.
    virtual ClassRecordList GetRequiredComponents(const ClassTypeRecord& type) = 0;
    // A component of the class cannot join a game object holding one of these (or a derived class).
    virtual ClassRecordList GetConflictingComponents(const ClassTypeRecord& type) = 0;
    virtual bool AllowsMultipleComponents(const ClassTypeRecord& type) = 0;
};

// The installed tables, or null; the caller keeps ownership.
void SetComponentRequirements(ComponentRequirements* requirements);
ComponentRequirements* GetComponentRequirements();
