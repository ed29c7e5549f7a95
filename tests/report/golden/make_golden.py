#!/usr/bin/env python3
"""Writes the expected log files, straight from the layout of the report.

Each label is given with the byte count it must have in Shift_JIS, and the
script refuses to write anything if a count is off. Run it from anywhere:
    python3 tests/report/golden/make_golden.py
"""
import os

# (label, bytes of the label in CP932, value key or None), lines 1 to 23.
LINES = [
    ("", 0, None),
    ("****************************", 28, None),
    ("  Tarnix Checker", 16, None),
    ("****************************", 28, None),
    ("", 0, None),
    (" = 環境情報 = ", 14, None),
    ("", 0, None),
    ("  DirectXのバージョン   ", 24, "dx"),
    ("  頂点シェーダ          ", 24, "vs"),
    ("  ピクセルシェーダ      ", 24, "ps"),
    ("", 0, None),
    ("", 0, None),
    (" = 動作可能なゲームモード = ", 28, None),
    ("", 0, None),
    ("  WindowMode", 12, None),
    ("     640*480            ", 24, "w0"),
    ("     800*600            ", 24, "w1"),
    ("    1024*768            ", 24, "w2"),
    ("", 0, None),
    ("  FullScreen", 12, None),
    ("     640*480            ", 24, "f0"),
    ("     800*600            ", 24, "f1"),
    ("    1024*768            ", 24, "f2"),
]


def result_words(vs_major, full_check, windowed, fullscreen):
    def word(ok):
        if vs_major < 2:
            return "NG"
        if full_check:
            return "OK" if ok else "NG"
        return "不明"

    words = {}
    for i in range(3):
        words["w%d" % i] = word(windowed[i])
        words["f%d" % i] = word(fullscreen[i])
    return words


# The findings of each file; the test program sets the same ones.
CASES = {
    "full_mixed.log": dict(dx="9.0c", vs=(2, 0), ps=(3, 0), full_check=True,
                           windowed=(True, True, False), fullscreen=(True, False, False)),
    "simple.log": dict(dx="9.0c", vs=(3, 0), ps=(3, 0), full_check=False,
                       windowed=(False, True, False), fullscreen=(True, False, True)),
    "vertex_shader_1.log": dict(dx="8.1b", vs=(1, 1), ps=(1, 4), full_check=True,
                                windowed=(True, True, True), fullscreen=(True, True, True)),
    "directx_0_0.log": dict(dx="0.0", vs=(0, 0), ps=(0, 0), full_check=False,
                            windowed=(False, False, False), fullscreen=(False, False, False)),
}


def render(case):
    values = {
        "dx": case["dx"],
        "vs": "%d.%d" % case["vs"],
        "ps": "%d.%d" % case["ps"],
    }
    values.update(result_words(case["vs"][0], case["full_check"], case["windowed"], case["fullscreen"]))
    out = bytearray()
    for label, size, key in LINES:
        raw = label.encode("cp932")
        assert len(raw) == size, (label, len(raw), size)
        out += raw
        if key is not None:
            assert len(out) - out.rfind(b"\n") - 1 == 24  # the value starts at byte 25
            out += values[key].encode("cp932")
        out += b"\r\n"
    assert out.count(b"\r\n") == 23 and out.count(b"\n") == 23 and out.endswith(b"\r\n")
    assert out.startswith(b"\r\n")
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, case in CASES.items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(render(case))


if __name__ == "__main__":
    main()
