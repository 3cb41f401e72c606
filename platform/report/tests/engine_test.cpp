// Preparation checked on the page model itself: rows across page breaks,
// repeated headers, groups and totals, memos longer than a page, unknown
// names, pictures and the variable callback.
#include "platform/report/report_engine.h"
#include "platform/report/report_error.h"
#include "platform/widgets/testing/gui_application.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace zel::report;

namespace {

class EngineTest : public ::testing::Test {
 protected:
  // The GUI application helper is called once before any test of the suite runs.
  static void SetUpTestSuite() { zel::widgets::testing::GuiApplication(); }
};

// The rectangle is in millimetres within the band; the name is what itemTexts and the assertions
// look items up by.
ReportObject text(double x, double y, double w, double h, const QString& content, const QString& name = {}) {
  ReportObject o;
  o.kind = ObjectKind::Text;
  o.rect = QRectF(x, y, w, h);
  o.text = content;
  o.name = name;
  return o;
}

Band band(BandType type, double height, std::vector<ReportObject> objects, const QString& source = {}) {
  Band b;
  b.type = type;
  b.height = height;
  b.source = source;
  b.objects = std::move(objects);
  return b;
}

// Row ids are zero-padded to five digits, so text order matches number order, and amount equals
// the row number, so n rows sum to n(n+1)/2. The district changes every groupSize rows: with 5,
// rows 1–5 are in district 1 and rows 6–10 in district 2. A groupSize of 0 leaves the district
// empty.
std::shared_ptr<DataTable> numberedRows(int count, int groupSize = 0) {
  auto table = std::make_shared<DataTable>(QStringList{"id", "amount", "district"});
  for (int i = 1; i <= count; ++i)
    table->addRow({QStringLiteral("row-%1").arg(i, 5, 10, QChar(u'0')), i, groupSize ? QStringLiteral("Район %1").arg((i - 1) / groupSize + 1) : QString()});
  return table;
}

// A list with everything around the rows.
Report listReport() {
  Report r;
  r.bands.push_back(band(BandType::Title, 20, {text(0, 0, 100, 10, "Список справок")}));
  r.bands.push_back(band(BandType::PageHeader, 8, {text(0, 0, 100, 8, "Шапка страницы")}));
  r.bands.push_back(band(BandType::ColumnHeader, 8, {text(0, 0, 40, 8, "Номер", "colhdr")}));
  r.bands.push_back(band(BandType::MasterData, 6, {text(0, 0, 40, 6, "[id]", "id"), text(40, 0, 30, 6, "[amount:# ##0]")}, "rows"));
  // This group footer has no group header, and the first test expects it exactly once, on the last
  // page, with the count and sum of all rows.
  r.bands.push_back(band(BandType::GroupFooter, 8, {text(0, 0, 100, 8, "Итого: [COUNT()] на сумму [SUM(amount):# ##0]", "total")}));
  r.bands.push_back(band(BandType::PageFooter, 6, {text(0, 0, 100, 6, "Страница [PAGE] из [PAGES]", "footer")}));
  return r;
}

// Collects the texts of all items carrying that name, in the page's item order.
std::vector<QString> itemTexts(const PreparedPage& page, const QString& name) {
  std::vector<QString> out;
  for (const auto& item : page.items)
    if (item.name == name) out.push_back(item.text);
  return out;
}

}  // namespace

TEST_F(EngineTest, RowsAcrossPagesAreNeitherLostNorDoubledAndHeadersRepeat) {
  // 38 is the count a later case describes as filling the page up to its end, and 37 and 39 sit on
  // either side of it. With 0 rows at least one page is still expected.
  for (int rows : {0, 1, 37, 38, 39, 500}) {
    SCOPED_TRACE(rows);
    const Report report = listReport();
    ReportData data;
    data.sources.insert("rows", numberedRows(rows));
    const PreparedReport prepared = prepareReport(report, data);
    ASSERT_FALSE(prepared.pages.empty());
    EXPECT_TRUE(prepared.warnings.isEmpty()) << prepared.warnings.join("; ").toStdString();

    QStringList seen;
    // With the default page this is 297 − 15 = 282 mm, and every item must end above it.
    const double bodyBottom = report.page.height - report.page.marginBottom;
    const int pages = static_cast<int>(prepared.pages.size());
    for (int p = 0; p < pages; ++p) {
      const auto& page = prepared.pages[p];
      for (const QString& id : itemTexts(page, "id")) seen << id;
      EXPECT_EQ(itemTexts(page, "colhdr").size(), 1u) << "page " << p + 1;
      EXPECT_EQ(itemTexts(page, "footer"), std::vector<QString>{QStringLiteral("Страница %1 из %2").arg(p + 1).arg(pages)});
      for (const auto& item : page.items) EXPECT_LE(item.rect.bottom(), bodyBottom + 1e-6) << item.text.toStdString();
      // Rows and headers never overlap.
      for (size_t a = 0; a < page.items.size(); ++a)
        for (size_t b = a + 1; b < page.items.size(); ++b)
          if (page.items[a].name != page.items[b].name && page.items[a].rect.left() == page.items[b].rect.left()) {
            // Items with the same left edge and different names must not overlap. Shrinking one of
            // them by 0.01 mm at the top and bottom lets rows that merely touch, one ending where
            // the next begins, pass.
            EXPECT_FALSE(page.items[a].rect.adjusted(0, 0.01, 0, -0.01).intersects(page.items[b].rect)) << page.items[a].text.toStdString();
          }
    }
    ASSERT_EQ(seen.size(), rows);
    for (int i = 0; i < rows; ++i) EXPECT_EQ(seen[i], QStringLiteral("row-%1").arg(i + 1, 5, 10, QChar(u'0')));
    const auto totals = itemTexts(prepared.pages.back(), "total");
    const int sum = rows * (rows + 1) / 2;
    QString sumText = QString::number(sum);
    // "# ##0" groups thousands with a space: 500 rows sum to 125250, shown as "125 250", while 39
    // rows give 780 with no space. One inserted space covers every sum these counts reach.
    if (sum >= 1000) sumText.insert(sumText.size() - 3, u' ');
    EXPECT_EQ(totals, std::vector<QString>{QStringLiteral("Итого: %1 на сумму %2").arg(rows).arg(sumText)});
  }
}

// The first group footer is expected once per group with that group's totals. The second is
// expected once for the whole list: 95 rows with amounts 1..95 give "95:4560".
TEST_F(EngineTest, GroupsPrintHeadersAndTheirOwnTotals) {
  Report r;
  Band header = band(BandType::GroupHeader, 14, {text(0, 0, 100, 8, "[district]", "group")});
  header.groupBy = "[district]";
  r.bands.push_back(header);
  r.bands.push_back(band(BandType::MasterData, 6, {text(0, 0, 40, 6, "[id]", "id")}, "rows"));
  r.bands.push_back(band(BandType::GroupFooter, 8, {text(0, 0, 100, 8, "[COUNT()]:[SUM(amount)]", "sub")}));
  r.bands.push_back(band(BandType::GroupFooter, 8, {text(0, 0, 100, 8, "[COUNT()]:[SUM(amount)]", "all")}));
  const int rows = 95;
  // A size of 1 gives a group per row and 95 gives a single group. Sizes 7, 11 and 12 leave a
  // short last group.
  for (int groupSize : {1, 5, 7, 10, 11, 12, 95}) {
    SCOPED_TRACE(groupSize);
    ReportData data;
    data.sources.insert("rows", numberedRows(rows, groupSize));
    const PreparedReport prepared = prepareReport(r, data);
    std::vector<QString> groups, subs, all;
    for (const auto& page : prepared.pages) {
      // A group header never ends a page: its first row is below it.
      double lastHeader = -1, lastRow = -1;
      for (const auto& item : page.items) {
        if (item.name == "group") lastHeader = std::max(lastHeader, item.rect.top());
        if (item.name == "id") lastRow = std::max(lastRow, item.rect.top());
      }
      if (lastHeader >= 0) EXPECT_LT(lastHeader, lastRow);
      for (const auto& g : itemTexts(page, "group")) groups.push_back(g);
      for (const auto& t : itemTexts(page, "sub")) subs.push_back(t);
      for (const auto& a : itemTexts(page, "all")) all.push_back(a);
    }
    // Ceiling division: 95 rows in groups of 7 make 14 groups. The last group holds rows 92–95, so
    // its subtotal is "4:374".
    const int groupCount = (rows + groupSize - 1) / groupSize;
    ASSERT_EQ(groups.size(), static_cast<size_t>(groupCount));
    ASSERT_EQ(subs.size(), static_cast<size_t>(groupCount));
    for (int g = 0; g < groupCount; ++g) {
      EXPECT_EQ(groups[g], QStringLiteral("Район %1").arg(g + 1));
      const int first = g * groupSize + 1, last = std::min(rows, (g + 1) * groupSize);
      EXPECT_EQ(subs[g], QStringLiteral("%1:%2").arg(last - first + 1).arg((first + last) * (last - first + 1) / 2));
    }
    EXPECT_EQ(all, std::vector<QString>{QStringLiteral("95:4560")});
  }
}

TEST_F(EngineTest, MemoLongerThanAPageContinuesOnTheNextPages) {
  QStringList lines;
  for (int i = 1; i <= 300; ++i) lines << QStringLiteral("Строка основания номер %1").arg(i);
  Report r;
  // The memo starts 20 mm into a 40 mm title band and stretches. Its 300 lines cannot fit one
  // page, so at least three pages are expected.
  ReportObject memo = text(0, 20, 170, 10, "[memo]", "memo");
  memo.stretch = true;
  r.bands.push_back(band(BandType::Title, 40, {text(0, 0, 170, 10, "Заголовок", "head"), memo}));
  r.bands.push_back(band(BandType::Summary, 10, {text(0, 0, 170, 10, "Подпись", "sign")}));
  r.bands.push_back(band(BandType::PageFooter, 6, {text(0, 0, 100, 6, "[PAGE]/[PAGES]", "footer")}));
  ReportData data;
  data.setVariables({{"memo", lines.join('\n')}});
  const PreparedReport prepared = prepareReport(r, data);
  ASSERT_GE(prepared.pages.size(), 3u);
  QStringList printed;
  for (const auto& page : prepared.pages)
    for (const auto& t : itemTexts(page, "memo")) printed << t.split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(printed, lines);
  EXPECT_EQ(itemTexts(prepared.pages.back(), "sign").size(), 1u);
  EXPECT_EQ(itemTexts(prepared.pages.front(), "head").size(), 1u);
  // The title band's fixed text prints only on the first page, even though its memo continues onto
  // later pages.
  EXPECT_EQ(itemTexts(prepared.pages[1], "head").size(), 0u);
  const double bodyBottom = r.page.height - r.page.marginBottom;
  for (const auto& page : prepared.pages)
    for (const auto& item : page.items) EXPECT_LE(item.rect.bottom(), bodyBottom + 1e-6);
}

TEST_F(EngineTest, UnknownNamesPrintEmptyAndAreListedOnce) {
  Report r;
  // An unknown field prints as empty text between the markers. A Source.Field reference naming no
  // source is reported as a missing source.
  r.bands.push_back(band(BandType::MasterData, 6, {text(0, 0, 100, 6, "<[id]|[нет_поля]|[Нет.колонки]>", "t")}, "rows"));
  r.bands.push_back(band(BandType::MasterData, 6, {text(0, 0, 100, 6, "[x]")}, "absent"));
  ReportObject broken;
  broken.kind = ObjectKind::Picture;
  broken.picture = "gerb";
  ReportObject later = broken;
  later.picture = "a_image";  // filled by the program after preparing: no warning
  r.bands.push_back(band(BandType::Summary, 6, {broken, later}));
  // The picture bytes are not an image, so one warning is expected for gerb. The a_image picture
  // has no template picture and expects none.
  r.pictures.push_back({"gerb", "not a picture"});
  ReportData data;
  data.sources.insert("rows", numberedRows(3));
  const PreparedReport prepared = prepareReport(r, data);
  // The warnings are listed once each, even though the data band prints three rows.
  EXPECT_EQ(itemTexts(prepared.pages[0], "t"), (std::vector<QString>{"<row-00001||>", "<row-00002||>", "<row-00003||>"}));
  EXPECT_EQ(prepared.warnings, (QStringList{"Неизвестное поле или переменная: нет_поля", "Нет источника данных: Нет", "Нет источника данных: absent",
                                            "Рисунок шаблона не читается: gerb"}));
}

TEST_F(EngineTest, VariableCallbackSeesTheRowBeingPrinted) {
  Report r;
  r.bands.push_back(band(BandType::Title, 6, {text(0, 0, 100, 6, "[Заголовок]", "title")}));
  r.bands.push_back(band(BandType::MasterData, 6, {text(0, 0, 100, 6, "[RaionAdmName]", "district")}, "ViewSpr"));
  ReportData data;
  data.sources.insert("ViewSpr", numberedRows(3));
  QStringList asked;
  // The callback records each name with the source and row it was asked for; returning nullopt
  // leaves the name unresolved.
  data.variables = [&](const QString& name, const RowContext& at) -> std::optional<QVariant> {
    asked << QStringLiteral("%1@%2:%3").arg(name, at.source).arg(at.row);
    if (name == "RaionAdmName") return QStringLiteral("район строки %1").arg(at.table->value(at.row, 0).toString());
    if (name == "Заголовок") return QStringLiteral("Список");
    return std::nullopt;
  };
  const PreparedReport prepared = prepareReport(r, data);
  EXPECT_EQ(itemTexts(prepared.pages[0], "title"), std::vector<QString>{"Список"});
  EXPECT_EQ(itemTexts(prepared.pages[0], "district"),
            (std::vector<QString>{"район строки row-00001", "район строки row-00002", "район строки row-00003"}));
  // The title band is asked about with an empty source and row −1. Data rows are numbered from 0
  // within their source, and each name is asked once per printed item.
  EXPECT_EQ(asked, (QStringList{"Заголовок@:-1", "RaionAdmName@ViewSpr:0", "RaionAdmName@ViewSpr:1", "RaionAdmName@ViewSpr:2"}));
}

TEST_F(EngineTest, VisibilityPageBreaksAndPictures) {
  Report r;
  ReportObject pred = text(0, 10, 100, 6, "Предварительная регистрация", "pred");
  pred.visibleIf = "VisPred";
  ReportObject dup = text(0, 20, 100, 6, "ДУБЛИКАТ", "dup");
  dup.visibleIf = "fl_Doubles";
  ReportObject pic;
  pic.kind = ObjectKind::Picture;
  pic.name = "a_image";
  pic.rect = QRectF(0, 30, 50, 50);
  ReportObject emblem = pic;
  emblem.name = "emblem";
  emblem.picture = "gerb";
  Band data = band(BandType::MasterData, 90, {text(0, 0, 100, 6, "[id]", "id"), pred, dup, pic, emblem}, "rows");
  data.pageBreakAfter = true;
  r.bands.push_back(data);
  QImage gerb(8, 8, QImage::Format_RGB32);
  gerb.fill(Qt::red);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    gerb.save(&buffer, "PNG");
  }
  r.pictures.push_back({"gerb", png});

  // The expectations treat true, "true" and 1 as shown, and false, 0, "false" and a null QVariant
  // as hidden.
  const struct {
    QVariant visPred, doubles;
    bool predShown, dupShown;
  } cases[] = {{true, true, true, true}, {false, false, false, false}, {"true", 1, true, true}, {0, "false", false, false}, {QVariant(), QVariant(), false, false}};
  for (const auto& c : cases) {
    ReportData d;
    d.sources.insert("rows", numberedRows(3));
    d.setVariables({{"VisPred", c.visPred}, {"fl_Doubles", c.doubles}});
    QImage scheme(20, 10, QImage::Format_RGB32);
    scheme.fill(Qt::blue);
    d.pictures.insert("a_image", scheme);
    PreparedReport prepared = prepareReport(r, d);
    // pageBreakAfter on a 90 mm data band gives one page per row. The break after the last row
    // must not leave an empty page behind.
    ASSERT_EQ(prepared.pages.size(), 3u);  // a page per row, no empty page at the end
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(itemTexts(prepared.pages[p], "pred").size(), c.predShown ? 1u : 0u);
      EXPECT_EQ(itemTexts(prepared.pages[p], "dup").size(), c.dupShown ? 1u : 0u);
      // a_image is expected to carry the 20×10 image given with the data. emblem takes the red
      // template picture named gerb.
      ASSERT_NE(prepared.object(p, "a_image"), nullptr);
      EXPECT_EQ(prepared.object(p, "a_image")->picture.size(), QSize(20, 10));
      ASSERT_NE(prepared.object(p, "emblem"), nullptr);
      EXPECT_EQ(prepared.object(p, "emblem")->picture.pixelColor(0, 0), QColor(Qt::red));
    }
  }
}

// With 200 rows the match lies beyond the first page. The search ignores case, and searching on
// from a hit wraps around to that same hit when it is the only one.
TEST_F(EngineTest, FindWalksPagesAndWrapsAround) {
  const Report report = listReport();
  ReportData data;
  data.sources.insert("rows", numberedRows(200));
  const PreparedReport prepared = prepareReport(report, data);
  auto first = prepared.find("row-00150");
  ASSERT_TRUE(first);
  EXPECT_GT(first->page, 0);
  EXPECT_EQ(prepared.pages[first->page].items[first->item].text, "row-00150");
  auto again = prepared.find("ROW-00150", *first);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);  // the only match, found again after wrapping
  EXPECT_FALSE(prepared.find("нет такого текста"));
}

TEST_F(EngineTest, BadConditionIsReported) {
  Report r;
  r.bands.push_back(band(BandType::Title, 6, {text(0, 0, 100, 6, "x")}));
  // The condition stops after "=", and preparing is expected to throw ReportError rather than
  // print the text.
  r.bands.front().objects.front().visibleIf = "VisPred = ";
  ReportData data;
  try {
    prepareReport(r, data);
    FAIL() << "no error";
  } catch (const ReportError& e) {
    EXPECT_TRUE(e.message().contains("Неверное условие видимости")) << e.message().toStdString();
  }
}

namespace {

// A report with groups, their footers, a memo that outruns its page and the page count.
Report groupedMemoReport() {
  Report r = listReport();
  Band header = band(BandType::GroupHeader, 10, {text(0, 0, 100, 8, "[district]", "group")});
  header.groupBy = "[district]";
  // Index 3 puts the group header after the column header and before the data band, so group
  // changes are detected while rows are printed.
  r.bands.insert(r.bands.begin() + 3, header);
  ReportObject memo = text(0, 0, 170, 10, "[memo]", "memo");
  memo.stretch = true;
  r.bands.push_back(band(BandType::Summary, 12, {memo}));
  return r;
}

// Only the name, rectangle and text are compared.
bool sameItem(const PreparedItem& a, const PreparedItem& b) { return a.name == b.name && a.rect == b.rect && a.text == b.text; }

}  // namespace

TEST_F(EngineTest, LaidOutPageByPageAsAtOnce) {
  QStringList memo;
  for (int i = 1; i <= 120; ++i) memo << QStringLiteral("Строка основания %1").arg(i);
  const struct {
    const char* what;
    Report report;
    int rows, groupSize;
  } cases[] = {
      {"no rows", listReport(), 0, 0},
      {"one page", listReport(), 20, 0},
      {"rows up to the page's end", listReport(), 38, 0},
      {"long list", listReport(), 700, 0},
      {"groups and a memo", groupedMemoReport(), 300, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReportData data;
    data.sources.insert("rows", numberedRows(c.rows, c.groupSize));
    data.setVariables({{"memo", memo.join('\n')}});
    const PreparedReport whole = prepareReport(c.report, data);

    ReportLayout layout(c.report, data);
    // layOutPages(n) lays out at least n pages, and more when a memo fills several at once.
    layout.layOutPages(1);
    ASSERT_GE(layout.finishedPages(), 1);
    const PreparedPage first = layout.prepared().pages[0];
    // The layout may be finished after the first page only when the whole report has a single
    // page.
    EXPECT_EQ(layout.finished(), whole.pages.size() == 1);
    // Asked page by page: at least what was asked (a memo fills several pages at once).
    for (int pages = 2; !layout.finished(); ++pages) {
      layout.layOutPages(pages);
      EXPECT_TRUE(layout.finished() || layout.finishedPages() >= pages);
      // Until it is finished, the layout must hold fewer pages than the complete report.
      EXPECT_TRUE(layout.finished() || layout.finishedPages() < static_cast<int>(whole.pages.size()));
    }
    const PreparedReport& lazy = layout.prepared();
    ASSERT_EQ(lazy.pages.size(), whole.pages.size());
    EXPECT_EQ(layout.finishedPages(), static_cast<int>(whole.pages.size()));
    for (size_t p = 0; p < whole.pages.size(); ++p) {
      ASSERT_EQ(lazy.pages[p].items.size(), whole.pages[p].items.size()) << "page " << p;
      for (size_t i = 0; i < whole.pages[p].items.size(); ++i)
        EXPECT_TRUE(sameItem(lazy.pages[p].items[i], whole.pages[p].items[i])) << "page " << p << " item " << i;
    }
    // The first page shown early is the final one but for the page count.
    const QString count = QStringLiteral("Страница 1 из %1").arg(whole.pages.size());
    ASSERT_EQ(first.items.size(), whole.pages[0].items.size());
    for (size_t i = 0; i < first.items.size(); ++i) {
      const PreparedItem& early = first.items[i];
      if (early.name == "footer") {
        // Before layout finishes, the page count is empty on the early first page, so its footer
        // ends after "из ".
        EXPECT_EQ(early.text, layout.finished() && whole.pages.size() == 1 ? count : QStringLiteral("Страница 1 из "));
        EXPECT_EQ(whole.pages[0].items[i].text, count);
      } else {
        EXPECT_TRUE(sameItem(early, whole.pages[0].items[i])) << "item " << i;
      }
    }
  }
}

TEST_F(EngineTest, LayoutInSlicesStopsAfterItsTimeAndFinishes) {
  ReportData data;
  data.sources.insert("rows", numberedRows(3000));
  ReportLayout layout(listReport(), data);
  // Even a zero time budget lays out at least one row. With 3000 rows the layout cannot be
  // finished after that.
  layout.layOutFor(std::chrono::milliseconds(0));  // still one row at least
  EXPECT_FALSE(layout.finished());
  EXPECT_FALSE(layout.prepared().pages.empty());
  layout.finish();
  EXPECT_TRUE(layout.finished());
  EXPECT_EQ(layout.prepared().pages.size(), prepareReport(listReport(), data).pages.size());
  // A layout built from an already prepared report is finished at once and counts every page of
  // it.
  const ReportLayout given(prepareReport(listReport(), data));
  EXPECT_TRUE(given.finished());
  EXPECT_EQ(given.finishedPages(), static_cast<int>(layout.prepared().pages.size()));
}
