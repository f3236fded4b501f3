"""The intro shell's tune: builds the bytes of a tracker module in the
shell's format from a readable tune file (TOML), with samples of our own
synthesised here and encoded into the SPU's ADPCM blocks by the encoder
below. Also the player's period and vibrato tables, computed from their
definitions. Used by tools/bios_image.py (item keys `module`,
`period_table`, `vibrato_table`).

Tune file
---------

    name = "intro"
    channels = 4                      # 1 to 9 ("HIT" + digit)
    orders = [0, 1, 2, 3, 4]          # pattern per order position

    [[sample]]                        # sample numbers 1, 2, ... in order
    name = "lead"
    wave = "sine"                     # sine, triangle, square, saw or noise
    blocks = 1                        # 28 output samples per block
    cycles = 1                        # wave cycles over the blocks
    loop = true                       # loop the blocks (else play once)
    volume = 48                       # 0 to 64
    amplitude = 0.8                   # of full scale
    decay = 0.0                       # per block, for one-shot sounds

    [[pattern]]                       # patterns 0, 1, ... in order
    rows = [                          # "row channel note sample effect"
      "0 0 C-2 1 C30",                # note as C-2 (octaves 1-3) or ---,
    ]                                 # sample 0 = none, effect as 3 hex digits

Notes are looked up in row 0 of the period table (C-1 to A#3: entries 0 to
34; entry 35 is never found by the player). Effect E9 with parameter 0 and
the portamento effects without a note before them are refused: the player
would run its divide-by-zero trap.
"""
import math
import random
import struct

NOTE_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
FILTERS = [(0, 0), (60, 0), (115, -52), (98, -55), (122, -60)]


class TuneError(Exception):
    pass


def period_table():
    """16 rows (finetune 0-7, then -8 to -1) of 36 periods, C-1 = 856."""
    rows = []
    for f in range(16):
        tune = f if f < 8 else f - 16
        rows.append([int(round(856.0 / 2.0 ** ((n + tune / 8.0) / 12.0))) for n in range(36)])
    return rows


def vibrato_table():
    """32 values of a half sine wave scaled to 255, truncated (0, 24, 49, ...)."""
    return [int(255.0 * math.sin(math.pi * i / 32.0)) for i in range(32)]


def _clamp16(v):
    return max(-32768, min(32767, v))


def _encode_block(pcm, state):
    """Encodes 28 samples; returns (header byte, 14 data bytes, new state)."""
    best = None
    for fi, (f0, f1) in enumerate(FILTERS):
        for shift in range(13):
            old, older = state
            nibbles, err = [], 0
            for s in pcm:
                pred = (old * f0 + older * f1 + 32) >> 6
                # The nibble whose decoded value comes nearest.
                want = s - pred
                n = int(round(want * (1 << shift) / 4096.0))
                n = max(-8, min(7, n))
                out = _clamp16(((n << 12) >> shift) + pred)
                err += (out - s) * (out - s)
                nibbles.append(n & 15)
                older, old = old, out
            if best is None or err < best[0]:
                best = (err, fi, shift, nibbles, (old, older))
    _, fi, shift, nibbles, new_state = best
    data = bytes(nibbles[2 * i] | (nibbles[2 * i + 1] << 4) for i in range(14))
    return (fi << 4) | shift, data, new_state


def encode_adpcm(pcm, loop):
    """PCM (multiple of 28 samples) to SPU ADPCM blocks with loop flags."""
    if not pcm or len(pcm) % 28:
        raise TuneError("sample length must be a positive multiple of 28")
    out, state = bytearray(), (0, 0)
    nblocks = len(pcm) // 28
    for b in range(nblocks):
        header, data, state = _encode_block(pcm[28 * b:28 * b + 28], state)
        flags = 0
        if loop and b == 0:
            flags |= 0x04  # loop start
        if b == nblocks - 1:
            flags |= 0x03 if loop else 0x01  # loop end with repeat, or end
        out += bytes([header, flags]) + data
    return bytes(out)


def _synth(sample, where):
    blocks = sample.get("blocks", 1)
    cycles = sample.get("cycles", 1)
    amp = sample.get("amplitude", 0.8) * 32767
    decay = sample.get("decay", 0.0)
    wave = sample.get("wave")
    if not isinstance(blocks, int) or not 1 <= blocks <= 256:
        raise TuneError(f"{where}: blocks must be 1 to 256")
    rng = random.Random(1234)
    n = 28 * blocks
    pcm = []
    for i in range(n):
        ph = (i * cycles / n) % 1.0
        if wave == "sine":
            v = math.sin(2 * math.pi * ph)
        elif wave == "triangle":
            v = 4 * ph - 1 if ph < 0.5 else 3 - 4 * ph
        elif wave == "square":
            v = 1.0 if ph < 0.5 else -1.0
        elif wave == "saw":
            v = 2 * ph - 1
        elif wave == "noise":
            v = rng.uniform(-1.0, 1.0)
        else:
            raise TuneError(f"{where}: unknown wave {wave!r}")
        env = (1.0 - decay) ** (i / 28.0)
        pcm.append(int(round(v * amp * env)))
    return pcm


def _note_period(text, where):
    if text == "---":
        return 0
    if len(text) != 3 or text[:2] not in NOTE_NAMES or text[2] not in "123":
        raise TuneError(f"{where}: bad note {text!r}")
    n = NOTE_NAMES.index(text[:2]) + 12 * (int(text[2]) - 1)
    if n > 34:
        raise TuneError(f"{where}: note {text} is past the notes the player finds")
    return period_table()[0][n]


def build_module(tune):
    channels = tune.get("channels")
    if not isinstance(channels, int) or not 1 <= channels <= 9:
        raise TuneError("channels must be 1 to 9")
    orders = tune.get("orders", [])
    patterns = tune.get("pattern", [])
    samples = tune.get("sample", [])
    if not orders or len(orders) > 128 or any(not isinstance(o, int) or not 0 <= o < len(patterns) for o in orders):
        raise TuneError("orders must name existing patterns (1 to 128 positions)")
    if max(orders) + 1 != len(patterns):
        raise TuneError("the highest order entry must name the last pattern (the player counts patterns so)")
    if len(samples) > 31:
        raise TuneError("at most 31 samples")
    head = bytearray(tune.get("name", "").encode("ascii")[:20].ljust(20, b"\0"))
    data = bytearray()
    for i in range(31):
        h = bytearray(30)
        if i < len(samples):
            s = samples[i]
            where = f"sample {i + 1}"
            adpcm = encode_adpcm(_synth(s, where), bool(s.get("loop", False)))
            if len(adpcm) > 0xFFFF:
                raise TuneError(f"{where}: too long")
            h[0:22] = s.get("name", "").encode("ascii")[:22].ljust(22, b"\0")
            struct.pack_into(">H", h, 22, len(adpcm))
            h[24] = 0
            vol = s.get("volume", 64)
            if not isinstance(vol, int) or not 0 <= vol <= 64:
                raise TuneError(f"{where}: volume must be 0 to 64")
            h[25] = vol
            data += adpcm
        head += h
    head += bytes([len(orders), 0]) + bytes(orders).ljust(128, b"\0")
    head += b"HIT" + bytes([0x30 + channels])
    body = bytearray()
    for p, pat in enumerate(patterns):
        cells = bytearray(256 * channels)
        for line in pat.get("rows", []):
            where = f"pattern {p}: {line!r}"
            parts = line.split()
            if len(parts) != 5:
                raise TuneError(f"{where}: want 'row channel note sample effect'")
            row, ch, note, smp, eff = parts
            row, ch, smp = int(row), int(ch), int(smp)
            if not (0 <= row < 64 and 0 <= ch < channels and 0 <= smp <= len(samples)):
                raise TuneError(f"{where}: row, channel or sample out of range")
            period = _note_period(note, where)
            e = int(eff, 16)
            effect, param = e >> 8, e & 0xFF
            if effect == 0xE and param >> 4 == 9 and param & 15 == 0:
                raise TuneError(f"{where}: E90 runs the player's divide-by-zero trap")
            if effect in (3, 5) and period == 0:
                raise TuneError(f"{where}: a portamento needs a note")
            at = 4 * (row * channels + ch)
            cells[at:at + 4] = bytes([(smp & 0xF0) | (period >> 8), period & 0xFF, ((smp & 15) << 4) | effect, param])
        body += cells
    return bytes(head + body + data)
