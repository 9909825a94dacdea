#!/usr/bin/env python3
"""Writes the small model files that the tests and the demo load: a unit cube (edge 1, centred
on the origin) as Wavefront OBJ with its MTL and PNG texture, as glTF 2.0 (.gltf with an
embedded buffer, and .glb with the texture inside), as COLLADA, and one triangle as PLY and STL.
Run it in this folder; the files it writes are kept in the repository."""

import base64
import json
import struct
import zlib

# The six faces: normal, then the four corners counter-clockwise seen from outside.
FACES = [
    ((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
    ((-1, 0, 0), [(-1, 1, -1), (-1, -1, -1), (-1, -1, 1), (-1, 1, 1)]),
    ((0, 1, 0), [(1, 1, -1), (-1, 1, -1), (-1, 1, 1), (1, 1, 1)]),
    ((0, -1, 0), [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)]),
    ((0, 0, 1), [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]),
    ((0, 0, -1), [(-1, 1, -1), (1, 1, -1), (1, -1, -1), (-1, -1, -1)]),
]
UVS = [(0, 1), (1, 1), (1, 0), (0, 0)]


def half(v):
    return tuple(c * 0.5 for c in v)


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def checker(x, y):
    return (230, 40, 40, 255) if (x + y) % 2 == 0 else (40, 40, 230, 255)


def write_obj():
    lines = ["# Unit cube with one textured material", "mtllib cube.mtl", "o cube"]
    for _, corners in FACES:
        lines += ["v %g %g %g" % half(c) for c in corners]
    lines += ["vt %g %g" % (u, 1 - v) for u, v in UVS]
    lines += ["vn %g %g %g" % n for n, _ in FACES]
    lines.append("usemtl checker")
    for f in range(6):
        a = [f * 4 + i + 1 for i in range(4)]
        lines.append("f %d/1/%d %d/2/%d %d/3/%d" % (a[0], f + 1, a[1], f + 1, a[2], f + 1))
        lines.append("f %d/1/%d %d/3/%d %d/4/%d" % (a[0], f + 1, a[2], f + 1, a[3], f + 1))
    open("cube.obj", "w").write("\n".join(lines) + "\n")
    open("cube.mtl", "w").write("newmtl checker\nKa 0.2 0.2 0.2\nKd 0.8 0.7 0.6\n"
                                "Ks 0 0 0\nd 1\nmap_Kd checker.png\n")


def cube_buffers():
    positions, normals, uvs, indices = [], [], [], []
    for f, (n, corners) in enumerate(FACES):
        for c, uv in zip(corners, UVS):
            positions += half(c)
            normals += n
            uvs += uv
        b = f * 4
        indices += [b, b + 1, b + 2, b, b + 2, b + 3]
    data = (struct.pack("<%df" % len(positions), *positions) +
            struct.pack("<%df" % len(normals), *normals) +
            struct.pack("<%df" % len(uvs), *uvs) +
            struct.pack("<%dH" % len(indices), *indices))
    return data, len(positions) // 3, len(indices)


def gltf_document(buffer_length, count, index_count, image):
    p, n, t = count * 12, count * 12, count * 8
    return {
        "asset": {"version": "2.0", "generator": "make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{
            "attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2},
            "indices": 3, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {
            "baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 0},
            "metallicFactor": 0, "roughnessFactor": 1}}],
        "textures": [{"source": 0}],
        "images": [image],
        "buffers": [{"byteLength": buffer_length}],
        "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": p},
            {"buffer": 0, "byteOffset": p, "byteLength": n},
            {"buffer": 0, "byteOffset": p + n, "byteLength": t},
            {"buffer": 0, "byteOffset": p + n + t, "byteLength": index_count * 2},
        ],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3",
             "min": [-0.5, -0.5, -0.5], "max": [0.5, 0.5, 0.5]},
            {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": count, "type": "VEC2"},
            {"bufferView": 3, "componentType": 5123, "count": index_count, "type": "SCALAR"},
        ],
    }


def write_gltf(texture):
    data, count, index_count = cube_buffers()
    doc = gltf_document(len(data), count, index_count, {"uri": "checker.png"})
    doc["buffers"][0]["uri"] = ("data:application/octet-stream;base64," +
                                base64.b64encode(data).decode())
    open("cube.gltf", "w").write(json.dumps(doc, indent=1) + "\n")

    # The binary form carries the texture in its buffer too.
    padded = data + b"\x00" * (-len(data) % 4)
    body = padded + texture + b"\x00" * (-len(texture) % 4)
    doc = gltf_document(len(body), count, index_count, {"bufferView": 4, "mimeType": "image/png"})
    doc["bufferViews"].append({"buffer": 0, "byteOffset": len(padded), "byteLength": len(texture)})
    text = json.dumps(doc).encode()
    text += b" " * (-len(text) % 4)
    chunks = (struct.pack("<I4s", len(text), b"JSON") + text +
              struct.pack("<I4s", len(body), b"BIN\x00") + body)
    open("cube.glb", "wb").write(struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks)


def write_dae():
    positions, normals, triangles = [], [], []
    for f, (n, corners) in enumerate(FACES):
        for c in corners:
            positions += half(c)
        normals += n
        b = f * 4
        for tri in ((b, b + 1, b + 2), (b, b + 2, b + 3)):
            for v in tri:
                triangles += [v, f]
    text = """<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
 <asset><unit name="meter" meter="1"/><up_axis>Z_UP</up_axis></asset>
 <library_effects><effect id="grey-fx"><profile_COMMON><technique sid="common"><phong>
  <diffuse><color>0.5 0.5 0.5 1</color></diffuse></phong></technique></profile_COMMON></effect>
 </library_effects>
 <library_materials><material id="grey"><instance_effect url="#grey-fx"/></material>
 </library_materials>
 <library_geometries><geometry id="cube"><mesh>
  <source id="cube-pos"><float_array id="cube-pos-a" count="%d">%s</float_array>
   <technique_common><accessor source="#cube-pos-a" count="%d" stride="3">
    <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
   </accessor></technique_common></source>
  <source id="cube-nor"><float_array id="cube-nor-a" count="%d">%s</float_array>
   <technique_common><accessor source="#cube-nor-a" count="%d" stride="3">
    <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
   </accessor></technique_common></source>
  <vertices id="cube-vtx"><input semantic="POSITION" source="#cube-pos"/></vertices>
  <triangles material="grey" count="12">
   <input semantic="VERTEX" source="#cube-vtx" offset="0"/>
   <input semantic="NORMAL" source="#cube-nor" offset="1"/>
   <p>%s</p></triangles>
 </mesh></geometry></library_geometries>
 <library_visual_scenes><visual_scene id="scene"><node id="cube-node">
  <instance_geometry url="#cube"><bind_material><technique_common>
   <instance_material symbol="grey" target="#grey"/></technique_common></bind_material>
  </instance_geometry></node></visual_scene></library_visual_scenes>
 <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
""" % (len(positions), " ".join("%g" % v for v in positions), len(positions) // 3,
       len(normals), " ".join("%g" % v for v in normals), len(normals) // 3,
       " ".join(str(v) for v in triangles))
    open("cube.dae", "w").write(text)


def write_triangle():
    open("triangle.ply", "w").write(
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
        "end_header\n0 0 0\n2 0 0\n0 1 0\n3 0 1 2\n")
    open("triangle.stl", "w").write(
        "solid triangle\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n"
        "   vertex 2 0 0\n   vertex 0 1 0\n  endloop\n endfacet\nendsolid triangle\n")


if __name__ == "__main__":
    texture = png(4, 4, checker)
    open("checker.png", "wb").write(texture)
    write_obj()
    write_gltf(texture)
    write_dae()
    write_triangle()
