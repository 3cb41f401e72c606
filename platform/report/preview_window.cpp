/*
 * Runs the preview dialog over a ReportLayout laid out a piece at a time: the constructor lays out
 * one page, then a zero-interval timer calls continueLayout, which works for kLayoutSlice and
 * refreshes the view until the layout is finished. report(), and through it find, print and
 * export, as well as the last-page action, first complete the layout. Layout errors pass through
 * guarded, which stops the timer and shows a message. The current page is read from the vertical
 * scroll position; applyZoom and goToPage keep view, scroll bar and page box in step.
 */
#include "platform/report/preview_window.h"

#include "platform/report/page_view.h"
#include "platform/report/report_error.h"
#include "platform/report/report_export.h"
#include "platform/report/report_print.h"
#include "platform/widgets/wait_cursor.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace zel::report {

namespace {
const QString kFitWidth = QStringLiteral("По ширине");
const QString kFitPage = QStringLiteral("Страница целиком");
// A slice of the layout between the window's events: short enough that
// scrolling and typing stay smooth.
constexpr std::chrono::milliseconds kLayoutSlice{40};
}  // namespace

PreviewWindow::PreviewWindow(PreparedReport report, const QString& title, QWidget* parent)
    : PreviewWindow(std::make_unique<ReportLayout>(std::move(report)), title, parent) {}

PreviewWindow::PreviewWindow(std::unique_ptr<ReportLayout> layout, const QString& title, QWidget* parent)
    : QDialog(parent), layout_(std::move(layout)), title_(title) {
  // Not guarded: a ReportError here leaves the constructor.
  layout_->layOutPages(1);
  setWindowTitle(title.isEmpty() ? QStringLiteral("Предварительный просмотр") : QStringLiteral("Предварительный просмотр - %1").arg(title));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(900, 700);

  auto* bar = new QToolBar(this);
  bar->addAction(QStringLiteral("Печать..."), this, &PreviewWindow::print)->setShortcut(QKeySequence::Print);
  bar->addAction(QStringLiteral("Сохранить..."), this, &PreviewWindow::save)->setShortcut(QKeySequence::Save);
  bar->addSeparator();
  zoomBox_ = new QComboBox(bar);
  // applyZoom matches the two fitting entries by their text and reads the others as percentages.
  zoomBox_->addItems({kFitWidth, kFitPage, "50%", "75%", "100%", "150%", "200%"});
  zoomBox_->setCurrentText(kFitWidth);
  zoomBox_->setToolTip(QStringLiteral("Масштаб"));
  connect(zoomBox_, &QComboBox::currentTextChanged, this, &PreviewWindow::applyZoom);
  bar->addWidget(zoomBox_);
  bar->addSeparator();
  bar->addAction(QStringLiteral("<<"), this, [this] { goToPage(0); })->setToolTip(QStringLiteral("Первая страница"));
  bar->addAction(QStringLiteral("<"), this, [this] { goToPage(currentPage() - 1); })->setToolTip(QStringLiteral("Предыдущая страница"));
  pageBox_ = new QSpinBox(bar);
  // The box counts from 1 and goToPage from 0; goToPage clamps, so a number past the end lays out
  // further and lands on the last page there is.
  connect(pageBox_, &QSpinBox::editingFinished, this, [this] { goToPage(pageBox_->value() - 1); });
  bar->addWidget(pageBox_);
  pageCount_ = new QLabel(bar);
  bar->addWidget(pageCount_);
  bar->addAction(QStringLiteral(">"), this, [this] { goToPage(currentPage() + 1); })->setToolTip(QStringLiteral("Следующая страница"));
  bar->addAction(QStringLiteral(">>"), this, [this] {
       // completeLayout can throw, so it runs inside guarded.
       guarded([this] {
         completeLayout();
         goToPage(pageCount() - 1);
       });
     })
      ->setToolTip(QStringLiteral("Последняя страница"));
  bar->addSeparator();
  findEdit_ = new QLineEdit(bar);
  findEdit_->setPlaceholderText(QStringLiteral("Найти"));
  findEdit_->setMaximumWidth(180);
  connect(findEdit_, &QLineEdit::returnPressed, this, [this] { findNext(findEdit_->text()); });
  bar->addWidget(findEdit_);
  bar->addAction(QStringLiteral("Найти далее"), this, [this] { findNext(findEdit_->text()); })->setShortcut(QKeySequence::FindNext);
  bar->addSeparator();
  bar->addAction(QStringLiteral("Закрыть"), this, &QDialog::accept);

  view_ = new PageView;
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(view_);
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  // Scrolling keeps the page box on the page being read.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::updatePageLabel);

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(bar);
  box->addWidget(scroll_, 1);
  box->addWidget(status_);
  // The view needs its report before applyZoom, since zoomToFit returns 1.0 when there are no
  // pages.
  showLaidOutPages();
  applyZoom();
  if (!layout_->finished()) {
    layoutTimer_ = new QTimer(this);
    connect(layoutTimer_, &QTimer::timeout, this, &PreviewWindow::continueLayout);
    // An interval of 0 fires whenever the event loop has no other events waiting.
    layoutTimer_->start(0);
  }
}

PreviewWindow::~PreviewWindow() = default;

const PreparedReport& PreviewWindow::report() {
  completeLayout();
  return layout_->prepared();
}

void PreviewWindow::showLaidOutPages() {
  const bool finished = layout_->finished();
  // While the layout runs, the view is limited to the finished pages; -1 shows all of them once
  // done.
  view_->setReport(&layout_->prepared(), finished ? -1 : pageCount());
  {
    // setRange can clamp the value; the blocker keeps that from emitting signals.
    const QSignalBlocker block(pageBox_);
    pageBox_->setRange(1, std::max(1, pageCount()));
  }
  // While the layout runs: the pages so far, and an ellipsis.
  pageCount_->setText(finished ? QStringLiteral(" из %1 ").arg(pageCount()) : QStringLiteral(" из %1… ").arg(pageCount()));
  if (finished) {
    if (layoutTimer_) layoutTimer_->stop();
    // Names the template asked for and nobody answered.
    if (status_->text().isEmpty()) status_->setText(layout_->prepared().warnings.join(QStringLiteral("; ")));
  }
}

void PreviewWindow::continueLayout() {
  guarded([this] {
    layout_->layOutFor(kLayoutSlice);
    showLaidOutPages();
  });
}

void PreviewWindow::guarded(const std::function<void()>& action) {
  // Only ReportError is caught; any other exception leaves guarded.
  try {
    action();
  } catch (const ReportError& e) {
    // The layout stops where the template failed; the pages so far stay.
    if (layoutTimer_) layoutTimer_->stop();
    showError(e.message());
  }
}

void PreviewWindow::completeLayout() {
  if (layout_->finished()) return;
  {
    // The wait cursor lasts only while finish runs, not while the view refreshes.
    const widgets::WaitCursor wait;
    layout_->finish();
  }
  showLaidOutPages();
}

int PreviewWindow::currentPage() const {
  const QScrollBar* bar = scroll_->verticalScrollBar();
  // Scrolled to the end: the last page is the one being read.
  if (bar->maximum() > 0 && bar->value() >= bar->maximum()) return std::max(0, pageCount() - 1);
  // After goToPage scrolls to 6 px above a page, value + 12 falls 6 px inside it, so that page is
  // reported.
  return view_->pageAt(bar->value() + 12);
}

void PreviewWindow::goToPage(int page) {
  // A page past the laid-out ones lays out page + 1 pages first: goToPage(5) with 2 done calls
  // layOutPages(6), and if only 4 come of it the clamp below lands on page 3.
  if (page >= pageCount() && !layout_->finished()) {
    guarded([&] { layout_->layOutPages(page + 1); });
    showLaidOutPages();
  }
  const int count = pageCount();
  if (count == 0) return;
  page = std::clamp(page, 0, count - 1);
  // Scrolling to 6 px above the page top leaves half the gap above it in view.
  scroll_->verticalScrollBar()->setValue(view_->pageRect(page).top() - 6);
  pageBox_->setValue(page + 1);
  updatePageLabel();
}

// The fitting zooms follow the window's size.
void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Fixed percentages keep their zoom when the window is resized.
  if (zoomBox_->currentText() == kFitWidth || zoomBox_->currentText() == kFitPage) applyZoom();
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Refits once the viewport has the size it is shown at.
  applyZoom();
}

void PreviewWindow::setZoomChoice(const QString& choice) { zoomBox_->setCurrentText(choice); }

double PreviewWindow::zoom() const { return view_->zoom(); }

void PreviewWindow::applyZoom() {
  // Read before the zoom changes, so the view returns to the same page afterwards.
  const int page = currentPage();
  const QString choice = zoomBox_->currentText();
  // The vertical scroll bar's width is taken off so a page fitted by width still fits once that
  // bar appears.
  const QSize viewport = scroll_->viewport()->size() - QSize(scroll_->verticalScrollBar()->sizeHint().width(), 0);
  if (choice == kFitWidth) view_->setZoom(view_->zoomToFit(viewport, false));
  else if (choice == kFitPage) view_->setZoom(view_->zoomToFit(viewport, true));
  else view_->setZoom(QString(choice).remove(u'%').toDouble() / 100.0);
  goToPage(page);
}

bool PreviewWindow::findNext(const QString& text) {
  // After a hit, the search goes on after it; otherwise it starts at the first item of the current
  // page.
  const TextPosition from = found_.value_or(TextPosition{currentPage(), -1});
  // Reset first, so after a failed or thrown search the next one starts again from the current
  // page.
  found_.reset();
  // report() completes the layout, so every page is searched.
  guarded([&] { found_ = report().find(text, from); });
  if (!found_) {
    view_->setHighlight({0, -1});
    status_->setText(QStringLiteral("Текст \"%1\" не найден").arg(text));
    return false;
  }
  view_->setHighlight(*found_);
  goToPage(found_->page);
  const QRect r = view_->itemRect(*found_);
  // Margins of 20 and 40 px keep some room around the hit when the area scrolls to it.
  scroll_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 20, r.height() / 2 + 40);
  status_->setText(QStringLiteral("Найдено на странице %1").arg(found_->page + 1));
  updatePageLabel();
  return true;
}

void PreviewWindow::exportTo(const QString& path) {
  // Lower-cased, so "a.CSV" exports CSV; any other suffix, or none, gives PDF.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("csv")) exportCsv(report(), path);
  else if (suffix == QLatin1String("odt")) exportOdt(report(), path);
  else exportPdf(report(), path, title_);
}

QString PreviewWindow::statusText() const { return status_->text(); }

void PreviewWindow::print() {
  guarded([this] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title_);
    QPrintDialog dialog(&printer, this);
    // The page range spans the whole report, which report() has laid out.
    dialog.setMinMax(1, static_cast<int>(report().pages.size()));
    if (dialog.exec() != QDialog::Accepted) return;
    printReport(report(), printer);
  });
}

void PreviewWindow::save() {
  QString filter = QStringLiteral("Документ PDF (*.pdf)");
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить отчет"), title_,
                                                    QStringLiteral("Документ PDF (*.pdf);;Текст CSV, разделитель \";\" (*.csv);;Документ OpenDocument (*.odt)"),
                                                    &filter);
  if (path.isEmpty()) return;
  QString file = path;
  // A name typed without a suffix takes the chosen filter's: "report" with the CSV filter becomes
  // "report.csv".
  if (QFileInfo(file).suffix().isEmpty()) file += filter.contains(QLatin1String("csv")) ? ".csv" : filter.contains(QLatin1String("odt")) ? ".odt" : ".pdf";
  try {
    exportTo(file);
    status_->setText(QStringLiteral("Сохранено: %1").arg(file));
  } catch (const ReportError& e) {
    showError(e.message());
  }
}

void PreviewWindow::updatePageLabel() {
  // Blocked so setting the page from the scroll position emits no signals.
  const QSignalBlocker block(pageBox_);
  pageBox_->setValue(currentPage() + 1);
}

void PreviewWindow::showError(const QString& message) { QMessageBox::critical(this, QStringLiteral("Ошибка"), message); }

}  // namespace zel::report
