# The peer of the open benchmark's STEP run for freecadcmd: imports the STEP file named by
# BVX_STEP into a new document (names, colours and the assembly, as a viewer opens it) and
# tessellates every shape, then prints the triangle count.
#   BVX_STEP=FILE freecadcmd freecad_open.py
import os

import FreeCAD
import Import

path = os.environ["BVX_STEP"]
doc = FreeCAD.newDocument("bench")
Import.insert(path, doc.Name)
triangles = 0
for obj in doc.Objects:
    shape = getattr(obj, "Shape", None)
    if shape is None or shape.isNull():
        continue
    points, facets = shape.tessellate(0.1)
    triangles += len(facets)
print("triangles", triangles)
