#pragma once

// The platform's in-app purchases, as far as the store asks for them: buying
// a product by its id. The local stand-in grants every purchase at once (the
// store then keeps the article in the player's save); with the integer
// preference "PurchasesFail" at 1 every purchase fails instead.

#include "Platform/Orrery/Object.h"

namespace Game
{
class PurchaseBridge : public orrery::Object
{
public:
    static constexpr const char* kFailPreferenceKey = "PurchasesFail";

    // True when the platform granted the product; false (logged) when the purchase failed.
    static bool Buy(orrery::String* productId);
};
}
