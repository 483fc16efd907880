#!/usr/bin/env python3
"""Reads drovik.h and writes the interface test's table of exports: for each Drovik_* export a
function calling it with the arguments of a call_args, what each argument is, the name its checks
print and the failure value drovik.h gives it.
Usage: gen_interface_calls.py DROVIK_H OUTPUT_CPP"""
import re
import sys

# Handle arguments: the kind an argument of this name takes. Families where a name means another
# kind come first as (export prefix, name).
HANDLE_KINDS_IN = {
    ("Drovik_3D_", "animation"): "DROVIK_KIND_ANIMATION3D",
    ("Drovik_object_set_3D_animation", "animation"): "DROVIK_KIND_ANIMATION3D",
    ("Drovik_object_", "father"): "DROVIK_KIND_OBJECT",
    ("Drovik_group_", "father"): "DROVIK_KIND_GROUP",
    ("Drovik_camera_set_camera_to_chase", "target_handle"): "DROVIK_KIND_CAMERA",
    ("Drovik_object_set_object_to_chase", "target"): "DROVIK_KIND_OBJECT",
    ("Drovik_object_set_camera_to_chase", "target"): "DROVIK_KIND_CAMERA",
    ("Drovik_object_set_group_to_chase", "target"): "DROVIK_KIND_GROUP",
    ("Drovik_group_rotate_", "target"): "DROVIK_KIND_POLYGON",
    ("Drovik_polygon_", "target"): "DROVIK_KIND_POLYGON",
}
HANDLE_KINDS = {
    "camera": "DROVIK_KIND_CAMERA",
    "object": "DROVIK_KIND_OBJECT", "object_a": "DROVIK_KIND_OBJECT", "object_b": "DROVIK_KIND_OBJECT",
    "object_handle": "DROVIK_KIND_OBJECT", "son": "DROVIK_KIND_OBJECT",
    "group": "DROVIK_KIND_GROUP", "group_handle": "DROVIK_KIND_GROUP", "group_a": "DROVIK_KIND_GROUP",
    "group_b": "DROVIK_KIND_GROUP",
    "bitmap": "DROVIK_KIND_BITMAP",
    "track": "DROVIK_KIND_TRACK", "track_handle": "DROVIK_KIND_TRACK",
    "animation": "DROVIK_KIND_ANIMATION", "animation_handle": "DROVIK_KIND_ANIMATION",
    "old_animation": "DROVIK_KIND_ANIMATION", "new_animation": "DROVIK_KIND_ANIMATION",
    "background": "DROVIK_KIND_BACKGROUND",
    "polygon": "DROVIK_KIND_POLYGON", "polygon_handle": "DROVIK_KIND_POLYGON", "other": "DROVIK_KIND_POLYGON",
    "own": "DROVIK_KIND_POLYGON", "reference": "DROVIK_KIND_POLYGON", "patch": "DROVIK_KIND_POLYGON",
    "point": "DROVIK_KIND_POINT", "point_handle": "DROVIK_KIND_POINT", "point_a": "DROVIK_KIND_POINT",
    "point_b": "DROVIK_KIND_POINT",
    "light": "DROVIK_KIND_LIGHT",
    "sequence": "DROVIK_KIND_SEQUENCE3D",
    "entity": "entity_any", "caster": "entity_any", "receiver": "entity_any", "unused": "entity_any",
    "sound": "entity_sound",
}

# Exports needing special arguments, with the reason. A sized buffer: (buffer, size argument,
# elements per unit of size); the test passes a buffer of the size it states, so only sizes up to
# that buffer's are tried (the header trusts the caller's size).
SIZED_BUFFERS = {
    "Drovik_track_create": ("points", "count", 3),  # count points of three doubles
    "Drovik_track_set_points_buffer": ("points", "count", 3),
    "Drovik_animation_set_times": ("times", "count", 1),  # the first count frame times
    "Drovik_animation_get_times": ("times", "count", 1),
    "Drovik_entity_get_name": ("buffer", "buffer_size", 1),  # a character buffer of buffer_size
    "Drovik_engine_create_terrain_from_bitmap": ("colour_map", "map_entries", 3),  # red-first triples
}
# Buffers whose size the header states in words: (argument, type, elements).
FIXED_BUFFERS = {
    # "its first (at most 1000) bytes": any length reads no more than 1000.
    ("Drovik_utilities_test_address", "address"): ("any_bytes", 1000),
    # "the array holds the count": room for every polygon of the test's small object.
    ("Drovik_object_get_all_polygons", "polygons"): ("handles", 1024),
    # Views 1 to 5 of the test's animation, a few frames each.
    ("Drovik_animation_get_all_bitmaps", "bitmaps"): ("handles", 1024),
    # The character buffer a caller fills: only the text itself is read.
    ("Drovik_utilities_test_LPSTR", "text"): ("mutable_text", 0),
    # Only NULL or a buffer Drovik_utilities_file_to_memory gave may be freed.
    ("Drovik_utilities_free_file_memory", "buffer"): ("file_memory", 0),
}
# Arrays of doubles the header does not mark const that an export reads: (export, argument).
READ_ARRAYS = {
    ("Drovik_group_move", "offset"),  # the offset used is written back
    ("Drovik_math_normalize_vector", "v"),  # normalised in place
}
# Exports the test must not call, with the reason. None so far: boxes are headless and the sleeps
# of Drovik_engine_close are skipped by the test's clock.
NOT_CALLED = {}

SCALARS = {
    "int": "integer", "unsigned int": "unsigned_integer", "double": "real", "unsigned char": "byte",
    "unsigned short": "word", "const char*": "text", "DROVIK_HANDLE": "handle",
    "DROVIK_WINDOW": "window", "DROVIK_SURFACE": "surface",
}
POINTED = {
    "double": "reals", "int": "integers", "unsigned int": "unsigned_integers", "unsigned char": "bytes",
    "DROVIK_HANDLE": "handles", "DROVIK_CAMERA_VALUES": "camera_values", "char": "bytes",
}

DECLARATION = re.compile(r"^DROVIK_API\s+(.+?)\s*\b(Drovik_\w+)\s*\((.*?)\)\s*;")
PARAMETER = re.compile(r"^(.*?)\s*\b(\w+)\s*((?:\[\d+\])*)$")

# How drovik.h states failure values: an export's own "-1 when refused" (or "0 also when
# refused"), its "0 / -1" (success / failure), else what its family banner says "a refused call"
# or "a failed ... check" returns, one value per kind of result ("0, 0.0 or NULL").
VALUE = r"-?\d+(?:\.\d+)?(?:e\d+)?|NULL"
WHEN_REFUSED = re.compile(rf"(?<![\w.-])({VALUE}) (?:also )?when refused")
SUCCESS_FAILURE = re.compile(rf"(?<![\w.-])(?:0|nonzero) / ({VALUE})")
BANNER_FAILURE = re.compile(
    rf"(?:[Aa] refused call|[Aa] failed [\w ]*check)\b[^.;]*? returns ((?:{VALUE})(?:(?:, | or )(?:{VALUE}))*)")
# The name an export's checks and reports print when it is not the export's own.
CHECK_NAME = re.compile(r'(?:^|; )checks under the name (?:"([^"]+)"|(Drovik_\w+))')
POINTER_RESULTS = ("DROVIK_HANDLE", "DROVIK_WINDOW", "DROVIK_SURFACE")


def fail(message):
    sys.exit("gen_interface_calls.py: " + message)


def handle_kind(export, name):
    for (prefix, param), kind in HANDLE_KINDS_IN.items():
        if export.startswith(prefix) and name == param:
            return kind
    if name not in HANDLE_KINDS:
        fail(f"{export}: no kind known for the handle argument '{name}'")
    return HANDLE_KINDS[name]


def classify(export, param_type, name, dims):
    """The C type the call passes, and the interface_param fields after the name (the last one:
    the export reads doubles from the argument)."""
    c_type = param_type
    entity, elements = "0", 0
    base_type = param_type.replace("const ", "").rstrip("*").strip()
    reads_doubles = (param_type == "double" and not dims) or (base_type in ("double", "DROVIK_CAMERA_VALUES") and (
        param_type.startswith("const ") or (export, name) in READ_ARRAYS))
    if (export, name) in FIXED_BUFFERS:
        kind, elements = FIXED_BUFFERS[(export, name)]
    elif dims:
        base = param_type.replace("const ", "")
        kind = POINTED.get(base) or fail(f"{export}: no buffer type for '{param_type} {name}{dims}'")
        sizes = [int(d) for d in re.findall(r"\[(\d+)\]", dims)]
        elements = 1
        for size in sizes:
            elements *= size
        inner = "".join(f"[{d}]" for d in sizes[1:])
        c_type = f"{param_type} (*){inner}" if inner else f"{param_type}*"
    elif param_type in SCALARS:
        kind = SCALARS[param_type]
        if kind == "handle":
            entity = handle_kind(export, name)
    elif param_type.endswith("*"):
        base = param_type[:-1].strip().replace("const ", "")
        kind = POINTED.get(base) or fail(f"{export}: no buffer type for '{param_type} {name}'")
        elements = 1
    else:
        fail(f"{export}: no argument type for '{param_type} {name}'")
    return c_type, kind, entity, elements, reads_doubles


def accessor(kind, index, c_type):
    plain = {"integer": "integer", "unsigned_integer": "unsigned_integer", "real": "real",
             "byte": "byte", "word": "word", "text": "text"}
    if kind in plain:
        return f"a.{plain[kind]}({index})"
    if kind in ("window", "surface"):
        return f"static_cast<{c_type}>(a.pointer({index}))"
    return f"static_cast<{c_type}>(a.pointer({index}))"


def is_buffer_row(export):
    return export in SIZED_BUFFERS or any(name == export for name, _ in FIXED_BUFFERS)


def banner_failures(banner):
    """The banner's failure values by kind of result: "int", "double", "pointer"."""
    match = BANNER_FAILURE.search(banner)
    if not match:
        return {}
    values = re.findall(VALUE, match.group(1))
    plain = [v for v in values if v != "NULL" and not re.search(r"[.e]", v)]
    real = [v for v in values if re.search(r"[.e]", v)]
    found = {"pointer": "NULL"} if "NULL" in values else {}
    if plain:
        found["int"] = plain[0]
    if real or plain:
        found["double"] = (real or plain)[0]
    return found


def result_kind(result):
    if result == "void":
        return None
    if result.endswith("*") or result in POINTER_RESULTS:
        return "pointer"
    return "double" if result == "double" else "int"


def failure_value(name, result, comment, banner):
    """The failure value drovik.h gives the export, as a C++ literal (NULL: 0), or None."""
    kind = result_kind(result)
    if kind is None:
        return None
    match = WHEN_REFUSED.search(comment) or SUCCESS_FAILURE.search(comment)
    value = match.group(1) if match else banner.get(kind)
    if value is None:
        return None
    if (value == "NULL") != (kind == "pointer"):
        fail(f"{name}: drovik.h gives the failure value {value} to a {result} result")
    return "0" if value == "NULL" else value


def check_name(name, comment):
    match = CHECK_NAME.search(comment)
    return (match.group(1) or match.group(2)) if match else name


def parse(header):
    exports = []
    banner, in_banner = {}, False
    for line in open(header, encoding="utf-8"):
        if line.startswith("/* ----"):
            banner_text, in_banner = "", True
        if in_banner:
            banner_text += " " + line.strip()
            if "---- */" in line:
                banner, in_banner = banner_failures(banner_text), False
            continue
        match = DECLARATION.match(line)
        if not match:
            if line.startswith("DROVIK_API"):
                fail("a declaration not on one line: " + line.strip())
            continue
        result, name, params_text = match.groups()
        comment = line[match.end():].strip().removeprefix("/*").removesuffix("*/").strip()
        if "trusted" in comment and not is_buffer_row(name):
            fail(f"{name}: drovik.h trusts a size it is given, but no buffer table row says which")
        params = []
        if params_text.strip() != "void":
            for text in params_text.split(","):
                parts = PARAMETER.match(text.strip())
                if not parts:
                    fail(f"{name}: cannot read the argument '{text.strip()}'")
                params.append(parts.groups())
        exports.append((result, name, params, check_name(name, comment), failure_value(name, result, comment, banner)))
    return exports


def emit(exports, out):
    names = {export[1] for export in exports}
    for table in (SIZED_BUFFERS, NOT_CALLED, {name for name, _ in READ_ARRAYS}):
        for name in table:
            if name not in names:
                fail(f"the table names {name}, which drovik.h does not declare")
    lines = ["// Written by gen_interface_calls.py from drovik.h at build time.",
             '#include "interface_calls.h"', "", "namespace {", ""]
    rows = []
    for number, (result, name, params, checks_as, failure) in enumerate(exports):
        if name in NOT_CALLED:
            continue
        sized = SIZED_BUFFERS.get(name)
        param_names = [p[1] for p in params]
        described, arguments = [], []
        for index, (param_type, param_name, dims) in enumerate(params):
            c_type, kind, entity, elements, reads_doubles = classify(name, param_type, param_name, dims)
            size_param, per_count = -1, 0
            if sized and param_name == sized[0]:
                size_param, per_count = param_names.index(sized[1]), sized[2]
            described.append(f'{{"{param_name}", arg_type::{kind}, {entity}, {elements}, {size_param}, {per_count}, '
                             f'{"true" if reads_doubles else "false"}}}')
            arguments.append(accessor(kind, index, c_type))
        if len(params) > 10:
            fail(f"{name}: more arguments than call_args holds")
        call = f"{name}({', '.join(arguments)})"
        body = f"{call};" if result == "void" else f"a.result({call});"
        lines.append(f"void call_{number}([[maybe_unused]] call_args& a) {{ {body} }}")
        if described:
            lines.append(f"const interface_param params_{number}[] = {{{', '.join(described)}}};")
        params_ref = f"params_{number}" if described else "nullptr"
        failure_fields = f"true, {failure}" if failure is not None else "false, 0"
        rows.append(f'    {{"{name}", {len(params)}, {params_ref}, call_{number}, "{checks_as}", {failure_fields}}},')
    lines += ["", "}  // namespace", "", "const interface_export interface_exports[] = {"]
    lines += rows
    lines += ["};", "const size_t interface_export_count = sizeof interface_exports / sizeof interface_exports[0];", ""]
    with open(out, "w", encoding="utf-8") as file:
        file.write("\n".join(lines))


def main():
    if len(sys.argv) != 3:
        fail("usage: gen_interface_calls.py DROVIK_H OUTPUT_CPP")
    exports = parse(sys.argv[1])
    if not exports:
        fail("no export found in " + sys.argv[1])
    emit(exports, sys.argv[2])


if __name__ == "__main__":
    main()
