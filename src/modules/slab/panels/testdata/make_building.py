#!/usr/bin/env python3
"""Writes the synthetic three-storey slab building used by the example, the tests and the simulator.

    python3 make_building.py REPO

writes REPO/examples/slab-building.mgt (kN, m), the same building in kN, mm next to this script, and
REPO/tools/mapisim/fixtures/slab-building.json (the records the analysis program's API gives, kN, m).

Plan (m): grid x 0, 7.2, 14.4, 18.0 and y 0, 6.0, 8.4, 14.4; columns at every grid point; girders G1
on the grid lines, a small beam B1 at x 3.6 across the first office bay, a wall W250 instead of the
girder on x 0 between y 0 and 6.0. Floors 2F and 3F: offices (OFFICE), a 2.4 m corridor (CORRIDOR)
whose panels span one way, and a stair opening at x 14.4-18.0, y 8.4-14.4 without a floor load. The
roof RF carries ROOF everywhere.
"""
import json
import os
import sys

XS = [0.0, 7.2, 14.4, 18.0]
YS = [0.0, 6.0, 8.4, 14.4]
LEVELS = [("1F", 0.0), ("2F", 3.6), ("3F", 7.2), ("RF", 10.8)]
TYPES = {  # name: (DL, LL) kN/m2, written negative (downward)
    "OFFICE": (5.1, 2.5),
    "CORRIDOR": (4.6, 4.0),
    "ROOF": (6.2, 2.0),
}
SECTIONS = [(1, "C1 600x600", 0.6, 0.6), (2, "G1 400x700", 0.7, 0.4), (3, "B1 300x600", 0.6, 0.3)]
THICK = [(1, "S180", 0.18), (2, "W250", 0.25)]


def build():
    nodes = {}
    ids = {}

    def node(x, y, z):
        k = (round(x, 4), round(y, 4), round(z, 4))
        if k not in ids:
            ids[k] = len(ids) + 1
            nodes[ids[k]] = k
        return ids[k]

    elems = []  # (type, sect, nodes)
    for li, (_, z) in enumerate(LEVELS):
        for x in XS:
            for y in YS:
                node(x, y, z)
        node(3.6, 0.0, z)
        node(3.6, 6.0, z)
    for li in range(len(LEVELS) - 1):
        z0, z1 = LEVELS[li][1], LEVELS[li + 1][1]
        for x in XS:
            for y in YS:
                elems.append(("BEAM", 1, [node(x, y, z0), node(x, y, z1)]))
        # The wall on x 0 between y 0 and 6.0.
        elems.append(("WALL", 2, [node(0, 0, z0), node(0, 6.0, z0), node(0, 6.0, z1), node(0, 0, z1)]))
    for _, z in LEVELS[1:]:
        # Girders along x, split at x 3.6 on y 0 and 6.0.
        for y in YS:
            xs = XS if y not in (0.0, 6.0) else [0.0, 3.6] + XS[1:]
            for a, b in zip(xs, xs[1:]):
                elems.append(("BEAM", 2, [node(a, y, z), node(b, y, z)]))
        for x in XS:
            for a, b in zip(YS, YS[1:]):
                if x == 0.0 and a == 0.0:
                    continue  # the wall carries this line
                elems.append(("BEAM", 2, [node(x, a, z), node(x, b, z)]))
        elems.append(("BEAM", 3, [node(3.6, 0.0, z), node(3.6, 6.0, z)]))

    areas = []  # (type, nodes counter-clockwise)
    def rect(t, x0, y0, x1, y1, z):
        areas.append((t, [node(x0, y0, z), node(x1, y0, z), node(x1, y1, z), node(x0, y1, z)]))
    for name, z in LEVELS[1:3]:
        rect("OFFICE", 0.0, 0.0, 7.2, 6.0, z)
        rect("OFFICE", 7.2, 0.0, 14.4, 6.0, z)
        rect("OFFICE", 14.4, 0.0, 18.0, 6.0, z)
        rect("CORRIDOR", 0.0, 6.0, 18.0, 8.4, z)
        rect("OFFICE", 0.0, 8.4, 7.2, 14.4, z)
        rect("OFFICE", 7.2, 8.4, 14.4, 14.4, z)
    z = LEVELS[3][1]
    rect("ROOF", 0.0, 0.0, 18.0, 6.0, z)
    rect("ROOF", 0.0, 6.0, 18.0, 14.4, z)
    return nodes, elems, areas


def fmt(v):
    s = "%.12g" % v
    return "0" if s == "-0" else s


def mgt(nodes, elems, areas, dist):
    f = 1000.0 if dist == "MM" else 1.0  # model units per metre
    k = 1.0 / (f * f)  # kN per model area unit, per kN/m2
    L = []
    L.append("; Synthetic three-storey building for the slab module (kN, %s). Written by make_building.py." % dist.lower())
    L.append("*UNIT    ; Unit System")
    L.append("; FORCE, LENGTH, HEAT, TEMPER")
    L.append("   KN   , %s, KJ, C" % dist)
    L.append("")
    L.append("*NODE    ; Nodes")
    L.append("; iNO, X, Y, Z")
    for i in sorted(nodes):
        x, y, z = nodes[i]
        L.append("%6d, %s, %s, %s" % (i, fmt(x * f), fmt(y * f), fmt(z * f)))
    L.append("")
    L.append("*ELEMENT    ; Elements")
    L.append("; iEL, TYPE, iMAT, iPRO, iN1, iN2, ANGLE, iSUB                     ; Frame Element")
    L.append("; iEL, TYPE, iMAT, iPRO, iN1, iN2, iN3, iN4, iSUB, iWID, LCAXIS     ; Wall Element")
    wid = 0
    for i, (t, s, ns) in enumerate(elems, 1):
        if t == "BEAM":
            L.append("%6d, BEAM  ,     1,     %d, %s, 0, 0" % (i, s, ", ".join(str(n) for n in ns)))
        else:
            wid += 1
            L.append("%6d, WALL  ,     1,     %d, %s, 1, 1, 0" % (i, s, ", ".join(str(n) for n in ns)))
    L.append("")
    L.append("*MATERIAL    ; Material")
    L.append("; iMAT, TYPE, MNAME, SPHEAT, HEATCO, PLAST, TUNIT, bMASS, DAMPRATIO, [DATA1]")
    L.append("    1, CONC , C27, 0, 0, , C, NO, 0.05, 1, KS01(RC), , C27, NO, %s" % fmt(26700000 * k))
    L.append("")
    L.append("*SECTION    ; Section")
    L.append("; iSEC, TYPE, SNAME, [OFFSET], bSD, bWE, SHAPE, [DATA1], [DATA2]")
    for i, name, h, b in SECTIONS:
        L.append("%5d, DBUSER    , %s, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, %s, %s, 0, 0, 0, 0, 0, 0, 0, 0"
                 % (i, name, fmt(h * f), fmt(b * f)))
    L.append("")
    L.append("*THICKNESS    ; Thickness")
    L.append("; iTHK, TYPE, NAME, bSAME, THIK-IN, THIK-OUT, bOFFSET, OFFTYPE, VALUE")
    for i, name, t in THICK:
        L.append("%5d, VALUE, %s, YES, %s, 0, NO, 0, 0" % (i, name, fmt(t * f)))
    L.append("")
    L.append("*STORY    ; Story")
    L.append("; NAME=NAME, LEVEL, bFLDIAP")
    for name, z in LEVELS:
        L.append("   NAME=%s, %s, YES" % (name, fmt(z * f)))
    L.append("")
    L.append("*STLDCASE    ; Static Load Cases")
    L.append("; LCNAME, LCTYPE, DESC")
    L.append("   DL, D , Dead load")
    L.append("   LL, L , Live load")
    L.append("")
    L.append("*FLOADTYPE    ; Define Floor Load Type")
    L.append("; NAME, DESC                                           ; 1st line")
    L.append("; LCNAME1, FLOAD1, bSBU1, ..., LCNAME8, FLOAD8, bSBU8  ; 2nd line")
    for name, (dl, ll) in TYPES.items():
        L.append("   %s, %s floor" % (name, name.lower()))
        L.append("   DL, %s, NO, LL, %s, NO" % (fmt(-dl * k), fmt(-ll * k)))
    L.append("")
    L.append("*FLOORLOAD    ; Floor Loads")
    L.append("; LTNAME, iDIST, ANGLE, iSBEAM, SBANG, SBUW, DIR, bPROJ, DESC, bEX, bAL, GROUP, NODE1, ..., NODEn")
    for t, ns in areas:
        L.append("   %s, 2, 0, 0, 0, 0, GZ, NO, , NO, NO, , %s" % (t, ", ".join(str(n) for n in ns)))
    L.append("")
    L.append("*ENDDATA")
    return "\n".join(L) + "\n"


def fixture(nodes, elems, areas):
    db = {
        "UNIT": {"1": {"FORCE": "KN", "DIST": "M", "HEAT": "KJ", "TEMPER": "C"}},
        "NODE": {str(i): {"X": x, "Y": y, "Z": z} for i, (x, y, z) in sorted(nodes.items())},
        "ELEM": {},
        "SECT": {},
        "THIK": {str(i): {"NAME": n, "TYPE": "VALUE", "T_IN": t} for i, n, t in THICK},
        "MATL": {"1": {"TYPE": "CONC", "NAME": "C27"}},
        "STOR": {str(i + 1): {"STORY_NAME": n, "STORY_LEVEL": z} for i, (n, z) in enumerate(LEVELS)},
        "STLD": {"1": {"NO": 1, "NAME": "DL", "TYPE": "D", "DESC": "Dead load"},
                 "2": {"NO": 2, "NAME": "LL", "TYPE": "L", "DESC": "Live load"}},
        "FBLD": {},
        "FBLA": {},
        "PJCF": {"1": {"PROJECT": "SLAB-BUILDING", "TITLE": "Synthetic slab building"}},
    }
    for i, (t, s, ns) in enumerate(elems, 1):
        e = {"TYPE": t, "MATL": 1, "SECT": s, "NODE": ns + [0] * (8 - len(ns))}
        if t == "BEAM":
            e["ANGLE"] = 0
        else:
            e["WALL"] = 1
        db["ELEM"][str(i)] = e
    for i, name, h, b in SECTIONS:
        db["SECT"][str(i)] = {"SECTTYPE": "DBUSER", "SECT_NAME": name,
                              "SECT_BEFORE": {"SHAPE": "SB", "DATATYPE": 2, "SECT_I": {"vSIZE": [h, b]}}}
    for i, (name, (dl, ll)) in enumerate(TYPES.items(), 1):
        db["FBLD"][str(i)] = {"NAME": name, "DESC": name.lower() + " floor",
                              "ITEM": [{"LCNAME": "DL", "FLOOR_LOAD": -dl}, {"LCNAME": "LL", "FLOOR_LOAD": -ll}]}
    for i, (t, ns) in enumerate(areas, 1):
        db["FBLA"][str(i)] = {"FLOOR_LOAD_TYPE_NAME": t, "FLOOR_DIST_TYPE": 2, "LOAD_ANGLE": 0, "DIR": "GZ",
                              "OPT_PROJECTION": False, "DESC": "", "NODES": ns}
    return {"db": db, "select": {"NODE_LIST": [], "ELEM_LIST": []}}


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "..")
    nodes, elems, areas = build()
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(repo, "examples", "slab-building.mgt"), "w", newline="\n") as f:
        f.write(mgt(nodes, elems, areas, "M"))
    with open(os.path.join(here, "slab-building-mm.mgt"), "w", newline="\n") as f:
        f.write(mgt(nodes, elems, areas, "MM"))
    with open(os.path.join(repo, "tools", "mapisim", "fixtures", "slab-building.json"), "w") as f:
        json.dump(fixture(nodes, elems, areas), f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
