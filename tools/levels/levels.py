#!/usr/bin/env python3
"""The level designer's tool.

  levels.py write [N ...]   writes resources/Levels/N.json from tools/levels/sources/N.txt
                            (every source when no number is given)
  levels.py check [FILE ...] checks shipped level files (every resources/Levels/*.json
                            when none is given) and prints one line per fault
  levels.py tiles           exports resources/Levels/tiles/NAME.png from NAME.svg for
                            every tile name (rsvg-convert, Debian package librsvg2-bin):
                            the Tiled map editor shows raster tile images only, and the
                            level files' tile sets point at these

A source is a short text, one directive a line ('#' starts a comment):

  moves 24
  colours blue green orange red          the colours drawn at random
  weights 10 10 12 10                    their weights (default 10 each)
  stars 1500 3000 4500                   score thresholds of one, two, three stars
  target item 20 red                     up to four; the kinds are the target types in
  target waffle 18                       lower case (score, item, breakable, waffle,
  target collectible 1 3                 collectible, column_row_breaker, bomb_breaker,
                                         x_breaker, lock, colorcone, rocket, toymine,
                                         rock_candy); item takes a colour name,
                                         collectible a toy number
  caption Clear the waffles              the target caption
  rockets red green max 2 makers 2 6     rocket colours, most at once, spawn columns
  collectibles max 2 exits 3 5 nodes 40 makers 1 2
  color_toy 2                            breakables allowed beyond the breakable targets
  board                                  then one row a line: '.' a playable cell, '-' a
  . . . . . . .                          hole, '=' a pass-through cell
  items                                  optional, one token per cell (see PIECES)
  place TOKEN R,C R,C ...                a piece on cells (row, column from the top left)
  waffle N R0-R1 C0-C1                   waffles of N layers over a rectangle
  lock R0-R1 C0-C1                       locks over a rectangle

Piece tokens: '.' a random box, '_' nothing, 'X' breakable, 'C' colour cone, 'M1'..'M6'
toy mines, 'R' / 'Rb'.. rock candy, 'K' / 'Kb'.. rockets, 'T1'..'T20' collectibles, and a
colour letter (b g o p r y) alone for a plain box or followed by '|' column breaker, '-'
row breaker, '*' bomb, 'x' cross breaker.
"""

import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOURCES = os.path.join(HERE, "sources")
LEVELS = os.path.join(ROOT, "resources", "Levels")
TILE_FOLDER = "tiles"  # beside the level files; one image per tile name
TILE_SIZE = 96        # pixels, the tile sets' tilewidth and tileheight
RASTER_IMAGES = (".png", ".jpg", ".jpeg", ".bmp", ".gif")

COLOURS = ["blue", "green", "orange", "purple", "red", "yellow"]
LETTERS = "bgopry"
TARGETS = ["none", "score", "item", "breakable", "waffle", "collectible", "column_row_breaker",
           "bomb_breaker", "x_breaker", "lock", "colorcone", "rocket", "toymine", "rock_candy"]

TILE_NAMES = ["light_tile", "dark_tile", "pass_through_tile", "none_tile"]
WAFFLE_NAMES = ["waffle_1", "waffle_2", "waffle_3"]
LOCK_NAMES = ["Lock"]
ITEM_NAMES = (["random_item", "colorcone", "breakable", "generic_CollectableToy", "generic_lego_box"]
              + ["toymine_%d" % n for n in range(1, 7)]
              + ["collectible_%d" % k for k in range(1, 21)]
              + [c + suffix for c in COLOURS for suffix in
                 ("box", "_column", "_row", "_bomb", "_cross", "_CollectableToy", "_lego_box")])
CATALOGUE = TILE_NAMES + WAFFLE_NAMES + LOCK_NAMES + ITEM_NAMES
LAYER_NAMES = {"Tiles": TILE_NAMES, "breakable": WAFFLE_NAMES, "items": ITEM_NAMES, "Lock": LOCK_NAMES}
REQUIRED = ["moves", "items", "items_weight", "target_1", "target_2", "target_3", "target_4",
            "score_star_1", "score_star_2", "score_star_3", "doll", "target_lbl"]


class LevelError(Exception):
    pass


def piece_name(token):
    """The tile name of a piece token, None for '_' (no piece)."""
    fixed = {".": "random_item", "X": "breakable", "C": "colorcone", "R": "generic_lego_box",
             "K": "generic_CollectableToy", "_": None}
    if token in fixed:
        return fixed[token]
    match = re.fullmatch(r"M([1-6])", token)
    if match:
        return "toymine_" + match.group(1)
    match = re.fullmatch(r"T([0-9]+)", token)
    if match and 1 <= int(match.group(1)) <= 20:
        return "collectible_" + match.group(1)
    match = re.fullmatch(r"([RK])([bgopry])", token)
    if match:
        colour = COLOURS[LETTERS.index(match.group(2))]
        return colour + ("_lego_box" if match.group(1) == "R" else "_CollectableToy")
    match = re.fullmatch(r"([bgopry])([|\-*x]?)", token)
    if match:
        colour = COLOURS[LETTERS.index(match.group(1))]
        suffix = {"": "box", "|": "_column", "-": "_row", "*": "_bomb", "x": "_cross"}[match.group(2)]
        return colour + suffix
    raise LevelError("unknown piece token '%s'" % token)


def parse_span(text, what):
    match = re.fullmatch(r"([0-9]+)(?:-([0-9]+))?", text)
    if not match:
        raise LevelError("%s '%s' is not N or N-M" % (what, text))
    low = int(match.group(1))
    high = int(match.group(2) or low)
    if high < low:
        raise LevelError("%s '%s' runs backwards" % (what, text))
    return range(low, high + 1)


def parse_cell(text):
    match = re.fullmatch(r"([0-9]+),([0-9]+)", text)
    if not match:
        raise LevelError("cell '%s' is not ROW,COLUMN" % text)
    return int(match.group(1)), int(match.group(2))


def words_after(words, key):
    """The numbers following `key` in a directive's words, up to the next word."""
    if key not in words:
        return []
    out = []
    for word in words[words.index(key) + 1:]:
        if not word.isdigit():
            break
        out.append(int(word))
    return out


class Source:
    """A level description read from its text."""

    def __init__(self, text, name):
        self.name = name
        self.props = {}
        self.targets = []
        self.rows = []       # tile characters
        self.items = None    # token grid or None
        self.places = []     # (token, row, column)
        self.waffles = []    # (layers, rows, columns)
        self.locks = []      # (rows, columns)
        self.colours = None
        self.weights = None
        self.rocket = None
        self.collect = None
        self._parse(text)

    def _parse(self, text):
        grid = None
        for number, raw in enumerate(text.splitlines(), 1):
            line = raw.split("#", 1)[0].strip() if not raw.strip().startswith("caption") else raw.strip()
            if not line:
                continue
            words = line.split()
            try:
                if grid is not None and words[0] not in DIRECTIVES and words[0] not in ("board", "items"):
                    grid.append(words)
                    continue
                grid = None
                if words[0] in ("board", "items"):
                    grid = []
                    if words[0] == "board":
                        self.rows = grid
                    else:
                        self.items = grid
                    continue
                DIRECTIVES[words[0]](self, words[1:], line)
            except (LevelError, ValueError, IndexError) as error:
                raise LevelError("%s:%d: %s" % (self.name, number, error))

    def d_moves(self, words, _):
        self.props["moves"] = int(words[0])

    def d_colours(self, words, _):
        for word in words:
            if word not in COLOURS:
                raise LevelError("unknown colour '%s'" % word)
        self.colours = words

    def d_weights(self, words, _):
        self.weights = [int(w) for w in words]

    def d_stars(self, words, _):
        if len(words) != 3:
            raise LevelError("stars takes three thresholds")
        self.props["stars"] = [int(w) for w in words]

    def d_target(self, words, _):
        if words[0] not in TARGETS[1:]:
            raise LevelError("unknown target kind '%s'" % words[0])
        kind = TARGETS.index(words[0])
        if words[0] == "item":
            if len(words) != 3 or words[2] not in COLOURS:
                raise LevelError("an item target names an amount and a colour")
            self.targets.append((kind, int(words[1]), COLOURS.index(words[2]) + 1))
        elif words[0] == "collectible":
            if len(words) != 3:
                raise LevelError("a collectible target names an amount and a toy number")
            self.targets.append((kind, int(words[1]), int(words[2])))
        else:
            if len(words) != 2:
                raise LevelError("a %s target names only an amount" % words[0])
            self.targets.append((kind, int(words[1]), None))
        if len(self.targets) > 4:
            raise LevelError("a level has at most four targets")

    def d_caption(self, _, line):
        self.props["caption"] = line[len("caption"):].strip()

    def d_rockets(self, words, _):
        colours = [w for w in words[:words.index("max")] if w in COLOURS] if "max" in words else []
        self.rocket = {"colours": colours, "max": words_after(words, "max"), "makers": words_after(words, "makers")}

    def d_collectibles(self, words, _):
        self.collect = {key: words_after(words, key) for key in ("max", "exits", "nodes", "makers")}

    def d_color_toy(self, words, _):
        self.props["color_toy"] = int(words[0])

    def d_place(self, words, _):
        piece_name(words[0])
        for cell in words[1:]:
            row, column = parse_cell(cell)
            self.places.append((words[0], row, column))

    def d_waffle(self, words, _):
        layers = int(words[0])
        if not 1 <= layers <= 3:
            raise LevelError("a waffle has 1 to 3 layers")
        self.waffles.append((layers, parse_span(words[1], "rows"), parse_span(words[2], "columns")))

    def d_lock(self, words, _):
        self.locks.append((parse_span(words[0], "rows"), parse_span(words[1], "columns")))


DIRECTIVES = {name[2:]: getattr(Source, name) for name in dir(Source) if name.startswith("d_")}


def build_level(source):
    """The level's Tiled map (older JSON form) from its source."""
    rows = source.rows
    if not rows:
        raise LevelError("%s: no board" % source.name)
    height, width = len(rows), len(rows[0])
    for row in rows:
        if len(row) != width:
            raise LevelError("%s: board rows differ in length" % source.name)
    for key in ("moves", "stars", "caption"):
        if key not in source.props:
            raise LevelError("%s: '%s' is missing" % (source.name, key))
    if not source.targets:
        raise LevelError("%s: no target" % source.name)
    gid = {name: index + 1 for index, name in enumerate(CATALOGUE)}

    def playable(r, c):
        return rows[r][c] == "."

    tiles, items = [], []
    for r in range(height):
        for c in range(width):
            cell = rows[r][c]
            if cell == ".":
                tiles.append(gid["light_tile" if (r + c) % 2 == 0 else "dark_tile"])
            elif cell == "=":
                tiles.append(gid["pass_through_tile"])
            elif cell == "-":
                tiles.append(0)
            else:
                raise LevelError("%s: unknown board cell '%s'" % (source.name, cell))
            token = "."
            if source.items is not None:
                if len(source.items) != height or len(source.items[r]) != width:
                    raise LevelError("%s: the items grid is not the board's size" % source.name)
                token = source.items[r][c]
            name = piece_name(token) if playable(r, c) else None
            items.append(gid[name] if name else 0)
    waffles = [0] * (width * height)
    locks = [0] * (width * height)

    def cells(span_rows, span_columns, what):
        for r in span_rows:
            for c in span_columns:
                if not (0 <= r < height and 0 <= c < width) or not playable(r, c):
                    raise LevelError("%s: %s at (%d, %d) is not on a playable cell" % (source.name, what, r, c))
                yield r * width + c

    placed = set()
    for token, r, c in source.places:
        if (r, c) in placed:
            raise LevelError("%s: two pieces placed at (%d, %d)" % (source.name, r, c))
        placed.add((r, c))
        for order in cells([r], [c], "piece " + token):
            name = piece_name(token)
            items[order] = gid[name] if name else 0
    for layers, span_rows, span_columns in source.waffles:
        for order in cells(span_rows, span_columns, "waffle"):
            waffles[order] = gid["waffle_%d" % layers]
    for span_rows, span_columns in source.locks:
        for order in cells(span_rows, span_columns, "lock"):
            locks[order] = gid["Lock"]

    colours = source.colours or []
    weights = source.weights or [10] * len(colours)
    if len(weights) != len(colours):
        raise LevelError("%s: %d weights for %d colours" % (source.name, len(weights), len(colours)))
    flags = ["1" if c in colours else "0" for c in COLOURS]
    weight_list = [str(weights[colours.index(c)]) if c in colours else "0" for c in COLOURS]
    props = {
        "moves": str(source.props["moves"]),
        "items": ",".join(flags),
        "items_weight": ",".join(weight_list),
        "doll": "0",
        "target_lbl": source.props["caption"],
        "score_star_1": str(source.props["stars"][0]),
        "score_star_2": str(source.props["stars"][1]),
        "score_star_3": str(source.props["stars"][2]),
    }
    for slot in range(4):
        if slot < len(source.targets):
            kind, amount, colour = source.targets[slot]
            props["target_%d" % (slot + 1)] = ",".join(str(v) for v in (kind, amount, colour) if v is not None)
        else:
            props["target_%d" % (slot + 1)] = ""
    if source.rocket:
        props["rocket"] = ",".join("1" if c in source.rocket["colours"] else "0" for c in COLOURS)
        props["rocket_weight"] = ",".join("1" if c in source.rocket["colours"] else "0" for c in COLOURS)
        props["rocket_max"] = str(source.rocket["max"][0] if source.rocket["max"] else 1)
        props["rocket_maker"] = ",".join(str(c) for c in source.rocket["makers"])
    if source.collect:
        for key, prop in (("exits", "collectible_signs"), ("nodes", "collectible_node"),
                          ("makers", "collectible_maker")):
            if source.collect[key]:
                props[prop] = ",".join(str(v) for v in source.collect[key])
        props["collectible_max"] = str(source.collect["max"][0] if source.collect["max"] else 1)
    if "color_toy" in source.props:
        props["color_toy"] = str(source.props["color_toy"])

    def layer(name, data):
        return {"data": data, "height": height, "width": width, "name": name, "opacity": 1,
                "type": "tilelayer", "visible": True, "x": 0, "y": 0}

    return {
        "height": height, "width": width, "nextobjectid": 1, "orientation": "orthogonal",
        "renderorder": "right-down", "tileheight": 96, "tilewidth": 96, "version": 1,
        "tiledversion": "1.0.3",
        "layers": [layer("Tiles", tiles), layer("breakable", waffles), layer("items", items), layer("Lock", locks)],
        "properties": props,
        "tilesets": [{
            "columns": 0, "firstgid": 1, "margin": 0, "name": "vantaro", "spacing": 0,
            "tilecount": len(CATALOGUE), "tileheight": 96, "tilewidth": 96,
            "tiles": {str(i): {"image": tile_image(name)} for i, name in enumerate(CATALOGUE)},
        }],
    }


def tile_image(name):
    """A tile's image as a level file names it: the raster beside the level files."""
    return "%s/%s.png" % (TILE_FOLDER, name)


def export_tiles():
    """Renders each tile name's SVG sprite to the PNG the tile sets name."""
    converter = shutil.which("rsvg-convert")
    if converter is None:
        print("levels.py tiles: rsvg-convert is missing (Debian package librsvg2-bin)", file=sys.stderr)
        return 1
    folder = os.path.join(LEVELS, TILE_FOLDER)
    failed = False
    for name in CATALOGUE:
        svg, png = os.path.join(folder, name + ".svg"), os.path.join(LEVELS, tile_image(name))
        if not os.path.exists(svg):
            print("levels.py tiles: %s is missing" % os.path.relpath(svg, ROOT), file=sys.stderr)
            failed = True
            continue
        done = subprocess.run([converter, "--width", str(TILE_SIZE), "--height", str(TILE_SIZE),
                               "--format", "png", "--output", png, svg], stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            print("levels.py tiles: %s: %s" % (os.path.relpath(svg, ROOT), done.stderr.strip()), file=sys.stderr)
            failed = True
    return 1 if failed else 0


def format_level(level):
    """JSON text with each layer's data laid out one board row a line, as Tiled's export."""
    width = level["width"]
    marks = {}
    for index, layer in enumerate(level["layers"]):
        mark = "@@DATA%d@@" % index
        rows = [", ".join(str(v) for v in layer["data"][r:r + width]) for r in range(0, len(layer["data"]), width)]
        marks[mark] = "[\n    " + ",\n    ".join(rows) + "\n   ]"
        layer["data"] = mark
    text = json.dumps(level, indent=1, ensure_ascii=False)
    for mark, data in marks.items():
        text = text.replace('"%s"' % mark, data)
    return text + "\n"


# --- checking -----------------------------------------------------------------------------

def integer(text):
    """A decimal 32-bit integer from a number or a string of digits, or None."""
    text = str(text).strip()
    if not re.fullmatch(r"[+-]?[0-9]+", text):
        return None
    value = int(text)
    return value if -2**31 <= value < 2**31 else None


def integer_list(text):
    parts = [p for p in str(text).split(",")]
    return [integer(p) for p in parts if p.strip() != ""]


def check_level(path):
    """Every fault of one level file, as readable lines; empty when the file is sound."""
    faults = []
    try:
        with open(path, encoding="utf-8") as handle:
            level = json.load(handle)
    except (OSError, ValueError) as error:
        return ["cannot be read: %s" % error]
    width, height = integer(level.get("width")), integer(level.get("height"))
    if width is None or height is None or not (1 <= width <= 10 and 1 <= height <= 10):
        return ["width and height must be integers from 1 to 10"]
    cells = width * height
    try:
        tiles = level["tilesets"][0]["tiles"]
        names = {int(key): os.path.basename(entry["image"]).split(".")[0] for key, entry in tiles.items()}
        images = {int(key): entry["image"] for key, entry in tiles.items()}
    except (KeyError, IndexError, TypeError, ValueError, AttributeError):
        return ["tile set 0 must have 'tiles' keyed by id, each with an 'image'"]
    for tile_id, image in sorted(images.items()):
        if not os.path.exists(os.path.join(os.path.dirname(path), image)):
            faults.append("tile %d: image '%s' does not exist" % (tile_id, image))
        elif not image.lower().endswith(RASTER_IMAGES):
            faults.append("tile %d: image '%s' is not a raster image the Tiled editor shows" % (tile_id, image))
    layers = {}
    for layer in level.get("layers", []):
        if layer.get("name") in LAYER_NAMES:
            layers[layer["name"]] = layer.get("data")
    grids = {}
    for name, known in LAYER_NAMES.items():
        data = layers.get(name)
        if not isinstance(data, list):
            faults.append("layer '%s' is missing" % name)
            continue
        if len(data) != cells:
            faults.append("layer '%s' has %d entries for %d cells" % (name, len(data), cells))
            continue
        grid = []
        for order, entry in enumerate(data):
            if not isinstance(entry, int) or entry < 0:
                faults.append("layer '%s' cell %d: entry %r is not a tile id" % (name, order, entry))
                grid.append(None)
            elif entry == 0:
                grid.append(None)
            elif entry - 1 not in names:
                faults.append("layer '%s' cell %d: tile id %d is not in the tile set" % (name, order, entry - 1))
                grid.append(None)
            elif names[entry - 1] not in known:
                faults.append("layer '%s' cell %d: '%s' is not a tile of this layer" % (name, order, names[entry - 1]))
                grid.append(None)
            else:
                grid.append(names[entry - 1])
        grids[name] = grid
    props = level.get("properties")
    if not isinstance(props, dict):
        return faults + ["'properties' must be an object of name/value pairs"]
    for key in REQUIRED:
        if key not in props:
            faults.append("property '%s' is missing" % key)
    if faults:
        return faults
    faults += check_properties(props, width, height)
    if len(grids) == 4:
        faults += check_cells(grids, props, width, height)
    return faults


def check_properties(props, width, height):
    faults = []
    for key in ("moves", "score_star_1", "score_star_2", "score_star_3", "doll"):
        if integer(props[key]) is None:
            faults.append("property '%s' is not a decimal integer" % key)
    if faults:
        return faults
    if not 1 <= integer(props["moves"]) <= 999:
        faults.append("moves must be from 1 to 999")
    stars = [integer(props["score_star_%d" % n]) for n in (1, 2, 3)]
    if not 0 < stars[0] < stars[1] < stars[2]:
        faults.append("star thresholds must rise: %s" % stars)
    flags, weights = integer_list(props["items"]), integer_list(props["items_weight"])
    if None in flags or None in weights or len(flags) != 6 or len(weights) != 6:
        faults.append("'items' and 'items_weight' must be six integers each")
    elif not any(f == 1 and w > 0 for f, w in zip(flags, weights)):
        faults.append("no colour is enabled with a weight above 0")
    if not str(props["target_lbl"]).strip():
        faults.append("the target caption is empty")
    for key in ("rocket_maker", "collectible_signs", "collectible_maker"):
        for column in integer_list(props.get(key, "")):
            if column is None or not 0 <= column < width:
                faults.append("'%s' names column %s outside the board" % (key, column))
    for order in integer_list(props.get("collectible_node", "")):
        if order is None or not 0 <= order < width * height:
            faults.append("'collectible_node' names cell %s outside the board" % order)
    for key in ("rocket_max", "collectible_max", "color_toy"):
        if key in props and str(props[key]).strip() and integer(props[key]) is None:
            faults.append("property '%s' is not a decimal integer" % key)
    return faults


def targets_of(props):
    out = []
    for n in (1, 2, 3, 4):
        parts = integer_list(props["target_%d" % n])
        if len(parts) >= 2 and None not in parts:
            out.append((n, parts[0], parts[1], parts[2] if len(parts) == 3 else 0))
        elif None in parts:
            out.append((n, None, None, None))
    return out


def check_cells(grids, props, width, height):
    faults = []
    tiles, items = grids["Tiles"], grids["items"]
    playable = [t in ("light_tile", "dark_tile") for t in tiles]
    if not any(playable):
        return ["the board has no playable cell"]
    for name in ("items", "breakable", "Lock"):
        for order, entry in enumerate(grids[name]):
            if entry is not None and not playable[order]:
                faults.append("layer '%s' cell %d: '%s' stands on a cell that is not playable" % (name, order, entry))
    counts = {}
    for entry in items:
        counts[entry] = counts.get(entry, 0) + 1

    def count(predicate):
        return sum(n for name, n in counts.items() if name is not None and predicate(name))

    flags, weights = integer_list(props["items"]), integer_list(props["items_weight"])
    drawn = [i + 1 for i in range(6) if flags[i] == 1 and weights[i] > 0]
    rocket_flags = integer_list(props.get("rocket", ""))
    rocket_weights = integer_list(props.get("rocket_weight", ""))
    rockets_spawn = (any(f == 1 and w > 0 for f, w in zip(rocket_flags, rocket_weights))
                     and (integer(props.get("rocket_max", "0")) or 0) > 0
                     and bool(integer_list(props.get("rocket_maker", ""))))
    waffle_layers = sum(int(w[-1]) for w in grids["breakable"] if w)
    exits = integer_list(props.get("collectible_signs", "")) + integer_list(props.get("collectible_node", ""))
    for column in integer_list(props.get("collectible_signs", "")):
        if column is not None and 0 <= column < width and not playable[(height - 1) * width + column]:
            faults.append("collectible exit column %d has no playable bottom cell" % column)
    for n, kind, amount, colour in targets_of(props):
        where = "target_%d" % n
        if kind is None:
            faults.append("%s is not a list of integers" % where)
            continue
        if not 1 <= kind <= 13:
            faults.append("%s has unknown type %d" % (where, kind))
            continue
        if amount <= 0:
            faults.append("%s asks for %d" % (where, amount))
            continue
        name = TARGETS[kind]
        if name == "item":
            placed = count(lambda t, c=colour: c in range(1, 7) and t == COLOURS[c - 1] + "box")
            if colour not in drawn and placed < amount:
                faults.append("%s: %s boxes neither drawn nor placed enough" % (where, colour))
        elif name == "waffle" and waffle_layers < amount:
            faults.append("%s: %d waffle layers asked, %d on the board" % (where, amount, waffle_layers))
        elif name == "lock" and counts_of(grids["Lock"]) < amount:
            faults.append("%s: %d locks asked, %d on the board" % (where, amount, counts_of(grids["Lock"])))
        elif name == "toymine" and count(lambda t: t.startswith("toymine_")) < amount:
            faults.append("%s: %d toy mines asked, fewer on the board" % (where, amount))
        elif name == "rock_candy" and count(lambda t: t.endswith("lego_box")) < amount:
            faults.append("%s: %d rock candy asked, fewer on the board" % (where, amount))
        elif name == "rocket" and not rockets_spawn and count(lambda t: t.endswith("CollectableToy")) < amount:
            faults.append("%s: rockets neither spawned nor placed enough" % where)
        elif name == "collectible":
            placed = counts.get("collectible_%d" % colour, 0)
            can_spawn = (integer(props.get("collectible_max", "0")) or 0) > 0
            if not 1 <= colour <= 20:
                faults.append("%s: toy number %d is not 1 to 20" % (where, colour))
            elif placed < amount and not can_spawn:
                faults.append("%s: toy %d neither placed enough nor generated" % (where, colour))
            if not exits:
                faults.append("%s: collectibles have no exit" % where)
        elif name in ("score", "breakable", "column_row_breaker", "bomb_breaker", "x_breaker", "colorcone") and not drawn:
            faults.append("%s: nothing to play with" % where)
    return faults


def counts_of(grid):
    return sum(1 for entry in grid if entry)


def source_numbers():
    return sorted(int(name[:-4]) for name in os.listdir(SOURCES) if re.fullmatch(r"[0-9]+\.txt", name))


def write(numbers):
    numbers = numbers or source_numbers()
    failed = False
    for number in numbers:
        name = os.path.join(SOURCES, "%d.txt" % number)
        try:
            with open(name, encoding="utf-8") as handle:
                level = build_level(Source(handle.read(), os.path.relpath(name, ROOT)))
        except (OSError, LevelError) as error:
            print("level %d: %s" % (number, error), file=sys.stderr)
            failed = True
            continue
        with open(os.path.join(LEVELS, "%d.json" % number), "w", encoding="utf-8") as handle:
            handle.write(format_level(level))
    return 1 if failed else 0


def check(paths):
    if not paths:
        paths = sorted((os.path.join(LEVELS, n) for n in os.listdir(LEVELS) if re.fullmatch(r"[0-9]+\.json", n)),
                       key=lambda p: int(os.path.basename(p)[:-5]))
    bad = 0
    for path in paths:
        for fault in check_level(path):
            print("%s: %s" % (os.path.relpath(path), fault))
            bad += 1
    print("%d file(s) checked, %d fault(s)" % (len(paths), bad))
    return 1 if bad else 0


def main(argv):
    if len(argv) < 2 or argv[1] not in ("write", "check", "tiles"):
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == "tiles":
        return export_tiles()
    if argv[1] == "write":
        try:
            numbers = [int(a) for a in argv[2:]]
        except ValueError:
            print("write takes level numbers", file=sys.stderr)
            return 2
        return write(numbers)
    return check(argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
