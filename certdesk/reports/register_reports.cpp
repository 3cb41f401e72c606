/*
 * Builds the register printouts and workbook exports from the main window's list. listIn checks
 * that the window's list procedure was last opened with the address mask and notices flag the form
 * needs, and requeries if not. listAsIs then collects the records the grid shows, in recordset
 * order. printRegister and fillWorkbook feed those records, with a district name per record from
 * districtOf, into a report template or a workbook. Because the procedure and model belong to the
 * window, a requery also changes what the grid shows.
 */
#include "register_reports.h"

#include "certdesk/books/books.h"
#include "certdesk/desk_session.h"
#include "certdesk/main_window.h"
#include "certdesk/reports/report_output.h"

#include "platform/db/stored_proc.h"
#include "platform/files/file_names.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/nullable_date_edit.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/workbook_export.h"

#include <QFileDialog>
#include <QMessageBox>

namespace certdesk::reports {
namespace {

using zel::workbook::CellStyle;
using zel::workbook::CellValue;
using zel::workbook::Line;

// kListSource is also the source name that ShowDesigner lists for new templates.
const QString kListSource = QStringLiteral("ViewSpr");
const QString kDistrictName = QStringLiteral("RaionAdmName");
// The style of every cell LineColumns writes: the number format from the template, plus the
// border.
const CellStyle kBoxed{CellStyle::Number::AsTemplate, true, {}};

// Returns false both when the value does not convert to a boolean and when it is zero.
bool flagOf(const zel::Variant& value)
{
    zel::VBool flag = 0;
    return value.toBool(&flag).succeeded() && flag != 0;
}

// A list value as a workbook cell: texts, numbers and dates as such.
CellValue cellOf(const zel::Variant& value)
{
    // Date-times are cut to their date, and integers are written as doubles. Any other known type
    // becomes text, and an unknown type becomes an empty cell.
    const QVariant v = reportValue(value);
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return v.toString();
    }
}

// Lines of a workbook from list rows: the named columns in order, each
// cell with a continuous border.
class LineColumns {
public:
    // A field name missing from the recordset gets -1, which fill writes as an empty cell in its
    // column.
    LineColumns(const zel::db::Recordset& rows, std::initializer_list<const char*> fields) : rows_(rows)
    {
        for (const char* field : fields)
            fields_.push_back(rows.fieldIndex(QString::fromLatin1(field)));
    }
    // Column 2 is the district name; the fields fill column 1 and 3 onwards.
    void fill(Line& line, int record, const QString& district) const
    {
        // The line is cleared so that cells from the previous record never carry over.
        line.clear();
        int column = 1;
        for (const int field : fields_) {
            line.set(column, field < 0 ? CellValue() : cellOf(rows_.at(record, field)), kBoxed);
            // Columns run 1, 3, 4, 5 and so on; for example, six fields fill 1, 3, 4, 5, 6 and 7,
            // leaving 2 for the district.
            column = column == 1 ? 3 : column + 1;
        }
        line.set(2, district, kBoxed);
    }

private:
    const zel::db::Recordset& rows_;
    std::vector<int> fields_;
};

// Returns the named date edit's date as dd.MM.yyyy, or "" when no such widget exists or its date
// is not valid.
QString wentBound(const MainWindow& window, const char* edit)
{
    const auto* field = window.findChild<zel::widgets::NullableDateEdit*>(QString::fromLatin1(edit));
    const QDate date = field ? field->date() : QDate();
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

}  // namespace

// Parented to the window, so it is destroyed with the window, along with the command connections
// made to it.
RegisterReports::RegisterReports(MainWindow& window, DeskSession& session)
    : QObject(&window), window_(window), session_(session)
{
}

// The model is closed before the procedure so the grid stops reading the old recordset. An empty
// mask is sent as null, and every attempt counts in queries_. If opening fails, the error is
// shown, the model stays closed and false is returned. Otherwise the grid is reloaded with its
// first row selected.
bool RegisterReports::requery(const QString& mask, bool notices)
{
    zel::db::StoredProc& proc = window_.registerQuery().procedure();
    zel::widgets::WaitCursor wait;
    window_.model()->close();
    proc.close();
    proc.setValue(QStringLiteral("@FormatAdr"), mask.isEmpty() ? zel::Variant::null() : zel::Variant(mask));
    proc.setValue(QStringLiteral("@is_r"), zel::Variant::fromBool(notices));
    ++queries_;
    try {
        proc.open();
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(&window_, e.message());
        return false;
    }
    window_.model()->setRecordset(proc.recordset());
    window_.grid()->applyColumns();
    if (window_.model()->rowCount() > 0)
        window_.grid()->setCurrentRow(0);
    return true;
}

std::optional<RegisterReports::ListRows> RegisterReports::listIn(ListForm form)
{
    // Toggles not yet sent go first; one stopped by its check stops the printout.
    if (!window_.flushPending())
        return std::nullopt;
    // The procedure is the window's own, so its current parameter values show what the grid holds.
    zel::db::StoredProc& proc = window_.registerQuery().procedure();
    // A list never queried (or whose query failed) is not queried here with
    // whatever filters it holds: there is nothing to print.
    if (proc.isOpen()) {
        const SprSettings& s = session_.settings();
        // Each form has its own address mask in the settings: register, notices or appendix.
        const QString mask = form == ListForm::Register ? s.adrTypeSpr
                             : form == ListForm::Notices ? s.adrTypeUved
                                                         : s.adrTypePril;
        const bool notices = form != ListForm::Register;
        // Only the notices and appendix forms reuse the open list, and only when it was opened
        // with @is_r set and the same mask; the register form always requeries. For example,
        // Notices after Appendix with equal masks runs no query.
        const bool formed = notices && flagOf(proc.value(QStringLiteral("@is_r")))
                            && proc.value(QStringLiteral("@FormatAdr")).toTextOr() == mask;
        // A failed requery has already shown its error, so the printout simply stops.
        if (!formed && !requery(mask, notices))
            return std::nullopt;
    }
    // When the procedure was never opened, listAsIs reports the empty list to the clerk.
    return listAsIs();
}

std::optional<RegisterReports::ListRows> RegisterReports::listAsIs()
{
    const zel::widgets::RecordsetModel& model = *window_.model();
    // A closed or empty model gets the "no rows" message instead of an empty printout.
    if (!model.isOpen() || model.rowCount() == 0) {
        QMessageBox::information(&window_, QStringLiteral("Информация"), kNoRows);
        return std::nullopt;
    }
    ListRows list{model.recordset(), {}};
    // The list's own order; rows the grid's filter leaves out stay out.
    std::vector<char> shown(size_t(list.rows->recordCount()), 0);
    // Each visible grid row marks its underlying record; records the grid filter hides stay
    // unmarked.
    for (int row = 0; row < model.rowCount(); ++row)
        shown[size_t(model.recordOf(row))] = 1;
    // The records are then collected by index, so the printout follows the recordset's order and
    // not the grid's sort.
    for (int record = 0; record < int(shown.size()); ++record)
        if (shown[size_t(record)])
            list.records.push_back(record);
    return list;
}

std::function<QString(int)> RegisterReports::districtOf(const ListRows& list)
{
    const std::shared_ptr<zel::db::Recordset> rows = list.rows;
    // With the OA procedures, each row carries the name in its RaionAdmName field; without that
    // field every record gets "".
    if (window_.registerQuery().oaProcedures()) {
        const int field = rows->fieldIndex(kDistrictName);
        return [rows, field](int record) { return field < 0 ? QString() : rows->at(record, field).toTextOr(); };
    }
    const int field = rows->fieldIndex(QStringLiteral("a_raionadmcode"));
    // The cache is shared by every call of the returned function, so one printout costs one
    // registry call per distinct district.
    auto names = std::make_shared<DistrictNames>(session_.reestr());
    return [rows, field, names](int record) {
        return field < 0 ? QString() : names->nameOf(rows->at(record, field).toTextOr());
    };
}

void RegisterReports::printRegister(const QString& templateName, const ListRows& list, const QString* recipients)
{
    zel::report::ReportData data;
    // The table handed to the report gets an extra RaionAdmName column next to the list's own
    // fields.
    const auto table = tableOf(*list.rows, list.records, {kDistrictName});
    data.sources.insert(kListSource, table);
    if (recipients) {
        auto table = std::make_shared<zel::report::DataTable>(QStringList{QStringLiteral("orgName")});
        table->addRow({*recipients});
        data.sources.insert(QStringLiteral("Recipients"), table);
    }
    const auto district = districtOf(list);
    // The records are copied into the lambda. The raw table pointer stays valid because
    // data.sources holds the shared table.
    const std::vector<int> records = list.records;
    const zel::report::DataTable* rows = table.get();
    data.variables = [district, records, rows](const QString& name,
                                              const zel::report::RowContext& at) -> std::optional<QVariant> {
        // Only RaionAdmName, in any letter case, is answered here; every other name returns
        // nullopt.
        if (name.compare(kDistrictName, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        // Rows of another table, such as Recipients, or a negative row index get an empty name.
        if (at.table != rows || at.row < 0)
            return QVariant(QString());
        // The report's row index selects the entry in records, which gives the recordset record to
        // look up.
        return QVariant(district(records[size_t(at.row)]));
    };
    showReport(&window_, templateName, data);
}

void RegisterReports::printList()
{
    if (const auto list = listIn(ListForm::Register))
        printRegister(QStringLiteral("ListSpr.frf"), *list);
}

void RegisterReports::printAppendix()
{
    if (const auto list = listIn(ListForm::Appendix))
        printRegister(QStringLiteral("uvedpril.frf"), *list);
}

void RegisterReports::printNotices()
{
    const auto list = listIn(ListForm::Notices);
    if (!list)
        return;
    bool chosen = false;
    const QString text = pickRecipients(&chosen);
    if (!chosen)
        return;
    // The text is kept in a member so that the pointer passed to printRegister points at storage
    // that outlives the call.
    recipients_ = text;
    printRegister(QStringLiteral("uvedom.frf"), *list, &recipients_);
}

QString RegisterReports::pickRecipients(bool* chosen)
{
    *chosen = false;
    const books::BookContext context{session_.cert().connection(), books::AccessLevel(session_.employee().access),
                                     session_.settings().styleXP, &window_};
    // An empty optional means the book was closed without a pick, and chosen stays false.
    const std::optional<QList<int32_t>> picked = books::OpenOrganisationBook(context, books::BookUse::Pick);
    if (!picked)
        return {};
    QHash<int32_t, QString> entries;
    try {
        // All organisations are read, then matched against the picked ids in pick order. Ids with
        // no entry are skipped, and a failed read shows its error with chosen still false.
        zel::db::StoredProc organisations(session_.cert().connection(), QStringLiteral("ViewSprOrg"));
        organisations.open();
        const auto rows = organisations.recordset();
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            entries.insert(rows->value(QStringLiteral("id")).toInt32Or(0),
                           rows->value(QStringLiteral("naim")).toTextOr() + u'\n'
                               + rows->value(QStringLiteral("boss")).toTextOr());
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(&window_, e.message());
        return {};
    }
    QStringList text;
    for (const int32_t id : *picked)
        if (const auto entry = entries.constFind(id); entry != entries.constEnd())
            text << *entry;
    *chosen = true;
    return text.join(u'\n');
}

void RegisterReports::listToWorkbook()
{
    // listAsIs serves only as the "no rows" check here; the export writes the grid itself, as
    // shown.
    if (!window_.flushPending() || !listAsIs())
        return;
    QFileDialog dialog(&window_, QStringLiteral("Список в Excel"), zel::files::documentsFolder(),
                       QStringLiteral("Файлы Microsoft Excel(*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every desktop
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    zel::widgets::ExportGrid(&window_, *window_.grid(), dialog.selectedFiles().first(), kNoSpreadsheet);
}

void RegisterReports::fillWorkbook(const QString& templateName, const ListRows& list,
                                   std::initializer_list<const char*> fields,
                                   const std::function<void(zel::workbook::Sheet&)>& titles)
{
    // The district function is built before the wait cursor and workbook, and is called once per
    // written line.
    const auto district = districtOf(list);
    try {
        zel::widgets::WaitCursor wait;
        zel::workbook::Workbook book(workbookTemplate(templateName));
        zel::workbook::Sheet& sheet = book.sheet(1);
        if (titles)
            titles(sheet);
        // Data lines start at row 21 of the template's first sheet.
        sheet.beginLines(21);
        const LineColumns columns(*list.rows, fields);
        Line line;
        for (const int record : list.records) {
            columns.fill(line, record, district(record));
            sheet.appendLine(line);
        }
        saveAndOpen(&window_, book, templateName);
    } catch (const zel::workbook::WorkbookError& e) {
        zel::widgets::ErrorBox(&window_, QString::fromUtf8(e.what()));
    }
}

void RegisterReports::noticesToWorkbook()
{
    // Appends one line per record: the six named fields in column 1 and from column 3 on, with the
    // district in column 2.
    if (const auto list = listIn(ListForm::Notices))
        fillWorkbook(QStringLiteral("Uvedom"), *list, {"a_whomto", "a_object", "a_adrstr", "a_regid", "a_datereg", "a_prevAdr"});
}

void RegisterReports::issuedToWorkbook()
{
    if (!window_.flushPending())
        return;
    // This export uses the list as it stands, with no requery for a mask.
    const auto list = listAsIs();
    if (!list)
        return;
    // The period reads " с dd.MM.yyyy по dd.MM.yyyy". An unset bound leaves its part empty, for
    // example " с 01.02.2024 по ".
    const QString period = QStringLiteral(" с ") + wentBound(window_, "wentFrom") + QStringLiteral(" по ")
                         + wentBound(window_, "wentTo");
    fillWorkbook(QStringLiteral("ListSpr"), *list,
                 {"a_whomto", "a_object", "a_adrstr", "a_regid", "a_datereg", "TypeRegName", "a_prevAdr", "a_numschet",
                  "a_dateschet", "a_went"},
                 [&period](zel::workbook::Sheet& sheet) {
                     // Row 15 keeps its own text, followed by the issue period of the filter.
                     const CellValue title = sheet.value(15, 1);
                     // A row-15 title that is not text is dropped, and only the period is written.
                     const QString* own = std::get_if<QString>(&title);
                     sheet.setValue(15, 1, (own ? *own : QString()) + period);
                 });
}

}  // namespace certdesk::reports
