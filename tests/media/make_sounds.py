#!/usr/bin/python3
"""Writes the sound files of the media tests into a directory, with what
Python's own readers (sunau, aifc) decode from each of them.

    make_sounds.py <dir>

For every case <dir>/cases.txt has a line
    name kind status rate channels bytes_per_sample
(kind au or aiff; status 0 read, 2 refused) and <dir>/<name>.pcm holds the
samples the browser must hand to the wave output: unsigned 8-bit or signed
16-bit little-endian, computed from the frames the Python reader returns.
A few files whose headers lie are cut or patched after writing; their
expected samples are what the file really holds."""
import io
import math
import os
import struct
import sys
import warnings

warnings.simplefilter("ignore", DeprecationWarning)
import aifc  # noqa: E402
import sunau  # noqa: E402

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
cases = []


def tone(frames, channels, width, rate, freq=440.0):
    """Interleaved signed little-endian frames of a sine (each channel its
    own phase), at most 0.8 of full scale."""
    top = (1 << (8 * width - 1)) - 1
    data = bytearray()
    for i in range(frames):
        for c in range(channels):
            v = int(0.8 * top * math.sin(2 * math.pi * freq * (i / rate) + c))
            data += v.to_bytes(width, "little", signed=True)
    return bytes(data)


def to_device(frames, width, big_endian):
    """Samples as the wave output takes them."""
    if width == 1:
        return bytes(((b + 128) & 0xFF) for b in frames)  # signed to unsigned
    if big_endian:
        return b"".join(frames[i + 1:i + 2] + frames[i:i + 1] for i in range(0, len(frames) - 1, 2))
    return frames[:len(frames) & ~1]


def mulaw_to_device(linear16):
    """sunau gives mu-law data as 16-bit native values; the device gets the
    high byte (truncated towards zero) as unsigned 8-bit."""
    values = struct.unpack("<%dh" % (len(linear16) // 2), linear16)
    return bytes(((int(v / 256) & 0xFF) ^ 0x80) for v in values)


def expect(name, kind, pcm, rate, channels, width):
    with open(os.path.join(out, name + ".pcm"), "wb") as f:
        f.write(pcm)
    cases.append("%s %s 0 %d %d %d" % (name, kind, rate, channels, width))


def refused(name, kind, data):
    with open(os.path.join(out, name + "." + kind), "wb") as f:
        f.write(data)
    cases.append("%s %s 2 0 0 0" % (name, kind))


# --- AU files written by sunau.

def write_au(name, channels, width, rate, frames, mulaw=False):
    path = os.path.join(out, name + ".au")
    w = sunau.open(path, "wb")
    w.setnchannels(channels)
    w.setsampwidth(2 if mulaw else width)
    w.setframerate(rate)
    w.setcomptype("ULAW" if mulaw else "NONE", "")
    w.writeframes(tone(frames, channels, 2 if mulaw else width, rate))
    w.close()
    return path


def read_au(name):
    r = sunau.open(os.path.join(out, name + ".au"), "rb")
    frames = r.readframes(r.getnframes())
    info = (r.getframerate(), r.getnchannels(), r.getcomptype(), r.getsampwidth())
    r.close()
    rate, channels, comptype, width = info
    if comptype == "ULAW":
        return mulaw_to_device(frames), rate, channels, 1
    return to_device(frames, width, True), rate, channels, width


def au_case(name, **kw):
    write_au(name, **kw)
    pcm, rate, channels, width = read_au(name)
    expect(name, "au", pcm, rate, channels, width)


au_case("au_mulaw_mono", channels=1, width=1, rate=8000, frames=4000, mulaw=True)
au_case("au_linear8_stereo", channels=2, width=1, rate=11025, frames=1500)
au_case("au_linear16_mono", channels=1, width=2, rate=22050, frames=2205)
au_case("au_linear16_stereo", channels=2, width=2, rate=44100, frames=1000)

# Every mu-law byte once, so that the whole table is compared.
every = bytes(range(256))
with open(os.path.join(out, "au_mulaw_table.au"), "wb") as f:
    f.write(struct.pack(">4s5I", b".snd", 24, 256, 1, 8000, 1) + every)
pcm, rate, channels, width = read_au("au_mulaw_table")
expect("au_mulaw_table", "au", pcm, rate, channels, width)


def patched_au(source, name, patch):
    with open(os.path.join(out, source + ".au"), "rb") as f:
        data = bytearray(f.read())
    data = patch(data)
    with open(os.path.join(out, name + ".au"), "wb") as f:
        f.write(data)
    return bytes(data)


# Data size "unknown" (all ones) and 0: to the end of the file.
for size, name in ((0xFFFFFFFF, "au_size_unknown"), (0, "au_size_zero")):
    def unknown(d, size=size):
        d[8:12] = struct.pack(">I", size)
        return d
    patched_au("au_linear16_mono", name, unknown)
    pcm, rate, channels, width = read_au("au_linear16_mono")
    expect(name, "au", pcm, rate, channels, width)


# A 28-byte header: 4 bytes of annotation are skipped.
def annotated(d):
    offset = struct.unpack(">I", d[4:8])[0]
    return d[:4] + struct.pack(">I", 28) + d[8:24] + b"note" + d[offset:]


patched_au("au_linear8_stereo", "au_annotation", annotated)
pcm, rate, channels, width = read_au("au_annotation")
expect("au_annotation", "au", pcm, rate, channels, width)


# A size larger than the file, and a file cut short (odd length of 16-bit
# data): what is there is played, whole samples only.
def lying(d):
    d[8:12] = struct.pack(">I", 0x7FFFFFF0)
    return d


patched_au("au_linear16_stereo", "au_size_lies", lying)
pcm, rate, channels, width = read_au("au_size_lies")
expect("au_size_lies", "au", pcm, rate, channels, width)
cut = patched_au("au_linear16_mono", "au_truncated", lambda d: d[:32 + 1001])
assert struct.unpack(">I", cut[4:8])[0] == 32
expect("au_truncated", "au", to_device(cut[32:32 + 1000], 2, True), 22050, 1, 2)

# A little-endian file (the magic stored backwards): its header words and
# its 16-bit samples are little-endian.  sunau cannot read these; the
# samples are the ones written.
samples = tone(300, 1, 2, 8000)
little_header = struct.pack("<4s5I", b"dns.", 24, len(samples), 3, 8000, 1)
with open(os.path.join(out, "au_little_endian.au"), "wb") as f:
    f.write(little_header + samples)
expect("au_little_endian", "au", samples, 8000, 1, 2)

# Refused headers.
good = struct.pack(">4s5I", b".snd", 24, 4, 2, 8000, 1) + b"\x00\x10\x20\x30"
refused("au_short_header", "au", good[:20])
refused("au_bad_magic", "au", b"snd." + good[4:])
refused("au_encoding_4", "au", good[:12] + struct.pack(">I", 4) + good[16:])
refused("au_offset_below_24", "au", good[:4] + struct.pack(">I", 20) + good[8:])
refused("au_offset_past_end", "au", good[:4] + struct.pack(">I", 0xFFFFFF00) + good[8:])
refused("au_channels_0", "au", good[:20] + struct.pack(">I", 0) + good[24:])
refused("au_rate_0", "au", good[:16] + struct.pack(">I", 0) + good[20:])


# --- AIFF and AIFC files written by aifc.

def write_aiff(name, channels, width, rate, frames, compressed=False):
    path = os.path.join(out, name + ".aiff")
    w = aifc.open(path, "wb")
    if compressed:
        w.aifc()  # "NONE": AIFC with samples as in AIFF
    else:
        w.aiff()
    w.setnchannels(channels)
    w.setsampwidth(width)
    w.setframerate(rate)
    little = tone(frames, channels, width, rate)
    w.writeframes(b"".join(little[i:i + width][::-1] for i in range(0, len(little), width)))
    w.close()


def read_aiff(name):
    r = aifc.open(os.path.join(out, name + ".aiff"), "rb")
    frames = r.readframes(r.getnframes())
    info = (r.getframerate(), r.getnchannels(), r.getsampwidth())
    r.close()
    rate, channels, width = info
    return to_device(frames, width, True), rate, channels, width


def aiff_case(name, **kw):
    write_aiff(name, **kw)
    pcm, rate, channels, width = read_aiff(name)
    expect(name, "aiff", pcm, rate, channels, width)


aiff_case("aiff_8bit_mono", channels=1, width=1, rate=8000, frames=3000)
aiff_case("aiff_16bit_stereo", channels=2, width=2, rate=44100, frames=1000)
aiff_case("aifc_none_mono", channels=1, width=2, rate=11025, frames=1200, compressed=True)
for rate in (8000, 11025, 22050, 48000):
    aiff_case("aiff_rate_%d" % rate, channels=1, width=1, rate=rate, frames=100)


def chunks(name):
    """The FORM's chunks as (id, body) pairs, pad bytes dropped."""
    with open(os.path.join(out, name + ".aiff"), "rb") as f:
        data = f.read()
    form = data[8:12]
    pos, found = 12, []
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack(">I", data[pos + 4:pos + 8])[0]
        found.append((cid, data[pos + 8:pos + 8 + size]))
        pos += 8 + size + (size & 1)
    return form, found


def build(form, parts, pad=True):
    body = b""
    for cid, chunk in parts:
        body += cid + struct.pack(">I", len(chunk)) + chunk
        if pad and len(chunk) & 1:
            body += b"\x00"
    return b"FORM" + struct.pack(">I", len(body) + 4) + form + body


def write_built(name, data):
    with open(os.path.join(out, name + ".aiff"), "wb") as f:
        f.write(data)


# Odd-length chunks before the sound (a name and an annotation, each with
# its pad byte); aifc skips them by the same rule.
form, parts = chunks("aiff_16bit_stereo")
comm = [p for p in parts if p[0] == b"COMM"][0]
ssnd = [p for p in parts if p[0] == b"SSND"][0]
write_built("aiff_odd_chunks", build(form, [(b"NAME", b"tone!"), comm, (b"ANNO", b"abc"), ssnd]))
pcm, rate, channels, width = read_aiff("aiff_odd_chunks")
expect("aiff_odd_chunks", "aiff", pcm, rate, channels, width)

# A frame count far beyond the file, and a file cut short: what is there.
lie = comm[1][:2] + struct.pack(">I", 0x7FFFFFFF) + comm[1][6:]
data = build(form, [(b"COMM", lie), ssnd])
write_built("aiff_frames_lie", data)
expect("aiff_frames_lie", "aiff", to_device(ssnd[1][8:], 2, True), 44100, 2, 2)
# ...and with a chunk after the sound, which is no sound
write_built("aiff_frames_lie_chunk_after", build(form, [(b"COMM", lie), ssnd, (b"ANNO", b"not sound")]))
pcm, rate, channels, width = read_aiff("aiff_frames_lie_chunk_after")
expect("aiff_frames_lie_chunk_after", "aiff", pcm, rate, channels, width)
data = build(form, [comm, ssnd])[:-1001]
write_built("aiff_truncated", data)
expect("aiff_truncated", "aiff", to_device(ssnd[1][8:8 + 4000 - 1001], 2, True), 44100, 2, 2)


def comm_with(channels=1, frames=10, bits=8, rate_bytes=None):
    if rate_bytes is None:
        rate_bytes = bytes.fromhex("400BFA00000000000000")  # 8000
    return (b"COMM", struct.pack(">hIh", channels, frames, bits) + rate_bytes)


sound = (b"SSND", struct.pack(">II", 0, 0) + bytes(10))
refused("aiff_block_size", "aiff", build(b"AIFF", [comm_with(), (b"SSND", struct.pack(">II", 0, 8) + bytes(10))]))
refused("aiff_24bit", "aiff", build(b"AIFF", [comm_with(bits=24), sound]))
refused("aiff_no_comm", "aiff", build(b"AIFF", [sound, comm_with()]))
refused("aiff_channels_0", "aiff", build(b"AIFF", [comm_with(channels=0), sound]))
refused("aiff_rate_0", "aiff", build(b"AIFF", [comm_with(rate_bytes=bytes(10)), sound]))
refused("aiff_rate_infinite", "aiff", build(b"AIFF", [comm_with(rate_bytes=bytes.fromhex("7FFF8000000000000000")), sound]))
refused("aiff_rate_huge", "aiff", build(b"AIFF", [comm_with(rate_bytes=bytes.fromhex("407FFA00000000000000")), sound]))
refused("aiff_not_form", "aiff", b"RIFF" + build(b"AIFF", [comm_with(), sound])[4:])
refused("aiff_compressed", "aiff", build(b"AIFC", [(b"COMM", comm_with()[1] + b"ulaw\x00\x00"), sound]))
refused("aiff_chunk_past_end", "aiff", build(b"AIFF", [comm_with()])[:-2] + b"JUNK" + struct.pack(">I", 0x7FFFFFF0))

# --- Sounds for playback: mono 8-bit linear AU files of a given length.
for name, tenths in (("play_1s", 10), ("play_half", 5), ("play_short", 0)):
    frames = 8000 * tenths // 10 if tenths else 400   # play_short: 0.05 s
    au_case(name, channels=1, width=1, rate=8000, frames=frames)

with open(os.path.join(out, "cases.txt"), "w") as f:
    f.write("\n".join(cases) + "\n")
print("%d sound cases in %s" % (len(cases), out))
