#include "Game/Util/FlockRegistry.h"

#include "Game/Creatures/FlockMember.h"

namespace Game
{
namespace
{
using Notification = FlockRegistry::Notification;

Notification* Combined(Notification* list, Notification* handler)
{
    return static_cast<Notification*>(orrery::MulticastDelegate::Combine(list, handler));
}

Notification* Without(Notification* list, Notification* handler)
{
    return static_cast<Notification*>(orrery::MulticastDelegate::Remove(list, handler));
}
}

void FlockRegistry::add_MemberAdded(Notification* handler)
{
    GetStatics().MemberAdded = Combined(GetStatics().MemberAdded, handler);
}

void FlockRegistry::remove_MemberAdded(Notification* handler)
{
    GetStatics().MemberAdded = Without(GetStatics().MemberAdded, handler);
}

void FlockRegistry::add_MemberRemoved(Notification* handler)
{
    GetStatics().MemberRemoved = Combined(GetStatics().MemberRemoved, handler);
}

void FlockRegistry::remove_MemberRemoved(Notification* handler)
{
    GetStatics().MemberRemoved = Without(GetStatics().MemberRemoved, handler);
}

void FlockRegistry::Register(FlockMember* member)
{
    if (!members->Contains(member))
        members->Add(member);
    if (Notification* added = GetStatics().MemberAdded)
        added->Invoke(member);
}

void FlockRegistry::Unregister(FlockMember* member)
{
    members->Remove(member);
    if (Notification* removed = GetStatics().MemberRemoved)
        removed->Invoke(member);
}

void FlockRegistry::Construct()
{
    members = orrery::List<FlockMember*>::New();
    Singleton::Construct();
}
}
