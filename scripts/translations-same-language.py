#!/usr/bin/env python3
"""Fills in the texts that are already in a translation file's language: a source with Chinese
in it is a factory text (its own translation in krv68_zh_CN.ts), one without is English (its own
translation in krv68_en.ts). Everything else keeps its state, so a text still to translate stays "unfinished"."""
import re
import sys
import xml.etree.ElementTree as ET

HAN = re.compile(r"[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")


def already_in(language, text):
    if language.startswith("zh"):
        return bool(HAN.search(text))
    return not HAN.search(text)


for path in sys.argv[1:]:
    tree = ET.parse(path)
    root = tree.getroot()
    language = root.get("language", "")
    for message in root.iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None or translation.get("type") != "unfinished":
            continue
        if already_in(language, source):
            translation.text = source
            del translation.attrib["type"]
    with open(path, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
        out.write(b"\n")
