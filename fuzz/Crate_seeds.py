# Writes the hand-made seed files of Crate_fuzz (the cut sample file joins
# them by hand): python3 fuzz/Crate_seeds.py fuzz/corpus/Crate_fuzz
# LZ4 blocks of literals only need no compressor: a token byte with the
# literal count in its high half, then the literals.
import os, struct, sys

def literals(data):
    assert len(data) < 15
    return bytes([len(data) << 4]) + data

def crate(minor, chunks):
    text = b''.join(t + b'\0' for t in (b';-)', b'Mesh', b'points', b'normals', b'st'))
    parts = [text[i:i + 8] for i in range(0, len(text), 8)]
    if chunks:
        data = bytes([len(parts)]) + b''.join(
            struct.pack('<I', len(literals(p))) + literals(p) for p in parts)
    else:
        data = bytes([0]) + literals(text[:14])
    head = bytearray(88)
    head[0:8] = b'PXR-USDC'
    head[9] = minor
    size = len(text) if chunks else 14
    section = struct.pack('<QQQ', 5, size, len(data)) + data
    toc = 88 + len(section)
    struct.pack_into('<Q', head, 16, toc)
    table = struct.pack('<Q', 1) + b'TOKENS'.ljust(16, b'\0') + struct.pack('<QQ', 88, len(section))
    return bytes(head) + section + table

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for name, data in (('chunks.usdc', crate(8, True)), ('block.usdc', crate(8, False)),
                   ('version03.usdc', crate(3, True))):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
