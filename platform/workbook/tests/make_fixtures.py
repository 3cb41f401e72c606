#!/usr/bin/python3
"""Small templates for the workbook tests: one with every feature the lines
must carry along, and some the filler must refuse or cannot open.

Usage: make_fixtures.py <folder>"""
import os
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Border, Font, PatternFill, Side

THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)


def fidelity(path):
    """Data row 5 between a merged title and a merged footer."""
    book = Workbook()
    sheet = book.active
    sheet.title = "Список"
    sheet["A1"] = "Перечень объектов"
    sheet["A1"].font = Font(size=16, bold=True)
    sheet.merge_cells("A1:F1")
    sheet.row_dimensions[1].height = 30
    sheet["A2"] = "Район:"
    for column, caption in enumerate(["Код", "№", "Число", "Название", "Дата", "Удвоено"], start=1):
        cell = sheet.cell(row=4, column=column, value=caption)
        cell.font = Font(bold=True)
        cell.border = BOX
    for column in range(1, 7):
        cell = sheet.cell(row=5, column=column)
        cell.border = BOX
        cell.font = Font(name="Arial", size=9, italic=True)
    sheet["B5"].number_format = "@"
    sheet["E5"].number_format = "DD.MM.YYYY"
    sheet["F5"] = "=C5*2"
    sheet.row_dimensions[5].height = 18
    sheet["A7"] = "Исполнитель: ____________"
    sheet.merge_cells("A7:C7")
    sheet.row_dimensions[7].height = 22
    sheet["E7"] = "=COUNTA(A1:A4)"
    for letter, width in zip("ABCDEF", (20, 6, 10, 30, 12, 10)):
        sheet.column_dimensions[letter].width = width
    sheet.conditional_formatting.add("C5", CellIsRule(operator="lessThan", formula=["0"],
                                                      fill=PatternFill("solid", bgColor="FFC7CE")))
    sheet.print_title_rows = "4:4"
    sheet.print_area = "A1:F8"
    other = book.create_sheet("Справочник")
    other["A1"] = "не меняется"
    other["B2"] = 42
    book.save(path)
    add_calculation_chain(path)


def add_calculation_chain(path):
    """openpyxl writes none; Excel does, and it lists cells by their places."""
    with zipfile.ZipFile(path) as z:
        parts = {name: z.read(name) for name in z.namelist()}
    ns = "http://schemas.openxmlformats.org/"
    parts["xl/calcChain.xml"] = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                                 f'<calcChain xmlns="{ns}spreadsheetml/2006/main"><c r="F5" i="1"/><c r="E7"/></calcChain>').encode()
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        b"</Relationships>",
        f'<Relationship Id="rIdChain" Type="{ns}officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>'
        "</Relationships>".encode())
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        b"</Types>",
        b'<Override PartName="/xl/calcChain.xml" '
        b'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


def refused(folder):
    """Templates whose data row 5 cannot take lines."""
    cases = {
        "formula_below.xlsx": lambda s: s.__setitem__("A2", "=SUM(C5:C9)"),
        "footer_formula.xlsx": lambda s: s.__setitem__("C8", "=SUM(C5:C7)"),
        "merge_across.xlsx": lambda s: s.merge_cells("A4:A5"),
        "data_formula_below.xlsx": lambda s: s.__setitem__("F5", "=C6*2"),
    }
    for name, change in cases.items():
        book = Workbook()
        sheet = book.active
        sheet.title = "Список"
        sheet["A4"] = "Код"
        sheet["A5"] = None
        change(sheet)
        book.save(os.path.join(folder, name))
    book = Workbook()
    book.active.title = "Список"
    book.create_sheet("Итоги")["A1"] = "='Список'!C6"
    book.save(os.path.join(folder, "other_sheet_formula.xlsx"))


def unreadable(folder):
    with open(os.path.join(folder, "not_a_workbook.xlsx"), "w") as f:
        f.write("Код;Название\n1;Ленина\n")
    with zipfile.ZipFile(os.path.join(folder, "no_workbook_part.xlsx"), "w") as z:
        z.writestr("readme.txt", "пусто")
    with open(os.path.join(folder, "fidelity.xlsx"), "rb") as f:
        whole = f.read()
    with open(os.path.join(folder, "truncated.xlsx"), "wb") as f:
        f.write(whole[: len(whole) // 2])


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    fidelity(os.path.join(folder, "fidelity.xlsx"))
    refused(folder)
    unreadable(folder)


if __name__ == "__main__":
    main()
