#!/usr/bin/python3
"""Reads a workbook with openpyxl, independently of our reader, and prints
what the tests compare as JSON: per sheet the cell values, the look of the
cells, merged ranges, widths, heights and print settings.

Usage: read_workbook.py <file.xlsx>"""
import datetime
import json
import sys

from openpyxl import load_workbook


def plain(value):
    if isinstance(value, datetime.datetime):
        return value.strftime("%d.%m.%Y")
    return value


def look(cell):
    side = cell.border.left.style if cell.border and cell.border.left else None
    colour = cell.font.color.rgb if cell.font and cell.font.color is not None else None
    return {
        "format": cell.number_format,
        "bold": bool(cell.font.b),
        "italic": bool(cell.font.i),
        "size": cell.font.sz,
        "colour": colour if isinstance(colour, str) else None,
        "border": side,
    }


def main():
    book = load_workbook(sys.argv[1])
    result = []
    for sheet in book.worksheets:
        cells, looks = {}, {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cells[cell.coordinate] = plain(cell.value)
                if cell.has_style:
                    looks[cell.coordinate] = look(cell)
        result.append({
            "name": sheet.title,
            "cells": cells,
            "looks": looks,
            "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
            "widths": {k: v.width for k, v in sheet.column_dimensions.items() if v.width},
            "heights": {str(k): v.height for k, v in sheet.row_dimensions.items() if v.height},
            "print_titles": sheet.print_title_rows,
            "print_area": sheet.print_area,
            "max_row": sheet.max_row,
            "conditional": sorted(str(r.sqref) for r in sheet.conditional_formatting),
        })
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
