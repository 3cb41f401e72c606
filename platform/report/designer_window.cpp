/*
 * Builds the report designer's main window around one Report value, report_, which is the model
 * for the canvas, the property pane and the band list. Each editing step changes report_ directly.
 * It then calls canvas_->modelReset(), rebuilds the band list if bands changed, moves the
 * selection and marks the template modified, so the title gains a star. The selection lives in the
 * canvas, and signals from the canvas and the property pane are relayed so each view refreshes
 * from the shared model. maySaveChanges guards unsaved work before New, Open and closing, and
 * load, save and preview failures arrive as ReportError and are shown in a message box.
 */
#include "platform/report/designer_window.h"

#include "platform/report/preview_window.h"
#include "platform/report/property_pane.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_error.h"
#include "platform/report/report_file.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace zel::report {

namespace {

// Shared by the open and save dialogs; saveDialog also appends ".frf" when the chosen name has no
// suffix.
const QString kFilter = QStringLiteral("Шаблоны отчетов (*.frf);;Все файлы (*)");

struct BandChoice {
  BandType type;
  const char* caption;
};
// This table fixes the order of the Band submenu and is also the only source of captions for
// captionOf.
const BandChoice kBandChoices[] = {
    {BandType::Title, "Заголовок отчета"},   {BandType::PageHeader, "Заголовок страницы"}, {BandType::ColumnHeader, "Заголовок колонок"},
    {BandType::GroupHeader, "Заголовок группы"}, {BandType::MasterData, "Данные"},          {BandType::GroupFooter, "Итог группы"},
    {BandType::PageFooter, "Подвал страницы"},  {BandType::Summary, "Итог отчета"},
};

// Linear lookup; a band type missing from kBandChoices gets an empty caption, so its list row
// shows only ": name" or nothing.
QString captionOf(BandType type) {
  for (const auto& c : kBandChoices)
    if (c.type == type) return QString::fromUtf8(c.caption);
  return {};
}

}  // namespace

DesignerWindow::DesignerWindow(QWidget* parent) : QMainWindow(parent) {
  resize(1200, 800);
  // The canvas and, below, the property pane keep the address of report_, so later assignments to
  // report_ in newReport and loadFile reach them without re-wiring; they still need modelReset,
  // show or refresh to redraw.
  canvas_ = new DesignCanvas(&report_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(canvas_);
  setCentralWidget(scroll_);

  auto* file = menuBar()->addMenu(QStringLiteral("Файл"));
  auto* tools = addToolBar(QStringLiteral("Шаблон"));
  // Each action made here goes into both the menu and the toolbar, and an empty key sequence
  // leaves it without a shortcut. Actions added with menu->addAction directly (Save as, Close,
  // band types) stay off the toolbar.
  auto addAction = [&](QMenu* menu, const QString& text, auto slot, QKeySequence key = {}) {
    QAction* a = menu->addAction(text, this, slot);
    if (!key.isEmpty()) a->setShortcut(key);
    tools->addAction(a);
    return a;
  };
  // The menu entry asks about unsaved changes first; newReport on its own discards them.
  addAction(file, QStringLiteral("Новый"), [this] {
    if (maySaveChanges()) newReport();
  }, QKeySequence::New);
  addAction(file, QStringLiteral("Открыть..."), &DesignerWindow::openDialog, QKeySequence::Open);
  addAction(file, QStringLiteral("Сохранить"), [this] { saveDialog(false); }, QKeySequence::Save);
  file->addAction(QStringLiteral("Сохранить как..."), this, [this] { saveDialog(true); });
  file->addSeparator();
  file->addAction(QStringLiteral("Закрыть"), this, &QWidget::close);
  tools->addSeparator();

  auto* insert = menuBar()->addMenu(QStringLiteral("Вставка"));
  addAction(insert, QStringLiteral("Текст"), [this] { addObject(ObjectKind::Text); });
  addAction(insert, QStringLiteral("Линия"), [this] { addObject(ObjectKind::Line); });
  addAction(insert, QStringLiteral("Рамка"), [this] { addObject(ObjectKind::Frame); });
  addAction(insert, QStringLiteral("Рисунок"), [this] { addObject(ObjectKind::Picture); });
  auto* bandMenu = insert->addMenu(QStringLiteral("Полоса"));
  // The band type is captured by value per entry, so each submenu item inserts its own type.
  for (const auto& c : kBandChoices) bandMenu->addAction(QString::fromUtf8(c.caption), this, [this, type = c.type] { addBand(type); });
  insert->addSeparator();
  addAction(insert, QStringLiteral("Удалить"), &DesignerWindow::deleteSelection, QKeySequence::Delete);
  tools->addSeparator();
  auto* view = menuBar()->addMenu(QStringLiteral("Отчет"));
  addAction(view, QStringLiteral("Просмотр"), &DesignerWindow::preview, QKeySequence(Qt::CTRL | Qt::Key_P));

  // Band list with its buttons.
  auto* bandPanel = new QWidget(this);
  auto* bandLayout = new QVBoxLayout(bandPanel);
  bands_ = new QListWidget(bandPanel);
  bandLayout->addWidget(bands_);
  auto* up = new QPushButton(QStringLiteral("Выше"), bandPanel);
  auto* down = new QPushButton(QStringLiteral("Ниже"), bandPanel);
  bandLayout->addWidget(up);
  bandLayout->addWidget(down);
  connect(up, &QPushButton::clicked, this, [this] { moveBand(-1); });
  connect(down, &QPushButton::clicked, this, [this] { moveBand(1); });
  // Reacts only to rows the user picks, because rebuildBandList and the selectionChanged handler
  // block this signal. The guard skips -1 from an emptied list and re-selecting the band already
  // selected.
  connect(bands_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row != canvas_->selection().band) select({row, -1});
  });
  auto* bandDock = new QDockWidget(QStringLiteral("Полосы"), this);
  bandDock->setObjectName("bands");
  bandDock->setWidget(bandPanel);
  addDockWidget(Qt::LeftDockWidgetArea, bandDock);

  properties_ = new PropertyPane(&report_, this);
  auto* propertyDock = new QDockWidget(QStringLiteral("Свойства"), this);
  propertyDock->setObjectName("properties");
  auto* propertyScroll = new QScrollArea(propertyDock);
  propertyScroll->setWidget(properties_);
  propertyScroll->setWidgetResizable(true);
  propertyDock->setWidget(propertyScroll);
  addDockWidget(Qt::RightDockWidgetArea, propertyDock);

  palette_ = new QListWidget(this);
  palette_->setToolTip(QStringLiteral("Двойной щелчок вставляет имя в выбранный текст"));
  connect(palette_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { insertName(item->text()); });
  auto* paletteDock = new QDockWidget(QStringLiteral("Поля и переменные"), this);
  paletteDock->setObjectName("palette");
  paletteDock->setWidget(palette_);
  addDockWidget(Qt::LeftDockWidgetArea, paletteDock);

  resizeDocks({bandDock, paletteDock, propertyDock}, {200, 200, 340}, Qt::Horizontal);  // the drawing gets the room

  // The blocker stops setCurrentRow from firing currentRowChanged, which would call select and
  // push the selection back into the canvas.
  connect(canvas_, &DesignCanvas::selectionChanged, this, [this](DesignSelection s) {
    properties_->show(s);
    const QSignalBlocker block(bands_);
    bands_->setCurrentRow(s.band);
  });
  // Canvas edits such as moving or resizing change report_ in place; the pane only re-reads its
  // fields, and the band list is left as is.
  connect(canvas_, &DesignCanvas::modelChanged, this, [this] {
    properties_->refresh();
    setModified(true);
  });
  // Pane edits can change band names, types or sizes, so both the drawing and the band captions
  // are rebuilt.
  connect(properties_, &PropertyPane::changed, this, [this] {
    canvas_->modelReset();
    rebuildBandList();
    setModified(true);
  });
  newReport();
}

DesignerWindow::~DesignerWindow() = default;

// Clears first, so each call replaces the palette. Sources are sorted, fields keep their given
// order, then variables, then the fixed built-ins. Example: fields {"Doc": ["num"]} and variables
// ["Firm"] give "[Doc.num]", "[Firm]", "[PAGE]", and so on.
void DesignerWindow::setPalette(const QHash<QString, QStringList>& fields, const QStringList& variables) {
  palette_->clear();
  QStringList sources = fields.keys();
  sources.sort();
  for (const QString& source : sources)
    for (const QString& field : fields.value(source)) palette_->addItem(QStringLiteral("[%1.%2]").arg(source, field));
  for (const QString& v : variables) palette_->addItem(QStringLiteral("[%1]").arg(v));
  for (const char* builtIn : {"[PAGE]", "[PAGES]", "[DATE]", "[TIME]", "[LINE]", "[COUNT()]"}) palette_->addItem(QString::fromLatin1(builtIn));
}

void DesignerWindow::setPreviewData(ReportData data) { previewData_ = std::move(data); }

// Resets to a single Title band of height 20 and selects it. The cleared path makes the next Save
// ask for a name.
void DesignerWindow::newReport() {
  report_ = Report{};
  Band title;
  title.type = BandType::Title;
  title.height = 20;
  report_.bands.push_back(title);
  path_.clear();
  canvas_->modelReset();
  select({0, -1});
  rebuildBandList();
  setModified(false);
}

// loadTemplate runs before report_ is assigned, so if it throws ReportError the current template,
// path and modified flag stay as they were.
void DesignerWindow::loadFile(const QString& path) {
  Report loaded = loadTemplate(path);
  report_ = std::move(loaded);
  path_ = path;
  // The selection is cleared before modelReset so the canvas holds no band or object index into
  // the old template.
  canvas_->setSelection({});
  canvas_->modelReset();
  properties_->show({});
  rebuildBandList();
  setModified(false);
}

// If saveTemplate throws, path_ and the modified flag keep their previous values.
void DesignerWindow::saveFile(const QString& path) {
  saveTemplate(report_, path);
  path_ = path;
  setModified(false);
}

void DesignerWindow::select(DesignSelection selection) {
  canvas_->setSelection(selection);
  properties_->show(selection);
  // Scrolls only for object selections, centring the object's canvas rectangle in the scroll area.
  if (selection.object >= 0) scroll_->ensureVisible(canvas_->objectRect(selection.band, selection.object).center().x(),
                                                    canvas_->objectRect(selection.band, selection.object).center().y());
}

// MasterData bands get height 6 and source "ViewSpr"; every other type gets height 10.
void DesignerWindow::addBand(BandType type) {
  Band band;
  band.type = type;
  band.height = type == BandType::MasterData ? 6 : 10;
  if (type == BandType::MasterData) band.source = QStringLiteral("ViewSpr");
  // Inserts just after the selected band, or appends when none is selected. Example: with 3 bands
  // and band 1 selected, at = 2; with no selection, at = 3.
  const int at = canvas_->selection().band >= 0 ? canvas_->selection().band + 1 : static_cast<int>(report_.bands.size());
  report_.bands.insert(report_.bands.begin() + at, band);
  canvas_->modelReset();
  rebuildBandList();
  select({at, -1});
  setModified(true);
}

// With no band selected, the object goes into band 0, and a Title band is added first if there are
// no bands at all.
void DesignerWindow::addObject(ObjectKind kind) {
  DesignSelection s = canvas_->selection();
  if (s.band < 0) {
    if (report_.bands.empty()) addBand(BandType::Title);
    s = {0, -1};
  }
  Band& band = report_.bands[s.band];
  ReportObject o;
  o.kind = kind;
  switch (kind) {
    case ObjectKind::Text:
      // The height is clamped to 2..6 from the band height; a band of height 20 gives 6, a band of
      // height 1 gives 2.
      o.rect = QRectF(0, 0, 60, std::min(6.0, std::max(2.0, band.height)));
      o.text = QStringLiteral("Текст");
      break;
    // A horizontal line of zero height at the band's vertical middle.
    case ObjectKind::Line: o.rect = QRectF(0, band.height / 2, 60, 0); break;
    case ObjectKind::Frame: o.rect = QRectF(0, 0, 60, std::max(2.0, band.height)); break;
    case ObjectKind::Picture:
      o.rect = QRectF(0, 0, 40, std::max(2.0, std::min(40.0, band.height)));
      o.name = QStringLiteral("a_image");
      break;
  }
  // Appended last, so its index is size() - 1 for the selection below.
  band.objects.push_back(o);
  canvas_->modelReset();
  select({s.band, static_cast<int>(band.objects.size()) - 1});
  setModified(true);
}

void DesignerWindow::deleteSelection() {
  const DesignSelection s = canvas_->selection();
  if (s.band < 0) return;
  if (s.object >= 0) report_.bands[s.band].objects.erase(report_.bands[s.band].objects.begin() + s.object);
  else report_.bands.erase(report_.bands.begin() + s.band);
  // Deleting an object keeps its band selected, while deleting a band leaves nothing selected. The
  // selection is set before modelReset so the canvas never keeps an erased index.
  canvas_->setSelection({s.object >= 0 ? s.band : -1, -1});
  canvas_->modelReset();
  properties_->show(canvas_->selection());
  rebuildBandList();
  setModified(true);
}

void DesignerWindow::moveBand(int delta) {
  const int from = canvas_->selection().band;
  const int to = from + delta;
  // delta is -1 for "Выше" and +1 for "Ниже"; a move past either end is a no-op. Example: band 0
  // with delta -1 gives to = -1 and returns.
  if (from < 0 || to < 0 || to >= static_cast<int>(report_.bands.size())) return;
  std::swap(report_.bands[from], report_.bands[to]);
  canvas_->modelReset();
  rebuildBandList();
  select({to, -1});
  setModified(true);
}

// A palette entry is appended to the selected Text object. Otherwise a new Text object is added,
// in the selected band or in band 0, and the reference becomes its whole text.
void DesignerWindow::insertName(const QString& reference) {
  const DesignSelection s = canvas_->selection();
  if (s.band >= 0 && s.object >= 0 && report_.bands[s.band].objects[s.object].kind == ObjectKind::Text) {
    report_.bands[s.band].objects[s.object].text += reference;
    properties_->refresh();
    canvas_->update();
    setModified(true);
    return;
  }
  // addObject has already marked the template modified and selected the new object, which the next
  // line reads back.
  addObject(ObjectKind::Text);
  const DesignSelection added = canvas_->selection();
  report_.bands[added.band].objects[added.object].text = reference;
  properties_->refresh();
  canvas_->update();
}

void DesignerWindow::rebuildBandList() {
  // Blocked so clearing and refilling do not fire currentRowChanged into select.
  const QSignalBlocker block(bands_);
  bands_->clear();
  for (const Band& b : report_.bands) bands_->addItem(b.name.isEmpty() ? captionOf(b.type) : captionOf(b.type) + QStringLiteral(": ") + b.name);
  // With no band selected this passes -1, which leaves no current row.
  bands_->setCurrentRow(canvas_->selection().band);
}

void DesignerWindow::setModified(bool modified) {
  modified_ = modified;
  updateTitle();
}

void DesignerWindow::updateTitle() {
  const QString name = path_.isEmpty() ? QStringLiteral("Новый отчет") : QFileInfo(path_).fileName();
  setWindowTitle(QStringLiteral("Дизайнер отчетов - %1%2").arg(name, modified_ ? QStringLiteral(" *") : QString()));
}

// Yes saves, asking for a name if there is none yet. A cancelled dialog or a failed save returns
// false, so the caller aborts just as it does on Cancel; No lets the changes go.
bool DesignerWindow::maySaveChanges() {
  if (!modified_) return true;
  const auto answer = QMessageBox::question(this, QStringLiteral("Дизайнер отчетов"), QStringLiteral("Шаблон изменен. Сохранить?"),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  return answer == QMessageBox::No || saveDialog(false);
}

void DesignerWindow::openDialog() {
  if (!maySaveChanges()) return;
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть шаблон"), QFileInfo(path_).path(), kFilter);
  if (path.isEmpty()) return;
  try {
    loadFile(path);
  } catch (const ReportError& e) {
    showError(e.message());
  }
}

bool DesignerWindow::saveDialog(bool askName) {
  QString path = path_;
  // askName is true for "Save as"; a plain Save asks only when the template has never been saved
  // or loaded.
  if (askName || path.isEmpty()) {
    path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить шаблон"), path_, kFilter);
    if (path.isEmpty()) return false;
    // Example: "invoice" becomes "invoice.frf", while "invoice.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".frf");
  }
  try {
    saveFile(path);
    statusBar()->showMessage(QStringLiteral("Сохранено: %1").arg(path), 5000);
    return true;
  } catch (const ReportError& e) {
    showError(e.message());
    return false;
  }
}

void DesignerWindow::preview() {
  try {
    // Prepared against previewData_; warnings go to the status bar for 10 seconds, and the preview
    // window runs modally through exec().
    PreparedReport prepared = prepareReport(report_, previewData_);
    if (!prepared.warnings.isEmpty()) statusBar()->showMessage(prepared.warnings.join(QStringLiteral("; ")), 10000);
    PreviewWindow window(std::move(prepared), report_.title, this);
    window.exec();
  } catch (const ReportError& e) {
    showError(e.message());
  }
}

void DesignerWindow::showError(const QString& message) { QMessageBox::critical(this, QStringLiteral("Ошибка"), message); }

void DesignerWindow::closeEvent(QCloseEvent* event) {
  // Closing goes ahead only once changes are saved or let go.
  if (maySaveChanges()) event->accept();
  else event->ignore();
}

}  // namespace zel::report
