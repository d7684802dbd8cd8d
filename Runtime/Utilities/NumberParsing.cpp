#include "Runtime/Utilities/NumberParsing.h"

#include <cstdlib>

long StringToLong(const char* text)
{
    return std::strtol(text, nullptr, 10);
}

uint64_t StringToUInt64(const char* text)
{
    return std::strtoull(text, nullptr, 10);
}

float SimpleStringToFloat(const char* text, int* consumedLength)
{
    const char* at = text;
    bool negative = false;
    if (*at == '+' || *at == '-')
    {
        negative = *at == '-';
        ++at;
    }

    double value = 0.0;
    for (; *at >= '0' && *at <= '9'; ++at)
        value = value * 10.0 + (*at - '0');

    if (*at == '.')
    {
        ++at;
        double weight = 0.1;
        for (; *at >= '0' && *at <= '9'; ++at)
        {
            value += (*at - '0') * weight;
            weight *= 0.1;
        }
    }

    if (consumedLength != nullptr)
        *consumedLength = static_cast<int>(at - text);
    return static_cast<float>(negative ? -value : value);
}
