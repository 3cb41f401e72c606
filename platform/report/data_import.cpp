/*
 * Loads report data from files: a JSON file with sources, variables and pictures is merged into a
 * ReportData, and a CSV file becomes one DataTable. JSON rows become table rows whose columns are
 * the union of all keys. CSV text goes through a small quote-aware parser, and the header row
 * names the columns. Every failure to read a file is thrown as ReportError.
 */
#include "platform/report/data_import.h"

#include "platform/report/report_error.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zel::report {

namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReportError(QStringLiteral("Не удалось прочитать файл данных %1: %2").arg(path, file.errorString()));
  return file.readAll();
}

QVariant jsonValue(const QJsonValue& v) {
  if (v.isDouble()) {
    const double d = v.toDouble();
    // Whole numbers below 1e15 become integers, so 3.0 gives 3 while 2.5 stays a double. Null,
    // arrays and objects give an invalid QVariant.
    if (d == static_cast<double>(static_cast<qint64>(d)) && std::abs(d) < 1e15) return static_cast<qint64>(d);
    return d;
  }
  if (v.isBool()) return v.toBool();
  if (v.isString()) return v.toString();
  return {};
}

std::shared_ptr<DataTable> tableFromJson(const QJsonArray& rows) {
  QStringList columns;
  // Keys are gathered row by row in the order QJsonObject lists them. A key first seen in a later
  // row is appended after the others, and rows that lack it get an invalid value.
  for (const auto& row : rows)
    for (const QString& key : row.toObject().keys())
      if (!columns.contains(key)) columns << key;
  auto table = std::make_shared<DataTable>(columns);
  for (const auto& row : rows) {
    const QJsonObject object = row.toObject();
    std::vector<QVariant> values;
    values.reserve(columns.size());
    for (const QString& c : columns) values.push_back(jsonValue(object.value(c)));
    table->addRow(std::move(values));
  }
  return table;
}

std::vector<QStringList> parseCsv(const QString& text) {
  std::vector<QStringList> rows;
  const int firstBreak = static_cast<int>(text.indexOf(u'\n'));
  // The separator is chosen once from the first line: ";" if that line holds one, otherwise ",".
  const QChar separator = text.left(firstBreak < 0 ? text.size() : firstBreak).contains(u';') ? u';' : u',';
  QStringList row;
  QString field;
  bool quoted = false, any = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote is a literal quote, and a CR directly before LF is dropped.
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        field += u'"';
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else if (c != u'\r' || i + 1 >= text.size() || text[i + 1] != u'\n') {
        field += c;  // a line break inside quotes is kept as "\n"
      }
    } else if (c == u'"') {
      // `any` marks that the line has content even if every field is empty, so a line such as ";"
      // or "\"\"" still yields a row. A blank line does not.
      quoted = true;
      any = true;
    } else if (c == separator) {
      row << field;
      field.clear();
      any = true;
    } else if (c == u'\n') {
      if (any || !field.isEmpty()) rows.push_back(row << field);
      row.clear();
      field.clear();
      any = false;
    } else if (c != u'\r') {
      field += c;
    }
  }
  // The last line need not end with a line break.
  if (any || !field.isEmpty()) rows.push_back(row << field);
  return rows;
}

}  // namespace

void readJsonData(const QString& path, ReportData& data) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(readAll(path), &error);
  if (doc.isNull() || !doc.isObject())
    throw ReportError(QStringLiteral("Файл данных %1 поврежден: %2").arg(path, error.errorString()));
  const QJsonObject root = doc.object();
  const QJsonObject sources = root.value(QStringLiteral("sources")).toObject();
  // Each named source replaces any table of the same name already in data.
  for (auto it = sources.begin(); it != sources.end(); ++it) data.sources.insert(it.key(), tableFromJson(it.value().toArray()));
  const QVariantHash variables = root.value(QStringLiteral("variables")).toObject().toVariantHash();
  // Existing variables are left untouched when the file has none.
  if (!variables.isEmpty()) data.setVariables(variables);
  const QJsonObject pictures = root.value(QStringLiteral("pictures")).toObject();
  const QString folder = QFileInfo(path).absolutePath();
  for (auto it = pictures.begin(); it != pictures.end(); ++it) {
    // Relative picture paths are taken from the JSON file's folder, not from the working
    // directory.
    const QString file = QFileInfo(it.value().toString()).isAbsolute() ? it.value().toString() : folder + u'/' + it.value().toString();
    QImage image(file);
    if (image.isNull()) throw ReportError(QStringLiteral("Не удалось прочитать рисунок %1").arg(file));
    data.pictures.insert(it.key(), image);
  }
}

std::shared_ptr<DataTable> readCsvTable(const QString& path) {
  QString text = QString::fromUtf8(readAll(path));
  // A leading byte order mark is removed so that it does not become part of the first column name.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  const auto rows = parseCsv(text);
  // An empty or blank file gives a table with no columns.
  if (rows.empty()) return std::make_shared<DataTable>();
  auto table = std::make_shared<DataTable>(rows.front());
  for (size_t r = 1; r < rows.size(); ++r) {
    std::vector<QVariant> values(rows.front().size());
    // Every value is kept as text. A short row is padded with invalid values and extra fields are
    // dropped, so each row has exactly as many values as the header.
    for (int c = 0; c < rows.front().size() && c < rows[r].size(); ++c) values[c] = rows[r][c];
    table->addRow(std::move(values));
  }
  return table;
}

}  // namespace zel::report
