#pragma once

// The avatar asset: an avatar constant as stored (its skeletons, poses,
// optional human description and root-motion set-up), read into a chained
// allocator of its own and released in one step, with the texts of its
// nodes' name IDs. Animators take the constant from it and link their user
// list with the avatar's, which tells them "OnDidModifyAvatar" after a load
// and before the avatar goes.

#include <cstdint>

#include "Runtime/Animation/Director/AvatarConstant.h"
#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/NameTable.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/UserList.h"

extern RegisteredEngineMessage kDidModifyAvatar;

class Avatar : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Avatar(MemLabelId label, ObjectCreationMode mode);
    ~Avatar() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    // Rebuilds the human skeleton's map onto the avatar skeleton when its count does not fit.
    void CheckConsistency() override;

    // Null while no constant was read.
    const kinetra::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    core::string StringFromID(uint32_t id) const { return m_TOS.Find(id); }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    // An animator bound to the avatar links its list here.
    void AddUser(UserList& user) { m_Users.AddUser(user); }
    const UserList& GetUsers() const { return m_Users; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    // Stored size reserved first, then a default constant.
    kinetra::AvatarConstant& EditAvatar();

    kinetra::memory::ChainedAllocator m_Allocator;
    kinetra::AvatarConstant* m_Avatar = nullptr;
    uint32_t m_AvatarSize = 0;
    kinetra::NameTable m_TOS;
    UserList m_Users;
};
