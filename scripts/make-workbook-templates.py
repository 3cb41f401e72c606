#!/usr/bin/python3
"""Makes the workbook templates the registry forms and the certificate desk
fill: ListStr2.xlsx, ListHouse.xlsx, Uvedom.xlsx, ListSpr.xlsx, spHome.xlsx.

Usage: make-workbook-templates.py <folder>

Each template holds its title rows and one formatted row at the first data
row, which every written line copies. The municipality may redesign them;
the programs rely only on the sheet numbers, the first data rows and the
columns."""
import os
import sys

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, Side
from openpyxl.worksheet.properties import PageSetupProperties

THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
TITLE = Font(name="Arial", size=14, bold=True)
HEAD = Font(name="Arial", size=9, bold=True)
BODY = Font(name="Arial", size=9)
WRAP = Alignment(wrap_text=True, vertical="top")
CENTRE = Alignment(horizontal="center", vertical="center", wrap_text=True)


def landscape(sheet, title_rows):
    sheet.page_setup.orientation = "landscape"
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.fitToWidth = 1
    sheet.page_setup.fitToHeight = 0
    sheet.sheet_properties.pageSetUpPr = PageSetupProperties(fitToPage=True)
    # Absolute rows: some spreadsheet programs repeat only those.
    first, last = title_rows.split(":")
    sheet.print_title_rows = f"${first}:${last}"
    sheet.page_margins.left = sheet.page_margins.right = 0.4


def title(sheet, row, text, last_column):
    sheet.cell(row=row, column=1, value=text).font = TITLE
    sheet.cell(row=row, column=1).alignment = CENTRE
    sheet.merge_cells(start_row=row, start_column=1, end_row=row, end_column=last_column)
    sheet.row_dimensions[row].height = 24


def header(sheet, row, columns):
    """columns: (caption, width) per column; the header row is boxed."""
    for number, (caption, width) in enumerate(columns, start=1):
        cell = sheet.cell(row=row, column=number, value=caption)
        cell.font = HEAD
        cell.alignment = CENTRE
        cell.border = BOX
        sheet.column_dimensions[cell.column_letter].width = width
    sheet.row_dimensions[row].height = 36


def data_row(sheet, row, count, text_columns=(), date_columns=(), single_line=(2, 3), boxed=True):
    """The formatted row every line copies. Its height is left to the
    spreadsheet program, so long texts wrap; the short columns do not, and
    the red line of an interrupted list (column 3) runs on to the right.
    The desk's notices draw their own borders (boxed=False)."""
    for number in range(1, count + 1):
        cell = sheet.cell(row=row, column=number)
        cell.font = BODY
        cell.alignment = Alignment(vertical="top") if number in single_line else WRAP
        if boxed:
            cell.border = BOX
        if number in text_columns:
            cell.number_format = "@"
        if number in date_columns:
            cell.number_format = "DD.MM.YYYY"


STREET_COLUMNS = [
    ("Код", 18), ("№", 6), ("Атрибут", 9), ("Наименование", 24), ("Район(ы)", 18),
    ("Адрес", 30), ("Документ о присвоении", 26), ("Справка", 20), ("Прежние наименования", 30),
    ("Документ о переименовании", 26), ("Дата ликвидации", 12), ("Номера домов", 40),
]


def list_str2(folder):
    book = Workbook()
    streets = book.active
    streets.title = "Улица"
    settlements = book.create_sheet("Поселок")
    for sheet, what in ((streets, "улиц"), (settlements, "населённых пунктов")):
        title(sheet, 2, "Перечень " + what, len(STREET_COLUMNS))
        sheet.cell(row=4, column=1, value="Адресный реестр").font = BODY
        header(sheet, 10, STREET_COLUMNS)
        data_row(sheet, 11, len(STREET_COLUMNS), text_columns=(2,))
        landscape(sheet, "10:10")
    book.save(os.path.join(folder, "ListStr2.xlsx"))


HOUSE_COLUMNS = [
    ("Код", 22), ("№", 6), ("Атрибут", 9), ("Наименование", 24), ("Адрес", 30),
    ("Документ о присвоении", 26), ("Район", 16), ("Дом", 14), ("Документ о присвоении дома", 26),
]


def list_house(folder):
    book = Workbook()
    sheet = book.active
    sheet.title = "Дома"
    # B1: the first data row; the program clears it.
    sheet["A1"] = "Первая строка:"
    sheet["A1"].font = Font(name="Arial", size=8, color="808080")
    sheet["B1"] = 7
    title(sheet, 3, "Перечень домов", len(HOUSE_COLUMNS))
    header(sheet, 6, HOUSE_COLUMNS)
    data_row(sheet, 7, len(HOUSE_COLUMNS), text_columns=(2,))
    landscape(sheet, "6:6")
    book.save(os.path.join(folder, "ListHouse.xlsx"))


NOTICE_COLUMNS = [
    ("Кому", 26), ("Район", 18), ("Объект", 22), ("Адрес", 34), ("Рег. №", 10),
    ("Дата регистрации", 12), ("Прежний адрес", 30),
]

ISSUED_COLUMNS = NOTICE_COLUMNS[:6] + [
    ("Вид регистрации", 16), ("Прежний адрес", 30), ("Счёт", 10), ("Дата счёта", 12), ("Выдана", 12),
]


def uvedom(folder):
    book = Workbook()
    sheet = book.active
    sheet.title = "Уведомления"
    title(sheet, 2, "Уведомление", len(NOTICE_COLUMNS))
    sheet.cell(row=4, column=1, value="о присвоении (изменении) адресов объектам недвижимости").font = BODY
    sheet.merge_cells(start_row=4, start_column=1, end_row=4, end_column=len(NOTICE_COLUMNS))
    header(sheet, 20, NOTICE_COLUMNS)
    data_row(sheet, 21, len(NOTICE_COLUMNS), date_columns=(6,), single_line=(), boxed=False)
    landscape(sheet, "20:20")
    book.save(os.path.join(folder, "Uvedom.xlsx"))


def list_spr(folder):
    book = Workbook()
    sheet = book.active
    sheet.title = "Справки"
    title(sheet, 2, "Выданные адресные справки", len(ISSUED_COLUMNS))
    sheet.cell(row=15, column=1, value="Справки, выданные за период").font = Font(name="Arial", size=11, bold=True)
    header(sheet, 20, ISSUED_COLUMNS)
    data_row(sheet, 21, len(ISSUED_COLUMNS), date_columns=(6, 10), single_line=(), boxed=False)
    landscape(sheet, "20:20")
    book.save(os.path.join(folder, "ListSpr.xlsx"))


BUILDING_COLUMNS = [
    ("№", 6), ("Индекс", 9), ("Номер", 10), ("Здание", 14), ("Код", 22), ("Утвержден", 12),
    ("Ликвидирован", 12), ("Справки", 30),
]


def sp_home(folder):
    book = Workbook()
    sheet = book.active
    sheet.title = "Здания"
    sheet.cell(row=1, column=1, value="").font = Font(name="Arial", size=12, bold=True)
    sheet.merge_cells(start_row=1, start_column=1, end_row=1, end_column=len(BUILDING_COLUMNS))
    sheet.row_dimensions[1].height = 30
    sheet.cell(row=1, column=1).alignment = Alignment(wrap_text=True, vertical="center")
    header(sheet, 3, BUILDING_COLUMNS)
    data_row(sheet, 4, len(BUILDING_COLUMNS), date_columns=(6, 7))
    landscape(sheet, "3:3")
    book.save(os.path.join(folder, "spHome.xlsx"))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for make in (list_str2, list_house, uvedom, list_spr, sp_home):
        make(folder)


if __name__ == "__main__":
    main()
