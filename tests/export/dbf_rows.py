#!/usr/bin/python3
"""Prints a dBASE table as another program of the suite reads it: the encoding taken from the
table's language driver mark, then the field names and one line per record, tab-separated
(dates in ISO form, numbers as Python reads them, an empty value for none)."""
import sys

import dbfread

table = dbfread.DBF(sys.argv[1], char_decode_errors="strict")
print(table.encoding)
print("\t".join(table.field_names))
for record in table:
    values = []
    for value in record.values():
        if value is None:
            values.append("")
        elif hasattr(value, "isoformat"):
            values.append(value.isoformat())
        else:
            values.append(str(value))
    print("\t".join(values))
