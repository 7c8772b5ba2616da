#!/usr/bin/env bash
# Brings src/res/translations/*.ts up to date with the sources: new texts appear as
# "unfinished" (the translations test names them until someone translates them), texts no
# longer in the sources are marked obsolete. A text already in the file's language (an English
# source in krv68_en.ts, a Chinese one in krv68_zh_CN.ts) is its own translation and is filled in.
# Translate the rest with Qt Linguist (linguist6) or any text editor, then build.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate6 || { [ -x /usr/lib/qt6/bin/lupdate ] && echo /usr/lib/qt6/bin/lupdate; } || command -v lupdate)
for ts in src/res/translations/krv68_zh_CN.ts src/res/translations/krv68_en.ts; do
  "$lupdate" -silent -locations none -no-obsolete src -ts "$ts"
done
python3 scripts/translations-same-language.py src/res/translations/krv68_zh_CN.ts \
  src/res/translations/krv68_en.ts
