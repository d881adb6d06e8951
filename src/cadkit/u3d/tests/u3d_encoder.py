#!/usr/bin/env python3
"""A small U3D (ECMA-363) encoder of its own for the reader's tests.

It writes files the viewer's exporter never writes: the compressed profile (the arithmetic coder
with static and adaptive contexts), CLOD meshes whose base mesh holds a few positions and whose
progressive continuations split the rest back in (found by collapsing the highest position into
a neighbour, again and again, then played forwards), a group node with a node of two parents,
a resource chain's shading, units and blocks of unknown types. Beside each file it writes the
triangles the reader must give back (world coordinates, from the source meshes, not from the
stream) as JSON.

    u3d_encoder.py OUTPUT_FOLDER
"""
import json
import os
import struct
import sys

STATIC_FULL = 0x400
MAX_RANGE = STATIC_FULL + 0x3FFF
HALF, QUARTER = 0x8000, 0x4000

(C_SHADING, C_DIFFUSE_COUNT, C_DIFFUSE_SIGN, C_DIFF_R, C_DIFF_G, C_DIFF_B, C_DIFF_A, C_SPECULAR_COUNT,
 C_SPECULAR_SIGN, C_TEX_COUNT, C_TEX_SIGN, C_TEX_U, C_TEX_V, C_TEX_S, C_TEX_T, C_FACE_COUNT,
 C_FACE_ORIENTATION, C_THIRD_TYPE, C_LOCAL_THIRD, C_STAY0, C_STAY1, C_STAY2, C_STAY3, C_STAY4,
 C_POS_SIGN, C_POS_X, C_POS_Y, C_POS_Z, C_NORMAL_COUNT, C_NORMAL_SIGN, C_NORMAL_X, C_NORMAL_Y,
 C_NORMAL_Z, C_NORMAL_INDEX, C_ZERO, C_POINT_COUNT, C_LINE_COUNT) = range(1, 38)


def static(n):
    return MAX_RANGE if n >= MAX_RANGE - STATIC_FULL else STATIC_FULL + n


def reverse8(v):
    return int('{:08b}'.format(v)[::-1], 2)


class Histograms:
    """Adaptive contexts: counts per symbol, the escape symbol 0 starting at one."""

    def __init__(self):
        self.counts = {}

    def _get(self, c):
        return self.counts.setdefault(c, [1])

    def total(self, c):
        return sum(self._get(c))

    def freq(self, c, s):
        h = self._get(c)
        return h[s] if s < len(h) else 0

    def below(self, c, s):
        return sum(self._get(c)[:s])

    def add(self, c, s):
        if s >= 0xFFFF:
            return
        h = self._get(c)
        if len(h) <= s:
            h.extend([0] * (s + 1 - len(h)))
        if sum(h) >= 0x1FFF:
            for i in range(len(h)):
                h[i] >>= 1
            h[0] += 1
        h[s] += 1


class BitWriter:
    def __init__(self, no_compression=False):
        self.bits = []
        self.low, self.high, self.underflow = 0, 0xFFFF, 0
        self.hist = Histograms()
        self.compressed = False
        self.no_compression = no_compression

    def _symbol(self, context, symbol):
        symbol += 1
        adaptive = 0 < context < STATIC_FULL
        if adaptive:
            total = self.hist.total(context)
            freq = self.hist.freq(context, symbol)
            if freq == 0:
                symbol = 0
                freq = self.hist.freq(context, 0)
            cum = self.hist.below(context, symbol)
        else:
            total = 256 if context == 0 else context - STATIC_FULL
            cum, freq = symbol - 1, 1
        rng = self.high + 1 - self.low
        self.high = self.low - 1 + rng * (cum + freq) // total
        self.low = self.low + rng * cum // total
        if adaptive:
            self.hist.add(context, symbol)
        while (self.high & HALF) == (self.low & HALF):
            bit = self.low >> 15
            self.bits.append(bit)
            while self.underflow > 0:
                self.bits.append(bit ^ 1)
                self.underflow -= 1
            self.high = ((self.high & ~HALF) << 1 | 1) & 0xFFFF
            self.low = ((self.low & ~HALF) << 1) & 0xFFFF
        while (self.high & QUARTER) == 0 and (self.low & QUARTER) == QUARTER:
            self.high = (((self.high & ~HALF) << 1) | HALF | 1) & 0xFFFF
            self.low = ((self.low << 1) & ~HALF) & 0xFFFF
            self.underflow += 1
        return symbol == 0

    def u8(self, v):
        self._symbol(0, reverse8(v & 0xFF))

    def u16(self, v):
        self.u8(v & 0xFF)
        self.u8(v >> 8)

    def u32(self, v):
        self.u16(v & 0xFFFF)
        self.u16(v >> 16)

    def u64(self, v):
        self.u32(v & 0xFFFFFFFF)
        self.u32(v >> 32)

    def f32(self, v):
        self.u32(struct.unpack('<I', struct.pack('<f', v))[0])

    def f64(self, v):
        self.u64(struct.unpack('<Q', struct.pack('<d', v))[0])

    def string(self, s):
        b = s.encode('utf-8')
        self.u16(len(b))
        for c in b:
            self.u8(c)

    def _compressed(self, context, v, plain):
        if self.no_compression or context == 0 or context >= MAX_RANGE:
            plain(v)
            return
        self.compressed = True
        if self._symbol(context, v):
            plain(v)
            self.hist.add(context, v + 1)

    def cu8(self, c, v):
        self._compressed(c, v, self.u8)

    def cu16(self, c, v):
        self._compressed(c, v, self.u16)

    def cu32(self, c, v):
        self._compressed(c, v, self.u32)

    def data(self):
        if self.compressed:
            self.u32(0)  # flushes the coder's state into the bits
        bits = self.bits + [0] * ((-len(self.bits)) % 8)
        out = bytearray()
        for i in range(0, len(bits), 8):
            out.append(sum(b << k for k, b in enumerate(bits[i:i + 8])))
        return bytes(out)


def block(kind, data):
    return struct.pack('<III', kind, len(data), 0) + data + b'\0' * ((-len(data)) % 4)


def chain(name, kind, modifiers):
    w = BitWriter(True)
    w.string(name)
    w.u32(kind)
    w.u32(0)
    head = w.data()
    head += b'\0' * ((-len(head)) % 4)
    return block(0xFFFFFF14, head + struct.pack('<I', len(modifiers)) + b''.join(modifiers))


def translation(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def node_block(kind, name, parents, resource=None):
    w = BitWriter(True)
    w.string(name)
    w.u32(len(parents))
    for parent, m in parents:
        w.string(parent)
        for v in m:
            w.f32(v)
    if resource is not None:
        w.string(resource)
        if kind == 0xFFFFFF22:
            w.u32(3)
        if kind == 0xFFFFFF24:
            # Perspective, near and far clipping, field of view, the viewport, no backdrops or overlays.
            w.u32(0)
            for v in (0.1, 1000.0, 30.0, 640.0, 480.0, 0.0, 0.0):
                w.f32(v)
            w.u32(0)
            w.u32(0)
    return block(kind, w.data())


def shading_block(name, shaders):
    w = BitWriter(True)
    w.string(name)
    w.u32(0)
    w.u32(1)
    w.u32(len(shaders))
    for s in shaders:
        w.u32(1)
        w.string(s)
    return block(0xFFFFFF45, w.data())


def shader_block(name, material):
    w = BitWriter(True)
    w.string(name)
    w.u32(1)
    w.f32(0)
    w.u32(0x617)
    w.u32(0x606)
    w.u32(1)
    w.u32(0)
    w.u32(0)
    w.string(material)
    return block(0xFFFFFF53, w.data())


def material_block(name, diffuse, opacity=1.0):
    w = BitWriter(True)
    w.string(name)
    w.u32(0x3F)
    for c in ([0.1, 0.1, 0.1], diffuse, [0.5, 0.5, 0.5], [0, 0, 0]):
        for v in c:
            w.f32(v)
    w.f32(0.3)
    w.f32(opacity)
    return block(0xFFFFFF54, w.data())


IQ = 1.0 / 1024


def position_difference(w, p, base):
    """A new position as its sign bits and magnitudes of difference from base, in steps of IQ."""
    sign, qs = 0, []
    for a in range(3):
        q = round((p[a] - base[a]) / IQ)
        if q < 0:
            sign |= 1 << a
        qs.append(abs(q))
    w.cu8(C_POS_SIGN, sign)
    for c, q in zip((C_POS_X, C_POS_Y, C_POS_Z), qs):
        w.cu32(c, q)


class ClodMesh:
    """A mesh (positions on a grid of IQ, faces with a shading each) cut into a base mesh of
    `base` positions and resolution updates that split the others back in, in index order."""

    def __init__(self, name, positions, faces, shadings, base):
        self.name, self.positions, self.shadings, self.base = name, positions, shadings, base
        self.source = [list(f) for f in faces]
        self._plan()

    def _plan(self):
        # Collapse the highest position into its lowest neighbour until `base` are left.
        faces = [{'c': list(f[:3]), 's': f[3]} for f in self.source]
        alive = list(faces)
        steps = []
        for v in range(len(self.positions) - 1, self.base - 1, -1):
            around = [f for f in alive if v in f['c']]
            neighbours = sorted({p for f in around for p in f['c'] if p != v})
            s = neighbours[0] if neighbours else 0
            new = [f for f in around if s in f['c']]
            moved = [f for f in around if s not in f['c']]
            steps.append({'v': v, 's': s, 'new': [(list(f['c']), f['s'], f) for f in new], 'moved': moved})
            alive = [f for f in alive if f not in new]
            for f in moved:
                f['c'][f['c'].index(v)] = s
        self.base_faces = alive
        self.steps = list(reversed(steps))

    def declaration(self, no_compression):
        w = BitWriter(no_compression)
        w.string(self.name)
        w.u32(0)
        w.u32(0)  # normals present
        w.u32(len(self.source))
        w.u32(len(self.positions))
        w.u32(len(self.source) * 3 + len(self.positions) * 8)
        w.u32(0)
        w.u32(0)
        w.u32(0)
        w.u32(self.shadings)
        for _ in range(self.shadings):
            w.u32(0)
            w.u32(0)
            w.u32(0)
        w.u32(self.base)
        w.u32(len(self.positions))
        for q in (1000, 1000, 1000):
            w.u32(q)
        for iq in (IQ, 1.0 / 256, 1.0, 1.0, 1.0):
            w.f32(iq)
        for p in (0.9, 0.5, 0.985):
            w.f32(p)
        w.u32(0)
        return block(0xFFFFFF31, w.data())

    def base_block(self, no_compression):
        # Each face object keeps the corners it has now, while the updates are played forwards.
        self.forward = [{'c': list(f['c']), 's': f['s'], 'id': f} for f in self.base_faces]
        self.by_id = {id(f['id']): f for f in self.forward}
        normals = [[0.0, 0.0, 1.0]]
        w = BitWriter(no_compression)
        w.string(self.name)
        w.u32(0)
        for n in (len(self.forward), self.base, len(normals), 0, 0, 0):
            w.u32(n)
        for p in self.positions[:self.base]:
            for v in p:
                w.f32(v)
        for n in normals:
            for v in n:
                w.f32(v)
        for f in self.forward:
            w.cu32(C_SHADING, f['s'])
            for p in f['c']:
                w.cu32(static(self.base), p)
                w.cu32(static(len(normals)), 0)
        self.normal_count = len(normals)
        return block(0xFFFFFF3B, w.data())

    def faces_at(self, p):
        return [i for i, f in enumerate(self.forward) if p in f['c']]

    def update_block(self, first, last, no_compression):
        w = BitWriter(no_compression)
        w.string(self.name)
        w.u32(0)
        start = self.base + first
        w.u32(start)
        w.u32(self.base + last)
        for k in range(first, last):
            step = self.steps[k]
            v, s = step['v'], step['s']
            current = v
            assert current == start + (k - first)
            if current == 0:
                w.cu32(C_ZERO, 0)
            else:
                w.cu32(static(current), s)
            split_faces = sorted(self.faces_at(s), reverse=True)
            local = sorted({p for i in split_faces for p in self.forward[i]['c'] if p != s}, reverse=True)
            w.cu16(C_DIFFUSE_COUNT, 0)
            w.cu16(C_SPECULAR_COUNT, 0)
            w.cu16(C_TEX_COUNT, 0)
            w.cu32(C_FACE_COUNT, len(step['new']))
            added = []
            for j, (corners, shading, obj) in enumerate(step['new']):
                third = [p for p in corners if p not in (s, v)][0]
                i = corners.index(s)
                orientation = 1 if corners[(i + 1) % 3] == v else 0
                w.cu32(C_SHADING, shading)
                w.cu8(C_FACE_ORIENTATION, orientation)
                if third in local and (k + j) % 2 == 0:
                    w.cu8(C_THIRD_TYPE, 1)
                    w.cu32(C_LOCAL_THIRD, local.index(third))
                else:
                    w.cu8(C_THIRD_TYPE, 0)
                    w.cu32(static(current), third)
                if third not in local:
                    local.append(third)
                    local.sort(reverse=True)
                added.append((third, orientation, shading, obj))
            moved_ids = {id(f) for f in step['moved']}
            moved, stayed, move_list = [], [], []
            for i in split_faces:
                f = self.forward[i]
                context = C_STAY0
                for third, orientation, _, _ in added:
                    e = edge(f['c'], s, third)
                    if e != 0:
                        context = C_STAY1 if (e > 0) == (orientation == 1) else C_STAY2
                        break
                if context == C_STAY0 and any(p in moved for p in f['c']):
                    context = C_STAY3
                elif context == C_STAY0 and any(p in stayed for p in f['c']):
                    context = C_STAY4
                move = id(f['id']) in moved_ids
                w.cu8(context, 1 if move else 0)
                (moved if move else stayed).extend(p for p in f['c'] if p != s)
                if move:
                    move_list.append(f)
            for f in move_list:
                f['c'] = [v if p == s else p for p in f['c']]
            for third, orientation, shading, obj in added:
                corners = [s, v, third] if orientation == 1 else [v, s, third]
                f = {'c': corners, 's': shading, 'id': obj}
                self.forward.append(f)
            # The new position as a difference from the split position.
            position_difference(w, self.positions[v], self.positions[s])
            around = sorted({v} | {p for i in self.faces_at(v) for p in self.forward[i]['c']})
            for n in around:
                at = self.faces_at(n)
                count = min(1, len(at))
                w.cu32(C_NORMAL_COUNT, count)
                for _ in range(count):
                    w.cu8(C_NORMAL_SIGN, 0)
                    for c in (C_NORMAL_X, C_NORMAL_Y, C_NORMAL_Z):
                        w.cu32(c, 0)
                for _ in at:
                    w.cu32(C_NORMAL_INDEX, 0)
        return block(0xFFFFFF3C, w.data())


class PointLineSet:
    """Points, or lines between positions, each update adding a position (from the one before)
    and the points or lines that end at it."""

    def __init__(self, name, lines, positions, primitives):
        # primitives[r]: for a point set the number of points at position r, for a line set the
        # earlier positions that position r has a line to.
        self.name, self.lines, self.positions, self.primitives = name, lines, positions, primitives

    def count(self):
        return sum(len(p) if self.lines else p for p in self.primitives)

    def declaration(self):
        w = BitWriter(True)
        w.string(self.name)
        for v in (0, 0, self.count(), len(self.positions), len(self.positions), 0, 0, 0, 1, 0, 0, 0,
                  1000, 1000, 1000):
            w.u32(v)
        for iq in (IQ, 1.0 / 256, 1.0, 1.0, 1.0, 0.9, 0.5, 0.985):
            w.f32(iq)
        w.u32(0)
        return block(0xFFFFFF37 if self.lines else 0xFFFFFF36, w.data())

    def update_block(self, no_compression):
        w = BitWriter(no_compression)
        w.string(self.name)
        w.u32(0)
        w.u32(0)
        w.u32(len(self.positions))
        for r, p in enumerate(self.positions):
            split = max(r - 1, 0)
            if r == 0:
                w.cu32(C_ZERO, 0)
            else:
                w.cu32(static(r), split)
            position_difference(w, p, self.positions[split] if r else [0, 0, 0])
            w.cu32(C_NORMAL_COUNT, 1)
            w.cu8(C_NORMAL_SIGN, 0)
            for c in (C_NORMAL_X, C_NORMAL_Y, C_NORMAL_Z):
                w.cu32(c, 0)
            ends = self.primitives[r] if self.lines else [None] * self.primitives[r]
            w.cu32(C_LINE_COUNT if self.lines else C_POINT_COUNT, len(ends))
            for a in ends:
                w.cu32(C_SHADING, 0)
                if self.lines:
                    w.cu32(static(r), a)
                for _ in range(2 if self.lines else 1):
                    w.cu32(C_NORMAL_INDEX, 0)
        return block(0xFFFFFF3F if self.lines else 0xFFFFFF3E, w.data())


def edge(corners, a, b):
    for k in range(3):
        p, q = corners[k], corners[(k + 1) % 3]
        if (p, q) == (a, b):
            return 1
        if (p, q) == (b, a):
            return -1
    return 0


def grid(n, step):
    positions = [[x * step, y * step, ((x * y) % 3) * step] for y in range(n) for x in range(n)]
    faces = []
    for y in range(n - 1):
        for x in range(n - 1):
            a, b, c, d = y * n + x, y * n + x + 1, (y + 1) * n + x + 1, (y + 1) * n + x
            shading = 0 if x < (n - 1) // 2 else 1
            faces.append((a, b, c, shading))
            faces.append((a, c, d, shading))
    return positions, faces


def octahedron(r):
    positions = [[0, 0, r], [r, 0, 0], [0, r, 0], [-r, 0, 0], [0, -r, 0], [0, 0, -r]]
    faces = [(0, 1, 2, 0), (0, 2, 3, 0), (0, 3, 4, 0), (0, 4, 1, 0),
             (5, 2, 1, 0), (5, 3, 2, 0), (5, 4, 3, 0), (5, 1, 4, 0)]
    return positions, faces


def apply(m, p):
    return [m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
            m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]]


def mul(a, b):
    return [sum(a[r + 4 * k] * b[k + 4 * c] for k in range(4)) for c in range(4) for r in range(4)]


def write(folder, name, no_compression, updates_in_blocks):
    unknown = block(0xFFFFFF99, bytes(range(37)))
    gp, gf = grid(5, 1.0 / 8)
    op, of = octahedron(0.5)
    meshes = [ClodMesh('GridMesh', gp, gf, 2, 4), ClodMesh('Diamond', op, of, 1, 3)]
    path = [[i / 8, (i % 3) / 4, -i / 16] for i in range(7)]
    dots = PointLineSet('Dots', False, path, [1, 0, 2, 1, 1, 0, 1])
    polyline = PointLineSet('Polyline', True, path, [[], [0], [1], [2, 0], [3], [4], [5, 1]])
    assembly = translation(0, 0, 0)
    places = {'Grid': [translation(0, 0, 5), translation(0, 0, -5)], 'Gem': [translation(2, 3, 0)]}
    declarations = [
        chain('Assembly', 0, [node_block(0xFFFFFF21, 'Assembly', [('', assembly)])]),
        chain('Grid', 0, [node_block(0xFFFFFF22, 'Grid', [('Assembly', m) for m in places['Grid']], 'GridMesh'),
                          shading_block('Grid', ['Red', 'Blue'])]),
        chain('Gem', 0, [node_block(0xFFFFFF22, 'Gem', [('', places['Gem'][0])], 'Diamond')]),
        chain('GridMesh', 1, [meshes[0].declaration(no_compression), unknown]),
        chain('Diamond', 1, [meshes[1].declaration(no_compression), shading_block('Diamond', ['Blue'])]),
        chain('Marks', 0, [node_block(0xFFFFFF22, 'Marks', [('Assembly', translation(0, 0, 1))], 'Dots')]),
        chain('Sun', 0, [node_block(0xFFFFFF23, 'Sun', [('', translation(0, 0, 100))], 'SunLight')]),
        chain('Camera', 0, [node_block(0xFFFFFF24, 'Camera', [('', translation(0, -20, 0))], 'CameraView')]),
        chain('Badge', 0, [node_block(0xFFFFFF22, 'Badge', [('Camera', translation(0, 0, -3))], 'Diamond')]),
        chain('Path', 0, [node_block(0xFFFFFF22, 'Path', [('', translation(1, 0, 0))], 'Polyline')]),
        chain('Dots', 1, [dots.declaration(), shading_block('Dots', ['Red'])]),
        chain('Polyline', 1, [polyline.declaration()]),
        shader_block('Red', 'RedMaterial'), shader_block('Blue', 'BlueMaterial'),
        material_block('RedMaterial', [1, 0, 0]), material_block('BlueMaterial', [0, 0, 1], 0.5),
        unknown,
    ]
    continuations = []
    for m in meshes:
        continuations.append(m.base_block(no_compression))
        total = len(m.steps)
        cuts = [0] + [total * (i + 1) // updates_in_blocks for i in range(updates_in_blocks)]
        for a, b in zip(cuts, cuts[1:]):
            if b > a:
                continuations.append(m.update_block(a, b, no_compression))
    continuations += [dots.update_block(no_compression), polyline.update_block(no_compression)]
    header_size = 12 + 32
    declaration_size = header_size + sum(len(b) for b in declarations)
    file_size = declaration_size + sum(len(b) for b in continuations)
    h = BitWriter(True)
    h.u16(0)
    h.u16(0)
    h.u32((4 if no_compression else 0) | 8)
    h.u32(declaration_size)
    h.u64(file_size)
    h.u32(106)
    h.f64(0.001)  # millimetres
    data = block(0x00443355, h.data()) + b''.join(declarations) + b''.join(continuations)
    with open(os.path.join(folder, name + '.u3d'), 'wb') as out:
        out.write(data)
    triangles = []
    places['Badge'] = [translation(0, -20, -3)]  # under the camera
    for node, mesh, colours in (('Grid', meshes[0], ['Red', 'Blue']), ('Gem', meshes[1], ['Blue']),
                                ('Badge', meshes[1], ['Blue'])):
        for m in places[node]:
            world = mul(assembly, m) if node == 'Grid' else m
            for f in mesh.source:
                triangles.append({'node': node, 'colour': colours[f[3]],
                                  'corners': [apply(world, mesh.positions[p]) for p in f[:3]]})
    points = [apply(translation(0, 0, 1), p) for r, p in enumerate(path) for _ in range(dots.primitives[r])]
    lines = [[apply(translation(1, 0, 0), path[a]), apply(translation(1, 0, 0), path[r])]
             for r, ends in enumerate(polyline.primitives) for a in ends]
    with open(os.path.join(folder, name + '.json'), 'w') as out:
        json.dump({'triangles': triangles, 'points': points, 'lines': lines,
                   'updates': sum(len(m.steps) for m in meshes)}, out)


def write_flood(folder):
    """One resolution update that claims a hundred thousand identical new faces: the adaptive
    contexts code them in a few bytes, far fewer than such a mesh could take."""
    mesh = ClodMesh('Flood', [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]], [(0, 1, 2, 0)], 1, 3)
    mesh.source = [(0, 1, 2, 0)] * 200000  # the declaration's face count
    w = BitWriter(False)
    w.string('Flood')
    for v in (0, 3, 4):
        w.u32(v)
    w.cu32(static(3), 0)
    for c in (C_DIFFUSE_COUNT, C_SPECULAR_COUNT, C_TEX_COUNT):
        w.cu16(c, 0)
    w.cu32(C_FACE_COUNT, 100000)
    for _ in range(100000):
        w.cu32(C_SHADING, 0)
        w.cu8(C_FACE_ORIENTATION, 1)
        w.cu8(C_THIRD_TYPE, 1)
        w.cu32(C_LOCAL_THIRD, 0)
    flood = block(0xFFFFFF3C, w.data())
    declarations = [chain('Flood', 0, [node_block(0xFFFFFF22, 'Flood', [('', translation(0, 0, 0))], 'Flood')]),
                    chain('Flood', 1, [mesh.declaration(False)])]
    h = BitWriter(True)
    for v in (0, 0):
        h.u16(v)
    for v in (0, 0):
        h.u32(v)
    h.u64(0)
    h.u32(106)
    data = block(0x00443355, h.data()) + b''.join(declarations) + mesh.base_block(False) + flood
    with open(os.path.join(folder, 'flood.u3d'), 'wb') as out:
        out.write(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_flood(folder)
    write(folder, 'compressed', False, 3)
    write(folder, 'plain', True, 1)


if __name__ == '__main__':
    main()
