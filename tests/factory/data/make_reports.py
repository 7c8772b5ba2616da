#!/usr/bin/env python3
# Writes the two hand-made reference reports from report_table.tsv. Kept apart from the C++
# writer on purpose: Python's own GBK codec, widths counted on the encoded bytes, every fixed
# line typed out literally. Run it from this folder; it overwrites report_zh.txt and
# report_en.txt.

rows = [line.rstrip("\n").split("\t") for line in open("report_table.tsv", encoding="utf-8")]
assert len(rows) == 20 and all(len(r) == 9 for r in rows)


def cell(text):
    b = text.encode("gbk")
    return b + b" " * (14 - len(b)) if len(b) < 14 else b


def table_line(cells):
    return b"    " + b"".join(cell(c) for c in cells)


def chinese():
    # serial 20240815, model KRV68, 220V, 5A, test point 100% / 20%, tester 检 03,
    # written 2024-08-15 09:05:07
    lines = [
        "",
        " " * 54 + "仪表校对记录报告",
        "",
        "",
        "    型号:     KRV68        S/N:20240815",
        "",
        "    额定电压: 220V       额定电流:5A",
        "",
        "    测试电压: 100%    测试电流: 20%",
        "    " + "-" * 116,
    ]
    out = [l.encode("gbk") for l in lines]
    out += [table_line(r) for r in rows]
    out += [("    " + "-" * 116).encode("gbk"), b""]
    out += ["    测试员：  检 03".encode("gbk")]
    out += ["    日  期：  2024年08月15日09时05分07秒".encode("gbk")]
    return b"\r\n".join(out)


labels = ["Ua", "Ub", "Uc", "Uab", "Ubc", "Uca", "Ia", "Ib", "Ic", "Pa", "Pb", "Pc",
          "Qa", "Qb", "Qc", "PFa", "PFb", "PFc", "Fre"]


def english():
    # serial 1234567, model KRV68-E, 100V, 1A, test point 120% / 120%, tester 检 09,
    # written 2025-01-02 23:59:58
    lines = [
        "",
        " " * 41 + "Test Report",
        "",
        "",
        "    Model:     KRV68-E        S/N:1234567",
        "",
        "    Rated Voltage: 100V       Rated Current:1A",
        "",
        "    Test Voltage: 120%    Test Current: 120%",
        "    " + "-" * 117,
        "    NO.          Item           Input         Meter        Unit        Accuracy(%)"
        "    Rel_Error(%)   Ref_Error(%)  Result",
    ]
    out = [l.encode("gbk") for l in lines]
    for r in range(1, 20):
        cells = list(rows[r])
        cells[1] = labels[r - 1]
        out.append(table_line(cells))
    out += [("    " + "-" * 117).encode("gbk"), b""]
    out += ["    Tester：  Test 09".encode("gbk")]
    out += ["    Date：  2025-01-02 23:59:58".encode("gbk")]
    return b"\r\n".join(out)


open("report_zh.txt", "wb").write(chinese())
open("report_en.txt", "wb").write(english())
