#pragma once
// The independent reading of a workbook (openpyxl, read_workbook.py) and
// the parts of a workbook file, for comparing a filled workbook with its
// template.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <string>

namespace zel::workbook::testing {

// One object per sheet: name, cells, looks, merged, widths, heights,
// print_titles, print_area, max_row, conditional.
QJsonArray readIndependently(const QString& path);

// Every part of the file by name, uncompressed.
std::map<std::string, std::string> partsOf(const QString& path);

QString fixture(const char* name);
// A fresh folder for one test's output.
QString outputFolder();

}  // namespace zel::workbook::testing

#include <QJsonDocument>
#include <ostream>

// Readable values in test failures.
inline void PrintTo(const QJsonValue& value, std::ostream* out)
{
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}
