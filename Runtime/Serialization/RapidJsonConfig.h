#pragma once

// Included before any RapidJSON header: its writers print NaN and the
// infinities. (The pretty writer of the installed RapidJSON takes its flags
// only from this default, and every unit must see the same one.)
#define RAPIDJSON_WRITE_DEFAULT_FLAGS 2
