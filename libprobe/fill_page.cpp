/*
 * Builds the page that fills address columns. The client database is opened through the injected
 * connection editor and its tables are listed; the chosen table's columns are offered for the
 * identifier, the external string and the mapping grid. The start button turns the mapping rows
 * and the text form into a FillJob. fill runs it synchronously through AddressColumnFiller; the
 * progress callback updates the gauge, processes pending events and returns false once a stop is
 * requested. updateEnabled follows each change of state.
 */
#include "fill_page.h"

#include "messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace libprobe {
namespace {

const QString kStartText = QStringLiteral("Начать формирование");
const QString kStopText = QStringLiteral("Отмена");

// Offered in the editor the first time a database is chosen; after that, the last edited string is
// offered.
const QString kInitialClientConnection = QStringLiteral(
    "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=Velmora;Data Source=(local)");

// Editors of the mapping grid: "Поле" chooses among the table's columns,
// "Формат адреса" takes a template of at most its size.
class MappingDelegate : public QStyledItemDelegate {
public:
    MappingDelegate(const QStringList& columns, QObject* parent) : QStyledItemDelegate(parent), columns_(columns) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the field column gets a drop-down box; any other column gets a line edit limited to
        // kAdrMaskSize characters.
        if (index.column() == MappingModel::FieldName) {
            auto* combo = new QComboBox(parent);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            combo->addItems(columns_);
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(MappingModel::kAdrMaskSize);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // A value that is not among the columns leaves the box with no current item, and saving it
        // then writes an empty name.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Refers to the page's own list, which is refilled on each table choice, so editors created
    // later offer the columns of the table chosen last.
    const QStringList& columns_;
};

// The first item whose text equals the name in any letter case, or else the given index.
int indexOfName(const QComboBox* combo, const QString& name, int otherwise)
{
    // MatchFixedString compares whole texts without regard to letter case, so adrid finds an item
    // named AdrId.
    const int found = combo->findText(name, Qt::MatchFixedString);
    return found >= 0 ? found : otherwise;
}

}  // namespace

FillPage::FillPage(ProbeSession& session, std::function<TextForm()> textForm, ConnectionEditor editor, QWidget* parent)
    : QWidget(parent),
      chooseDatabase(new QPushButton(QStringLiteral("Выбор базы"), this)),
      tableChoice(new QComboBox(this)),
      idColumnChoice(new QComboBox(this)),
      outColumnChoice(new QComboBox(this)),
      mappingGrid(new QTableView(this)),
      addRow(new QPushButton(QStringLiteral("Добавить"), this)),
      removeRow(new QPushButton(QStringLiteral("Удалить"), this)),
      start(new QPushButton(kStartText, this)),
      progress(new QProgressBar(this)),
      counter(new QLabel(this)),
      session_(session),
      textForm_(std::move(textForm)),
      editor_(std::move(editor)),
      mapping_(new MappingModel(this)),
      clientConnectionString_(kInitialClientConnection)
{
    chooseDatabase->setObjectName(QStringLiteral("btnChooseDatabase"));
    tableChoice->setObjectName(QStringLiteral("cbTable"));
    idColumnChoice->setObjectName(QStringLiteral("cbAdrIdField"));
    outColumnChoice->setObjectName(QStringLiteral("cbAdrOutField"));
    mappingGrid->setObjectName(QStringLiteral("gridMapping"));
    addRow->setObjectName(QStringLiteral("btnAddMapping"));
    removeRow->setObjectName(QStringLiteral("btnRemoveMapping"));
    start->setObjectName(QStringLiteral("btnStartFill"));
    progress->setObjectName(QStringLiteral("pbFill"));
    counter->setObjectName(QStringLiteral("lbFillCounter"));

    mappingGrid->setModel(mapping_);
    mappingGrid->setItemDelegate(new MappingDelegate(columns_, this));
    mappingGrid->horizontalHeader()->setStretchLastSection(true);
    mappingGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The button and the gauge keep their places whether the run goes or not,
    // so that a click where the button stood when the run started stops it.
    start->setText(kStopText);
    // The button is measured with both texts and fixed at the wider width.
    const int stopWidth = start->sizeHint().width();
    start->setText(kStartText);
    start->setFixedWidth(std::max(start->sizeHint().width(), stopWidth));
    QSizePolicy gauge = progress->sizePolicy();
    gauge.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(gauge);
    progress->hide();

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(chooseDatabase);
    form->addRow(QStringLiteral("Выбор таблицы"), tableChoice);
    form->addRow(QStringLiteral("Поле AdrId"), idColumnChoice);
    form->addRow(QStringLiteral("Поле AdrOut"), outColumnChoice);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(addRow);
    rowButtons->addWidget(removeRow);
    rowButtons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mappingGrid, 1);
    layout->addLayout(rowButtons);
    layout->addWidget(start, 0, Qt::AlignLeft);
    layout->addWidget(progress);
    layout->addWidget(counter);

    connect(chooseDatabase, &QPushButton::clicked, this, &FillPage::onChooseDatabase);
    connect(tableChoice, &QComboBox::currentIndexChanged, this, &FillPage::onTableChosen);
    connect(idColumnChoice, &QComboBox::currentIndexChanged, this, &FillPage::updateEnabled);
    connect(addRow, &QPushButton::clicked, this, [this] { mapping_->appendRow(); });
    connect(removeRow, &QPushButton::clicked, this, [this] { mapping_->removeRowAt(mappingGrid->currentIndex().row()); });
    connect(start, &QPushButton::clicked, this, &FillPage::onStart);
    connect(mapping_, &QAbstractItemModel::rowsInserted, this, &FillPage::updateEnabled);
    connect(mapping_, &QAbstractItemModel::rowsRemoved, this, &FillPage::updateEnabled);
    updateEnabled();
}

void FillPage::setRegistryConnected(bool connected)
{
    registryConnected_ = connected;
    updateEnabled();
}

void FillPage::onChooseDatabase()
{
    // The open database and its tables are dropped before the dialog opens, so cancelling leaves
    // no client database and start disabled.
    client_.close();
    tables_.clear();
    tableChoice->clear();
    updateEnabled();
    const std::optional<QString> edited = editor_(this, clientConnectionString_);
    if (!edited)
        return;
    clientConnectionString_ = *edited;
    guarded(this, [&] {
        client_.open(clientConnectionString_);
        tables_ = clientTables(client_);
    });
    // Adding the first caption to the empty box makes it current, which triggers onTableChosen for
    // that table.
    for (const TableName& table : std::as_const(tables_))
        tableChoice->addItem(table.caption());
    updateEnabled();
}

void FillPage::onTableChosen()
{
    columns_.clear();
    idColumnChoice->clear();
    outColumnChoice->clear();
    const int chosen = tableChoice->currentIndex();
    // Columns are read only for a real choice on an open database; otherwise the boxes stay empty
    // and start stays disabled.
    if (chosen >= 0 && client_.isOpen())
        guarded(this, [&] { columns_ = tableColumns(client_, tables_.at(chosen)); });
    idColumnChoice->addItems(columns_);
    // The column names are read whole in the grid's "Поле" column and in its
    // drop-down box.
    int widest = 0;
    for (const QString& column : std::as_const(columns_))
        widest = std::max(widest, mappingGrid->fontMetrics().horizontalAdvance(column));
    // Room for the drop-down arrow and the frame: the scroll-bar extent, four frame widths and 8
    // pixels more. The column never gets narrower than the header's default section.
    const int boxExtras = mappingGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                          + 4 * mappingGrid->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth) + 8;
    mappingGrid->setColumnWidth(MappingModel::FieldName,
                                std::max(mappingGrid->horizontalHeader()->defaultSectionSize(), widest + boxExtras));
    outColumnChoice->addItem(QString());  // no external-string column
    outColumnChoice->addItems(columns_);
    // With no column named AdrId in any letter case, the identifier box stays unchosen and start
    // stays disabled until one is picked. The external-string box falls back to its empty first
    // item, meaning none.
    idColumnChoice->setCurrentIndex(indexOfName(idColumnChoice, QStringLiteral("AdrId"), -1));
    outColumnChoice->setCurrentIndex(indexOfName(outColumnChoice, QStringLiteral("AdrOut"), 0));
    updateEnabled();
}

void FillPage::onStart()
{
    // Reached during a run through processEvents in the progress callback, because the button
    // stays enabled then; the flag takes effect at the filler's next progress call.
    if (running_) {
        stopRequested_ = true;
        return;
    }
    FillJob job;
    job.columns = mapping_->definedRows();
    // The start button only checks that the grid has rows, so a grid where definedRows gives
    // nothing ends here with a message.
    if (job.columns.isEmpty()) {
        showMessage(this, MessageKind::Information, QStringLiteral("Неопределенны поля адресных элементов."));
        return;
    }
    // Start is enabled only while a table is chosen, so the index here is not -1.
    job.table = tables_.at(tableChoice->currentIndex());
    job.idColumn = idColumnChoice->currentText();
    job.outColumn = outColumnChoice->currentText();
    const TextForm text = textForm_();
    job.defaultAdr = text.defaultAdr;
    job.fmtString = text.fmtString;
    job.separator = text.separator;
    fill(job);
}

void FillPage::fill(const FillJob& job)
{
    ZelLib::IAddressPtr address;
    guarded(this, [&] { address = session_.freshAddress(); });
    // If no address can be made, the page never enters the running state.
    if (!address)
        return;
    // Also clears any stop requested before the run, such as an earlier requestStop.
    setRunning(true);
    AddressColumnFiller filler(client_, session_.reestr());
    const FillResult result = filler.run(address, job, [this](int done, int total) {
        progress->setMaximum(total);
        progress->setValue(done);
        counter->setText(QStringLiteral("Запись %1 из %2").arg(done).arg(total));
        // Lets clicks, the stop click among them, reach the page while the run holds the event
        // loop; returning false stops the filler.
        QCoreApplication::processEvents();
        return !stopRequested_;
    });
    setRunning(false);

    switch (result.outcome) {
    case FillResult::Outcome::Finished: {
        QString text = QStringLiteral("Формирование адресной строки закончена!");
        // A finished run can still have skipped values. The registry's last read failure is added
        // only when some values were skipped.
        if (result.skipped > 0)
            text += QStringLiteral("\nНе прочитано в реестре значений: %1, их строки не изменены.").arg(result.skipped);
        if (result.skipped > 0 && !result.error.isEmpty())
            text += u'\n' + errorText(result.error);
        showMessage(this, MessageKind::Information, text);
        break;
    }
    case FillResult::Outcome::Stopped:
        showMessage(this, MessageKind::Information, QStringLiteral("Формирование адресной строки прервано пользователем!"));
        break;
    case FillResult::Outcome::Failed:
        showMessage(this, MessageKind::Error, errorText(result.error));
        break;
    }
}

void FillPage::setRunning(bool running)
{
    running_ = running;
    // Reset at both ends of a run, so a stop request never carries over to the next run.
    stopRequested_ = false;
    start->setText(running ? kStopText : kStartText);
    progress->setVisible(running);
    updateEnabled();
    emit runningChanged(running);
}

void FillPage::updateEnabled()
{
    const bool idle = !running_;
    chooseDatabase->setEnabled(idle && registryConnected_);
    tableChoice->setEnabled(idle);
    idColumnChoice->setEnabled(idle);
    outColumnChoice->setEnabled(idle);
    mappingGrid->setEnabled(idle);
    addRow->setEnabled(idle);
    removeRow->setEnabled(idle);
    // While a run goes, the button is the stop button and stays enabled. Otherwise it needs the
    // registry, an open client database, at least one grid row, a table and an identifier column.
    start->setEnabled(running_
                      || (registryConnected_ && client_.isOpen() && mapping_->rowCount() > 0
                          && tableChoice->currentIndex() >= 0 && idColumnChoice->currentIndex() >= 0));
}

}  // namespace libprobe
