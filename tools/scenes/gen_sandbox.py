#!/usr/bin/env python3
"""Writes the editor's playground layer, Data/Scenes/Layers/Sandbox Field.qws: the player at the left
end of the Sandbox map and one entity of every archetype in Data/Objects (except the maps of the other
levels) side by side, the first half on the floor and the rest on the shelf above it. Run it again
after adding an archetype. The file is written as the editor writes it (a map's entity lists no
components), so that saving the layer unchanged in the editor changes no byte."""
import json
import os
import sys

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
objects = os.path.join(root, 'Data', 'Objects')
layer = os.path.join(root, 'Data', 'Scenes', 'Layers', 'Sandbox Field.qws')

FLOOR_TOP, SHELF_TOP = -256.0, 128.0
FIRST_X, STEP_X = -2700.0, 200.0


def archetype(name):
    with open(os.path.join(objects, name + '.json'), encoding='utf-8-sig') as f:
        return json.load(f)


def transform(x, y, components):
    scale = (128.0, 128.0)
    for c in components:
        if c.get('type') == 'Transform':
            scale = (float(c.get('ScaleX', 128.0)), float(c.get('ScaleY', 128.0)))
            break
    else:
        return []
    return [{"type": "Transform", "PosX": x, "PosY": y + scale[1] / 2.0 + 8.0, "ScaleX": scale[0],
             "ScaleY": scale[1], "Rotation": 0.0}]


def main():
    names = sorted(f[:-5] for f in os.listdir(objects) if f.endswith('.json'))
    placed = []
    for name in names:
        components = archetype(name).get('components', [])
        if name == 'Player' or any(c.get('type') == 'Tilemap' for c in components):
            continue
        placed.append((name, components))
    entities = [{"name": "Player", "archetype": "Player",
                 "components": transform(-3000.0, FLOOR_TOP, archetype('Player')['components'])},
                {"name": "Sandbox Map", "archetype": "Sandbox_Tilemap"}]
    half = (len(placed) + 1) // 2
    for i, (name, components) in enumerate(placed):
        top = FLOOR_TOP if i < half else SHELF_TOP
        x = FIRST_X + STEP_X * (i if i < half else i - half)
        entities.append({"name": name, "archetype": name, "components": transform(x, top, components)})
    # The wisps take their places beside the player and the boss when the layer loads: they are
    # written there.
    at = {e["name"]: e for e in entities}
    for wisp, owner in (("Wisp", "Player"), ("DarkWisp", "Boss")):
        if wisp in at and owner in at and at[wisp]["components"] and at[owner]["components"]:
            where = at[owner]["components"][0]
            step = 20.0 if wisp == "Wisp" else 32.0
            at[wisp]["components"][0].update({"PosX": where["PosX"] + step, "PosY": where["PosY"] + 15.0})
    with open(layer, 'w', encoding='utf-8') as f:
        json.dump({"list": entities}, f, indent=4)
        f.write('\n')
    print(f'{len(placed) + 1} archetypes placed in {os.path.relpath(layer, root)}', file=sys.stderr)


if __name__ == '__main__':
    main()
