#pragma once

namespace Game
{
class PluginEventHandler
{
public:
    static bool ForwardCall09() { return false; }
    static bool ForwardCall19() { return false; }
    static void RequestCall03() {}
    static void RequestCall05() {}
};
}
