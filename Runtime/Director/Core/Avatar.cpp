/*
 * Reads an avatar constant into the object's own allocator and tells linked users when it changes.
 * TransferFields moves the byte size ahead of the constant, and EditAvatar reserves that size
 * before it constructs anything. CheckConsistency repairs the human skeleton's map when its count
 * is off, and the destructor drops the constant together with the allocator's memory.
 */
#include "Runtime/Director/Core/Avatar.h"

#include <type_traits>

#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord Avatar::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                    .factory = &ObjectFactory<Avatar>,
                                                    .className = "Avatar",
                                                    .persistentTypeID = 90,
                                                    .size = sizeof(Avatar)};

RegisteredEngineMessage kDidModifyAvatar("OnDidModifyAvatar", kMessageOptionNone, nullptr);

void RegisterClass_Avatar(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Avatar::s_ClassTypeRecord});
}

Avatar::Avatar(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Allocator(label), m_Users(*this)
{
}

Avatar::~Avatar()
{
    m_TOS.Clear();
    // The constant goes with the allocator's blocks.
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // Sent last, once the base class has done its part of the load.
    m_Users.SendToUsers(kDidModifyAvatar);
}

void Avatar::CleanupBeforeDestroy()
{
    // Each animator drops its bindings and unlinks itself.
    m_Users.SendToUsers(kDidModifyAvatar);
    // Cleared only after the send, which needs the links to reach the users.
    m_Users.Clear();
    NamedObject::CleanupBeforeDestroy();
}

kinetra::AvatarConstant& Avatar::EditAvatar()
{
    if (m_Avatar == nullptr)
    {
        // Relies on m_AvatarSize having been transferred already, so the room is set aside before
        // the first piece is allocated.
        m_Allocator.ReserveStoredSize(m_AvatarSize);
        m_Avatar = m_Allocator.Construct<kinetra::AvatarConstant>();
    }
    return *m_Avatar;
}

void Avatar::CheckConsistency()
{
    NamedObject::CheckConsistency();
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull() || m_Avatar->m_Human->m_Skeleton.IsNull() ||
        m_Avatar->m_AvatarSkeleton.IsNull())
        return;
    const kinetra::skeleton::Skeleton& human = *m_Avatar->m_Human->m_Skeleton;
    if (human.m_NodeCount == 0 || m_Avatar->m_HumanSkeletonIndexCount == human.m_NodeCount)
        return;
    // With a stored count of 0 and 25 human nodes, for example, a new map of 25 entries is built.
    m_Avatar->m_HumanSkeletonIndexCount = human.m_NodeCount;
    int32_t* map = kinetra::NewBlobElements<int32_t>(human.m_NodeCount, m_Allocator);
    m_Avatar->m_HumanSkeletonIndexArray.Set(
        kinetra::skeleton::SkeletonBuildIndexArray(map, human, *m_Avatar->m_AvatarSkeleton));
}

template<typename TransferFunction>
void Avatar::TransferFields(TransferFunction& transfer)
{
    // The constant holds no object references.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // The cast comes first because a void pointer must hold the address of the Allocator base
        // to be read back as one. The former value is restored before m_TOS is transferred.
        void* const userData = transfer.GetUserData();
        transfer.SetUserData(static_cast<kinetra::memory::Allocator*>(&m_Allocator));
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        if constexpr (kinetra::kIsMovingTransfer<TransferFunction>)
        {
            transfer.Transfer(EditAvatar(), "m_Avatar");
        }
        else if constexpr (kinetra::kIsDeclaringTransfer<TransferFunction>)
        {
            // A temporary default constant stands for the layout, so m_Avatar stays null and
            // nothing is reserved.
            kinetra::AvatarConstant declared;
            transfer.Transfer(declared, "m_Avatar");
        }
        transfer.SetUserData(userData);
        m_TOS.Transfer(transfer, "m_TOS");
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Avatar, NamedObject)
