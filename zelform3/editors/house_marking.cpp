/*
 * Implements the house-marking tool and the bulk write of a postal code. The tool keeps a set of
 * marked house ids. Clicks on the browser grid toggle single ids, and the radio choices rebuild
 * the whole set from the grid's rows. While the tool is shown, the browser gets a predicate that
 * answers whether a row's id is marked, and it paints rows from that. OK checks the code, writes
 * it to every marked id through the registry's batch-write interface, closes the tool and reloads
 * the browser list at the row that was current. Hiding the tool clears the marks and takes the
 * predicate back.
 */
#include "house_marking.h"

#include "zelform3/glob_var.h"
#include "zelform3/main_form.h"
#include "zelform3/run_handler.h"

#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"

#include "zellib/registry/registry_batch_writes.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ZelForm3 {
namespace {

const QString kId = QStringLiteral("id_elemAdr");

}  // namespace

// As a tool window that stays on top, it floats over the browser, which keeps working. idClicked
// casts the button id straight to HouseMarking, so ids 0..3 must follow that enum.
TfrmIndex::TfrmIndex(TfrmMain& browser) : QDialog(&browser, Qt::Tool | Qt::WindowStaysOnTopHint), browser_(browser)
{
    setObjectName(QStringLiteral("frmIndex"));
    setWindowTitle(QStringLiteral("Выделить объекты"));
    auto* body = new QVBoxLayout(this);
    auto* choices = new QGroupBox(this);
    auto* choiceBox = new QVBoxLayout(choices);
    rgChoice = new QButtonGroup(this);
    const QString texts[] = {QStringLiteral("Выбранные"), QStringLiteral("Четные"), QStringLiteral("Нечетные"),
                             QStringLiteral("Все")};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(texts[i], choices);
        button->setObjectName(QStringLiteral("rbChoice%1").arg(i));
        rgChoice->addButton(button, i);
        choiceBox->addWidget(button);
    }
    rgChoice->button(int(HouseMarking::Chosen))->setChecked(true);
    connect(rgChoice, &QButtonGroup::idClicked, this, [this](int id) { Mark(HouseMarking(id)); });
    body->addWidget(choices);
    auto* form = new QFormLayout;
    edIndex = new QLineEdit(this);
    edIndex->setObjectName(QStringLiteral("edIndex"));
    edIndex->setMaxLength(6);
    edIndex->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edIndex));
    form->addRow(QStringLiteral("Почтовый индекс"), edIndex);
    body->addLayout(form);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    connect(ok, &QPushButton::clicked, this, [this] { RunHandler(this, [&] { OkPressed(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    body->addLayout(row);
    // This connection lasts as long as the tool, but it toggles only while the tool is visible.
    // Clicks on a hidden tool mark nothing.
    connect(browser_.grid(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (isVisible())
            Toggle(index.row());
    });
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
}

TfrmIndex::~TfrmIndex() = default;

// The predicate holds a QPointer instead of this. If the tool is destroyed while the browser still
// holds the predicate, the predicate answers false instead of reading a dead object.
void TfrmIndex::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The browser may outlive the tool and the tool go with the browser.
    browser_.SetRowMarks([tool = QPointer<TfrmIndex>(this)](int32_t id) { return tool && tool->marked_.count(id) > 0; });
}

// A row without an id gives 0 and is ignored. erase returns how many it removed, so a marked id is
// unmarked and an unmarked one is inserted.
void TfrmIndex::Toggle(int row)
{
    const int32_t id = browser_.grid()->recordsetModel()->idAt(row, kId);
    if (id == 0)
        return;
    if (!marked_.erase(id))
        marked_.insert(id);
    Repaint();
}

// For Четные, Нечетные and Все, the NumHome text of every grid row goes to RowsToMark, and the ids
// of the row indexes it returns are marked.
void TfrmIndex::Mark(HouseMarking marking)
{
    marked_.clear();
    const zel::widgets::RecordsetModel* rows = browser_.grid()->recordsetModel();
    if (marking == HouseMarking::Chosen) {
        if (const int32_t id = rows->idAt(browser_.grid()->currentRow(), kId); id != 0)
            marked_.insert(id);
    } else {
        QStringList numbers;
        for (int row = 0; row < rows->rowCount(); ++row)
            numbers << rows->text(row, QStringLiteral("NumHome"));
        for (const int row : RowsToMark(numbers, marking))
            marked_.insert(rows->idAt(row, kId));
    }
    Repaint();
}

// Only a repaint is needed, because the browser asks the predicate for marks while painting.
void TfrmIndex::Repaint()
{
    browser_.grid()->viewport()->update();
}

// Clearing on hide means the next show starts with no marks, even though the last radio choice
// stays checked.
void TfrmIndex::hideEvent(QHideEvent* event)
{
    marked_.clear();
    QDialog::hideEvent(event);
    browser_.SetRowMarks({});
}

// The full code is checked first, then that the set is not empty. Either refusal keeps the tool
// open. The block ends the wait cursor before accept. The current row id is read before the reload
// so that ReloadList can go back to it.
void TfrmIndex::OkPressed()
{
    const QString code = edIndex->text().trimmed();
    if (!IsFullPostalCode(code)) {
        zel::widgets::ErrorBox(this, kPartialPostalCode);
        return;
    }
    if (marked_.empty()) {
        zel::widgets::InfoBox(this, QStringLiteral("Не выделено ни одного дома."));
        return;
    }
    {
        const WaitCursor hourglass;
        WritePostalCode(browser_.Registry(), marked_, code);
    }
    const int32_t current = browser_.CurrentRow().id;
    accept();
    browser_.ReloadList(current);
}

// Without the batch-write interface, this throws before anything is written. The set hands over
// ids sorted and without repeats. A failed status becomes a ComError with the service's message
// appended, and the written count is not looked at.
void WritePostalCode(const ZelLib::IAdrReestrPtr& registry, const std::set<int32_t>& houses, const QString& code)
{
    const auto writes = registry.query<ZelLib::IRegistryBatchWrites>();
    if (!writes)
        throw zel::ComError(QStringLiteral("Служба реестра не записывает индекс многих домов сразу."));
    const std::vector<int32_t> ids(houses.begin(), houses.end());
    int32_t written = 0;
    const zel::Status status = writes->UpdHomesZIP(ids, code, &written);
    if (!status.succeeded())
        throw zel::ComError(QStringLiteral("Почтовый индекс не записан, ничего не изменено.\n") + status.message());
}

void ShowHouseMarking(TfrmMain& browser)
{
    // Only direct children named frmIndex are searched. Repeated calls therefore reuse one tool
    // per browser, and that tool is a child of the browser.
    auto* tool = browser.findChild<TfrmIndex*>(QStringLiteral("frmIndex"), Qt::FindDirectChildrenOnly);
    if (!tool)
        tool = new TfrmIndex(browser);
    tool->show();
    tool->raise();
    tool->activateWindow();
}

}  // namespace ZelForm3
