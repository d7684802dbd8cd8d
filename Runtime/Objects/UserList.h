#pragma once

// User lists: how assets tell the objects that use them about their changes
// without pointers back to them. Two lists are linked both ways, so that
// either side can go first; a message sent through a list reaches the owner
// of every linked list whose class handles it.

#include "Runtime/Core/Containers/DynamicArray.h"

class Object;
struct EngineMessage;

class UserList
{
public:
    explicit UserList(Object& owner) : m_Owner(owner) {}
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Links the two lists both ways.
    void AddUser(UserList& user);
    // Sends the message to the owner of every linked list, last link first.
    void SendToUsers(const EngineMessage& message);
    // Removes every link; each linked list drops its back link.
    void Clear();
    size_t GetLinkCount() const { return m_Links.size(); }

private:
    void DropLink(const UserList& other);

    Object& m_Owner;
    dynamic_array<UserList*> m_Links{kMemDynamicArray};
};
