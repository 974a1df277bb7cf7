#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora (corpus/*) from the tests' key scripts.

Each script is a kiseki-play argument vector. The command-line fuzzer takes it
as it is (NUL between arguments), the keys fuzzer in its byte encoding (see
keys_fuzzer.cpp). Run it again after changing the list.
"""
import pathlib
import struct

SCRIPTS = {
    "menu": [],
    "no_lesson": ["4", "ENTER"],
    "point_turns_mark": ["1", "DOWN", "DOWN", "ENTER", "UP", "UP", "UP"],
    "point_marks": ["1", "ENTER", "DOWN", "DOWN", "ENTER", "ENTER", "DOWN", "DOWN", "UP"],
    "point_typed_ahead": ["1", "DOWN+DOWN+UP", "UP+UP"],
    "point_demonstration": ["1", "5", "ENTER"],
    "point_demonstration_keys": ["1", "5", "ENTER", "7@1000000", "9@5000000"],
    "point_rnd": ["--rnd", "0.5,0.5,0", "1", "5", "x", "1"],
    "point_end_menu": ["1", "DOWN", "DOWN", "ENTER", "UP", "1", "9", "1", "RIGHT"],
    "line_slides": ["2", "RIGHT", "RIGHT", "ENTER", "LEFT"],
    "line_demonstration": ["--time", "77", "2", "ENTER", "5", "SPACE"],
    "point_line_moves": ["--time", "4242", "3", "DOWN", "RIGHT", "UP", "LEFT", "LEFT"],
    "point_line_demonstration": ["3", "5", "SPACE", "9@3000000"],
    "point_line_ahead": ["3", "RIGHT+1", "UP"],
    "end": ["1", "1", "1"],
    "end_back": ["1", "1", "5", "9", "3"],
}

NAMED = {"ENTER": 13, "RIGHT": 28, "LEFT": 29, "UP": 30, "DOWN": 31, "SPACE": 32}


def key_index(name):
    code = NAMED.get(name.upper(), None)
    if code is None:
        code = ord(name)
    return [13, 28, 29, 30, 31].index(code) if code < 32 else 5 + code - 32


def encode_keys(args):
    clock, rnd, steps = 0, [], bytearray()
    k = 0
    while k < len(args):
        arg = args[k]
        if arg in ("--time", "--rnd"):
            value = args[k + 1]
            if arg == "--time":
                clock = int(float(value))
            else:
                rnd = [float(v) for v in value.split(",")]
            k += 2
            continue
        token, _, after = arg.partition("@")
        keys = [key_index(name) for name in token.split("+")]
        if len(keys) > 1:
            steps += bytes([199 + len(keys)] + keys)
        elif after:
            steps += bytes([100 + keys[0]]) + struct.pack(">H", min(int(after) // 64, 0xFFFF))
        else:
            steps.append(keys[0])
        k += 1
    head = struct.pack(">HB", clock, len(rnd)) + b"".join(struct.pack(">H", int(v * 65536)) for v in rnd)
    return head + bytes(steps)


def writers_seeds():
    text = "軌跡 kiseki 点Pの軌跡は円".encode()
    every_colour = bytes(range(16)) * 40
    return {
        "blank": b"",
        "text_and_colours": struct.pack(">H", len(text)) + text + every_colour,
        "indices_past_15": b"\x00\x00" + bytes(range(256)),
        "half_width_at_the_edge": struct.pack(">H", 81) + b"x" * 79 + "点".encode()[:2],
        # Found: a UTF-16 surrogate in UTF-8 (tests/fuzz_findings_test.cpp).
        "surrogate": bytes.fromhex("0178edbb8c"),
    }


def main():
    root = pathlib.Path(__file__).resolve().parent / "corpus"
    for target in ("keys", "command_line", "writers"):
        (root / target).mkdir(parents=True, exist_ok=True)
        for old in (root / target).iterdir():
            old.unlink()
    for name, args in SCRIPTS.items():
        (root / "keys" / name).write_bytes(encode_keys(args))
        (root / "command_line" / name).write_bytes(b"\0".join(a.encode() for a in args))
    for name, data in writers_seeds().items():
        (root / "writers" / name).write_bytes(data)


if __name__ == "__main__":
    main()
