#pragma once

// A dormant platform-service layer: a static facade over a lazily made
// instance that holds the platform implementation, whose operations are all
// empty here, an argument record and the key-value text encoding.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"

namespace Game
{
class PlatformServiceImplementation : public orrery::Object
{
public:
    void Operation01() {}
    void Operation02() {}
    void Operation03() {}
    void Operation04() {}
    void Operation05() {}
    void Operation06() {}
    void Operation07() {}
    void Operation08() {}
    void Operation09() {}
    bool Operation10() { return false; }
    bool Operation11() { return false; }
    void Operation12() {}
    void Operation13() {}
    void Operation14() {}
    void Operation15() {}
    bool Operation16() { return false; }
    bool Operation17() { return false; }
    // Further callbacks of the service; none does anything here.
    void Callback01() {}
    void Callback02() {}
    void Callback03() {}
    void Callback04() {}
    void Callback05() {}
    void Callback06() {}
    void Callback07() {}
    void Callback08() {}
    void Callback09() {}
};

// The service's small records, with constructors only.
class PlatformServiceOptions : public orrery::Object
{
public:
    void Construct() {}
};
class PlatformServiceRequest : public orrery::Object
{
public:
    void Construct() {}
};
class PlatformServiceResult : public orrery::Object
{
public:
    void Construct() {}
};

// The service's event arguments; the class library has no event-argument base, so it stands on Object.
class PlatformServiceArgs : public orrery::Object
{
public:
    bool firstFlag;
    bool secondFlag;
    double firstValue;
    double secondValue;

    bool get_firstFlag() { return firstFlag; }
    void set_firstFlag(bool value) { firstFlag = value; }
    bool get_secondFlag() { return secondFlag; }
    void set_secondFlag(bool value) { secondFlag = value; }
    double get_firstValue() { return firstValue; }
    void set_firstValue(double value) { firstValue = value; }
    double get_secondValue() { return secondValue; }
    void set_secondValue(double value) { secondValue = value; }
};

class PlatformServiceFacade : public orrery::Object
{
public:
    using TextDictionary = orrery::Dictionary<orrery::String*, orrery::String*>;
    struct Statics
    {
        PlatformServiceFacade* instance;
    };
    static Statics& GetStatics();

    PlatformServiceImplementation* implementation;

    // Made on first use, with its implementation.
    static PlatformServiceFacade* get_Instance();
    // Each pair with both parts: key, U+001D, value, U+001C; in enumeration order.
    static orrery::String* JoinKeyValuePairs(TextDictionary* pairs);

    static void Entry01() { get_Instance()->implementation->Operation01(); }
    static void Entry02() { get_Instance()->implementation->Operation02(); }
    static void Entry03() { get_Instance()->implementation->Operation03(); }
    static void Entry04() { get_Instance()->implementation->Operation04(); }
    static void Entry05() { get_Instance()->implementation->Operation05(); }
    static void Entry06() { get_Instance()->implementation->Operation06(); }
    static void Entry07() { get_Instance()->implementation->Operation07(); }
    static void Entry08() { get_Instance()->implementation->Operation08(); }
    static void Entry09() { get_Instance()->implementation->Operation09(); }
    static void Entry10() { get_Instance()->implementation->Operation12(); }
    static void Entry11() { get_Instance()->implementation->Operation13(); }
    static void Entry12() { get_Instance()->implementation->Operation14(); }
    static void Entry13() { get_Instance()->implementation->Operation15(); }
    static void Entry14()
    {
        Entry01();
        Entry02();
    }
    // The text is built and goes nowhere here.
    static void Entry15(TextDictionary* pairs) { JoinKeyValuePairs(pairs); }
    static PlatformServiceImplementation* Entry16() { return get_Instance()->implementation; }
    static bool Entry17() { return get_Instance()->implementation->Operation10(); }
    static bool Entry18() { return get_Instance()->implementation->Operation11(); }
    static bool Entry19() { return get_Instance()->implementation->Operation16(); }
    static bool Entry20() { return get_Instance()->implementation->Operation17(); }
};
}
