#!/bin/sh
# Writes the game's sounds into Content/Game/Sounds: the music and the long
# loops from make-music-and-loops.py as stereo Ogg Vorbis, the short sounds
# with sox as 16-bit mono WAVE, kept small because they are committed (those
# that carry only low tones at 11025 Hz, the rest at 22050 Hz). sox runs
# repeatably (-R): the same recipe writes the same noise and the same Ogg
# stream, so a run changes only the sounds whose recipe changed. Run it from
# anywhere after changing a recipe (it takes about half a minute), then
# write-game-bank.py if a sound was added or renamed.
set -eu
out="$(cd "$(dirname "$0")/../.." && pwd)/Content/Game/Sounds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.wav "$out"/*.ogg

# sound NAME RATE EFFECTS...: one sound from nothing.
sound() { name="$1"; rate="$2"; shift 2; sox -R -n -r "$rate" -b 16 -c 1 "$out/$name.wav" "$@"; }
# note FILE RATE SECONDS FREQUENCY GAIN: a sine that strikes and dies away within its length.
note() { sox -R -n -r "$2" -b 16 -c 1 "$1" synth "$3" sine "$4" fade q 0.004 "$3" "$(awk "BEGIN { print $3 * 0.9 }")" gain "$5"; }
# melody FILE RATE SECONDS GAIN FREQUENCY...: notes of equal length, one after another.
melody() {
    file="$1"; rate="$2"; length="$3"; gain="$4"; shift 4
    i=0; parts=""
    for frequency in "$@"; do
        note "$work/part-$i.wav" "$rate" "$length" "$frequency" "$gain"
        parts="$parts $work/part-$i.wav"; i=$((i + 1))
    done
    # shellcheck disable=SC2086
    sox -R $parts "$file"
}

# The music and the long loops (the riding, the biomes' and the weathers' beds): 22050 Hz stereo from the
# sequencer, kept as Ogg Vorbis (a tenth of their WAVE size; the quality is sox's -C).
python3 "$(dirname "$0")/make-music-and-loops.py" "$work"
for long in "$work"/*.wav; do
    case "$(basename "$long")" in *-music.wav) quality=3 ;; *) quality=2 ;; esac
    sox -R "$long" -C "$quality" "$out/$(basename "$long" .wav).ogg"
done

# The wingsuit's flutter.
sound suit-flutter 11025 synth 0.5 pinknoise lowpass 1200 tremolo 18 80 gain -10

# The weathers' loops, played by the engine's audio sources under the weathers' fades: the snow's soft hiss and
# the storm's rain over a low rumble, each kept below 2 kHz.
sound snow-weather 11025 synth 2 pinknoise lowpass 1800 highpass 400 gain -8
sound storm-weather 11025 synth 2 whitenoise lowpass 1500 synth 2 brownnoise mix lowpass 1500 gain -12

# A storm's thunder, low and rolling.
sound thunder 11025 synth 3 brownnoise lowpass 300 tremolo 3 60 fade 0.02 3 2.6 gain -2

# The rider's moments: a landing's thud, a crash, a jump's whoosh, a boost's rising rush, a hard knock.
sound land 22050 synth 0.08 brownnoise fade 0 0.08 0.06 gain -3
sound crash 22050 synth 0.35 whitenoise lowpass 900 fade 0 0.35 0.3 gain -2
sound whoosh 22050 synth 0.3 pinknoise bandpass 1200 800 fade 0.05 0.3 0.2 gain -8
sound boost 22050 synth 0.35 sine 300-900 tremolo 30 40 fade 0.02 0.35 0.2 gain -10
sound knock 22050 synth 0.12 sine 90-50 fade 0 0.12 0.1 gain -3

# Scoring and pickups: a coin's bright double blip, a trick's rising sweep, a combo's chord.
sound coin 22050 synth 0.05 sine 1760 : synth 0.07 sine 2349 fade 0 0.07 0.05 gain -8
sound trick 22050 synth 0.18 sine 440-1320 fade 0 0.18 0.08 gain -10
sound combo 22050 synth 0.4 sine 523.25 sine 659.25 sine 783.75 remix - fade 0 0.4 0.35 gain -12

# The interface: a click, a panel's rising and falling pair, a chime, a tick, a shutter.
sound ui-click 22050 synth 0.04 sine 1320 fade 0 0.04 0.03 gain -6
sound ui-open 22050 synth 0.05 sine 880 : synth 0.07 sine 1320 fade 0 0.07 0.05 gain -10
sound ui-close 22050 synth 0.05 sine 1320 : synth 0.07 sine 880 fade 0 0.07 0.05 gain -10
melody "$out/chime.wav" 22050 0.15 -12 1046.5 1318.5 1568 2093
sound tick 22050 synth 0.03 sine 2000 fade 0 0.03 0.02 gain -10
sound shutter 22050 synth 0.06 whitenoise gain -8 highpass 2000 fade 0 0.06 0.05

# Creatures: a bird's chirp and a lemur's chatter.
sound chirp 22050 synth 0.08 sine 2500-3500 : synth 0.08 sine 3000-4000 fade 0 0.08 0.06 gain -12
sound chatter 22050 synth 0.3 sine 600 tremolo 25 90 fade 0 0.3 0.1 gain -12
