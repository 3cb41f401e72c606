#include "platform/report/preview_window.h"

#include "platform/report/page_view.h"
#include "platform/report/report_error.h"
#include "platform/report/report_export.h"
#include "platform/report/report_print.h"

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
#include <QToolBar>
#include <QVBoxLayout>

namespace zel::report {

namespace {
const QString kFitWidth = QStringLiteral("По ширине");
const QString kFitPage = QStringLiteral("Страница целиком");
}  // namespace

PreviewWindow::PreviewWindow(PreparedReport report, const QString& title, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), title_(title) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("Предварительный просмотр") : QStringLiteral("Предварительный просмотр - %1").arg(title));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(900, 700);

  auto* bar = new QToolBar(this);
  bar->addAction(QStringLiteral("Печать..."), this, &PreviewWindow::print)->setShortcut(QKeySequence::Print);
  bar->addAction(QStringLiteral("Сохранить..."), this, &PreviewWindow::save)->setShortcut(QKeySequence::Save);
  bar->addSeparator();
  zoomBox_ = new QComboBox(bar);
  zoomBox_->addItems({kFitWidth, kFitPage, "50%", "75%", "100%", "150%", "200%"});
  zoomBox_->setCurrentText(kFitWidth);
  zoomBox_->setToolTip(QStringLiteral("Масштаб"));
  connect(zoomBox_, &QComboBox::currentTextChanged, this, &PreviewWindow::applyZoom);
  bar->addWidget(zoomBox_);
  bar->addSeparator();
  bar->addAction(QStringLiteral("<<"), this, [this] { goToPage(0); })->setToolTip(QStringLiteral("Первая страница"));
  bar->addAction(QStringLiteral("<"), this, [this] { goToPage(currentPage() - 1); })->setToolTip(QStringLiteral("Предыдущая страница"));
  pageBox_ = new QSpinBox(bar);
  pageBox_->setRange(1, std::max<int>(1, static_cast<int>(report_.pages.size())));
  connect(pageBox_, &QSpinBox::editingFinished, this, [this] { goToPage(pageBox_->value() - 1); });
  bar->addWidget(pageBox_);
  pageCount_ = new QLabel(QStringLiteral(" из %1 ").arg(report_.pages.size()), bar);
  bar->addWidget(pageCount_);
  bar->addAction(QStringLiteral(">"), this, [this] { goToPage(currentPage() + 1); })->setToolTip(QStringLiteral("Следующая страница"));
  bar->addAction(QStringLiteral(">>"), this, [this] { goToPage(static_cast<int>(report_.pages.size()) - 1); })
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
  view_->setReport(&report_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(view_);
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::updatePageLabel);

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setText(report_.warnings.join(QStringLiteral("; ")));  // names the template asked for and nobody answered
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(scroll_, 1);
  layout->addWidget(status_);
  applyZoom();
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::currentPage() const {
  const QScrollBar* bar = scroll_->verticalScrollBar();
  // Scrolled to the end: the last page is the one being read.
  if (bar->maximum() > 0 && bar->value() >= bar->maximum()) return std::max(0, static_cast<int>(report_.pages.size()) - 1);
  return view_->pageAt(bar->value() + 12);
}

void PreviewWindow::goToPage(int page) {
  const int count = static_cast<int>(report_.pages.size());
  if (count == 0) return;
  page = std::clamp(page, 0, count - 1);
  scroll_->verticalScrollBar()->setValue(view_->pageRect(page).top() - 6);
  pageBox_->setValue(page + 1);
  updatePageLabel();
}

// The fitting zooms follow the window's size.
void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (zoomBox_->currentText() == kFitWidth || zoomBox_->currentText() == kFitPage) applyZoom();
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  applyZoom();
}

void PreviewWindow::setZoomChoice(const QString& choice) { zoomBox_->setCurrentText(choice); }

double PreviewWindow::zoom() const { return view_->zoom(); }

void PreviewWindow::applyZoom() {
  const int page = currentPage();
  const QString choice = zoomBox_->currentText();
  const QSize viewport = scroll_->viewport()->size() - QSize(scroll_->verticalScrollBar()->sizeHint().width(), 0);
  if (choice == kFitWidth) view_->setZoom(view_->zoomToFit(viewport, false));
  else if (choice == kFitPage) view_->setZoom(view_->zoomToFit(viewport, true));
  else view_->setZoom(QString(choice).remove(u'%').toDouble() / 100.0);
  goToPage(page);
}

bool PreviewWindow::findNext(const QString& text) {
  const TextPosition from = found_.value_or(TextPosition{currentPage(), -1});
  found_ = report_.find(text, from);
  if (!found_) {
    view_->setHighlight({0, -1});
    status_->setText(QStringLiteral("Текст \"%1\" не найден").arg(text));
    return false;
  }
  view_->setHighlight(*found_);
  goToPage(found_->page);
  const QRect r = view_->itemRect(*found_);
  scroll_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 20, r.height() / 2 + 40);
  status_->setText(QStringLiteral("Найдено на странице %1").arg(found_->page + 1));
  updatePageLabel();
  return true;
}

void PreviewWindow::exportTo(const QString& path) const {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("csv")) exportCsv(report_, path);
  else if (suffix == QLatin1String("odt")) exportOdt(report_, path);
  else exportPdf(report_, path, title_);
}

QString PreviewWindow::statusText() const { return status_->text(); }

void PreviewWindow::print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(title_);
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, static_cast<int>(report_.pages.size()));
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    printReport(report_, printer);
  } catch (const ReportError& e) {
    showError(e.message());
  }
}

void PreviewWindow::save() {
  QString filter = QStringLiteral("Документ PDF (*.pdf)");
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить отчет"), title_,
                                                    QStringLiteral("Документ PDF (*.pdf);;Текст CSV, разделитель \";\" (*.csv);;Документ OpenDocument (*.odt)"),
                                                    &filter);
  if (path.isEmpty()) return;
  QString file = path;
  if (QFileInfo(file).suffix().isEmpty()) file += filter.contains(QLatin1String("csv")) ? ".csv" : filter.contains(QLatin1String("odt")) ? ".odt" : ".pdf";
  try {
    exportTo(file);
    status_->setText(QStringLiteral("Сохранено: %1").arg(file));
  } catch (const ReportError& e) {
    showError(e.message());
  }
}

void PreviewWindow::updatePageLabel() {
  const QSignalBlocker block(pageBox_);
  pageBox_->setValue(currentPage() + 1);
}

void PreviewWindow::showError(const QString& message) { QMessageBox::critical(this, QStringLiteral("Ошибка"), message); }

}  // namespace zel::report
