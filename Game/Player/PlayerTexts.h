#pragma once

// The player's fixed texts: log messages.

namespace Game::player_texts
{
inline constexpr const char* kSlotRefusedBefore = "Effect slot refused to ";
inline constexpr const char* kSlotRefusedHolder = ": index out of range or held by ";
inline constexpr const char* kNoHolder = "nothing";
}
