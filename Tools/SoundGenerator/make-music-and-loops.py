#!/usr/bin/env python3
"""Writes the game's long sounds into a folder as 16-bit stereo WAVE files at 22050 Hz (make-game-sounds.sh turns
them into the Ogg Vorbis files of Content/Game/Sounds): the two pieces of music and the loops of the riding and the
ambience.

The music comes from a small sequencer of the generator's own. Each piece is a list of sections of eight bars over a
chord progression; each bar's notes come from the section's patterns, with melodies and fills drawn from a random
generator seeded per piece, so that no two bars sound alike and a piece runs for over two minutes before it comes
round again. The voices (a pad, a bass, a plucked arpeggio, a lead or bells and the drums) are synthesised here,
placed across the stereo field and mixed into a buffer that wraps round, so that the notes that ring past the end
sound over the start and the piece loops without a seam.

The loops are noises shaped by filters and slow swells, each channel its own noise (so that they sound wide). The
filters run round the loop twice and keep the second pass, and every swell fits a whole number of cycles into the
loop, so that each loop joins without a click.

Same output every run: everything random comes from generators of fixed seeds. Standard library only.

    make-music-and-loops.py OUTPUT_FOLDER"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TWO_PI = 2.0 * math.pi


def frequency(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


class Mix:
    """A stereo buffer of `frames` frames that wraps round."""

    def __init__(self, seconds):
        self.frames = int(round(seconds * RATE))
        self.left = [0.0] * self.frames
        self.right = [0.0] * self.frames

    def add(self, start_seconds, samples, gain, pan):
        """Adds a mono note at a place from 0 (left) to 1 (right), at equal power."""
        left = gain * math.cos(pan * math.pi / 2) * math.sqrt(2)
        right = gain * math.sin(pan * math.pi / 2) * math.sqrt(2)
        at = int(round(start_seconds * RATE)) % self.frames
        frames, out_left, out_right = self.frames, self.left, self.right
        for sample in samples:
            out_left[at] += sample * left
            out_right[at] += sample * right
            at += 1
            if at == frames:
                at = 0

    def echo(self, source, seconds, feedback, repeats):
        """Adds a ping-pong echo of another mix: each repeat later, quieter and on the other side."""
        delay = int(round(seconds * RATE))
        from_left, from_right = source.left, source.right
        gain = feedback
        for repeat in range(1, repeats + 1):
            shift = delay * repeat
            to_left, to_right = (self.right, self.left) if repeat % 2 else (self.left, self.right)
            for i in range(self.frames):
                j = (i + shift) % self.frames
                to_left[j] += from_left[i] * gain
                to_right[j] += from_right[i] * gain
            gain *= feedback

    def add_mix(self, other, gain):
        for i in range(self.frames):
            self.left[i] += other.left[i] * gain
            self.right[i] += other.right[i] * gain

    def write(self, path, peak, level=None):
        """16-bit stereo, scaled so that the loudest sample reaches `peak`; or, given a `level`, so that the root
        mean square reaches it, the loudest samples rounded off smoothly below `peak` (the drums' hits, which would
        otherwise leave the rest quiet)."""
        loudest = max(max(map(abs, self.left)), max(map(abs, self.right)), 1e-9)
        if level is None:
            shape = lambda x: x * peak / loudest
        else:
            mean_square = sum(x * x for x in self.left) + sum(x * x for x in self.right)
            gain = level / math.sqrt(mean_square / (2 * self.frames))
            shape = lambda x: peak * math.tanh(x * gain / peak)
        data = bytearray()
        for left, right in zip(self.left, self.right):
            data += struct.pack("<hh", int(round(shape(left) * 32767.0)), int(round(shape(right) * 32767.0)))
        with wave.open(path, "wb") as out:
            out.setnchannels(2)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(bytes(data))


# The voices: each renders one note as mono samples (cached, since a piece repeats its notes).
_rendered = {}


def rendered(voice, midi, seconds):
    key = (voice.__name__, midi, round(seconds, 4))
    if key not in _rendered:
        _rendered[key] = voice(midi, seconds)
    return _rendered[key]


def envelope(i, count, attack, release):
    """A linear attack and release within a note of `count` samples."""
    t = i / RATE
    rest = (count - i) / RATE
    return min(1.0, t / attack if attack else 1.0, rest / release if release else 1.0)


def pad(midi, seconds):
    """Three slightly detuned soft saws (their first partials), a slow swell."""
    count = int(seconds * RATE)
    base = frequency(midi)
    partials = [(base * detune * k, 1.0 / k) for detune in (0.996, 1.0, 1.004) for k in (1, 2, 3, 4)]
    out = []
    for i in range(count):
        t = i / RATE
        value = sum(weight * math.sin(TWO_PI * f * t) for f, weight in partials)
        out.append(value * 0.12 * envelope(i, count, min(0.8, seconds / 3), min(0.9, seconds / 3)))
    return out


def bass(midi, seconds):
    """A round bass: a sine with its octave, a quick pluck into a held body."""
    count = int(seconds * RATE)
    f = frequency(midi)
    out = []
    for i in range(count):
        t = i / RATE
        body = 0.6 + 0.4 * math.exp(-t * 9.0)
        value = math.sin(TWO_PI * f * t) + 0.35 * math.sin(TWO_PI * 2 * f * t) * math.exp(-t * 6.0)
        out.append(value * body * envelope(i, count, 0.005, 0.03))
    return out


def pluck(midi, seconds):
    """A plucked string (a delay line of noise, averaged as it goes round)."""
    count = int(seconds * RATE)
    period = max(2, int(round(RATE / frequency(midi))))
    noise = random.Random(midi)
    line = [noise.uniform(-1, 1) for _ in range(period)]
    out = []
    for i in range(count):
        j = i % period
        value = line[j]
        line[j] = 0.498 * (value + line[(j + 1) % period])
        out.append(value * envelope(i, count, 0.0, 0.02))
    return out


def lead(midi, seconds):
    """A soft lead: a sine with a touch of its third partial and a slow vibrato."""
    count = int(seconds * RATE)
    f = frequency(midi)
    out, phase = [], 0.0
    for i in range(count):
        t = i / RATE
        phase += TWO_PI * f * (1.0 + 0.004 * math.sin(TWO_PI * 5.0 * t) * min(1.0, t * 3.0)) / RATE
        value = math.sin(phase) + 0.2 * math.sin(3 * phase)
        out.append(value * 0.5 * envelope(i, count, 0.02, min(0.12, seconds / 2)))
    return out


def bell(midi, seconds):
    """A bell: inharmonic partials that die away."""
    count = int(seconds * RATE)
    f = frequency(midi)
    partials = [(1.0, 1.0, 2.5), (2.76, 0.4, 4.0), (5.4, 0.2, 7.0)]
    out = []
    for i in range(count):
        t = i / RATE
        value = sum(weight * math.sin(TWO_PI * f * ratio * t) * math.exp(-t * decay)
                    for ratio, weight, decay in partials)
        out.append(value * 0.4 * envelope(i, count, 0.002, 0.05))
    return out


def kick(_midi, seconds):
    count = int(min(seconds, 0.4) * RATE)
    out, phase = [], 0.0
    for i in range(count):
        t = i / RATE
        phase += TWO_PI * (45.0 + 110.0 * math.exp(-t * 30.0)) / RATE
        out.append(math.sin(phase) * math.exp(-t * 9.0))
    return out


def _noise_hit(seed, seconds, decay, brightness, tone=0.0, tone_frequency=0.0):
    """Noise through a one-pole filter (brightness 0 dark .. 1 bright), dying away, over an optional tone."""
    noise = random.Random(seed)
    count = int(seconds * RATE)
    out, low = [], 0.0
    for i in range(count):
        t = i / RATE
        white = noise.uniform(-1, 1)
        low += (white - low) * (1.0 - brightness)
        value = (white - low) if brightness > 0.5 else low * 3.0
        value += tone * math.sin(TWO_PI * tone_frequency * t)
        out.append(value * math.exp(-t * decay))
    return out


def snare(_midi, seconds):
    return _noise_hit(7, min(seconds, 0.3), 16.0, 0.7, 0.6, 190.0)


def hat(_midi, seconds):
    return _noise_hit(11, min(seconds, 0.08), 60.0, 0.9)


def shaker(_midi, seconds):
    return _noise_hit(13, min(seconds, 0.12), 30.0, 0.8)


# The pieces. A chord is its root and the intervals of its tones; a section gives its chords (one a bar) and
# which voices play, and how.
MINOR, MAJOR, SUS = (0, 3, 7), (0, 4, 7), (0, 5, 7)


class Piece:
    def __init__(self, seed, tempo, scale_root, scale):
        self.random = random.Random(seed)
        self.beat = 60.0 / tempo
        self.bar = 4 * self.beat
        self.root = scale_root
        self.scale = scale
        self.sections = []

    def section(self, chords, **voices):
        self.sections.append((chords, voices))

    def seconds(self):
        return sum(len(chords) for chords, _ in self.sections) * self.bar

    def scale_notes(self, low, high):
        return [m for m in range(low, high + 1) if (m - self.root) % 12 in self.scale]

    def render(self):
        mix, echo_send = Mix(self.seconds()), Mix(self.seconds())
        r = self.random
        melody_note = self.root + 24
        start = 0.0
        for chords, voices in self.sections:
            for bar, (root, shape) in enumerate(chords):
                tones = [root + interval for interval in shape]
                accent = lambda: r.uniform(0.85, 1.0)
                if "pad" in voices:
                    for k, tone in enumerate(tones):
                        mix.add(start, rendered(pad, tone + 12, self.bar + 0.6), voices["pad"] * accent(), 0.15 + 0.35 * k)
                if "bass" in voices:
                    for beat, step in voices["bass"][bar % len(voices["bass"])]:
                        length = self.beat * 0.45 if voices.get("bass_short") else self.beat * 0.9
                        mix.add(start + beat * self.beat, rendered(bass, root - 12 + step, length),
                                0.55 * accent(), 0.5)
                if "arp" in voices:
                    steps, gain = voices["arp"]
                    order = r.choice([(0, 1, 2, 1), (0, 1, 2, 3), (2, 1, 0, 1), (0, 2, 1, 3)])
                    arp_tones = tones + [tones[0] + 12]
                    for n in range(steps):
                        tone = arp_tones[order[n % 4]] + 12 * (1 + (n // 4) % 2)
                        note = rendered(pluck, tone, self.bar / steps * 1.8)
                        mix.add(start + n * self.bar / steps, note, gain * accent(), 0.2 + 0.6 * (n % 2))
                if "lead" in voices or "bells" in voices:
                    voice, gain = (lead, voices["lead"]) if "lead" in voices else (bell, voices["bells"])
                    pattern = r.choice(voices.get("rhythms", [[0, 1, 2, 3], [0, 1.5, 2, 3], [0, 0.5, 1, 2.5, 3],
                                                             [0, 2, 2.5, 3.5], [0, 1, 1.5, 2, 3]]))
                    candidates = self.scale_notes(self.root + 17, self.root + 36)
                    for n, beat in enumerate(pattern):
                        end = pattern[n + 1] if n + 1 < len(pattern) else 4
                        # Mostly a step from the last note, on a chord tone at the bar's first beat.
                        near = [m for m in candidates if abs(m - melody_note) <= 4 and m != melody_note]
                        if beat == 0:
                            near = [m for m in near if (m - root) % 12 in shape] or near
                        melody_note = r.choice(near or candidates)
                        note = rendered(voice, melody_note, (end - beat) * self.beat * 0.95)
                        mix.add(start + beat * self.beat, note, gain * accent(), 0.55)
                        echo_send.add(start + beat * self.beat, note, gain * 0.5, 0.55)
                if "drums" in voices:
                    for voice, beats, gain, pan in voices["drums"]:
                        for beat in beats:
                            mix.add(start + beat * self.beat, rendered(voice, 0, self.beat), gain * accent(), pan)
                    last_bar = bar == len(chords) - 1
                    if last_bar and voices.get("fill"):
                        for n in range(4):
                            mix.add(start + (3 + n / 4) * self.beat, rendered(snare, 0, self.beat),
                                    0.25 + 0.1 * n, 0.4 + 0.05 * n)
                start += self.bar
        mix.echo(echo_send, self.beat * 0.75, 0.35, 3)
        return mix


def menu_music():
    """A calm piece in A minor at 84 beats a minute: pad, soft bass, plucked arpeggios and bells, light drums."""
    piece = Piece(1201, 84, 57, (0, 2, 3, 5, 7, 8, 10))
    a, f, c, g, d, e = (57, MINOR), (53, MAJOR), (60, MAJOR), (55, MAJOR), (50, MINOR), (52, MINOR)
    verse, turn = [a, f, c, g] * 2, [d, a, e, a, f, g, a, a]
    soft = [(kick, [0, 2.5], 0.35, 0.5), (shaker, [0.5, 1.5, 2.5, 3.5], 0.07, 0.75)]
    beat = soft + [(snare, [1, 3], 0.12, 0.45), (hat, [0, 1, 2, 3], 0.05, 0.3)]
    held = [[(0, 0), (2.5, 0)], [(0, 0), (2, 7)]]
    walking = [[(0, 0), (1.5, 0), (2, 7), (3, 12)], [(0, 0), (1, 3), (2, 7), (3.5, 5)]]
    piece.section(verse, pad=0.5, arp=(8, 0.16))
    piece.section(verse, pad=0.45, arp=(8, 0.16), bass=held, drums=soft)
    piece.section(verse, pad=0.4, arp=(8, 0.14), bass=held, drums=beat, bells=0.3, fill=True)
    piece.section(turn, pad=0.45, bass=walking, drums=soft, bells=0.28, rhythms=[[0, 2], [0, 1.5, 3], [0, 3]])
    piece.section(turn, pad=0.4, arp=(16, 0.1), bass=walking, drums=beat, bells=0.3, fill=True)
    piece.section(verse, pad=0.45, arp=(12, 0.13), bass=held, drums=beat, bells=0.26)
    piece.section(verse, pad=0.55, arp=(8, 0.12), bass=held)
    return piece


def run_music():
    """A driving piece in D minor at 124 beats a minute: four-to-the-floor drums, an eighth-note bass, a lead."""
    piece = Piece(2402, 124, 50, (0, 2, 3, 5, 7, 8, 10))
    d, bf, f, c, g, a = (50, MINOR), (46, MAJOR), (53, MAJOR), (48, MAJOR), (55, MINOR), (57, MINOR)
    drive, lift = [d, bf, f, c] * 2, [g, bf, d, a, g, bf, c, a]
    floor = [(kick, [0, 1, 2, 3], 0.55, 0.5), (hat, [0.5, 1.5, 2.5, 3.5], 0.09, 0.8)]
    full = floor + [(snare, [1, 3], 0.3, 0.45), (hat, [0.25, 0.75, 1.25, 1.75, 2.25, 2.75, 3.25, 3.75], 0.04, 0.15)]
    half = [(kick, [0, 2.5], 0.5, 0.5), (snare, [2], 0.25, 0.45), (hat, [0, 1, 2, 3], 0.07, 0.8)]
    eighths = [[(n / 2, 0 if n % 4 != 3 else 12) for n in range(8)], [(n / 2, (0, 0, 12, 0, 7, 0, 12, 10)[n]) for n in range(8)]]
    pulse = [[(0, 0), (0.5, 0), (1.5, 0), (2, 12), (3, 0), (3.5, 7)]]
    piece.section(drive, bass=eighths, bass_short=True, drums=floor)
    piece.section(drive, bass=eighths, bass_short=True, drums=full, arp=(16, 0.11), fill=True)
    piece.section(drive, pad=0.3, bass=eighths, bass_short=True, drums=full, lead=0.3)
    piece.section(lift, pad=0.35, bass=pulse, bass_short=True, drums=half, arp=(8, 0.13))
    piece.section(lift, pad=0.3, bass=eighths, bass_short=True, drums=full, lead=0.32, fill=True,
                  rhythms=[[0, 0.5, 1, 1.5, 2, 3], [0, 0.75, 1.5, 2, 2.5, 3.5], [0, 1, 1.5, 2.5, 3]])
    piece.section(drive, pad=0.25, bass=eighths, bass_short=True, drums=full, arp=(16, 0.1), lead=0.28)
    piece.section(lift, pad=0.45, arp=(8, 0.12), drums=[(kick, [0], 0.4, 0.5), (hat, [2], 0.05, 0.7)])
    piece.section(drive, pad=0.25, bass=eighths, bass_short=True, drums=full, lead=0.3, fill=True)
    piece.section(drive, bass=pulse, bass_short=True, drums=half, arp=(16, 0.1))
    return piece


# The loops.
class Filter:
    """A state-variable filter of one frequency and damping: its low, band and high outputs."""

    def __init__(self, hertz, damping=1.0):
        self.f = 2.0 * math.sin(math.pi * min(hertz, RATE / 6.0) / RATE)
        self.q = damping
        self.low = self.band = 0.0

    def step(self, x):
        self.low += self.f * self.band
        high = x - self.low - self.q * self.band
        self.band += self.f * high
        return self.low, self.band, high


def swell(seconds, cycles, depth, phase=0.0):
    """A slow swell of `cycles` whole cycles over the loop, between 1 - depth and 1."""
    return lambda t: 1.0 - depth * 0.5 * (1.0 + math.sin(TWO_PI * cycles * t / seconds + phase))


def noise_loop(seconds, seed, shape):
    """A stereo loop: each channel a seeded white noise through `shape(noise, filters, t)`, which gets fresh filters
    per channel (made by `shape` on its first call through the dict it is handed) and returns one sample."""
    count = int(round(seconds * RATE))
    mix = Mix(seconds)
    for channel, out in enumerate((mix.left, mix.right)):
        noise = random.Random(seed * 2 + channel)
        white = [noise.uniform(-1, 1) for _ in range(count)]
        state = {"channel": channel}
        for lap in range(2):
            for i in range(count):
                value = shape(white[i], state, i / RATE)
                if lap:
                    out[i] = value
    return mix


def board_loop():
    """The board's hiss on the snow: bright noise with a grainy crunch."""
    seconds = 4.0
    crunch = random.Random(5)
    grains = [crunch.uniform(0.55, 1.0) for _ in range(int(seconds * 40))]

    def shape(x, s, t):
        if "hp" not in s:
            s["hp"], s["lp"] = Filter(1400, 1.2), Filter(5500, 1.2)
        _, _, high = s["hp"].step(x)
        low, _, _ = s["lp"].step(high)
        grain = grains[int(t * 40) % len(grains)]
        return low * grain * swell(seconds, 2, 0.25, s["channel"])(t)
    return noise_loop(seconds, 1, shape)


def wind_loop():
    """The rush of air: a band of noise whose centre wanders, kept below a kilohertz and a half (where the board's
    hiss is)."""
    seconds = 6.0

    def shape(x, s, t):
        if "band" not in s:
            s["band"] = Filter(500, 0.5)
            s["base"] = Filter(160, 0.9)
            s["dark"], s["darker"] = Filter(1200, 1.2), Filter(1200, 1.2)
        centre = 420 + 260 * math.sin(TWO_PI * 2 * t / seconds + s["channel"])
        s["band"].f = 2.0 * math.sin(math.pi * centre / RATE)
        _, band, _ = s["band"].step(x)
        low, _, _ = s["base"].step(x)
        air = s["darker"].step(s["dark"].step(band * 0.8 + low * 1.2)[0])[0]
        return air * swell(seconds, 3, 0.4, 1.7 * s["channel"])(t)
    return noise_loop(seconds, 2, shape)


def grind_loop():
    """A rail's grind: metal scraped, three ringing bands under a rasp."""
    seconds = 2.0

    def shape(x, s, t):
        if "bands" not in s:
            s["bands"] = [Filter(hertz, 0.04) for hertz in (2150, 3420, 5130)]
        ring = sum(f.step(x)[1] for f in s["bands"])
        rasp = 0.6 + 0.4 * math.sin(TWO_PI * 80 * t)
        return ring * 0.2 * rasp
    return noise_loop(seconds, 3, shape)


def bed(seconds, seed, layers):
    """An ambience bed: a sum of noise bands, each (centre, damping, gain, swell cycles, swell depth), each band
    two band passes in a row so that it keeps to its place. A band's width, and so its share of the noise, grows
    with its centre: its gain is taken per kilohertz of centre. The sum passes two gentle low passes at 4.5 kHz,
    which take off the band passes' own hiss near the top of the rate."""
    smoothing = 1.0 - math.exp(-TWO_PI * 4500.0 / RATE)

    def shape(x, s, t):
        if "bands" not in s:
            s["bands"] = [(Filter(centre, damping), Filter(centre, damping)) for centre, damping, _, _, _ in layers]
            s["smooth"] = [0.0, 0.0]
        value = 0.0
        for (first, second), (centre, _, gain, cycles, depth) in zip(s["bands"], layers):
            level = gain / math.sqrt(centre / 1000.0)
            band = second.step(first.step(x)[1])[1]
            value += band * level * swell(seconds, cycles, depth, s["channel"] * 2.1 + cycles)(t)
        smooth = s["smooth"]
        smooth[0] += (value - smooth[0]) * smoothing
        smooth[1] += (smooth[0] - smooth[1]) * smoothing
        return smooth[1]
    return noise_loop(seconds, seed, shape)


def add_calls(mix, seed, count, voice, low, high, gain):
    """Scatters `count` short calls (a voice's notes between two pitches) over a loop, each somewhere in the field."""
    r = random.Random(seed)
    for n in range(count):
        start = (n + r.uniform(0.1, 0.9)) * mix.frames / RATE / count
        for k in range(r.choice((1, 2, 3))):
            mix.add(start + k * 0.11, rendered(voice, r.randint(low, high), 0.09), gain * r.uniform(0.6, 1.0),
                    r.uniform(0.15, 0.85))


def chirp(midi, seconds):
    """A bird's call: a quick rising whistle."""
    count = int(seconds * RATE)
    f = frequency(midi)
    out, phase = [], 0.0
    for i in range(count):
        t = i / RATE
        phase += TWO_PI * f * (1.0 + 0.3 * t / seconds) / RATE
        out.append(math.sin(phase) * math.sin(math.pi * i / count))
    return out


def cricket(midi, seconds):
    """A cricket's trill: a high tone pulsing thirty times a second."""
    count = int(seconds * RATE * 4)
    f = frequency(midi)
    return [math.sin(TWO_PI * f * i / RATE) * max(0.0, math.sin(TWO_PI * 30 * i / RATE)) ** 2
            * math.sin(math.pi * i / count) for i in range(count)]


def snowfield_bed():
    """Open snow: a thin, high wind over a low breath of air."""
    return bed(12.0, 11, [(1100, 0.3, 0.5, 2, 0.6), (2600, 0.5, 0.12, 3, 0.7), (180, 0.8, 0.6, 1, 0.3)])


def desert_bed():
    """The desert: a warm, low wind and the hiss of blown sand in gusts."""
    return bed(12.0, 12, [(240, 0.6, 0.9, 2, 0.5), (600, 0.5, 0.3, 3, 0.6), (4200, 0.7, 0.15, 4, 0.9)])


def forest_bed():
    """The forest: leaves in the breeze and birds calling."""
    mix = bed(12.0, 13, [(2800, 0.6, 0.25, 5, 0.8), (900, 0.6, 0.25, 2, 0.6), (200, 0.9, 0.3, 1, 0.3)])
    add_calls(mix, 14, 7, chirp, 88, 98, 0.15)
    return mix


def night_bed():
    """The night: crickets over a still, low air."""
    mix = bed(12.0, 15, [(150, 0.8, 0.4, 1, 0.3)])
    add_calls(mix, 16, 14, cricket, 104, 107, 0.25)
    return mix


def snow_gusts():
    """A snowfall's wind: gusts whistling through a wide band."""
    return bed(8.0, 17, [(700, 0.25, 0.8, 2, 0.85), (1800, 0.35, 0.3, 3, 0.8)])


def storm_rain():
    """A storm: dense rain over a deep rumble."""
    return bed(8.0, 18, [(2800, 1.0, 2.0, 4, 0.2), (1200, 1.0, 0.3, 3, 0.3), (70, 0.7, 2.0, 1, 0.4)])


def scenery_rustle():
    """The rustle of the scenery as a tile passes: soft noise below a kilohertz."""
    return bed(6.0, 19, [(600, 0.5, 0.7, 3, 0.5)])


LOOPS = {"board-loop.wav": board_loop, "wind-loop.wav": wind_loop, "grind-loop.wav": grind_loop,
         "snowfield-bed.wav": snowfield_bed, "desert-bed.wav": desert_bed, "forest-bed.wav": forest_bed,
         "night-bed.wav": night_bed, "snow-gusts.wav": snow_gusts, "storm-rain.wav": storm_rain,
         "scenery-ambience.wav": scenery_rustle}
# The loudest sample of each, and the music's level: the pieces at the same loudness, the loops at the same peak;
# the bank sets their levels in the mix.
PEAK, MUSIC_LEVEL = 0.89, 0.2


def main():
    folder = sys.argv[1]
    for name, piece in (("menu-music.wav", menu_music()), ("run-music.wav", run_music())):
        piece.render().write(os.path.join(folder, name), PEAK, MUSIC_LEVEL)
    for name, make in LOOPS.items():
        make().write(os.path.join(folder, name), PEAK)


if __name__ == "__main__":
    main()
