/*
 * Writes a prepared report as PDF, CSV or ODF text. Each format is built whole in memory, then
 * written through writeWhole, whose QSaveFile replaces the target only on a complete commit. Any
 * failure throws ReportError naming the path. PDF paints every page at its own size; CSV and ODT
 * flatten each page into rows of items from pageRows.
 */
#include "platform/report/report_export.h"

#include "platform/report/page_painter.h"
#include "platform/report/page_rows.h"
#include "platform/report/report_error.h"
#include "platform/report/text_layout.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextImageFormat>
#include <QUrl>

namespace zel::report {

namespace {

// Marked noreturn so callers can use it as the failing branch of a check.
[[noreturn]] void writeFailed(const QString& path, const QString& why) {
  throw ReportError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, why));
}

// The whole file is made in memory first: the PDF and ODF writers close
// their device when done, which a save file must not be.
void writeWhole(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) writeFailed(path, file.errorString());
  // A short write and a failed commit both fail; without a commit, the target file is left as it
  // was.
  if (file.write(content) != content.size() || !file.commit()) writeFailed(path, file.errorString());
}

// Qt line separators first become plain line breaks. Fields are quoted only when they hold a
// semicolon, quote or line break, with quotes doubled: a;"b" becomes "a;""b""".
QString csvField(const QString& text) {
  QString t = text;
  t.replace(QChar::LineSeparator, u'\n');
  if (!t.contains(u';') && !t.contains(u'"') && !t.contains(u'\n')) return t;
  t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + t + u'"';
}

// Serves as the writer's resolution and gives the dots per millimetre: 600 / 25.4 is about 23.6.
constexpr int kPdfDpi = 600;

}  // namespace

void exportPdf(const PreparedReport& report, const QString& path, const QString& title) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // Scoped so that painting and the writer end before the buffer's data is written out.
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDpi);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("ZEL"));
    // Zero margins map page coordinates onto the whole sheet.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const auto pageSize = [](const PreparedPage& p) { return QPageSize(QSizeF(p.width, p.height), QPageSize::Millimeter); };
    // The first page's size is set before painting begins; each later size is set before its
    // newPage.
    if (!report.pages.empty()) writer.setPageSize(pageSize(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) writeFailed(path, QStringLiteral("ошибка построения PDF"));
    const double dotsPerMm = kPdfDpi / 25.4;
    for (size_t i = 0; i < report.pages.size(); ++i) {
      if (i > 0) {
        writer.setPageSize(pageSize(report.pages[i]));
        writer.newPage();
      }
      paintPageOnDevice(painter, report.pages[i], QPointF(0, 0), dotsPerMm);
    }
    painter.end();
  }
  writeWhole(path, buffer.data());
}

void exportCsv(const PreparedReport& report, const QString& path) {
  QByteArray out("\xEF\xBB\xBF");  // UTF-8 mark: spreadsheets read Cyrillic right
  for (const auto& page : report.pages)
    for (const PageRow& row : pageRows(page)) {
      QStringList fields;
      for (const PreparedItem* item : row) fields << csvField(item->text);
      out += fields.join(u';').toUtf8() + "\r\n";
    }
  writeWhole(path, out);
}

void exportOdt(const PreparedReport& report, const QString& path) {
  QTextDocument document;
  QTextCursor cursor(&document);
  int pictureCount = 0;
  for (size_t p = 0; p < report.pages.size(); ++p) {
    bool firstRow = true;
    for (const PageRow& row : pageRows(report.pages[p], true)) {
      QTextBlockFormat block;
      // The document's first block is reused rather than a new one inserted, so no empty paragraph
      // comes first; each later page begins with a page break.
      if (p > 0 && firstRow) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      if (!(p == 0 && firstRow)) cursor.insertBlock(block);
      else cursor.setBlockFormat(block);
      firstRow = false;
      bool firstItem = true;
      for (const PreparedItem* item : row) {
        if (!firstItem) cursor.insertText(QStringLiteral("\t"));
        firstItem = false;
        if (item->kind == ObjectKind::Picture) {
          // Each picture is stored as a resource under its own name, and its size is converted
          // from millimetres to points.
          const QString name = QStringLiteral("picture%1.png").arg(++pictureCount);
          document.addResource(QTextDocument::ImageResource, QUrl(name), item->picture);
          QTextImageFormat image;
          image.setName(name);
          image.setWidth(item->rect.width() / kMmPerPoint);
          image.setHeight(item->rect.height() / kMmPerPoint);
          cursor.insertImage(image);
          continue;
        }
        QTextCharFormat format;
        format.setFont(makeFont(item->font));
        cursor.insertText(item->text, format);
      }
    }
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QTextDocumentWriter writer(&buffer, "odf");
  if (!writer.write(&document)) writeFailed(path, QStringLiteral("ошибка построения документа"));
  writeWhole(path, buffer.data());
}

}  // namespace zel::report
