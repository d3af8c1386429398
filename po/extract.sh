#!/bin/sh
# Extracts every translatable text of the program (the arguments of Tr and
# TrFormat) into the template given as $1. Run from the repository's top.
set -eu
out=${1:-po/slidewright.pot}
find src -name '*.cpp' -not -path '*/tests/*' | LC_ALL=C sort | \
  xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=TrFormat --keyword=TrNoop \
    --keyword=AddEntry:2 --keyword=addToggle:2 --keyword=Check:3 --keyword=CheckBox:2 --keyword=Entry:2 \
    --keyword=Number:5 --keyword=Text:3 --keyword=Switch:3 \
    --keyword=buildLanguagePage:4 --keyword=TrBind:3 \
    --add-comments=TRANSLATORS: --package-name=Slidewright --sort-by-file \
    -o "$out" -f -
