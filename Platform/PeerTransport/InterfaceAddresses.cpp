#include "Platform/PeerTransport/InterfaceAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

namespace
{
InterfaceAddressLister s_Lister = nullptr;

bool ListSystemAddresses(dynamic_array<core::string>& addresses, size_t maxCount)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::printf("Error getting interface addresses\n");
        return false;
    }
    for (ifaddrs* entry = list; entry != nullptr && addresses.size() < maxCount; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        {
            std::printf("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") != 0)
            addresses.push_back(core::string(text));
    }
    freeifaddrs(list);
    return true;
}
}

bool ListInterfaceAddresses(dynamic_array<core::string>& addresses, size_t maxCount)
{
    return s_Lister != nullptr ? s_Lister(addresses, maxCount) : ListSystemAddresses(addresses, maxCount);
}

void SetInterfaceAddressLister(InterfaceAddressLister lister)
{
    s_Lister = lister;
}
