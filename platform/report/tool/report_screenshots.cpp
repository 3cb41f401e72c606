// Pictures of the report preview and designer with the desk's templates and
// their sample data (scripts/report-screenshots.sh runs it under a virtual
// X server). Usage: report_screenshots TEMPLATE_DIR OUT_DIR
#include "platform/report/data_import.h"
#include "platform/report/designer_window.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_error.h"
#include "platform/report/report_file.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

using namespace zel::report;

namespace {

// Processing events twenty times after show gives the window time to lay out and paint before it
// is grabbed. A failed save is only reported, and the remaining pictures are still taken.
void shoot(QWidget& window, const QString& file) {
  window.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  if (!window.grab().save(file)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

// Each template NAME.frf is paired with sample data at samples/NAME.json under the same folder.
PreparedReport prepared(const QString& dir, const QString& name) {
  ReportData data;
  readJsonData(dir + "/samples/" + name + ".json", data);
  return prepareReport(loadTemplate(dir + "/" + name + ".frf"), data);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: report_screenshots TEMPLATE_DIR OUT_DIR\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  // mkpath also creates any missing parent folders of the output folder.
  QDir().mkpath(out);
  try {
    {
      // Each preview sits in its own block, so it is destroyed before the next window is built.
      PreviewWindow preview(prepared(dir, "spravN"), "Справка");
      preview.resize(1000, 900);
      preview.setZoomChoice("100%");
      shoot(preview, out + "/preview-spravN.png");
    }
    {
      PreviewWindow preview(prepared(dir, "ListSpr"), "Список справок");
      preview.resize(1200, 800);
      shoot(preview, out + "/preview-ListSpr.png");
      // Finding the text turns the preview to the page of the match before the second picture of
      // the same window is taken.
      preview.findNext("Ёлкина");
      shoot(preview, out + "/preview-find.png");
    }
    DesignerWindow designer;
    designer.resize(1280, 900);
    designer.setPalette({{"ViewSpr", {"a_regid", "a_datereg", "a_whomto", "a_adrstr", "a_object"}}}, {"RaionAdmName", "QRExpr1", "VisPred"});
    designer.loadFile(dir + "/spravN.frf");
    // Selecting an object by band and index makes its properties appear in the picture.
    designer.select({0, 4});
    shoot(designer, out + "/designer-spravN.png");
    designer.loadFile(dir + "/ListSpr.frf");
    designer.select({2, 5});
    shoot(designer, out + "/designer-ListSpr.png");
  } catch (const ReportError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}
