#pragma once

// Motions: what an animator plays (clips, and later blend trees), reached
// through their duration, speeds, looping, human or generic and legacy
// queries. A motion tells the objects that use it about its changes through
// its user list.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/UserList.h"

class Motion : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Motion(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(*this) {}

    void CleanupBeforeDestroy() override;

    virtual float GetDuration() const = 0;
    virtual float GetAngularSpeed() const = 0;
    virtual Vector3f GetVelocity() const = 0;
    virtual float GetApparentSpeed() const = 0;
    virtual bool IsHumanMotion() const = 0;
    virtual bool IsLooping() const = 0;
    virtual bool IsLegacy() const = 0;
    virtual void AddUser(UserList& user) { m_Users.AddUser(user); }
    // The instance ids of the clips the motion plays.
    virtual dynamic_array<int32_t> GetClipInstanceIDs() const = 0;

    void NotifyUsers(const EngineMessage& message) { m_Users.SendToUsers(message); }
    const UserList& GetUsers() const { return m_Users; }

private:
    UserList m_Users;
};
