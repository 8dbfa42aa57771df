# The frame of bench_raytracer's BM_RayTracerFrame for Cycles: a UV sphere of
# about a million triangles (1024 segments, 490 rings, radius 1.5, centre
# (0, 0, -4)) over a floor (y = -1.5, x in [-10, 10], z in [-20, 0]), both a
# grey diffuse, one point light of no size at (3, 6, -3) (hard shadows), the
# camera at the origin looking down -z with a vertical field of view of 50
# degrees, 640 x 480 pixels. The scene keeps the benchmark's own coordinates
# (y up): a camera without rotation looks down -z with y up in the picture.
# Direct light only (max bounces 0), no denoising, no adaptive sampling, the
# CPU on a fixed count of threads, persistent data so that frames after the
# first reuse the scene and its BVH.
#
# blender -b --factory-startup --python scene.py -- THREADS SAMPLES [--repeat N]
# prints "cycles samples=S ms=T1 T2 ..." (one time per repeated render, after
# a first frame that syncs the scene and builds the BVH). One sample count per
# process: with persistent data a later frame keeps the sample count of the
# first.
import math
import sys
import time

import bpy
import numpy as np

args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
repeat = 3
if "--repeat" in args:
    i = args.index("--repeat")
    repeat = int(args[i + 1])
    del args[i:i + 2]
threads = int(args[0]) if args else 7
samples = int(args[1]) if len(args) > 1 else 1

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene

material = bpy.data.materials.new("Grey")
material.use_nodes = True
bsdf = material.node_tree.nodes.get("Principled BSDF")
if bsdf:
    material.node_tree.nodes.remove(bsdf)
diffuse = material.node_tree.nodes.new("ShaderNodeBsdfDiffuse")
diffuse.inputs["Color"].default_value = (0.7, 0.7, 0.7, 1)
output = material.node_tree.nodes.get("Material Output")
material.node_tree.links.new(diffuse.outputs["BSDF"], output.inputs["Surface"])

# The sphere's rings of vertices from the top, then its two poles; the
# operator that adds a UV sphere takes minutes at this size, so the mesh is
# filled from arrays (the same vertices and faces: triangles round the poles,
# quads between, as Cycles splits them in two).
segments, rings, radius = 1024, 490, 1.5
theta = np.pi * np.arange(1, rings) / rings
phi = 2 * np.pi * np.arange(segments) / segments
ring_vertices = np.stack([np.outer(np.sin(theta), np.cos(phi)).ravel(),
                          np.repeat(np.cos(theta), segments),
                          np.outer(np.sin(theta), np.sin(phi)).ravel()], axis=1)
vertices = np.concatenate([ring_vertices, [[0, 1, 0], [0, -1, 0]]]) * radius + [0, 0, -4]
top, bottom = len(ring_vertices), len(ring_vertices) + 1
s_ = np.arange(segments)
n_ = (s_ + 1) % segments
r_ = np.arange(rings - 2)[:, None] * segments
quads = np.stack([r_ + s_, r_ + n_, r_ + segments + n_, r_ + segments + s_], axis=2).reshape(-1, 4)
caps_top = np.stack([np.full(segments, top), n_, s_], axis=1)
last = (rings - 2) * segments
caps_bottom = np.stack([np.full(segments, bottom), last + s_, last + n_], axis=1)
loops = np.concatenate([caps_top.ravel(), quads.ravel(), caps_bottom.ravel()]).astype(np.int32)
sizes = np.concatenate([np.full(segments, 3), np.full(len(quads), 4), np.full(segments, 3)])
starts = np.concatenate([[0], np.cumsum(sizes)[:-1]]).astype(np.int32)
sphere_mesh = bpy.data.meshes.new("Sphere")
sphere_mesh.vertices.add(len(vertices))
sphere_mesh.vertices.foreach_set("co", vertices.astype(np.float32).ravel())
sphere_mesh.loops.add(len(loops))
sphere_mesh.loops.foreach_set("vertex_index", loops)
sphere_mesh.polygons.add(len(sizes))
sphere_mesh.polygons.foreach_set("loop_start", starts)
sphere_mesh.polygons.foreach_set("loop_total", sizes.astype(np.int32))
sphere_mesh.update(calc_edges=True)
sphere_mesh.validate()
sphere = bpy.data.objects.new("Sphere", sphere_mesh)
scene.collection.objects.link(sphere)
sphere.data.materials.append(material)

floor_mesh = bpy.data.meshes.new("Floor")
floor_mesh.from_pydata([(-10, -1.5, -20), (10, -1.5, -20), (10, -1.5, 0), (-10, -1.5, 0)], [],
                       [(3, 2, 1, 0)])
floor = bpy.data.objects.new("Floor", floor_mesh)
floor.data.materials.append(material)
scene.collection.objects.link(floor)

light_data = bpy.data.lights.new("Lamp", type="POINT")
light_data.energy = 1000
light_data.shadow_soft_size = 0
light = bpy.data.objects.new("Lamp", light_data)
light.location = (3, 6, -3)
scene.collection.objects.link(light)

camera_data = bpy.data.cameras.new("Camera")
camera_data.sensor_fit = "VERTICAL"
camera_data.angle_y = math.radians(50)
camera = bpy.data.objects.new("Camera", camera_data)
camera.location = (0, 0, 0)
camera.rotation_euler = (0, 0, 0)
scene.collection.objects.link(camera)
scene.camera = camera

world = bpy.data.worlds.new("World")
world.use_nodes = False
world.color = (0, 0, 0)
scene.world = world

render = scene.render
render.engine = "CYCLES"
render.resolution_x, render.resolution_y, render.resolution_percentage = 640, 480, 100
render.use_persistent_data = True
render.threads_mode = "FIXED"
render.threads = threads
cycles = scene.cycles
cycles.device = "CPU"
cycles.use_adaptive_sampling = False
cycles.use_denoising = False
cycles.max_bounces = 0
cycles.diffuse_bounces = cycles.glossy_bounces = cycles.transmission_bounces = 0
cycles.volume_bounces = cycles.transparent_max_bounces = 0
cycles.caustics_reflective = cycles.caustics_refractive = False

cycles.samples = samples


def frame():
    start = time.perf_counter()
    bpy.ops.render.render(write_still=False)
    return (time.perf_counter() - start) * 1000


frame()  # syncs the scene and builds the BVH
times = [frame() for _ in range(repeat)]
print("cycles samples=%d ms=%s" % (samples, " ".join("%.1f" % t for t in times)), flush=True)
