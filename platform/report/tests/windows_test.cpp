// The preview and the designer as the user drives them (offscreen windows).
#include "platform/report/designer_window.h"
#include "platform/report/preview_window.h"
#include "platform/report/property_pane.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_file.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/widgets/testing/modal_script.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace zel::report;

namespace {

// ZEL_SOURCE_DIR, when set, overrides the compiled-in default, so the templates can be read from
// another source tree.
QString reportsDir() { return qEnvironmentVariable("ZEL_SOURCE_DIR", ZEL_SOURCE_DIR_DEFAULT) + "/certdesk/reports"; }

// Builds the single source ViewSpr. Row i has regid 1000 + i and the text "Заявитель i", so row 97
// is the one found later, and the last row's text ends up on the last page.
ReportData listData(int rows) {
  auto table = std::make_shared<DataTable>(QStringList{"a_regid", "a_whomto", "a_adrstr"});
  for (int i = 1; i <= rows; ++i) table->addRow({QString::number(1000 + i), QStringLiteral("Заявитель %1").arg(i), QStringLiteral("ул. Ленина, д. %1").arg(i)});
  ReportData data;
  data.sources.insert("ViewSpr", table);
  return data;
}

Report listTemplate() { return loadTemplate(reportsDir() + "/ListSpr.frf"); }

// The whole report is prepared at once, which gives the reference that the incremental layout is
// compared against.
PreparedReport listOf(int rows) { return prepareReport(listTemplate(), listData(rows)); }

class WindowsTest : public ::testing::Test {
 protected:
  // The GUI application is made once for the suite, before any window is built.
  static void SetUpTestSuite() { zel::widgets::testing::GuiApplication(); }
};

}  // namespace

TEST_F(WindowsTest, PreviewMovesBetweenPagesZoomsFindsAndSaves) {
  // With 200 rows the list spans at least three pages, which the navigation loop below needs.
  PreviewWindow window(listOf(200), "Список");
  window.resize(1000, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const int pages = static_cast<int>(window.report().pages.size());
  ASSERT_GE(pages, 3);
  // Opened at the width of the window: a landscape page of 297 mm in about 1000 pixels.
  const double perMm = window.logicalDpiX() / 25.4;
  // At 96 dpi perMm is about 3.78, so the 297 mm width is about 1123 px, and a zoom near 0.89
  // brings the page to about 1000 px, within 60 px.
  EXPECT_NEAR(window.zoom() * 297 * perMm, 1000, 60);

  window.setZoomChoice("100%");
  EXPECT_DOUBLE_EQ(window.zoom(), 1.0);
  window.setZoomChoice("200%");
  EXPECT_DOUBLE_EQ(window.zoom(), 2.0);
  window.setZoomChoice("По ширине");
  const double byWidth = window.zoom();
  // At 400 px high the window is lower than a page at the width's zoom, so the whole-page zoom
  // must be smaller. The old height is restored for the steps that follow.
  window.resize(1000, 400);
  window.setZoomChoice("Страница целиком");
  EXPECT_LT(window.zoom(), byWidth);  // the window is lower than the page at the width's zoom
  window.resize(1000, 800);

  // The order goes forward, back, to the end and back to the start, so the current page must
  // follow each request rather than merely step.
  for (int page : {2, 0, pages - 1, 1}) {
    window.goToPage(page);
    EXPECT_EQ(window.currentPage(), page);
  }

  // foundAt gives the page and item of the match. The item's text must equal the searched text,
  // the view turns to that page, and the status shows the page counted from 1.
  ASSERT_TRUE(window.findNext("Заявитель 97"));
  const auto found = window.foundAt();
  ASSERT_TRUE(found);
  EXPECT_EQ(window.report().pages[found->page].items[found->item].text, "Заявитель 97");
  EXPECT_EQ(window.currentPage(), found->page);
  EXPECT_EQ(window.statusText(), QStringLiteral("Найдено на странице %1").arg(found->page + 1));
  EXPECT_FALSE(window.findNext("Нет такого"));
  // A new window shows the report's warning as its status. The first window's status is checked
  // only afterwards, so the second window must not have changed it.
  PreparedReport unanswered = listOf(1);
  unanswered.warnings = QStringList{"Неизвестное поле или переменная: RaionAdmName"};
  EXPECT_EQ(PreviewWindow(unanswered).statusText(), "Неизвестное поле или переменная: RaionAdmName");
  EXPECT_EQ(window.statusText(), "Текст \"Нет такого\" не найден");

  QTemporaryDir dir;
  // The format follows the file extension, and 100 bytes is only a floor showing that something
  // real was written.
  for (const char* name : {"list.pdf", "list.csv", "list.odt"}) {
    window.exportTo(dir.filePath(name));
    EXPECT_GT(QFile(dir.filePath(name)).size(), 100) << name;
  }
}

TEST_F(WindowsTest, PreviewShowsTheFirstPageAndLaysTheRestOutMeanwhile) {
  const int rows = 3000;
  // The page count comes from preparing the whole report at once, to compare with the incremental
  // layout.
  const size_t pages = listOf(rows).pages.size();
  {
    // Closed before the rest was laid out.
    PreviewWindow window(std::make_unique<ReportLayout>(listTemplate(), listData(rows)), "Список");
    // The constructor returns before the layout ends, and the window is destroyed at the end of
    // the block while the layout is still unfinished.
    EXPECT_FALSE(window.layoutFinished());
  }
  PreviewWindow window(std::make_unique<ReportLayout>(listTemplate(), listData(rows)), "Список");
  window.resize(1000, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Asking for page 20 lays the report out at least that far, even if the layout has not yet
  // reached it.
  window.goToPage(20);  // laid out as far as asked
  EXPECT_EQ(window.currentPage(), 20);
  // Waits up to 60 seconds for the rest of the layout to finish.
  QTRY_VERIFY_WITH_TIMEOUT(window.layoutFinished(), 60000);
  EXPECT_EQ(window.report().pages.size(), pages);
  window.goToPage(int(pages) - 1);
  EXPECT_EQ(window.currentPage(), int(pages) - 1);

  // Saving, find and printing take every page, laid out or not yet.
  PreviewWindow early(std::make_unique<ReportLayout>(listTemplate(), listData(rows)), "Список");
  // This window is never shown. The search for the last row still finds it on the last page and
  // leaves the layout finished.
  ASSERT_FALSE(early.layoutFinished());
  ASSERT_TRUE(early.findNext(QStringLiteral("Заявитель %1").arg(rows)));
  EXPECT_EQ(early.foundAt()->page, int(pages) - 1);
  EXPECT_TRUE(early.layoutFinished());
  // Exporting from an unfinished layout still writes the last row.
  PreviewWindow saved(std::make_unique<ReportLayout>(listTemplate(), listData(rows)), "Список");
  QTemporaryDir dir;
  saved.exportTo(dir.filePath("list.csv"));
  QFile csv(dir.filePath("list.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains(QStringLiteral("Заявитель %1").arg(rows)));
}

TEST_F(WindowsTest, DesignerEditsByMouseAndPaneAndSavesWhatItShows) {
  DesignerWindow designer;
  designer.resize(1400, 900);
  designer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
  const QString source = reportsDir() + "/spravN.frf";
  designer.loadFile(source);
  // The loaded report equals a direct read of the same file, the band list has one entry per band,
  // and a fresh load counts as unmodified.
  EXPECT_EQ(designer.report(), loadTemplate(source));
  EXPECT_EQ(designer.bandList()->count(), static_cast<int>(designer.report().bands.size()));
  EXPECT_FALSE(designer.isModified());

  // Drag the "ДУБЛИКАТ" mark 10 mm to the left and 2 mm down.
  int band = 0, object = -1;
  // The mark named "dup" is looked for in band 0 only.
  for (int i = 0; i < static_cast<int>(designer.report().bands[0].objects.size()); ++i)
    if (designer.report().bands[0].objects[i].name == "dup") object = i;
  ASSERT_GE(object, 0);
  const QRectF before = designer.report().bands[band].objects[object].rect;
  DesignCanvas* canvas = designer.canvas();
  const double perMm = canvas->logicalDpiX() / 25.4;
  const QPoint start = canvas->objectRect(band, object).center();
  // At 96 dpi a 10 mm move is about 38 px and a 2 mm move about 8 px. The 0.51 mm tolerance below
  // is a little over half a millimetre.
  const QPoint end = start + QPoint(qRound(-10 * perMm), qRound(2 * perMm));
  QTest::mousePress(canvas, Qt::LeftButton, {}, start);
  // Pressing alone already selects the object.
  EXPECT_EQ(canvas->selection(), (DesignSelection{band, object}));
  // An intermediate move comes first, so the drag consists of more than one move event.
  QTest::mouseMove(canvas, start + QPoint(-5, 0));
  QTest::mouseMove(canvas, end);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, end);
  const QRectF moved = designer.report().bands[band].objects[object].rect;
  EXPECT_NEAR(moved.left(), before.left() - 10, 0.51);
  EXPECT_NEAR(moved.top(), before.top() + 2, 0.51);
  // The size stays the same, so the drag moved the object rather than resized it.
  EXPECT_EQ(moved.size(), before.size());
  EXPECT_TRUE(designer.isModified());
  // The pane shows where it went.
  auto* x = static_cast<QDoubleSpinBox*>(designer.properties()->editor("x"));
  // The pane's "x" editor is a spin box that shows the left edge in millimetres, the same value as
  // the model.
  EXPECT_DOUBLE_EQ(x->value(), moved.left());

  // Resize by the handle at the bottom right corner.
  const QRect r = canvas->objectRect(band, object);
  // The press lands one pixel inside the bottom-right corner of the object's rectangle.
  const QPoint handle = r.bottomRight() - QPoint(1, 1);
  QTest::mousePress(canvas, Qt::LeftButton, {}, handle);
  QTest::mouseMove(canvas, handle + QPoint(qRound(5 * perMm), qRound(3 * perMm)));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, handle + QPoint(qRound(5 * perMm), qRound(3 * perMm)));
  const QRectF resized = designer.report().bands[band].objects[object].rect;
  EXPECT_NEAR(resized.width(), moved.width() + 5, 0.51);
  EXPECT_NEAR(resized.height(), moved.height() + 3, 0.51);
  // Only the size changes; the top-left corner stays where the move left it.
  EXPECT_EQ(resized.topLeft(), moved.topLeft());

  // The bottom edge of a band drags its height.
  const int second = 1;
  const double bandHeight = designer.report().bands[second].height;
  const QRect area = canvas->bandRect(second);
  // The band is grabbed on its bottom pixel row, at its horizontal centre.
  const QPoint edge(area.center().x(), area.bottom());
  QTest::mousePress(canvas, Qt::LeftButton, {}, edge);
  QTest::mouseMove(canvas, edge + QPoint(0, qRound(8 * perMm)));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, edge + QPoint(0, qRound(8 * perMm)));
  EXPECT_NEAR(designer.report().bands[second].height, bandHeight + 8, 0.51);
  // Dragging a band edge selects the band itself, with object -1, which is why the mark is
  // selected again before the pane edits.
  EXPECT_EQ(canvas->selection(), (DesignSelection{second, -1}));
  designer.select({band, object});

  // Property pane edits.
  x->setValue(12.5);
  // Setting the spin box changes the model at once, with no separate apply step.
  EXPECT_DOUBLE_EQ(designer.report().bands[band].objects[object].rect.left(), 12.5);
  static_cast<QPlainTextEdit*>(designer.properties()->editor("text"))->setPlainText("КОПИЯ [fl_Doubles]");
  EXPECT_EQ(designer.report().bands[band].objects[object].text, "КОПИЯ [fl_Doubles]");

  // New band, objects and a palette name.
  designer.setPalette({{"ViewSpr", {"a_regid", "a_adrstr"}}}, {"RaionAdmName"});
  designer.addBand(BandType::Summary);
  // The new band becomes the selection, and that is how its index is found.
  const int added = designer.canvas()->selection().band;
  // With only a band selected, inserting a name creates a text object holding it. With an object
  // selected, the name is appended to that object's text.
  designer.insertName("[ViewSpr.a_adrstr]");
  designer.addObject(ObjectKind::Line);
  designer.addObject(ObjectKind::Picture);
  ASSERT_EQ(designer.report().bands[added].objects.size(), 3u);
  EXPECT_EQ(designer.report().bands[added].objects[0].text, "[ViewSpr.a_adrstr]");
  designer.select({added, 0});
  designer.insertName("[RaionAdmName]");
  EXPECT_EQ(designer.report().bands[added].objects[0].text, "[ViewSpr.a_adrstr][RaionAdmName]");
  designer.select({added, 1});
  // Object 1 is the line added second, so deleting it leaves the text and the picture.
  designer.deleteSelection();
  EXPECT_EQ(designer.report().bands[added].objects.size(), 2u);

  // Save, then load: the same template as the designer held.
  QTemporaryDir dir;
  const QString saved = dir.filePath("spravN.frf");
  // A copy is taken before saving. Saving clears the modified flag, and loading after newReport
  // must give back exactly that copy.
  const Report edited = designer.report();
  designer.saveFile(saved);
  EXPECT_FALSE(designer.isModified());
  EXPECT_EQ(loadTemplate(saved), edited);
  designer.newReport();
  designer.loadFile(saved);
  EXPECT_EQ(designer.report(), edited);
}

TEST_F(WindowsTest, DesignerAsksBeforeClosingOverChanges) {
  using zel::widgets::testing::ModalScript;
  DesignerWindow designer;
  designer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
  designer.addObject(ObjectKind::Text);
  ASSERT_TRUE(designer.isModified());
  // Cancel keeps the window open; No closes it without saving. Cancel comes first, because after
  // No the window is closed.
  const struct {
    QMessageBox::StandardButton answer;
    bool closed;
  } cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::No, true}};
  for (const auto& c : cases) {
    ModalScript script;
    QString asked;
    // The script answers the box with this title when it appears, records its text and clicks the
    // case's button.
    script.on("Дизайнер отчетов", [&](QDialog* box) {
      asked = qobject_cast<QMessageBox*>(box)->text();
      qobject_cast<QMessageBox*>(box)->button(c.answer)->click();
    });
    EXPECT_EQ(designer.close(), c.closed);
    // finished confirms the box really appeared and was answered; pending names what is still
    // waiting.
    EXPECT_TRUE(script.finished()) << script.pending().toStdString();
    EXPECT_EQ(asked, "Шаблон изменен. Сохранить?");
    EXPECT_EQ(designer.isVisible(), !c.closed);
  }
}
