/*
 * Edits, in place, the properties of the band or object selected in a Report. The constructor
 * fills a stacked widget with three pages, a label for no selection, a band form and an object
 * form, mostly built by the line, number, check and choice helpers: each adds a row, files the
 * editor in editors_ under a key and connects it to a lambda that writes into the selected band or
 * object and emits changed through edited. show records the selection, picks the page and loads
 * every editor while loading_ is set, so the signals those loads raise write nothing back. band()
 * and object() look the selection up again on each call.
 */
#include "platform/report/property_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zel::report {

namespace {
// The listed families; show appends any other family an object uses.
const QStringList kFonts{"Liberation Serif", "Liberation Sans", "Liberation Mono", "DejaVu Serif", "DejaVu Sans", "DejaVu Sans Mono"};
// The order must follow HAlign's values, since the box index is cast to and from the enum.
const QStringList kHAligns{QStringLiteral("влево"), QStringLiteral("по центру"), QStringLiteral("вправо"), QStringLiteral("по ширине")};
// The same rule holds for VAlign.
const QStringList kVAligns{QStringLiteral("сверху"), QStringLiteral("по центру"), QStringLiteral("снизу")};
}  // namespace

PropertyPane::PropertyPane(Report* report, QWidget* parent) : QWidget(parent), report_(report) {
  stack_ = new QStackedWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);

  // This is stack index 0; show uses 1 for the band form and 2 for the object form, the order they
  // are added in.
  stack_->addWidget(new QLabel(QStringLiteral("Ничего не выбрано"), stack_));

  auto* bandPage = new QWidget(stack_);
  auto* bandForm = new QFormLayout(bandPage);
  // The band page's keys ("bandName", "bandVisibleIf") differ from the object page's because one
  // map holds the editors of both pages.
  line(bandForm, "bandName", QStringLiteral("Имя"), [this](const QString& v) { band()->name = v; });
  number(bandForm, "height", QStringLiteral("Высота, мм"), 0, 1000, [this](double v) { band()->height = v; });
  line(bandForm, "source", QStringLiteral("Источник данных"), [this](const QString& v) { band()->source = v; });
  line(bandForm, "groupBy", QStringLiteral("Группа по"), [this](const QString& v) { band()->groupBy = v; });
  check(bandForm, "pageBreakAfter", QStringLiteral("Новая страница после"), [this](bool v) { band()->pageBreakAfter = v; });
  line(bandForm, "bandVisibleIf", QStringLiteral("Условие печати"), [this](const QString& v) { band()->visibleIf = v; });
  stack_->addWidget(bandPage);

  auto* objectPage = new QWidget(stack_);
  auto* form = new QFormLayout(objectPage);
  line(form, "name", QStringLiteral("Имя"), [this](const QString& v) { object()->name = v; });
  // moveLeft and moveTop keep the size; setWidth and setHeight below keep the top left corner.
  number(form, "x", QStringLiteral("Слева, мм"), -1000, 1000, [this](double v) { object()->rect.moveLeft(v); });
  number(form, "y", QStringLiteral("Сверху, мм"), -1000, 1000, [this](double v) { object()->rect.moveTop(v); });
  // The range lets width and height go down to -1000.
  number(form, "w", QStringLiteral("Ширина, мм"), -1000, 1000, [this](double v) { object()->rect.setWidth(v); });
  number(form, "h", QStringLiteral("Высота, мм"), -1000, 1000, [this](double v) { object()->rect.setHeight(v); });
  // Built by hand as a multi-line editor; setPlainText in show fires textChanged too, so the
  // handler checks loading_ and that an object is selected.
  text_ = new QPlainTextEdit(objectPage);
  text_->setMaximumHeight(90);
  editors_.insert("text", text_);
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (loading_ || !object()) return;
    object()->text = text_->toPlainText();
    edited();
  });
  form->addRow(QStringLiteral("Текст"), text_);
  // The family is read from the box by index, so families appended by show are stored as well.
  choice(form, "font", QStringLiteral("Шрифт"), kFonts, [this](int i) { object()->font.family = static_cast<QComboBox*>(editors_["font"])->itemText(i); });
  number(form, "size", QStringLiteral("Размер, пт"), 4, 96, [this](double v) { object()->font.size = v; });
  check(form, "bold", QStringLiteral("Полужирный"), [this](bool v) { object()->font.bold = v; });
  check(form, "italic", QStringLiteral("Курсив"), [this](bool v) { object()->font.italic = v; });
  check(form, "underline", QStringLiteral("Подчеркнутый"), [this](bool v) { object()->font.underline = v; });
  choice(form, "align", QStringLiteral("По горизонтали"), kHAligns, [this](int i) { object()->align = static_cast<HAlign>(i); });
  choice(form, "valign", QStringLiteral("По вертикали"), kVAligns, [this](int i) { object()->valign = static_cast<VAlign>(i); });
  check(form, "wrap", QStringLiteral("Переносить слова"), [this](bool v) { object()->wordWrap = v; });
  check(form, "stretch", QStringLiteral("Растягивать"), [this](bool v) { object()->stretch = v; });
  check(form, "left", QStringLiteral("Рамка слева"), [this](bool v) { object()->borders.left = v; });
  check(form, "top", QStringLiteral("Рамка сверху"), [this](bool v) { object()->borders.top = v; });
  check(form, "right", QStringLiteral("Рамка справа"), [this](bool v) { object()->borders.right = v; });
  check(form, "bottom", QStringLiteral("Рамка снизу"), [this](bool v) { object()->borders.bottom = v; });
  number(form, "lineWidth", QStringLiteral("Толщина линии, мм"), 0.05, 5, [this](double v) { object()->lineWidth = v; });
  line(form, "picture", QStringLiteral("Рисунок"), [this](const QString& v) { object()->picture = v; });
  check(form, "keepAspect", QStringLiteral("Сохранять пропорции"), [this](bool v) { object()->keepAspect = v; });
  line(form, "visibleIf", QStringLiteral("Условие печати"), [this](const QString& v) { object()->visibleIf = v; });
  stack_->addWidget(objectPage);
}

// Checked against the report on each call, so an index past the end gives null.
Band* PropertyPane::band() const {
  if (selection_.band < 0 || selection_.band >= static_cast<int>(report_->bands.size())) return nullptr;
  return &report_->bands[selection_.band];
}

ReportObject* PropertyPane::object() const {
  Band* b = band();
  // An object also needs a valid band.
  if (!b || selection_.object < 0 || selection_.object >= static_cast<int>(b->objects.size())) return nullptr;
  return &b->objects[selection_.object];
}

QWidget* PropertyPane::editor(const QString& property) const { return editors_.value(property); }

void PropertyPane::edited() {
  // Edits made while show loads values emit nothing.
  if (!loading_) emit changed();
}

// setValue in show clamps a stored value to min and max and rounds it to 2 decimals; with loading_
// set, the shown value is not written back.
QDoubleSpinBox* PropertyPane::number(QFormLayout* form, const QString& key, const QString& label, double min, double max,
                                     std::function<void(double)> apply) {
  auto* box = new QDoubleSpinBox(form->parentWidget());
  box->setRange(min, max);
  box->setDecimals(2);
  box->setSingleStep(0.5);
  connect(box, &QDoubleSpinBox::valueChanged, this, [this, apply](double v) {
    if (loading_) return;
    apply(v);
    edited();
  });
  form->addRow(label, box);
  editors_.insert(key, box);
  return box;
}

QLineEdit* PropertyPane::line(QFormLayout* form, const QString& key, const QString& label, std::function<void(const QString&)> apply) {
  auto* edit = new QLineEdit(form->parentWidget());
  // textEdited fires only for user typing, not for setText in show, so this lambda needs no
  // loading_ check.
  connect(edit, &QLineEdit::textEdited, this, [this, apply](const QString& v) {
    apply(v);
    edited();
  });
  form->addRow(label, edit);
  editors_.insert(key, edit);
  return edit;
}

QCheckBox* PropertyPane::check(QFormLayout* form, const QString& key, const QString& label, std::function<void(bool)> apply) {
  // The label goes on the check box itself, so its form row gets an empty label.
  auto* box = new QCheckBox(label, form->parentWidget());
  connect(box, &QCheckBox::toggled, this, [this, apply](bool v) {
    if (loading_) return;
    apply(v);
    edited();
  });
  form->addRow(QString(), box);
  editors_.insert(key, box);
  return box;
}

QComboBox* PropertyPane::choice(QFormLayout* form, const QString& key, const QString& label, const QStringList& items,
                                std::function<void(int)> apply) {
  auto* box = new QComboBox(form->parentWidget());
  box->addItems(items);
  connect(box, &QComboBox::currentIndexChanged, this, [this, apply](int i) {
    // An index of -1, sent when the box is emptied, is ignored.
    if (loading_ || i < 0) return;
    apply(i);
    edited();
  });
  form->addRow(label, box);
  editors_.insert(key, box);
  return box;
}

void PropertyPane::show(DesignSelection selection) {
  selection_ = selection;
  // loading_ stays true until show returns, then goes back to its previous value.
  const QScopedValueRollback<bool> loading(loading_, true);
  // Each setter casts the editor found under its key, so a key must name an editor of that type.
  auto setNumber = [this](const QString& k, double v) { static_cast<QDoubleSpinBox*>(editors_[k])->setValue(v); };
  auto setText = [this](const QString& k, const QString& v) { static_cast<QLineEdit*>(editors_[k])->setText(v); };
  auto setCheck = [this](const QString& k, bool v) { static_cast<QCheckBox*>(editors_[k])->setChecked(v); };
  auto setChoice = [this](const QString& k, int i) { static_cast<QComboBox*>(editors_[k])->setCurrentIndex(i); };
  // The object form comes first: object() is non-null only when its band is valid too.
  if (const ReportObject* o = object()) {
    stack_->setCurrentIndex(2);
    setText("name", o->name);
    setNumber("x", o->rect.x());
    setNumber("y", o->rect.y());
    setNumber("w", o->rect.width());
    setNumber("h", o->rect.height());
    text_->setPlainText(o->text);
    // Loaded for every kind, but editable only for text objects.
    text_->setEnabled(o->kind == ObjectKind::Text);
    auto* fontBox = static_cast<QComboBox*>(editors_["font"]);
    // An unknown family is appended so setCurrentText can select it; the list keeps it afterwards.
    if (fontBox->findText(o->font.family) < 0) fontBox->addItem(o->font.family);
    fontBox->setCurrentText(o->font.family);
    setNumber("size", o->font.size);
    setCheck("bold", o->font.bold);
    setCheck("italic", o->font.italic);
    setCheck("underline", o->font.underline);
    setChoice("align", static_cast<int>(o->align));
    setChoice("valign", static_cast<int>(o->valign));
    setCheck("wrap", o->wordWrap);
    setCheck("stretch", o->stretch);
    setCheck("left", o->borders.left);
    setCheck("top", o->borders.top);
    setCheck("right", o->borders.right);
    setCheck("bottom", o->borders.bottom);
    setNumber("lineWidth", o->lineWidth);
    setText("picture", o->picture);
    setCheck("keepAspect", o->keepAspect);
    setText("visibleIf", o->visibleIf);
  } else if (const Band* b = band()) {
    stack_->setCurrentIndex(1);
    setText("bandName", b->name);
    setNumber("height", b->height);
    setText("source", b->source);
    setText("groupBy", b->groupBy);
    setCheck("pageBreakAfter", b->pageBreakAfter);
    setText("bandVisibleIf", b->visibleIf);
  } else {
    stack_->setCurrentIndex(0);
  }
}

}  // namespace zel::report
