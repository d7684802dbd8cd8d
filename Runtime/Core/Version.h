#pragma once

// The engine's version string; serialized files carry it.
#define FENRA_VERSION "7.4.10d1"
