#!/bin/sh
# Writes the game's sounds into Content/Game/Sounds with sox: short tones and
# noises, 16-bit mono at 22050 Hz, kept small because they are committed.
# Run it from anywhere after changing a recipe; the banks name the files.
set -eu
out="$(cd "$(dirname "$0")/../.." && pwd)/Content/Game/Sounds"
mkdir -p "$out"
sound() { name="$1"; shift; sox -n -r 22050 -b 16 -c 1 "$out/$name.wav" "$@"; }

# Menu feedback: a short high blip.
sound ui-click synth 0.04 sine 1320 fade 0 0.04 0.03 gain -6
# Music loops, one chord each, chosen by the game state.
sound menu-music synth 0.4 sine 220 sine 277 sine 330 remix - fade 0.02 0.4 0.02 gain -9
sound run-music synth 0.4 sine 247 sine 311 sine 370 remix - fade 0.02 0.4 0.02 gain -9
# The rider: the board's hiss and the air rush (both loops), a landing thud and a crash.
sound board-loop synth 0.3 pinknoise lowpass 1800 gain -12
sound wind-loop synth 0.3 brownnoise highpass 300 gain -10
sound land synth 0.08 brownnoise fade 0 0.08 0.06 gain -3
sound crash synth 0.25 whitenoise lowpass 900 fade 0 0.25 0.2 gain -2
# Scoring moments: a coin's bright double blip, a trick's rising sweep, a gap's
# whoosh and a rail grind's metallic scrape (a loop).
sound coin synth 0.05 sine 1760 : synth 0.07 sine 2349 fade 0 0.07 0.05 gain -8
sound trick synth 0.18 sine 440-1320 fade 0 0.18 0.08 gain -10
sound gap synth 0.35 pinknoise bandpass 1200 800 fade 0.05 0.35 0.2 gain -8
sound grind synth 0.3 whitenoise bandpass 3000 400 tremolo 40 60 gain -14
