#include "Runtime/Objects/UserList.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"

void UserList::AddUser(UserList& user)
{
    m_Links.push_back(&user);
    user.m_Links.push_back(this);
}

void UserList::SendToUsers(const EngineMessage& message)
{
    EngineMessageHandler& handler = GetEngineMessageHandler();
    // A receiver may unlink itself: walk by index from the end.
    for (size_t i = m_Links.size(); i-- > 0;)
    {
        if (i >= m_Links.size())
            continue;
        Object& receiver = m_Links[i]->m_Owner;
        MessageData data;
        handler.HandleMessage(&receiver, receiver.GetRuntimeTypeIndex(), message, data);
    }
}

void UserList::DropLink(const UserList& other)
{
    for (size_t i = 0; i < m_Links.size(); ++i)
    {
        if (m_Links[i] == &other)
        {
            m_Links.erase(m_Links.begin() + i, m_Links.begin() + i + 1);
            return;
        }
    }
}

void UserList::Clear()
{
    for (UserList* user : m_Links)
        user->DropLink(*this);
    m_Links.clear_dealloc();
}
