#!/usr/bin/python3
# The baseline of the DXF export benchmarks: python3-ezdxf writing the same
# 22,000 entities as the bench document exported with holes as dots (500
# lines, 500 splines, 500 arcs, 500 circles and 20,000 hole circles), to a
# file, once as R2000 (ezdxf writes no R14; the nearest it has) and once as
# R12 (R12 gets the curves as lines, about as many as the program writes).
# Run: /usr/bin/python3 bench/ezdxf_baseline.py
import math, os, random, tempfile, time
import ezdxf

def build(version, flatten):
    rnd = random.Random(20240611)
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    for i in range(2000):
        x, y = rnd.uniform(0, 1000), rnd.uniform(0, 1000)
        k = i % 4
        if k == 0:
            msp.add_line((x, -y), (x + 50, -y - 20), dxfattribs={"layer": "0"})
        elif k == 1:
            pts = [(x, -y), (x + 10, -y - 30), (x + 40, -y - 30), (x + 50, -y)]
            if flatten:
                for j in range(40):
                    msp.add_line((x + j, -y), (x + j + 1, -y), dxfattribs={"layer": "Layer1"})
            else:
                msp.add_open_spline(pts, degree=3, dxfattribs={"layer": "0"})
        elif k == 2:
            if flatten:
                for j in range(40):
                    msp.add_line((x + j, -y), (x + j + 1, -y), dxfattribs={"layer": "Layer1"})
            else:
                msp.add_arc((x, -y), 30, 10, 200, dxfattribs={"layer": "0"})
        else:
            msp.add_circle((x, -y), 40, dxfattribs={"layer": "0"})
        for h in range(10):
            msp.add_circle((x + h, -y), 0.5, dxfattribs={"layer": "36"})
    return doc

for version, flatten in (("R2000", False), ("R12", True)):
    best = None
    for _ in range(3):
        t = time.perf_counter()
        doc = build(version, flatten)
        with tempfile.NamedTemporaryFile(suffix=".dxf", delete=False) as f:
            name = f.name
        doc.saveas(name)
        dt = time.perf_counter() - t
        os.unlink(name)
        best = dt if best is None else min(best, dt)
    print(f"ezdxf {version}: {best * 1000:.0f} ms for {len(doc.modelspace())} entities")
