/*
 * Lays a template out over its data into prepared pages, one step at a time. The constructor
 * queues title bands, then one list per master data band, then summary bands. Each step() prints
 * one band, or begins a list, advances it by one row or ends it. Pages repeat their page headers
 * and the current column header, and stretching texts are split over pages. As a ValueResolver,
 * the engine answers references from the current row, the aggregate scope and the page.
 */
#include "platform/report/report_engine.h"

#include "platform/report/expression.h"
#include "platform/report/text_layout.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <unordered_map>

namespace zel::report {

namespace {

// One master data band with the bands around it: column header and group
// headers before it, group footers after it.
struct Section {
  const Band* columnHeader = nullptr;
  std::vector<const Band*> groupHeaders;
  const Band* data = nullptr;
  std::vector<const Band*> groupFooters;  // innermost group first
};

// The rows an aggregate runs over.
struct Scope {
  const DataTable* table = nullptr;
  // Half-open: the rows run from begin up to but not including end.
  int begin = 0, end = 0;
};

// An object of a band laid out at its final height.
struct PlacedObject {
  const ReportObject* object = nullptr;
  QString text;
  std::vector<TextLine> lines;  // stretching texts only
  double height = 0;
  bool needsPageCount = false;
};

// A text that shows the page count, filled in once all pages are laid out,
// with what it was printed with.
struct PageCountText {
  // Indexes of the page and of the item on it whose text the second pass overwrites; text points
  // into the template, which must outlive the engine.
  int page = 0, item = 0;
  const QString* text = nullptr;
  const DataTable* table = nullptr;
  QString source;
  int row = 0;
  Scope scope;
};

}  // namespace

class LayoutEngine : public ValueResolver {
 public:
  LayoutEngine(const Report& report, const ReportData& data) : report_(report), data_(data) {
    for (const Band& b : report.bands)
      if (b.type == BandType::PageFooter) footerHeight_ += b.height;
    // The lowest body position a band may reach while all page footers still fit below it: a 270
    // mm body with footers of 10 and 5 mm gives 255.
    limit_ = report.page.bodyHeight() - footerHeight_;
    collectSections();
    for (const Band& b : report_.bands)
      if (b.type == BandType::Title) work_.push_back({&b, nullptr});
    for (const Section& s : sections_) work_.push_back({nullptr, &s});
    for (const Band& b : report_.bands)
      if (b.type == BandType::Summary) work_.push_back({&b, nullptr});
  }

  // Lays out one band, or one row of a list with the bands around it;
  // false once everything is laid out and the page counts are filled in.
  bool step() {
    if (done_) return false;
    if (next_ == work_.size()) {
      // Even a report that prints nothing gets one page. The last page's footers are printed
      // before the counts are filled, so the page counts in those footers are filled too.
      if (result_.pages.empty()) newPage();
      finishPage();
      fillPageCounts();
      result_.warnings = warnings_;
      done_ = true;
      return false;
    }
    const Work& w = work_[next_];
    if (w.band) {
      printBand(*w.band);
      ++next_;
    } else if (!list_.started) {
      beginSection(*w.section);
    } else if (list_.next < list_.rows) {
      printRow(*w.section, list_.next++);
    } else {
      endSection(*w.section);
      ++next_;
    }
    return true;
  }

  bool done() const { return done_; }
  // Pages that no band will be added to any more.
  int finishedPages() const {
    const int pages = static_cast<int>(result_.pages.size());
    // While layout runs, the last page may still get bands, so it is not counted.
    return done_ ? pages : std::max(0, pages - 1);
  }
  const PreparedReport& result() const { return result_; }
  PreparedReport take() { return std::move(result_); }

  // The order is: aggregates, source-qualified fields, columns of the row being printed, the
  // variable callback, then the built-in names. A row column therefore hides a program variable of
  // the same name, and a program variable hides PAGE and the other built-ins.
  std::optional<QVariant> value(const Reference& ref) override {
    if (ref.aggregate != Aggregate::None) return aggregate(ref);
    if (!ref.source.isEmpty()) {
      const DataTable* table = source(ref.source);
      if (!table) return std::nullopt;
      const int column = table->columnIndex(ref.name);
      if (column < 0) return warn(ref.source + u'.' + ref.name);
      // A source other than the list being printed is read at its first row; an empty table gives
      // a null value without a warning.
      const int row = table == rowTable_ ? row_ : 0;
      if (row >= table->rowCount()) return QVariant();
      return table->value(row, column);
    }
    if (rowTable_) {
      const int column = rowTable_->columnIndex(ref.name);
      if (column >= 0) return rowTable_->value(row_, column);
    }
    if (data_.variables)
      if (auto v = data_.variables(ref.name, RowContext{rowSource_, rowTable_, rowTable_ ? row_ : -1})) return v;
    if (ref.name == QLatin1String("PAGE")) return pageNumber();
    if (ref.name == QLatin1String("PAGES")) {
      // pageCount_ is set only in the second pass. Before that, a text flagged for the count
      // prints empty, and other uses, such as conditions, get the current page number.
      if (pageCount_ > 0) return pageCount_;
      return pageCountUnknown_ ? QVariant(QString()) : QVariant(pageNumber());
    }
    if (ref.name == QLatin1String("LINE")) return rowTable_ ? QVariant(row_ + 1) : QVariant();
    if (ref.name == QLatin1String("DATE")) return QDate::currentDate();
    if (ref.name == QLatin1String("TIME")) return QTime::currentTime().toString(QStringLiteral("HH:mm"));
    return warn(ref.name);
  }

 private:
  // What is laid out in turn: a band on its own, or a list.
  struct Work {
    const Band* band = nullptr;
    const Section* section = nullptr;
  };
  // Where the list being laid out stands.
  struct ListRun {
    bool started = false;
    const DataTable* table = nullptr;
    int rows = 0, next = 0;
    std::vector<QString> keys;
    std::vector<int> groupStart;
  };

  std::nullopt_t warn(const QString& name) {
    const QString text = QStringLiteral("Неизвестное поле или переменная: %1").arg(name);
    if (!warnings_.contains(text)) warnings_.append(text);
    return std::nullopt;
  }

  const DataTable* source(const QString& name) {
    const auto it = data_.sources.constFind(name);
    if (it != data_.sources.constEnd() && *it) return it->get();
    const QString text = QStringLiteral("Нет источника данных: %1").arg(name);
    if (!warnings_.contains(text)) warnings_.append(text);
    return nullptr;
  }

  // Runs over scope_, unless the reference names another source; then it runs over that whole
  // table. Count only counts rows. The other aggregates skip null and non-numeric values, so Sum
  // over nothing is 0 while Avg, Min and Max give null.
  std::optional<QVariant> aggregate(const Reference& ref) {
    Scope scope = scope_;
    if (!ref.source.isEmpty()) {
      const DataTable* table = source(ref.source);
      if (!table) return std::nullopt;
      if (table != scope.table) scope = {table, 0, table->rowCount()};
    }
    if (ref.aggregate == Aggregate::Count) return scope.end - scope.begin;
    if (!scope.table) return warn(ref.name);
    const int column = scope.table->columnIndex(ref.name);
    if (column < 0) return warn(ref.name);
    double sum = 0, lo = 0, hi = 0;
    int n = 0;
    for (int r = scope.begin; r < scope.end; ++r) {
      const QVariant& v = scope.table->value(r, column);
      if (v.isNull() || !v.isValid()) continue;
      bool ok = false;
      QString text = v.toString();
      // Text is read with a decimal comma and without spaces, so "1 234,5" becomes 1234.5.
      const double d = v.typeId() == QMetaType::QString ? text.replace(u',', u'.').remove(u' ').toDouble(&ok) : v.toDouble(&ok);
      if (!ok) continue;
      sum += d;
      lo = n == 0 ? d : std::min(lo, d);
      hi = n == 0 ? d : std::max(hi, d);
      ++n;
    }
    switch (ref.aggregate) {
      case Aggregate::Sum: return sum;
      case Aggregate::Avg: return n ? QVariant(sum / n) : QVariant();
      case Aggregate::Min: return n ? QVariant(lo) : QVariant();
      case Aggregate::Max: return n ? QVariant(hi) : QVariant();
      default: return QVariant();
    }
  }

  // Column and group headers before a master data band, and group footers after it, form that
  // band's section. A header after data, or another data band, starts the next section. Group
  // footers before any data and bands with no data band are dropped. For example, ColumnHeader,
  // GroupHeader, MasterData, GroupFooter, MasterData gives two sections.
  void collectSections() {
    Section current;
    bool afterData = false;
    auto flush = [&] {
      if (current.data) sections_.push_back(current);
      current = {};
      afterData = false;
    };
    for (const Band& b : report_.bands) {
      switch (b.type) {
        case BandType::ColumnHeader:
          if (afterData) flush();
          current.columnHeader = &b;
          break;
        case BandType::GroupHeader:
          if (afterData) flush();
          current.groupHeaders.push_back(&b);
          break;
        case BandType::MasterData:
          if (afterData || current.data) flush();
          current.data = &b;
          afterData = true;
          break;
        case BandType::GroupFooter:
          if (afterData) current.groupFooters.push_back(&b);
          break;
        default: break;
      }
    }
    flush();
  }

  // In the second pass this is the page the text was placed on; otherwise it is the last page so
  // far.
  int pageNumber() const { return fillingPage_ > 0 ? fillingPage_ : static_cast<int>(result_.pages.size()); }

  // The second pass: texts with the page count get it, in the context they were printed in.
  void fillPageCounts() {
    pageCount_ = static_cast<int>(result_.pages.size());
    for (const PageCountText& t : pageCountTexts_) {
      // t.page is 0-based. Restoring the row, source and scope lets the text read the same values
      // it read when printed.
      fillingPage_ = t.page + 1;
      rowTable_ = t.table;
      rowSource_ = t.source;
      row_ = t.row;
      scope_ = t.scope;
      result_.pages[t.page].items[t.item].text = evaluate(*t.text);
    }
    fillingPage_ = 0;
  }

  const Condition& condition(const QString& text) {
    // Each distinct text is parsed once. References into an unordered_map survive later
    // insertions, so the returned reference stays valid.
    auto it = conditions_.find(text);
    if (it == conditions_.end()) it = conditions_.emplace(text, Condition(text)).first;
    return it->second;
  }
  const TextTemplate& textTemplate(const QString& text) {
    auto it = texts_.find(text);
    if (it == texts_.end()) it = texts_.emplace(text, TextTemplate(text)).first;
    return it->second;
  }
  QString evaluate(const QString& text) {
    return textTemplate(text).evaluate(*this);
  }

  // Pictures passed with the data take precedence over the template's. Decoded template pictures
  // are cached by name, failed ones included, so a bad picture warns only once.
  QImage pictureFor(const QString& name) {
    if (name.isEmpty()) return {};
    if (const auto it = data_.pictures.constFind(name); it != data_.pictures.constEnd()) return *it;
    if (const auto it = decoded_.constFind(name); it != decoded_.constEnd()) return *it;
    QImage image;
    if (const NamedPicture* p = report_.picture(name)) {
      image = QImage::fromData(p->data);
      if (image.isNull()) warnings_.append(QStringLiteral("Рисунок шаблона не читается: %1").arg(name));
    }
    decoded_.insert(name, image);
    return image;
  }

  // ---- pages ----

  void startPage() {
    // Finishing the previous page first gives it its footers with its own page number. Headers
    // printed here take printBand's no-break path, because newPage sets inPageHeader_.
    if (!result_.pages.empty()) finishPage();
    PreparedPage page;
    page.width = report_.page.width;
    page.height = report_.page.height;
    result_.pages.push_back(std::move(page));
    y_ = 0;
    breakPending_ = false;
    for (const Band& b : report_.bands)
      if (b.type == BandType::PageHeader) printBand(b);
    if (columnHeader_) printBand(*columnHeader_);
    pageFresh_ = true;
  }

  void finishPage() {
    // Footers are printed once per page, stacked downward from limit_ at their designed height; a
    // hidden footer leaves its room empty at the bottom.
    if (result_.pages.empty() || pageFinished_ == pageNumber()) return;
    pageFinished_ = pageNumber();
    double y = report_.page.bodyHeight() - footerHeight_;
    for (const Band& b : report_.bands) {
      if (b.type != BandType::PageFooter) continue;
      if (!condition(b.visibleIf).evaluate(*this)) continue;
      std::vector<PlacedObject> objects = layoutObjects(b);
      place(objects, y, 0, b.height, b.height);
      y += b.height;
    }
  }

  // ---- bands ----

  std::vector<PlacedObject> layoutObjects(const Band& band) {
    std::vector<PlacedObject> placed;
    placed.reserve(band.objects.size());
    for (const ReportObject& o : band.objects) {
      if (!o.visibleIf.isEmpty() && !condition(o.visibleIf).evaluate(*this)) continue;
      PlacedObject p{&o, {}, {}, o.rect.height()};
      if (o.kind == ObjectKind::Text) {
        // Until the last page is laid out, such a text shows no count.
        p.needsPageCount = textTemplate(o.text).usesPageCount();
        // Set only while this text is evaluated, so PAGES prints empty in it until the second
        // pass.
        pageCountUnknown_ = p.needsPageCount;
        p.text = evaluate(o.text);
        pageCountUnknown_ = false;
        if (o.stretch) {
          p.lines = layoutLines(p.text, o.font, o.rect.width(), o.wordWrap);
          // The height is the lines plus padding above and below, never less than the designed
          // height: two 4 mm lines give 8 mm plus twice kTextPaddingY.
          double h = 2 * kTextPaddingY;
          for (const auto& l : p.lines) h += l.height;
          p.height = std::max(o.rect.height(), h);
        }
      }
      placed.push_back(std::move(p));
    }
    return placed;
  }

  // The band reaches down to its lowest stretched text: a 10 mm band with a text at top 2 that
  // grew to 12 mm becomes 14 mm.
  static double bandHeight(const Band& band, const std::vector<PlacedObject>& objects) {
    double h = band.height;
    for (const auto& p : objects)
      if (p.object->stretch) h = std::max(h, p.object->rect.top() + p.height);
    return h;
  }

  // Puts the objects on the current page with the band's top at `top`
  // (body coordinates); `shift` moves them up (continuations). Objects that
  // reach the bottom of the band as designed follow it when it grew, so the
  // cells of a table row keep one height.
  void place(const std::vector<PlacedObject>& objects, double top, double shift, double designedHeight, double height) {
    PreparedPage& page = result_.pages.back();
    const double left = report_.page.marginLeft;
    const double pageTop = report_.page.marginTop + top;
    for (const PlacedObject& p : objects) {
      const ReportObject& o = *p.object;
      PreparedItem item;
      item.kind = o.kind;
      item.name = o.name;
      double h = o.stretch ? p.height : o.rect.height();
      // An object whose designed bottom meets the band's bottom grows to the band's final bottom,
      // height - (top - shift) below its top. In a 10 mm band that grew to 14 mm, a cell from 2 to
      // 10 becomes 12 mm tall. Lines keep their size.
      if (o.kind != ObjectKind::Line && std::abs(o.rect.bottom() - designedHeight) < 0.01)
        h = std::max(h, height - (o.rect.top() - shift));
      item.rect = QRectF(left + o.rect.left(), pageTop + o.rect.top() - shift, o.rect.width(), h);
      item.text = p.text;
      item.font = o.font;
      item.align = o.align;
      item.valign = o.valign;
      item.wordWrap = o.wordWrap;
      // A frame draws all four borders, whatever its own borders say.
      item.borders = o.kind == ObjectKind::Frame ? Borders{true, true, true, true} : o.borders;
      item.lineWidth = o.lineWidth;
      item.keepAspect = o.keepAspect;
      if (o.kind == ObjectKind::Picture) item.picture = pictureFor(o.picture.isEmpty() ? o.name : o.picture);
      if (p.needsPageCount)
        pageCountTexts_.push_back({static_cast<int>(result_.pages.size()) - 1, static_cast<int>(page.items.size()), &o.text, rowTable_, rowSource_, row_, scope_});
      page.items.push_back(std::move(item));
    }
  }

  void printBand(const Band& band) {
    if (!band.visibleIf.isEmpty() && !condition(band.visibleIf).evaluate(*this)) return;
    const bool pageBand = band.type == BandType::PageHeader || band.type == BandType::ColumnHeader;
    if (pageBand && inPageHeader_) {
      // Headers are printed while a page starts: no page breaks inside.
      auto objects = layoutObjects(band);
      const double h = bandHeight(band, objects);
      place(objects, y_, 0, band.height, h);
      y_ += h;
      return;
    }
    // A break requested by the previous band is taken only now, so a break after the last band
    // adds no empty page.
    if (breakPending_ || result_.pages.empty()) newPage();
    auto objects = layoutObjects(band);
    double h = bandHeight(band, objects);
    // On a fresh page a band stays even when it is too tall, since another page would have no more
    // room.
    if (y_ + h > limit_ + 1e-6 && !pageFresh_) {
      newPage();
      objects = layoutObjects(band);  // PAGE and friends on the new page
      h = bandHeight(band, objects);
    }
    // A band without stretching text is placed whole, even past limit_; only stretching texts are
    // split.
    if (y_ + h <= limit_ + 1e-6 || !hasStretch(objects)) {
      place(objects, y_, 0, band.height, h);
      y_ += h;
    } else {
      printSplit(band, objects);
    }
    pageFresh_ = false;
    if (band.pageBreakAfter) breakPending_ = true;
  }

  static bool hasStretch(const std::vector<PlacedObject>& objects) {
    for (const auto& p : objects)
      if (!p.lines.empty()) return true;
    return false;
  }

  // A band taller than the room left on a fresh page: its stretching texts
  // continue on the following pages, line by line.
  void printSplit(const Band& band, std::vector<PlacedObject> objects) {
    // nextLine[i] is the first unprinted line of object i. Each pass of the loop fills one page,
    // and objects without lines appear only on the first.
    std::vector<size_t> nextLine(objects.size(), 0);
    bool first = true;
    for (;;) {
      const double room = limit_ - y_;
      std::vector<PlacedObject> fragment;
      bool remaining = false;
      double used = 0;
      for (size_t i = 0; i < objects.size(); ++i) {
        PlacedObject& p = objects[i];
        const double top = first ? p.object->rect.top() : 0;
        if (p.lines.empty()) {
          if (first) {
            fragment.push_back(p);
            used = std::max(used, top + p.object->rect.height());
          }
          continue;
        }
        if (nextLine[i] >= p.lines.size()) continue;
        double h = 2 * kTextPaddingY;
        size_t end = nextLine[i];
        while (end < p.lines.size() && (top + h + p.lines[end].height <= room || end == nextLine[i])) h += p.lines[end++].height;
        const int from = p.lines[nextLine[i]].start;
        const int to = end < p.lines.size() ? p.lines[end].start : static_cast<int>(p.text.size());
        PlacedObject part{p.object, p.text.mid(from, to - from), {}, h};
        fragment.push_back(std::move(part));
        used = std::max(used, top + h);
        nextLine[i] = end;
        if (end < p.lines.size()) remaining = true;
      }
      // Continuations start at the top of the page body.
      for (PlacedObject& part : fragment) {
        const bool continued = !first;
        // Shifting by the object's own top starts a continuation at y_. All parts get the fragment
        // height used, so parts anchored to the bottom end level.
        place({part}, y_, continued ? part.object->rect.top() : 0, band.height, used);
      }
      y_ += used;
      first = false;
      if (!remaining) break;
      newPage();
    }
  }

  void newPage() {
    inPageHeader_ = true;
    startPage();
    inPageHeader_ = false;
  }

  // ---- sections ----

  void beginSection(const Section& s) {
    // A missing source runs a list with no rows, so its list footers still print.
    const DataTable* table = source(s.data->source);
    list_ = {true, table, table ? table->rowCount() : 0, 0, std::vector<QString>(s.groupHeaders.size()),
             std::vector<int>(s.groupHeaders.size(), 0)};
    scope_ = {table, 0, 0};
    if (s.columnHeader) {
      if (breakPending_ || result_.pages.empty()) newPage();
      // The header stays with the first row.
      if (y_ + s.columnHeader->height + s.data->height > limit_ && !pageFresh_) newPage();
      printBand(*s.columnHeader);
      // Set only after printing; otherwise a page started by the check above would print the
      // header from startPage and then again here.
      columnHeader_ = s.columnHeader;
    }
    // Set after the column header, so the header resolves names as if outside the list.
    rowTable_ = table;
    rowSource_ = s.data->source;
  }

  // Footers of the levels fromLevel.. (innermost first), for the rows just printed.
  void closeGroups(const Section& s, size_t fromLevel, int endRow) {
    const size_t levels = s.groupHeaders.size();
    // The innermost level goes first. Footer index levels-1-level matches the innermost-first
    // footers, so with two levels, level 1 uses footer 0. The footer's scope is the group's rows,
    // and its row is the group's last.
    for (size_t level = levels; level-- > fromLevel;) {
      const size_t footer = levels - 1 - level;
      if (footer >= s.groupFooters.size()) continue;
      scope_ = {list_.table, list_.groupStart[level], endRow};
      row_ = endRow - 1;
      printBand(*s.groupFooters[footer]);
    }
  }

  void printRow(const Section& s, int r) {
    const DataTable* table = list_.table;
    const size_t levels = s.groupHeaders.size();
    row_ = r;
    // changed ends as the outermost level whose key differs, and all inner levels reopen too: keys
    // (A,1) then (A,2) give 1, while (A,2) then (B,2) give 0.
    size_t changed = levels;
    for (size_t level = 0; level < levels; ++level) {
      const QString key = evaluate(s.groupHeaders[level]->groupBy);
      if (r == 0 || key != list_.keys[level]) changed = std::min(changed, level);
      list_.keys[level] = key;
    }
    if (r > 0 && changed < levels) closeGroups(s, changed, r);
    row_ = r;
    for (size_t level = (r == 0 ? 0 : changed); level < levels; ++level) {
      list_.groupStart[level] = r;
      scope_ = {table, r, r + 1};
      // A group header stays with the group's first row.
      if (!result_.pages.empty() && !pageFresh_ && y_ + s.groupHeaders[level]->height + s.data->height > limit_ + 1e-6) newPage();
      printBand(*s.groupHeaders[level]);
    }
    // The scope runs from the list's first row through this one, so Sum in the data band is a
    // running total: at row 2 it covers rows 0 to 2.
    scope_ = {table, 0, r + 1};
    printBand(*s.data);
  }

  void endSection(const Section& s) {
    const int rows = list_.rows;
    if (rows > 0) closeGroups(s, 0, rows);
    // Footers without a group of their own close the whole list.
    scope_ = {list_.table, 0, rows};
    row_ = rows > 0 ? rows - 1 : 0;
    for (size_t f = s.groupHeaders.size(); f < s.groupFooters.size(); ++f) printBand(*s.groupFooters[f]);
    // Clearing leaves later bands and pages outside any list: no row fields, no repeated column
    // header, and a fresh start for the next section.
    columnHeader_ = nullptr;
    rowTable_ = nullptr;
    rowSource_.clear();
    row_ = 0;
    list_ = {};
  }

  // Pointers into both are kept throughout, so both must outlive the engine.
  const Report& report_;
  const ReportData& data_;
  int pageCount_ = 0;
  bool pageCountUnknown_ = false;
  int fillingPage_ = 0;
  std::vector<PageCountText> pageCountTexts_;
  PreparedReport result_;
  QStringList warnings_;
  std::vector<Section> sections_;
  std::unordered_map<QString, Condition> conditions_;
  std::unordered_map<QString, TextTemplate> texts_;
  QHash<QString, QImage> decoded_;
  const Band* columnHeader_ = nullptr;
  const DataTable* rowTable_ = nullptr;
  QString rowSource_;
  int row_ = 0;
  Scope scope_;
  double footerHeight_ = 0;
  double limit_ = 0;
  double y_ = 0;
  bool pageFresh_ = false;
  bool breakPending_ = false;
  bool inPageHeader_ = false;
  int pageFinished_ = 0;
  std::vector<Work> work_;
  size_t next_ = 0;
  ListRun list_;
  bool done_ = false;
};

PreparedReport prepareReport(const Report& report, const ReportData& data) {
  LayoutEngine engine(report, data);
  while (engine.step()) {
  }
  return engine.take();
}

// report_ and data_ are declared before engine_, so they exist when the engine takes references to
// them, and they outlive it.
ReportLayout::ReportLayout(Report report, ReportData data)
    : report_(std::move(report)), data_(std::move(data)), engine_(std::make_unique<LayoutEngine>(report_, data_)) {}

ReportLayout::ReportLayout(PreparedReport prepared) : prepared_(std::move(prepared)) {}

ReportLayout::~ReportLayout() = default;

bool ReportLayout::finished() const { return !engine_ || engine_->done(); }

int ReportLayout::finishedPages() const {
  return engine_ ? engine_->finishedPages() : static_cast<int>(prepared_.pages.size());
}

const PreparedReport& ReportLayout::prepared() const { return engine_ ? engine_->result() : prepared_; }

void ReportLayout::layOutPages(int pages) {
  while (!finished() && finishedPages() < pages) engine_->step();
}

// The do-while makes at least one step per call, and a single step can run past the budget.
void ReportLayout::layOutFor(std::chrono::milliseconds budget) {
  QElapsedTimer timer;
  timer.start();
  if (finished()) return;
  do engine_->step();
  while (!finished() && timer.elapsed() < budget.count());
}

void ReportLayout::finish() {
  while (!finished()) engine_->step();
}

}  // namespace zel::report
