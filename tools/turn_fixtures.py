#!/usr/bin/env python3
"""Writes the level files of the turn-loop tests (tests/fixtures/levels/turn/).

Each level is drawn as text: a tile map (L light, D dark, P pass-through, N none) and a
piece map whose cells are either '.', meaning a box of the background pattern, '-' for
no piece, or a tile name of the level format ("yellowbox", "toymine_3", ...). The
background pattern uses colours 1..5 so that no two neighbours match; yellow (6) is
kept for the groups a test touches, and refills draw colours 1..5 only, so a touched
group is exactly the group drawn here. The script checks the size of every group it
is told about, so a fixture cannot drift from what its test expects.

Run from the repository root: tools/turn_fixtures.py
"""

import json
import os

COLOURS = ["blue", "green", "orange", "purple", "red", "yellow"]
OUT = os.path.join("tests", "fixtures", "levels", "turn")


def background(i, j):
    return COLOURS[(i * 2 + j) % 5] + "box"


def colour_of(name):
    for c in COLOURS:
        if name.startswith(c) and (name.endswith("box") or "_" in name) and "lego" not in name:
            return c
    return None


def matchable(name):
    return name not in ("-", "colorcone", "breakable") and not name.startswith(("toymine", "collectible")) \
        and "lego_box" not in name


def group_size(pieces, i, j):
    rows, cols = len(pieces), len(pieces[0])
    start = pieces[i][j]
    if not matchable(start):
        return 0
    colour = colour_of(start)
    seen, todo = set(), [(i, j)]
    while todo:
        r, c = todo.pop()
        if (r, c) in seen or not (0 <= r < rows and 0 <= c < cols):
            continue
        name = pieces[r][c]
        if not matchable(name) or colour_of(name) != colour:
            continue
        seen.add((r, c))
        todo += [(r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)]
    return len(seen)


def level(name, tiles, pieces=None, waffles=None, locks=None, moves=30, targets=None, groups=None, extra=None):
    rows, cols = len(tiles), len(tiles[0])
    grid = []
    for i in range(rows):
        row = pieces[i].split() if pieces else ["."] * cols
        assert len(row) == cols, (name, i, row)
        grid.append([background(i, j) if t == "." else t for j, t in enumerate(row)])
    for (i, j), size in (groups or {}).items():
        assert group_size(grid, i, j) == size, (name, i, j, group_size(grid, i, j), size)

    names = []

    def gid(tile_name):
        if tile_name not in names:
            names.append(tile_name)
        return names.index(tile_name) + 1

    tile_names = {"L": "light_tile", "D": "dark_tile", "P": "pass_through_tile", "N": "none_tile"}
    tile_layer = [gid(tile_names[tiles[i][j]]) for i in range(rows) for j in range(cols)]
    item_layer = []
    for i in range(rows):
        for j in range(cols):
            piece = grid[i][j]
            item_layer.append(0 if piece == "-" or tiles[i][j] not in "LD" else gid(piece))
    waffle_layer = [0] * (rows * cols)
    for (i, j), layers in (waffles or {}).items():
        waffle_layer[i * cols + j] = gid("waffle_%d" % layers)
    lock_layer = [0] * (rows * cols)
    for (i, j) in locks or []:
        lock_layer[i * cols + j] = gid("Lock")

    targets = (targets or ["2,1000,6"]) + [""] * 4
    properties = {
        "moves": moves,
        "items": "1,1,1,1,1,0",
        "items_weight": "1,1,1,1,1,0",
        "target_1": targets[0], "target_2": targets[1], "target_3": targets[2], "target_4": targets[3],
        "score_star_1": 100, "score_star_2": 200, "score_star_3": 300,
        "doll": 1,
        "target_lbl": "",
    }
    properties.update(extra or {})
    document = {
        "width": cols,
        "height": rows,
        "tilesets": [{"firstgid": 1, "name": "turn",
                      "tiles": {str(k): {"image": "images/%s.png" % n} for k, n in enumerate(names)}}],
        "layers": [
            {"name": "Tiles", "data": tile_layer},
            {"name": "breakable", "data": waffle_layer},
            {"name": "items", "data": item_layer},
            {"name": "Lock", "data": lock_layer},
        ],
        "properties": properties,
    }
    with open(os.path.join(OUT, name + ".json"), "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def square(rows, cols, tile="L"):
    return [tile * cols] * rows


def special(piece, extra_cells):
    rows = [["."] * 7 for _ in range(7)]
    rows[3][3] = piece
    for (i, j), name in extra_cells.items():
        rows[i][j] = name
    return [" ".join(r) for r in rows]


def main():
    os.makedirs(OUT, exist_ok=True)
    # One touched special piece in the middle of a board without groups, with a
    # collectible inside the area the special clears.
    level("special_colorcone", square(7, 7), special("colorcone", {(0, 0): "collectible_3"}))
    level("special_column", square(7, 7), special("yellow_column", {(0, 3): "collectible_3"}))
    level("special_row", square(7, 7), special("yellow_row", {(3, 0): "collectible_3"}))
    level("special_bomb", square(7, 7), special("yellow_bomb", {(2, 2): "collectible_3"}))
    level("special_cross", square(7, 7), special("yellow_cross", {(1, 1): "collectible_3", (6, 0): "collectible_4"}))
    # A column breaker whose column holds toy mines of 3, 1 and 6 layers.
    level("column_mines", square(7, 7),
          special("yellow_column", {(1, 3): "toymine_3", (5, 3): "toymine_1", (6, 3): "toymine_6"}))
    # A bomb whose block holds a locked box.
    level("bomb_lock", square(7, 7), special("yellow_bomb", {}), locks=[(3, 4)])
    # A bomb next to a column breaker: the breaker's column goes in a later frame.
    level("chain", square(7, 7), special("yellow_bomb", {(3, 4): "orange_column"}))
    # Yellow groups of 2, 5, 6, 7 and 10, apart from each other.
    groups = [
        "yellowbox yellowbox . yellowbox yellowbox yellowbox yellowbox yellowbox yellowbox yellowbox",
        ". . . . . . . . . yellowbox",
        "yellowbox yellowbox yellowbox yellowbox yellowbox . . . . yellowbox",
        ". . . . . . . . . yellowbox",
        "yellowbox yellowbox yellowbox yellowbox yellowbox yellowbox . . . .",
        ". . . . . . . . . .",
        "yellowbox yellowbox yellowbox yellowbox yellowbox yellowbox yellowbox . . .",
        ". . . . . . . . . .",
    ]
    level("groups", square(8, 10), groups,
          groups={(0, 0): 2, (2, 0): 5, (4, 0): 6, (6, 0): 7, (3, 9): 10})
    # Falls: column 0 drops the piece of row 1 three cells, column 1 refills through two
    # pass-through cells, column 3 has a toy mine with an empty cell to refill below it.
    fall_tiles = ["LPLLLL", "LPLLLL", "LLLLLL", "LLLLLL", "LLLLLL", "LLLLLL", "LLLLLL"]
    fall = [
        ". - . . . .",
        ". - . . . .",
        "yellowbox . . toymine_2 . .",
        "yellowbox . . yellowbox . .",
        "yellowbox . . yellowbox . .",
        ". yellowbox . . . .",
        ". yellowbox . . . .",
    ]
    level("fall", fall_tiles, fall, groups={(2, 0): 3, (5, 1): 2, (3, 3): 2})
    # A whole row of none tiles: nothing ever comes down past it.
    level("none_row", ["LLLLL", "NNNNN", "LLLLL", "LLLLL"],
          [". . . . .", "- - - - -", ". . . . .", ". yellowbox yellowbox . ."], groups={(3, 1): 2})
    # Rock candy beside yellow groups: the yellow one goes, the blue one stays.
    level("rock_candy", square(6, 6),
          ["yellowbox yellowbox yellow_lego_box . . .", ". . . . . .", ". . . . . .",
           "yellowbox yellowbox blue_lego_box . . .", ". . . . . .", ". . . . . ."],
          groups={(0, 0): 2, (3, 0): 2})
    # Blockers and goal pieces that a touch never takes as a move, and a lone box.
    level("rejects", square(5, 5),
          [". . . . .", ". breakable . toymine_3 .", ". . . . .", ". yellow_lego_box . collectible_5 .",
           ". . . . ."])
    # The end of a level: one yellow group of 2 is the whole target, with one move or
    # with two; and a level whose only move cannot meet its target.
    level("last_move", square(5, 5), [". . . . .", ". yellowbox yellowbox . .", ". . . . .", ". . . . .",
                                      ". . . . ."], moves=1, targets=["2,2,6"], groups={(1, 1): 2})
    level("spare_move", square(5, 5), [". . . . .", ". yellowbox yellowbox . .", ". . . . .", ". . . . .",
                                       ". . . . ."], moves=2, targets=["2,2,6"], groups={(1, 1): 2})
    level("lost_move", square(5, 5), [". . . . .", ". yellowbox yellowbox . .", ". . . . .", ". . . . .",
                                      ". . . . ."], moves=1, targets=["2,5,6"], groups={(1, 1): 2})
    # A full 9 x 9 board of random boxes with two colour cones side by side (benchmark).
    level("full_9x9", square(9, 9), [" ".join(["random_item"] * 9)] * 4 +
          ["random_item " * 3 + "colorcone colorcone " + "random_item " * 4] +
          [" ".join(["random_item"] * 9)] * 4)


if __name__ == "__main__":
    main()
