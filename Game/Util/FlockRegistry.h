#pragma once

// The members of the creature groups that are enabled now, with two static
// notifications of every registration and removal.

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace Game
{
class FlockMember;

class FlockRegistry : public Singleton<FlockRegistry>
{
public:
    using Notification = FenraEngine::Events::FenraAction<FlockMember*>;
    struct Statics
    {
        Notification* MemberAdded;
        Notification* MemberRemoved;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<FlockRegistry>()); }
    static void add_MemberAdded(Notification* handler);
    static void remove_MemberAdded(Notification* handler);
    static void add_MemberRemoved(Notification* handler);
    static void remove_MemberRemoved(Notification* handler);

    orrery::List<FlockMember*>* members;

    // Added once; announced on every call.
    void Register(FlockMember* member);
    // Announced also when the member was absent.
    void Unregister(FlockMember* member);

    void Construct();
};
}
