#!/usr/bin/env python3
"""Rewrites level files of the older Tiled JSON form in the form today's Tiled saves.

The newer form differs from the older one in three places the loader reads:
- a tile set's "tiles" is an array of objects with "id" and "image" instead of an object
  keyed by tile id;
- "properties" is an array of {"name", "type", "value"} objects instead of an object of
  name/value pairs (with "propertytypes" beside it);
- a tile set may live in its own ".tsj" file, named by a "tilesets" entry that holds only
  "firstgid" and "source".

Properties that hold one integer are written with type "int" and a JSON number, as the
editor does for an integer property; comma lists and captions stay strings.

Default run (from the repository root) writes the loader's form fixtures from the
shipped levels given on the command line (default 1..5) into tests/fixtures/levels/tiled/:
  older/N.json     the shipped file as it is, so the comparison outlives later edits of it
  embedded/N.json  the newer form with the tile set inside the level
  external/N.json  the newer form naming tilesets/<name>.tsj, written beside it

Usage: tools/tiled_form.py [LEVEL ...]
"""

import copy
import json
import os
import sys

LEVELS = os.path.join("resources", "Levels")
OUT = os.path.join("tests", "fixtures", "levels", "tiled")
TILED_VERSION = "1.10.2"
FORMAT_VERSION = "1.10"
INTEGER_PROPERTIES = {"moves", "score_star_1", "score_star_2", "score_star_3", "doll",
                      "rocket_max", "collectible_max", "color_toy"}


def newer_tiles(tiles):
    if not isinstance(tiles, dict):
        raise SystemExit("the tile set's tiles are not an object keyed by id: not the older form")
    ordered = sorted(tiles.items(), key=lambda item: int(item[0]))
    return [dict({"id": int(tile_id)}, **tile) for tile_id, tile in ordered]


def newer_tileset(tileset):
    """The tile set as a .tsj file holds it (without "firstgid", which stays in the map)."""
    converted = {key: value for key, value in tileset.items() if key not in ("firstgid", "tiles")}
    converted.update({"tiledversion": TILED_VERSION, "version": FORMAT_VERSION, "type": "tileset",
                      "tiles": newer_tiles(tileset["tiles"])})
    return converted


def newer_property(name, value):
    if name in INTEGER_PROPERTIES and isinstance(value, str) and value.strip().lstrip("+-").isdigit():
        return {"name": name, "type": "int", "value": int(value)}
    if isinstance(value, int) and not isinstance(value, bool):
        return {"name": name, "type": "int", "value": value}
    if not isinstance(value, str):
        raise SystemExit(f"property {name!r} is neither an integer nor a string")
    return {"name": name, "type": "string", "value": value}


def newer_map(level, tileset_entry):
    converted = copy.deepcopy(level)
    converted.pop("propertytypes", None)
    converted["properties"] = [newer_property(name, value) for name, value in sorted(level["properties"].items())]
    for number, layer in enumerate(converted["layers"], start=1):
        layer.setdefault("id", number)
    converted.update({"tiledversion": TILED_VERSION, "version": FORMAT_VERSION, "type": "map",
                      "infinite": False, "compressionlevel": -1,
                      "nextlayerid": len(converted["layers"]) + 1,
                      "tilesets": [tileset_entry] + converted["tilesets"][1:]})
    return converted


def write_json(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(content, out, indent=1, ensure_ascii=False)
        out.write("\n")


def main(levels):
    tile_sets = {}  # .tsj name -> content
    for number in levels:
        source = os.path.join(LEVELS, f"{number}.json")
        with open(source, "rb") as file:
            raw = file.read()
        level = json.loads(raw)
        os.makedirs(os.path.join(OUT, "older"), exist_ok=True)
        with open(os.path.join(OUT, "older", f"{number}.json"), "wb") as copy_out:
            copy_out.write(raw)

        tileset = level["tilesets"][0]
        firstgid = tileset.get("firstgid", 1)
        embedded = newer_tileset(tileset)
        write_json(os.path.join(OUT, "embedded", f"{number}.json"),
                   newer_map(level, dict({"firstgid": firstgid}, **embedded)))

        name = f"{tileset.get('name', 'level')}.tsj"
        if tile_sets.setdefault(name, embedded) != embedded:
            name = f"{tileset.get('name', 'level')}-{number}.tsj"
            tile_sets[name] = embedded
        write_json(os.path.join(OUT, "external", f"{number}.json"),
                   newer_map(level, {"firstgid": firstgid, "source": f"tilesets/{name}"}))
    for name, content in tile_sets.items():
        write_json(os.path.join(OUT, "external", "tilesets", name), content)


if __name__ == "__main__":
    main([int(arg) for arg in sys.argv[1:]] or range(1, 6))
