# Writes the hand-made SOFTIMAGE seed files of Softimage_fuzz, each in inline
# and in prototype mode: python3 fuzz/Softimage_seeds.py fuzz/corpus/Softimage_fuzz
# (SoftimageRoundTrip_fuzz starts from the same files in its own folder).
import struct, sys, os
class Hrc:
    def __init__(s, inline, version=3.0):
        s.inline, s.version, s.body, s.open, s.lists, s.order = inline, version, b'', [], {}, []
    def begin(s, kind): s.open.append((kind, [])); return s
    def f(s, t):
        s.open[-1][1].append(t)
        if s.inline: s.body += struct.pack('>H', t)
        return s
    def end(s):
        kind, toks = s.open.pop()
        if s.inline: s.body += b'\0\0'
        elif kind not in s.lists: s.lists[kind] = toks; s.order.append(kind)
        return s
    def u16(s, v): s.body += struct.pack('>H', v & 0xFFFF); return s
    def u32(s, v): s.body += struct.pack('>I', v & 0xFFFFFFFF); return s
    def f32(s, *v): s.body += struct.pack('>%df' % len(v), *v); return s
    def text(s, t): s.body += t.encode() + b'\0'; return s
    def node(s, name, typ): return s.begin(5).f(1).text(name).f(2).u16(typ)
    def file(s):
        b = b'\x53\x80\xF6\x34' + struct.pack('>f', s.version)
        b = b.ljust(88, b'\0')
        if not s.inline:
            b += b'PROT'
            for k in s.order:
                t = s.lists[k]
                b += struct.pack('>HH', k, len(t) + 1) + b''.join(struct.pack('>H', x) for x in t) + b'\0\0'
            b += b'\0\0'
        return b + b'HRCH' + s.body

def mesh(h):
    h.node('Mesh', 4).f(3).begin(8).f(2).f32(45).f(6).u16(8).f(7).u32(4)
    for i in range(4): h.begin(12).f(1).f32(i % 2, i // 2, 0).f(4).u16(8).end()
    h.f(8).u32(1).begin(10).f(2).u16(4)
    for i in (0, 1, 3, 2): h.begin(11).f(3).u32(i).f(2).f32(0, 0, 1).f(4).f32(0.25, 0.75).end()
    h.f(3).u16(0).end()
    h.f(9).u32(1).begin(9).f(4).u32(3).u32(1).f(3).u16(0).end()
    h.end()
    h.f(7).u16(1).u16(0).begin(13).f(1).text('Red').f(2).u16(4).f(3).f32(.1, .1, .1).f(4).f32(.8, .2, .2)
    h.f(5).f32(1, 1, 1).f(6).f32(20).f(16).u16(1).u16(0)
    h.begin(14).f(1).text('wood').f(10).u16(1).f(3).u16(2).f(32).f32(1.57, 0, 0).f(21).u16(1).f(22).f32(99.9).f(15).f32(0.5).end()
    h.end()
    h.f(10).u16(0).f(11).u16(0).end()

def spline(h, name='Curve'):
    h.node(name, 6).f(3).begin(3).f(8).text('c').f(1).u16(1).f(7).u16(2)
    for i in range(2): h.begin(18).f(1).f32(i, 0, 0).f(2).f32(i, 1, 0).f(3).f32(i, 2, 0).f(4).u16(2).f(5).u16(3).f(6).u16(0).end()
    h.f(3).u16(1).end().f(4).f32(1, 1, 1).f(5).f32(0, 1.57, 0).f(6).f32(1, 2, 3).f(10).u16(0).f(11).u16(0).end()

def face(h):
    h.node('Face', 2).f(3).begin(7).f(3).u16(1).f(1).begin(3).f(1).u16(0).f(3).u16(1).f(2).u16(3).f32(0, 0, 0, 1, 0, 0, 0, 1, 0).end()
    h.f(2).u16(0).end().f(10).u16(0).f(11).u16(0).end()

def tree(h):
    h.node('Root', 0).f(3).f(10).u16(1)
    h.node('Joint', 5).f(3).f(10).u16(0).f(11).u16(1)
    h.node('Leaf', 0).f(3).f(10).u16(0).f(11).u16(0).end()
    h.end().f(11).u16(0).end()

out = sys.argv[1]
for name, build in (('mesh', mesh), ('spline', spline), ('face', face), ('tree', tree)):
    for inline in (True, False):
        h = Hrc(inline)
        build(h)
        open(os.path.join(out, '%s-%s.hrc' % (name, 'inline' if inline else 'prototype')), 'wb').write(h.file())
