/*
 * A singleton that holds the coin throw's content values and hands out companionValue, which
 * starts at zero; Construct sets the defaults before the base is constructed.
 */
#pragma once

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class LemurCoinThrow : public Singleton<LemurCoinThrow>
{
public:
#define GAME_LEMUR_COIN_THROW_FIELDS(FIELD) \
    FIELD(bool, active, false)              \
    FIELD(float, companionValue, 0.0f)
    GAME_CONTENT_FIELDS(LemurCoinThrow, GAME_LEMUR_COIN_THROW_FIELDS)
    void Construct() { SetContentDefaults(); Singleton::Construct(); }

    float GetCompanionValue() { return companionValue; }
};
}
