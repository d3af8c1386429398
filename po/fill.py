#!/usr/bin/env python3
"""Writes <code>.po from the template and a table of translations, keeping
what the catalogue already holds. Usage: fill.py POT PO LANG TABLE.py NAME"""
import importlib.util, re, sys

pot, po, lang, table, name = sys.argv[1:6]
spec = importlib.util.spec_from_file_location('t', table)
mod = importlib.util.module_from_spec(spec); spec.loader.exec_module(mod)
known = getattr(mod, name)

def quote(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n').replace('\t', '\\t') + '"'

out = []
for block in open(pot, encoding='utf-8').read().split('\n\n'):
    m = re.search(r'^msgid ((?:".*"\n?)+)msgstr ""', block, re.M)
    if not m:
        out.append(block); continue
    msgid = eval('(' + m.group(1).replace('\n', ' ') + ')')
    if msgid == '':
        block = block.replace('CHARSET', 'UTF-8').replace('Language: ', 'Language: ' + lang)
        block = block.replace('#, fuzzy\n', '')
        out.append(block); continue
    if msgid in known:
        block = block[:m.start()] + 'msgid ' + m.group(1) + 'msgstr ' + quote(known[msgid]) + block[m.end():]
    out.append(block)
open(po, 'w', encoding='utf-8').write('\n\n'.join(out))
