/*
 * A modal card for one certificate. The constructor builds five tabs, fills the type, executor and
 * district lists, and connects every field to the modified flag. load then either reads a
 * certificate into the fields or prepares a new one, and EditCertificate runs the card only after
 * a successful load. record gathers the fields back into a CertificateRecord and supplies values
 * for dates and codes left empty. lock makes the card read-only for an issued certificate, a
 * consultant or a missing record; an administrator can still change an issued certificate's state.
 */
#include "certdesk/editor/certificate_editor.h"

#include "certdesk/editor/document_list.h"
#include "certdesk/editor/document_store.h"
#include "certdesk/register_model.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/recordset_object.h"
#include "platform/db/stored_proc.h"
#include "platform/widgets/button_edit.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/nullable_date_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace certdesk::editor {
namespace {

// Sets the Qt object name and hands back the same pointer with its own type, so a widget is
// created, named and stored in one expression.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    // The limit stops typing and also cuts text set by setText.
    auto* edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    return edit;
}

// A memo that takes at most maxLength characters: longer typing or pasting is cut there.
QPlainTextEdit* memo(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = named(new QPlainTextEdit(parent), name);
    edit->setTabChangesFocus(true);
    // The cut runs after the change. setPlainText emits textChanged again, and that second call
    // finds the text short enough and returns.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
        const QString text = edit->toPlainText();
        if (text.size() <= maxLength)
            return;
        QTextCursor cursor = edit->textCursor();
        // The caret keeps its place when it is inside the kept text; otherwise it goes to the end.
        // Example: with maxLength 5, a paste leaves 8 characters and the caret at 8. The text
        // becomes the first 5 characters and the caret sits at 5.
        const int at = std::min<int>(cursor.position(), maxLength);
        edit->setPlainText(text.left(maxLength));
        cursor = edit->textCursor();
        cursor.setPosition(at);
        edit->setTextCursor(cursor);
    });
    return edit;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

// Radio buttons in a titled frame; the group's id is the choice's index.
QButtonGroup* choices(QGroupBox* box, const QStringList& captions)
{
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], box);
        // Each button is named after its box and its index, for example "typeReg_1" for the second
        // choice in the typeReg box.
        radio->setObjectName(QStringLiteral("%1_%2").arg(box->objectName()).arg(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return group;
}

void choose(QButtonGroup* group, int index)
{
    // An index that has a button checks that button. Any other index, such as -1, leaves the group
    // with nothing checked, so checkedId() then returns -1.
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all the buttons are cleared.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

void selectData(QComboBox* box, const QVariant& data)
{
    // A value not in the list leaves the current item as it was.
    const int at = box->findData(data);
    if (at >= 0)
        box->setCurrentIndex(at);
}

}  // namespace

// Order matters here. The pages are built before the signals that use their widgets are connected.
// connectModified comes last, so the default reason text and the list fills made here do not mark
// the card modified.
CertificateEditor::CertificateEditor(EditorContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context))
{
    setWindowTitle(QStringLiteral("Выдача справки"));
    setObjectName(QStringLiteral("CertificateEditor"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("СПРАВКА"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    top->addWidget(title);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Тип справки:"), this));
    type_ = named(new QComboBox(this), "type");
    type_->setMinimumWidth(280);
    top->addWidget(type_, 1);
    saveButton_ = named(new QPushButton(QStringLiteral("Сохранить"), this), "save");
    previewButton_ = named(new QPushButton(QStringLiteral("Просмотр"), this), "preview");
    closeButton_ = named(new QPushButton(QStringLiteral("Закрыть"), this), "close");
    // No button may become the dialog's default, so pressing Enter in a field presses none of
    // them.
    for (QPushButton* b : {saveButton_, previewButton_, closeButton_}) {
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    layout->addLayout(top);
    pages_ = named(new QTabWidget(this), "pages");
    pages_->addTab(buildDataPage(), QStringLiteral("Данные"));
    pages_->addTab(buildSchemePage(), QStringLiteral("Схема"));
    pages_->addTab(buildServicePage(), QStringLiteral("Служебная инф."));
    pages_->addTab(buildOtherPage(), QStringLiteral("Другие справки"));
    pages_->addTab(buildDocumentsPage(), QStringLiteral("Документы"));
    layout->addWidget(pages_, 1);

    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    connect(previewButton_, &QPushButton::clicked, this, &CertificateEditor::preview);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    // The other-certificates list and the picture are refreshed each time their tab is chosen. The
    // scheme tab is recognised as the scheme panel's parent page.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (pages_->widget(index) == otherPage_)
            showOtherCertificates();
        else if (pages_->widget(index) == schemePanel_->parentWidget())
            showPicture();
    });

    zel::widgets::ApplyVisualStyle(this, context_.settings.styleXP);
    reason_->setPlainText(QStringLiteral("заявление"));
    loadDistricts();
    loadLists();
    // Only an administrator may change the address date.
    adrDate_->setEnabled(context_.employee.access == alAdministrator);
    setAcceptDrops(true);
    // Line edits and the viewports of the text edits get this dialog as event filter. Files
    // dragged onto them then go to the documents instead of becoming text in the field.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);
    for (QAbstractScrollArea* text : findChildren<QAbstractScrollArea*>())
        if (qobject_cast<QTextEdit*>(text) || qobject_cast<QPlainTextEdit*>(text))
            text->viewport()->installEventFilter(this);
    connectModified();
    resize(820, 680);
}

CertificateEditor::~CertificateEditor() = default;

QWidget* CertificateEditor::buildDataPage()
{
    // The fields and labels here are direct children of the page, and lock disables the page by
    // disabling those children.
    dataPage_ = new QWidget;
    QWidget* p = dataPage_;
    auto* g = new QGridLayout(p);
    income_ = lineEdit(p, "income", limits::kIncome);
    incomeDate_ = named(new zel::widgets::NullableDateEdit(p), "incomeDate");
    regN_ = lineEdit(p, "regN", limits::kRegN);
    // The registration number takes digits only, at most ten; an empty field also passes.
    regN_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), regN_));
    dateReg_ = named(new zel::widgets::NullableDateEdit(p), "dateReg");
    adrDate_ = named(new zel::widgets::NullableDateEdit(p), "adrDate");
    // The address date field exists but is not shown; its date still goes into record.
    adrDate_->hide();
    whomTo_ = lineEdit(p, "whomTo", limits::kWhomTo);
    object_ = named(new zel::widgets::ButtonEdit(p), "object");
    object_->setReadOnly(true);
    usageGoal_ = named(new zel::widgets::ButtonEdit(p), "usageGoal");
    usageGoal_->setReadOnly(true);
    prevAdr_ = lineEdit(p, "prevAdr", limits::kPrevAdr);
    addressText_ = named(new QLineEdit(p), "address");
    addressText_->setReadOnly(true);
    kadastr_ = lineEdit(p, "kadastr", limits::kKadastr);
    kvart_ = lineEdit(p, "kvart", limits::kKvart);
    // A new card starts with "-" in the quarter field.
    kvart_->setText(QStringLiteral("-"));
    adrStr_ = memo(p, "adrStr", limits::kAdrStr);
    adrStr_->setReadOnly(true);
    adrStr_->setMaximumHeight(50);
    district_ = named(new QComboBox(p), "district");
    districtFact_ = named(new zel::widgets::ButtonEdit(p), "districtFact");
    districtFact_->setReadOnly(true);
    basisPages_ = named(new QTabWidget(p), "basisPages");
    reason_ = memo(basisPages_, "reason", limits::kReason);
    prim_ = memo(basisPages_, "prim", limits::kPrim);
    basisPages_->addTab(reason_, QStringLiteral("Основание для регистрации"));
    basisPages_->addTab(prim_, QStringLiteral("Примечание"));
    reason_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The reason memo's menu is replaced by a single entry that adds a basis document. The entry
    // is disabled while the memo is read-only, as it is after lock.
    connect(reason_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(reason_);
        QAction* add = menu.addAction(QStringLiteral("Добавить документ"));
        add->setEnabled(!reason_->isReadOnly());
        if (menu.exec(reason_->viewport()->mapToGlobal(at)) == add)
            addBasisDocument();
    });
    basisPages_->setMinimumHeight(110);
    executor_ = named(new QComboBox(p), "executor");

    // Each address row has a chooser from the registry, a chooser from the registry forms and a
    // clear button. The bool passed to the chooser tells the first two apart.
    QToolButton* prevDialog = toolButton(p, "prevAdrDialog", QStringLiteral("..."), QStringLiteral("Адрес из реестра"));
    QToolButton* prevForms = toolButton(p, "prevAdrForms", QStringLiteral("Р"), QStringLiteral("Адрес из форм реестра"));
    QToolButton* prevClear = toolButton(p, "prevAdrClear", QStringLiteral("X"), QStringLiteral("Очистить"));
    QToolButton* adrDialog = toolButton(p, "addressDialog", QStringLiteral("..."), QStringLiteral("Адрес из реестра"));
    QToolButton* adrForms = toolButton(p, "addressForms", QStringLiteral("Р"), QStringLiteral("Адрес из форм реестра"));
    QToolButton* adrClear = toolButton(p, "addressClear", QStringLiteral("X"), QStringLiteral("Очистить"));
    connect(prevDialog, &QToolButton::clicked, this, [this] { choosePreviousAddress(false); });
    connect(prevForms, &QToolButton::clicked, this, [this] { choosePreviousAddress(true); });
    connect(prevClear, &QToolButton::clicked, this, [this] {
        clearPreviousAddress();
        markModified();
    });
    connect(adrDialog, &QToolButton::clicked, this, [this] { chooseCertificateAddress(false); });
    connect(adrForms, &QToolButton::clicked, this, [this] { chooseCertificateAddress(true); });
    connect(adrClear, &QToolButton::clicked, this, [this] {
        clearCertificateAddress();
        markModified();
    });
    object_->setChooseVisible(true);
    // The buttons in these fields: choose (0), or drop what was chosen (1).
    connect(object_, &zel::widgets::ButtonEdit::buttonClicked, this, [this](int button) {
        button == 0 ? chooseObject(false) : takeObject(0, {});
    });
    // The usage goal uses the same chooser as the object, called with true where the object passes
    // false. Its second button drops the usage goal.
    connect(usageGoal_, &zel::widgets::ButtonEdit::buttonClicked, this, [this](int button) {
        button == 0 ? chooseObject(true) : takeUsageGoal(0, {});
    });
    // The second button drops the held actual-district address together with its text.
    connect(districtFact_, &zel::widgets::ButtonEdit::buttonClicked, this, [this](int button) {
        if (button == 0) {
            chooseDistrictAddress();
        } else {
            districtAddress_ = {};
            districtFact_->clear();
            markModified();
        }
    });
    connect(dateReg_, &zel::widgets::NullableDateEdit::dateChanged, this, &CertificateEditor::registrationDateChanged);
    connect(adrDate_, &zel::widgets::NullableDateEdit::dateChanged, this, &CertificateEditor::addressDateChanged);

    // In these rows the line edits take the spare width, while buttons and labels keep their size.
    auto row = [p](std::initializer_list<QWidget*> widgets) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets)
            h->addWidget(w, qobject_cast<QLineEdit*>(w) ? 1 : 0);
        return h;
    };
    auto label = [p](const QString& text) { return new QLabel(text, p); };
    int r = 0;
    g->addWidget(label(QStringLiteral("На исходящий:")), r, 0);
    auto* numbers = new QHBoxLayout;
    numbers->setContentsMargins(0, 0, 0, 0);
    income_->setFixedWidth(140);
    regN_->setFixedWidth(110);
    for (QWidget* w : std::initializer_list<QWidget*>{income_, label(QStringLiteral("от")), incomeDate_,
                                                      label(QStringLiteral("Учетный\nномер:")), regN_,
                                                      label(QStringLiteral("Дата\nрегистрации:")), dateReg_, adrDate_})
        numbers->addWidget(w);
    numbers->addStretch();
    incomeDate_->setFixedWidth(135);
    dateReg_->setFixedWidth(135);
    g->addLayout(numbers, r++, 1);
    g->addWidget(label(QStringLiteral("Кому выдана:")), r, 0);
    g->addWidget(whomTo_, r++, 1);
    g->addWidget(label(QStringLiteral("Объект недвижимости:")), r, 0);
    g->addWidget(object_, r++, 1);
    g->addWidget(label(QStringLiteral("Целевое назначение:")), r, 0);
    g->addWidget(usageGoal_, r++, 1);
    g->addWidget(label(QStringLiteral("Предыдущий адрес:")), r, 0);
    g->addLayout(row({prevAdr_, prevDialog, prevForms, prevClear}), r++, 1);
    g->addWidget(label(QStringLiteral("Адрес привязки:")), r, 0);
    g->addLayout(row({addressText_, adrDialog, adrForms, adrClear}), r++, 1);
    g->addWidget(label(QStringLiteral("Кадастровый номер:")), r, 0);
    kvart_->setMaximumWidth(120);
    g->addLayout(row({kadastr_, label(QStringLiteral("Квартал:")), kvart_}), r++, 1);
    g->addWidget(label(QStringLiteral("Адрес:")), r, 0, Qt::AlignTop);
    g->addWidget(adrStr_, r++, 1);
    g->addWidget(label(QStringLiteral("Район административного подчинения:")), r, 0);
    g->addWidget(district_, r++, 1);
    g->addWidget(label(QStringLiteral("Район фактического размещения:")), r, 0);
    g->addWidget(districtFact_, r++, 1);
    g->addWidget(basisPages_, r++, 0, 1, 2);
    g->addWidget(label(QStringLiteral("Исполнитель:")), r, 0);
    g->addWidget(executor_, r++, 1);
    g->setColumnStretch(1, 1);
    // After the last row r is 12, so r - 2 is row 10, the basis tabs, which take the spare height.
    g->setRowStretch(r - 2, 1);
    return p;
}

QWidget* CertificateEditor::buildSchemePage()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    schemePanel_ = named(new QWidget(page), "schemePanel");
    outer->addWidget(schemePanel_);
    auto* h = new QHBoxLayout(schemePanel_);
    schemeBox_ = named(new QLabel(schemePanel_), "schemeBox");
    // The picture box keeps the fixed kSchemeBox size whatever picture it shows.
    schemeBox_->setFixedSize(kSchemeBox);
    schemeBox_->setFrameShape(QFrame::Box);
    schemeBox_->setAlignment(Qt::AlignCenter);
    h->addWidget(schemeBox_);
    auto* buttons = new QVBoxLayout;
    loadPicture_ = named(new QPushButton(QStringLiteral("Загрузить рисунок"), schemePanel_), "loadPicture");
    pastePicture_ = named(new QPushButton(QStringLiteral("Вставить из буфера"), schemePanel_), "pastePicture");
    exportPicture_ = named(new QPushButton(QStringLiteral("Выгрузить рисунок"), schemePanel_), "exportPicture");
    clearPicture_ = named(new QPushButton(QStringLiteral("Очистить рисунок"), schemePanel_), "clearPicture");
    for (QPushButton* b : {loadPicture_, pastePicture_, exportPicture_, clearPicture_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* hint = new QLabel(QStringLiteral("Рисунок может выглядеть на экране пустым,\nно при печати будет выведен."),
                            schemePanel_);
    hint->setWordWrap(true);
    buttons->addWidget(hint);
    buttons->addStretch();
    h->addLayout(buttons);
    h->addStretch();
    outer->addStretch();
    connect(loadPicture_, &QPushButton::clicked, this, &CertificateEditor::loadPicture);
    connect(pastePicture_, &QPushButton::clicked, this, &CertificateEditor::pastePicture);
    connect(exportPicture_, &QPushButton::clicked, this, &CertificateEditor::exportPicture);
    connect(clearPicture_, &QPushButton::clicked, this, &CertificateEditor::clearPicture);
    return page;
}

QWidget* CertificateEditor::buildServicePage()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    servicePanel_ = named(new QWidget(page), "servicePanel");
    outer->addWidget(servicePanel_);
    QWidget* p = servicePanel_;
    auto* g = new QGridLayout(p);
    auto* typeRegBox = named(new QGroupBox(QStringLiteral("Тип регистрации: "), p), "typeReg");
    // The checked id of each group is the chosen index, which fill sets and record reads.
    typeReg_ = choices(typeRegBox, {QStringLiteral("предварительная"), QStringLiteral("постоянная ")});
    auto* whoTypeBox = named(new QGroupBox(QStringLiteral("Заявитель:"), p), "whoType");
    whoType_ = choices(whoTypeBox, {QStringLiteral("юридическое лицо"), QStringLiteral("физическое лицо"), QStringLiteral("ПБОЮЛ")});
    // The duplicate frame and the state box are direct children of the service panel. That lets
    // lock re-enable only these two for an administrator.
    duplicateFrame_ = named(new QGroupBox(p), "duplicateFrame");
    duplicate_ = named(new QCheckBox(QStringLiteral("Дубликат"), duplicateFrame_), "duplicate");
    (new QVBoxLayout(duplicateFrame_))->addWidget(duplicate_);
    annulBox_ = named(new QGroupBox(QStringLiteral(" Текущее состояние справки "), p), "annul");
    annul_ = choices(annulBox_, {QStringLiteral("Действующая"), QStringLiteral("Аннулирована"), QStringLiteral("Потеряла актуальность")});
    finished_ = named(new QCheckBox(QStringLiteral("Выдана"), p), "finished");
    went_ = named(new zel::widgets::NullableDateEdit(p), "went");
    payed_ = named(new QCheckBox(QStringLiteral("Оплачена"), p), "payed");
    payDate_ = named(new zel::widgets::NullableDateEdit(p), "payDate");
    come_ = named(new zel::widgets::NullableDateEdit(p), "come");
    specCond_ = memo(p, "specCond", limits::kSpecCond);
    specCond_->setMaximumHeight(60);
    addReason_ = named(new QPushButton(QStringLiteral("Добавить"), p), "addReason");
    addReason_->setAutoDefault(false);
    auto* schet = named(new QGroupBox(QStringLiteral(" Счет "), p), "schet");
    dateSchet_ = named(new zel::widgets::NullableDateEdit(schet), "dateSchet");
    numSchet_ = lineEdit(schet, "numSchet", limits::kNumSchet);
    auto* sg = new QGridLayout(schet);
    sg->addWidget(new QLabel(QStringLiteral("Дата выписки:"), schet), 0, 0);
    sg->addWidget(dateSchet_, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Номер:"), schet), 1, 0);
    sg->addWidget(numSchet_, 1, 1);
    note_ = memo(p, "note", limits::kNote);
    note_->setMaximumHeight(70);
    // The casts give the list a single element type.
    for (QWidget* date : {static_cast<QWidget*>(went_), static_cast<QWidget*>(payDate_), static_cast<QWidget*>(come_)})
        date->setFixedWidth(135);
    connect(addReason_, &QPushButton::clicked, this, &CertificateEditor::addReason);

    int r = 0;
    g->addWidget(typeRegBox, r, 0);
    g->addWidget(whoTypeBox, r, 1);
    g->addWidget(annulBox_, r, 2);
    // Row 1 holds the duplicate frame in column 2 and the dates block across columns 0 and 1.
    g->addWidget(duplicateFrame_, ++r, 2);
    auto* dates = new QGridLayout;
    dates->addWidget(finished_, 0, 0);
    dates->addWidget(went_, 0, 1);
    dates->addWidget(payed_, 1, 0);
    dates->addWidget(payDate_, 1, 1);
    dates->addWidget(new QLabel(QStringLiteral("Дата поступления документов:"), p), 2, 0);
    dates->addWidget(come_, 2, 1);
    g->addLayout(dates, r, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Причина предварительной регистрации:"), p), ++r, 0, 1, 2);
    g->addWidget(addReason_, r, 2, Qt::AlignLeft);
    g->addWidget(specCond_, ++r, 0, 1, 3);
    g->addWidget(schet, ++r, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Примечание:"), p), ++r, 0, 1, 3);
    g->addWidget(note_, ++r, 0, 1, 3);
    outer->addStretch();
    return page;
}

QWidget* CertificateEditor::buildOtherPage()
{
    otherPage_ = new QWidget;
    auto* layout = new QVBoxLayout(otherPage_);
    otherModel_ = new RegisterModel(this);
    using zel::widgets::ColumnKind;
    otherModel_->setColumns({
        {QStringLiteral("a_regid"), QStringLiteral("Рег. №"), QStringLiteral("a_regid"), 60, ColumnKind::Number},
        {QStringLiteral("a_whomto"), QStringLiteral("Кому выдана"), QStringLiteral("a_whomto"), 160},
        {QStringLiteral("a_adrstr"), QStringLiteral("Адрес"), QStringLiteral("a_adrstr"), 200},
        {QStringLiteral("a_finished"), QStringLiteral("Выдана"), QStringLiteral("a_finished"), 55},
        {QStringLiteral("a_datereg"), QStringLiteral("Дата регистрации"), QStringLiteral("a_datereg"), 110, ColumnKind::Date},
        {QStringLiteral("TypeRegName"), QStringLiteral("Тип регистрации"), QStringLiteral("TypeRegName"), 100},
        {QStringLiteral("AnnulName"), QStringLiteral("Состояние"), QStringLiteral("AnnulName"), 140},
        {QStringLiteral("Annul"), QStringLiteral("Annul"), QStringLiteral("Annul"), 40, ColumnKind::Number, false},
    });
    // Rows of other certificates are drawn by RegisterRowDelegate; a right click offers the state
    // menu built below.
    otherGrid_ = named(new zel::widgets::DataGrid(otherModel_, otherPage_), "otherGrid");
    otherGrid_->setItemDelegate(new RegisterRowDelegate(otherGrid_));
    otherGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(otherGrid_, 1);
    otherFooter_ = named(new QLabel(otherPage_), "otherFooter");
    layout->addWidget(otherFooter_);
    otherMenu_ = new QMenu(this);
    // The menu entries follow the order of the state choices, so entry i calls setOtherState(i).
    const QStringList states = {QStringLiteral("Действующая"), QStringLiteral("Аннулированна"),
                                QStringLiteral("Потеряла актуальность")};
    for (int i = 0; i < states.size(); ++i)
        connect(otherMenu_->addAction(states[i]), &QAction::triggered, this, [this, i] { setOtherState(i); });
    connect(otherGrid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The state menu opens only when a row is current, and never for a consultant.
        if (otherGrid_->currentRow() >= 0 && context_.employee.access != alConsultant)
            otherMenu_->exec(otherGrid_->viewport()->mapToGlobal(at));
    });
    return otherPage_;
}

QWidget* CertificateEditor::buildDocumentsPage()
{
    documentsPage_ = new QWidget;
    auto* layout = new QVBoxLayout(documentsPage_);
    // The document list belongs to the dialog and is shown in a table that cannot be edited in
    // place, with a narrow icon column.
    documents_ = new DocumentList(this);
    documentsView_ = named(new QTableView(documentsPage_), "documentsView");
    documentsView_->setModel(documents_);
    documentsView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    documentsView_->setSelectionMode(QAbstractItemView::SingleSelection);
    documentsView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    documentsView_->verticalHeader()->hide();
    documentsView_->horizontalHeader()->setStretchLastSection(true);
    documentsView_->setColumnWidth(DocumentList::IconColumn, 28);
    layout->addWidget(documentsView_, 1);
    auto* buttons = new QHBoxLayout;
    addDocument_ = named(new QPushButton(QStringLiteral("Добавить"), documentsPage_), "addDocument");
    removeDocument_ = named(new QPushButton(QStringLiteral("Удалить"), documentsPage_), "removeDocument");
    for (QPushButton* b : {addDocument_, removeDocument_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(addDocument_, &QPushButton::clicked, this, &CertificateEditor::chooseFiles);
    connect(removeDocument_, &QPushButton::clicked, this, &CertificateEditor::removeDocument);
    connect(documentsView_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { openDocument(index.row()); });
    // Any change to the document list marks the card modified, unless a load is running.
    connect(documents_, &DocumentList::changed, this, &CertificateEditor::markModified);
    return documentsPage_;
}

void CertificateEditor::loadDistricts()
{
    // The list is emptied and disabled first, and is enabled again only after a full load. A
    // registry error or an empty answer therefore leaves it empty, and record then keeps the
    // stored district.
    district_->clear();
    district_->setEnabled(false);
    try {
        // The registry's error text is read before the call so that registryFailure can tell
        // whether this call added a failure.
        const QString before = context_.reestr.Error();
        const ZelLib::IObjectsClassPtr element = zel::create<ZelLib::ObjectsClass>();
        element.setLevelAdr(ZelLib::levRajon);
        // The city setting is an address identifier; its elements hang under its codes.
        static const QRegularExpression serviceTail(QStringLiteral("i\\w{3}$"));
        element.setCodeUp(QString(context_.settings.city.trimmed()).remove(serviceTail));
        context_.reestr.GetRsElemAdr(element.get(), nullptr, zel::VTrue);
        if (const QString failure = registryFailure(context_.reestr, before); !failure.isEmpty()) {
            zel::widgets::ErrorBox(this, failure);
            return;
        }
        const auto rows = zel::db::recordsetOf(context_.reestr.rsElemAdr().get());
        if (!rows || !rows->isOpen() || rows->recordCount() == 0)
            return;
        struct District {
            QString codeAdr, naim, adrId;
            int32_t id;
        };
        std::vector<District> list;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            list.push_back({rows->value(QStringLiteral("CodeAdr")).toTextOr().trimmed(),
                            rows->value(QStringLiteral("Naim")).toTextOr(),
                            rows->value(QStringLiteral("AdrId")).toTextOr().trimmed(),
                            rows->value(QStringLiteral("id_ElemAdr")).toInt32Or(0)});
        std::stable_sort(list.begin(), list.end(), [](const District& a, const District& b) { return a.codeAdr < b.codeAdr; });
        for (const District& d : list) {
            // Each item shows the district name and holds its AdrId as data, which fill matches
            // and record saves. The element id is held under UserRole + 1.
            district_->addItem(d.naim, d.adrId);
            district_->setItemData(district_->count() - 1, d.id, Qt::UserRole + 1);
        }
        district_->setEnabled(true);
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

void CertificateEditor::loadLists()
{
    // Types carry idTypeSpr and executors EmployeeId as item data. After an error the lists keep
    // what was added before it, and the error is shown.
    try {
        zel::db::StoredProc types(*context_.cert, QStringLiteral("ViewTypeSpr"));
        types.setTimeout(0);
        types.open();
        for (const auto& rows = types.recordset(); !rows->eof(); rows->moveNext())
            type_->addItem(rows->value(QStringLiteral("Naim")).toTextOr(), rows->value(QStringLiteral("idTypeSpr")).toInt32Or(0));
        zel::db::StoredProc employees(*context_.cert, QStringLiteral("ViewEmployee"));
        employees.setTimeout(0);
        employees.open();
        for (const auto& rows = employees.recordset(); !rows->eof(); rows->moveNext())
            executor_->addItem(rows->value(QStringLiteral("Naim")).toTextOr(), rows->value(QStringLiteral("EmployeeId")).toInt32Or(0));
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

void CertificateEditor::connectModified()
{
    // Line edits report only user edits through textEdited, so setText in fill does not count. The
    // other widgets also signal changes made in code, which is why markModified checks loading_.
    for (QLineEdit* e : {income_, regN_, whomTo_, prevAdr_, kadastr_, kvart_, numSchet_})
        connect(e, &QLineEdit::textEdited, this, &CertificateEditor::markModified);
    for (zel::widgets::NullableDateEdit* d : {incomeDate_, dateReg_, adrDate_, went_, payDate_, come_, dateSchet_})
        connect(d, &zel::widgets::NullableDateEdit::dateChanged, this, &CertificateEditor::markModified);
    for (QPlainTextEdit* m : {adrStr_, reason_, prim_, specCond_, note_})
        connect(m, &QPlainTextEdit::textChanged, this, &CertificateEditor::markModified);
    for (QButtonGroup* g : {typeReg_, whoType_, annul_})
        connect(g, &QButtonGroup::idToggled, this, &CertificateEditor::markModified);
    for (QCheckBox* c : {duplicate_, finished_, payed_})
        connect(c, &QCheckBox::toggled, this, &CertificateEditor::markModified);
    for (QComboBox* c : {type_, executor_, district_})
        connect(c, &QComboBox::currentIndexChanged, this, &CertificateEditor::markModified);
}

void CertificateEditor::markModified()
{
    if (!loading_)
        modified_ = true;
}

bool CertificateEditor::load(int32_t key)
{
    // loading_ stays set on every path through load, so nothing filled here counts as a change.
    // Both returns clear it.
    loading_ = true;
    // The current user is preselected as executor; for an existing certificate, fill replaces this
    // with the certificate's own executor.
    selectData(executor_, context_.employee.id);
    bool found = true;
    if (key != 0) {
        std::optional<CertificateRecord> record;
        try {
            record = readCertificate(*context_.cert, key);
        } catch (const zel::ComError& e) {
            zel::widgets::ErrorBox(this, e.message());
            found = false;
        }
        // After a read error the record stays empty, so only that error is shown, not the
        // not-found message.
        if (found && !record) {
            zel::widgets::ErrorBox(this, QStringLiteral("Не найдена эта справка. Обратитесь к администратору."));
            found = false;
        }
        if (record) {
            key_ = key;
            // key_ is set only when the certificate was read.
            fill(*record);
        }
    } else {
        try {
            // A new certificate gets the proposed registration number. If no number can be
            // proposed the field stays empty and loading goes on.
            regN_->setText(proposedNumber(*context_.cert));
        } catch (const zel::ComError& e) {
            zel::widgets::ErrorBox(this, e.message());
        }
        dateReg_->setDate(QDate::currentDate());
        adrDate_->setDate(QDate::currentDate());
    }
    if (!found) {
        // Nothing of a certificate that is not there may be saved.
        missing_ = true;
        // missing_ is set before lock, so lock does not hand an administrator the save button
        // back.
        lock();
        saveButton_->setEnabled(false);
        loading_ = false;
        return false;
    }
    // A new card counts as modified from the start; a loaded card counts as modified only after a
    // change.
    isNew_ = key == 0;
    reloadDocuments();
    loading_ = false;
    modified_ = isNew_;
    return true;
}

void CertificateEditor::fill(const CertificateRecord& r)
{
    // A state with no matching choice leaves none checked, and record then saves it as 0.
    choose(annul_, r.annul);
    prim_->setPlainText(r.prim);
    kadastr_->setText(r.kadastr);
    regN_->setText(r.regN);
    dateReg_->setDate(r.dateReg);
    adrDate_->setDate(r.adrDate);
    income_->setText(r.income);
    incomeDate_->setDate(r.incomeDate);
    dateSchet_->setDate(r.dateSchet);
    numSchet_->setText(r.numSchet);
    // A type is selected only when the record has one; otherwise the list keeps its current item.
    if (r.typeSpr)
        selectData(type_, *r.typeSpr);
    choose(typeReg_, r.typeReg);
    choose(whoType_, r.whoType);
    finished_->setChecked(r.finished);
    payed_->setChecked(r.payed);
    whomTo_->setText(r.whomTo);
    objectKey_ = r.idObject;
    object_->setText(r.objectName);
    usageGoalKey_ = r.idUsageGoal;
    usageGoal_->setText(r.usageGoalName);
    kvart_->setText(r.kvart);
    note_->setPlainText(r.note);
    come_->setDate(r.come);
    went_->setDate(r.went);
    payDate_->setDate(r.payDate);
    adrStr_->setPlainText(r.adrStr);
    reason_->setPlainText(r.reason);
    specCond_->setPlainText(r.specCond);
    selectData(executor_, r.idOperator);
    // The stored district is kept trimmed for record, which falls back on it when the district
    // list is empty. selectData leaves the list alone when the code is not in it.
    storedDistrict_ = r.raionAdmCode.trimmed();
    if (!storedDistrict_.isEmpty())
        selectData(district_, storedDistrict_);

    QStringList registryFailures;
    // resolve reads an address by identifier, as of the given date when that date is valid, and
    // also sets the date on the shared registry object. It returns null on a refusal or an error
    // and collects the failure text.
    auto resolve = [&](const QString& adrId, const QDate& date) -> ZelLib::IAddressPtr {
        const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
        if (date.isValid()) {
            const zel::Variant at = zel::Variant::fromDate(zel::toOleDate(date));
            context_.reestr.setDateAdr(at);
            address.setDateAdr(at);
        }
        address.setAdrId(adrId);
        try {
            const QString before = context_.reestr.Error();
            if (context_.reestr.GetAddress(address.get(), zel::VFalse))
                return address;
            if (const QString failure = registryFailure(context_.reestr, before); !failure.isEmpty())
                registryFailures.append(failure);
        } catch (const zel::ComError& e) {
            registryFailures.append(e.message());
        }
        return {};
    };
    if (!r.adrCode.trimmed().isEmpty()) {
        // The address is held whatever the registry says, so that a save keeps it.
        address_ = zel::create<ZelLib::Address>();
        // The bare address keeps the stored identifier and date, so a failed read still saves them
        // back.
        address_.setAdrId(r.adrCode);
        if (r.adrDate.isValid())
            address_.setDateAdr(zel::Variant::fromDate(zel::toOleDate(r.adrDate)));
        // When the registry answers, its address replaces the bare one and is shown formatted with
        // the address type setting.
        if (const ZelLib::IAddressPtr read = resolve(r.adrCode, r.adrDate)) {
            address_ = read;
            addressText_->setText(format(address_, context_.settings.adrType));
        }
    }
    if (!r.raiFact.trimmed().isEmpty()) {
        districtAddress_ = zel::create<ZelLib::Address>();
        districtAddress_.setAdrId(r.raiFact);
        // The actual-district address is read without a date.
        if (const ZelLib::IAddressPtr read = resolve(r.raiFact, {})) {
            districtAddress_ = read;
            districtFact_->setText(format(districtAddress_, QStringLiteral("%ar0%ra0")));
        }
    }
    // A previous address from the registry stays held (and read-only) even
    // when its text was saved too, so that saving again keeps its identifier.
    setPreviousReadOnly(false);
    // The saved text is shown as it was saved. Only when it is empty does the registry address's
    // formatted text take its place.
    prevAdr_->setText(r.prevAdr);
    if (!r.prevAdrCode.trimmed().isEmpty()) {
        previousAddress_ = zel::create<ZelLib::Address>();
        previousAddress_.setAdrId(r.prevAdrCode);
        if (r.prevAdrDate.isValid())
            previousAddress_.setDateAdr(zel::Variant::fromDate(zel::toOleDate(r.prevAdrDate)));
        if (const ZelLib::IAddressPtr read = resolve(r.prevAdrCode, r.prevAdrDate)) {
            previousAddress_ = read;
            if (r.prevAdr.isEmpty())
                prevAdr_->setText(format(previousAddress_, context_.settings.adrType));
        }
        setPreviousReadOnly(true);
    }
    // The stored image bytes go to the picture holder and are shown at once.
    picture_.setStored(r.image);
    showPicture();
    // All addresses are tried first, then only the first registry failure is shown, once.
    if (!registryFailures.isEmpty())
        zel::widgets::ErrorBox(this, QStringLiteral("Адреса справки не прочитаны из реестра:\n") + registryFailures.first());
    // An issued certificate, or any certificate opened by a consultant, is left read-only.
    if (r.finished || context_.employee.access == alConsultant)
        lock();
}

CertificateRecord CertificateEditor::record() const
{
    CertificateRecord r;
    r.id = key_;
    r.regN = regN_->text().trimmed();
    r.dateReg = dateReg_->date();
    // An empty address date takes the registration date.
    r.adrDate = adrDate_->date().isValid() ? adrDate_->date() : r.dateReg;
    if (type_->currentIndex() >= 0)
        r.typeSpr = type_->currentData().toInt();
    r.typeReg = typeReg_->checkedId();
    r.income = income_->text().trimmed();
    r.incomeDate = incomeDate_->date();
    r.whomTo = whomTo_->text().trimmed();
    // The address and district codes come from the held addresses, not from the texts shown. With
    // no held address the code is empty.
    r.adrCode = address_ ? address_.AdrId() : QString();
    r.adrStr = adrStr_->toPlainText();
    r.idObject = objectKey_;
    r.idUsageGoal = usageGoalKey_;
    // Without a district list (none in the city, or the registry did not answer) the stored district stays.
    r.raionAdmCode = district_->count() > 0 ? district_->currentData().toString() : storedDistrict_;
    r.raiFact = districtAddress_ ? districtAddress_.AdrId() : QString();
    r.kadastr = kadastr_->text().trimmed();
    r.kvart = kvart_->text().trimmed();
    r.reason = reason_->toPlainText();
    r.specCond = specCond_->toPlainText();
    // With no executor selected, 0 is saved.
    r.idOperator = executor_->currentIndex() >= 0 ? executor_->currentData().toInt() : 0;
    r.finished = finished_->isChecked();
    r.payed = payed_->isChecked();
    r.whoType = whoType_->checkedId();
    r.image = picture_.bytesToStore();
    // An empty arrival date is saved as today.
    r.come = come_->date().isValid() ? come_->date() : QDate::currentDate();
    // An issue or payment date stays empty unless the certificate is issued or paid.
    r.went = went_->date().isValid() ? went_->date() : r.finished ? QDate::currentDate() : QDate();
    // Example: paid with no date saves today, unpaid with no date saves no date, and a typed date
    // is kept in both cases.
    r.payDate = payDate_->date().isValid() ? payDate_->date() : r.payed ? QDate::currentDate() : QDate();
    // Remarks and note are trimmed; the address text, reason, conditions and previous address are
    // saved as they stand.
    r.prim = prim_->toPlainText().trimmed();
    r.note = note_->toPlainText().trimmed();
    r.prevAdr = prevAdr_->text();
    if (previousAddress_) {
        r.prevAdrCode = previousAddress_.AdrId();
        // The previous address date is saved only when the held address gives a positive date
        // value; otherwise it stays empty.
        double date = 0;
        if (previousAddress_.DateAdr().toDate(&date).succeeded() && date > 0)
            r.prevAdrDate = zel::fromOleDate(date).date();
    }
    // With no state checked, checkedId() is -1, which is saved as 0.
    r.annul = std::max(0, annul_->checkedId());
    r.numSchet = numSchet_->text().trimmed();
    r.dateSchet = dateSchet_->date();
    return r;
}

void CertificateEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing starts on the data tab. Focus goes to the outgoing number only when that field
    // is enabled, which it is not after lock.
    pages_->setCurrentWidget(dataPage_);
    if (income_->isEnabled())
        income_->setFocus();
}

void CertificateEditor::lock()
{
    locked_ = true;
    type_->setEnabled(false);
    saveButton_->setEnabled(false);
    // Every page's direct children are disabled; the lines after this re-enable what may still be
    // viewed.
    for (int i = 0; i < pages_->count(); ++i)
        for (QWidget* child : pages_->widget(i)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setEnabled(false);
    // What may still be looked at: the other certificates, the remarks, the
    // scheme, the documents; none of it can be changed.
    otherGrid_->setEnabled(true);
    basisPages_->setEnabled(true);
    for (QPlainTextEdit* m : {reason_, prim_})
        m->setReadOnly(true);
    schemePanel_->setEnabled(true);
    // Export stays usable: the scheme panel is enabled again and only the other three picture
    // buttons are disabled.
    for (QPushButton* b : {loadPicture_, pastePicture_, clearPicture_})
        b->setEnabled(false);
    documentsView_->setEnabled(true);
    for (QPushButton* b : {addDocument_, removeDocument_})
        b->setEnabled(false);
    // missing_ stops a certificate that could not be read from being saved, even by an
    // administrator.
    if (context_.employee.access == alAdministrator && !missing_) {
        // The administrator may still change the state of an issued certificate.
        servicePanel_->setEnabled(true);
        // Inside the service panel only the state box and the duplicate frame are enabled; its
        // dates, checkboxes and other fields stay disabled.
        for (QWidget* child : servicePanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setEnabled(child == annulBox_ || child == duplicateFrame_);
        saveButton_->setEnabled(true);
    }
}

void CertificateEditor::dragEnterEvent(QDragEnterEvent* event)
{
    // File drags are accepted only while documents may be added, so a locked card refuses them.
    if (event->mimeData()->hasUrls() && addDocument_->isEnabled())
        event->acceptProposedAction();
}

void CertificateEditor::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Only local files are kept. Other URLs are dropped without notice, and the drop is still
    // accepted.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    addDocuments(paths);
    event->acceptProposedAction();
}

bool CertificateEditor::eventFilter(QObject* watched, QEvent* event)
{
    // URL drags over the filtered fields are consumed here, so a field never pastes them as text.
    // Other drags fall through to the field's own handling.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // The cast serves DragEnter too, since a drag-enter event is a kind of drag-move event.
        if (auto* drag = static_cast<QDragMoveEvent*>(event); drag->mimeData()->hasUrls()) {
            if (addDocument_->isEnabled())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        break;
    case QEvent::Drop:
        if (auto* drop = static_cast<QDropEvent*>(event); drop->mimeData()->hasUrls()) {
            if (addDocument_->isEnabled())
                dropEvent(drop);
            // A file drop on a field while documents cannot be added is swallowed.
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// A failed load has already shown its error box; the card is then never shown and false comes
// back. Otherwise the card runs modally and the result is isSaved.
bool EditCertificate(const EditorContext& context, int32_t key, QWidget* parent)
{
    CertificateEditor editor(context, parent);
    if (!editor.load(key))
        return false;
    editor.exec();
    return editor.isSaved();
}

}  // namespace certdesk::editor
