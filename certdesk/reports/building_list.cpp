/*
 * Lists the buildings under a street or settlement chosen in the address registry, adds the
 * certificate numbers that the CheckHome procedure finds for each building, shows them in a dialog
 * and writes them into the "spHome" workbook. readBuildings points the registry at the address and
 * takes the street (or else the settlement) as the parent. It then asks the registry for the
 * home-level elements under that parent and copies them into a new recordset. Finally it fills the
 * SpSpr column from a single certificatesOf pass over the codes it collected. RegistryErrors
 * follows every registry call, because a failure there shows up only as changed error text.
 * BuildingListWindow owns the finished list, shows it through BuildingModel and BuildingDelegate,
 * and toWorkbook prints the same rows.
 */
#include "building_list.h"

#include "certdesk/reports/report_output.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/recordset_object.h"
#include "platform/db/stored_proc.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/recordset_model.h"
#include "platform/widgets/wait_cursor.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace certdesk::reports {
namespace {

// The certificates column name, shared by the recordset layout, the model's colouring, the grid
// column and the workbook's column 8.
const QString kCertificates = QStringLiteral("SpSpr");
// Codes sent per CheckHome call. For example, 2500 codes give three calls with 1000, 1000 and 500
// codes.
constexpr int kCodesPerCall = 1000;

// A registry call that failed inside the service leaves its error text
// there instead of throwing: a new text after a call is its failure.
class RegistryErrors {
public:
    // Takes the error text as it stands before the first call as the baseline, so text left over
    // from earlier work is not treated as a new failure.
    explicit RegistryErrors(const ZelLib::IAdrReestrPtr& reestr) : reestr_(reestr), seen_(reestr.Error()) {}
    void check()
    {
        // Any text that differs from the baseline taken at construction throws a ComError carrying
        // that text. The caller's try block then ends the whole read.
        if (const QString now = reestr_.Error(); now != seen_)
            throw zel::ComError(now);
    }

private:
    // This is a reference, so the IAdrReestrPtr given to the constructor must outlive this object.
    // In readBuildings that pointer is source.reestr.
    const ZelLib::IAdrReestrPtr& reestr_;
    QString seen_;
};

// Returns the OLE day number, or 0 for a null or empty value or one that does not convert. Callers
// treat only positive results as dates.
double dayOf(const zel::Variant& value)
{
    double day = 0;
    return value.isNull() || value.isEmpty() || value.toDate(&day).failed() ? 0 : day;
}

// Builds the full formatted address in the source's mask and separator. It appends " // утв. "
// and/or " // ликв. " with a date only when the parent object carries a positive date of that
// kind.
QString streetText(const ZelLib::IAddressPtr& address, const ZelLib::IObjectsClassPtr& street, const BuildingSource& source)
{
    QString text = address.GetFormatAddress(source.mask, source.separator, ZelLib::fmtFull);
    if (const double award = dayOf(street.DateAward()); award > 0)
        text += QStringLiteral(" // утв. ") + zel::formatOleDate(award);
    if (const double likv = dayOf(street.DateLikv()); likv > 0)
        text += QStringLiteral(" // ликв. ") + zel::formatOleDate(likv);
    return text;
}

// Buildings with certificates in blue; white and bold on blue when selected.
class BuildingModel : public zel::widgets::RecordsetModel {
public:
    using RecordsetModel::RecordsetModel;
    // A row counts as having certificates only when its SpSpr text is non-empty. certificatesOf
    // produces such text only for codes that CheckHome matched.
    bool hasCertificates(int row) const { return !text(row, kCertificates).isEmpty(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the foreground of rows with certificates is changed; every other role and row comes
        // from the base model.
        if (role == Qt::ForegroundRole && index.isValid() && hasCertificates(index.row()))
            return QColor(Qt::blue);
        return RecordsetModel::data(index, role);
    }
};

class BuildingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base setup runs first so that these palette and font changes replace the selection
    // colours. Unselected rows keep the blue text that BuildingModel supplies.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The static_cast requires that the delegate is only attached to views over a
        // BuildingModel, which the window constructor ensures.
        const auto* model = static_cast<const BuildingModel*>(index.model());
        if ((option->state & QStyle::State_Selected) && model->hasCertificates(index.row())) {
            option->palette.setColor(QPalette::Highlight, Qt::blue);
            option->palette.setColor(QPalette::HighlightedText, Qt::white);
            option->font.setBold(true);
        }
    }
};

}  // namespace

// Gathers " № regid" fragments per returned Address into a hash, then maps each input code to its
// text. The result therefore has the same length and order as codes: duplicate codes get the same
// text and unmatched codes get "".
QStringList certificatesOf(zel::db::Connection& certificates, const QStringList& codes)
{
    QHash<QString, QString> numbers;
    // One procedure object is reused for every batch; only its @Address value changes between
    // opens.
    zel::db::StoredProc check(certificates, QStringLiteral("CheckHome"), {{"@Address", "varchar(1000001)"}});
    for (qsizetype first = 0; first < codes.size(); first += kCodesPerCall) {
        // The batch is sent as one comma-joined string; for example, codes A and B become "A,B".
        check.setValue(QStringLiteral("@Address"), codes.mid(first, kCodesPerCall).join(u','));
        check.open();
        const zel::db::Recordset& rows = *check.recordset();
        // Field positions are looked up again for each batch's recordset.
        const int address = rows.fieldIndex(QStringLiteral("Address"));
        const int regid = rows.fieldIndex(QStringLiteral("a_regid"));
        // The fragments are appended rather than assigned, so an address returned with regids 12
        // and then 40 ends up as " № 12 № 40", even across batches.
        for (int r = 0; r < rows.recordCount(); ++r)
            numbers[rows.at(r, address).toTextOr()] += QStringLiteral(" № ") + rows.at(r, regid).toTextOr();
    }
    QStringList result;
    result.reserve(codes.size());
    // Matching is by exact text, so a code must equal the procedure's Address value character for
    // character to get its numbers.
    for (const QString& code : codes)
        result << numbers.value(code);
    return result;
}

BuildingList readBuildings(const BuildingSource& source, const ZelLib::IAddressPtr& address)
{
    const ZelLib::IAdrReestrPtr& reestr = source.reestr;
    // Created before the first registry call so that its baseline is the error text from before
    // this read.
    RegistryErrors errors(reestr);
    // The registry is set to the address's own date before the address is loaded into it.
    reestr.setDateAdr(address.DateAdr());
    reestr.GetAddress(address.get(), zel::VFalse);
    errors.check();

    ZelLib::IObjectsClassPtr parent;
    // The street is used when its id_object is at least 1. The settlement is used only when there
    // is no such street. With neither, NotAStreet is thrown, and ShowBuildingList turns it into an
    // information message.
    if (const ZelLib::IStreetPtr street = address.Street(); street && street.id_object() >= 1) {
        parent = zel::create<ZelLib::Street>();
        parent.setid_object(street.id_object());
    } else if (const ZelLib::ISettlementPtr settlement = address.Settlement(); settlement && settlement.id_object() > 0) {
        parent = zel::create<ZelLib::Settlement>();
        parent.setid_object(settlement.id_object());
    } else {
        throw NotAStreet();
    }
    // The parent is loaded by id_object alone, before its CodeUp and CodeAdr are read to build the
    // home template below.
    reestr.LoadElemAdr(parent.get());
    errors.check();
    const ZelLib::IObjectsClassPtr home = zel::create<ZelLib::Home>();
    home.setLevelAdr(ZelLib::levHome);
    // The children's CodeUp is the parent's CodeUp followed by its CodeAdr as text; for example,
    // "12" and "034" give "12034".
    home.setCodeUp(parent.CodeUp() + parent.CodeAdr());
    // A newly created Rajon with nothing set is passed as the district argument.
    const ZelLib::IRajonPtr noDistrict = zel::create<ZelLib::Rajon>();
    reestr.GetRsElemAdr(home.get(), noDistrict.get(), zel::VTrue);
    errors.check();
    // The result may be null, which the check below treats the same as an empty list.
    const std::shared_ptr<zel::db::Recordset> houses = zel::db::recordsetOf(reestr.rsElemAdr().get());

    BuildingList list;
    using zel::VarType;
    // The columns follow the layout described in the header. SpSpr is created empty here and
    // filled once all codes are known.
    list.rows = std::make_shared<zel::db::Recordset>(QList<zel::db::Field>{
        {QStringLiteral("id_elemadr"), VarType::I4}, {QStringLiteral("CodeAdr"), VarType::Text},
        {QStringLiteral("CodeUp"), VarType::Text}, {QStringLiteral("LevelAdr"), VarType::I4},
        {QStringLiteral("NumHome"), VarType::Text}, {QStringLiteral("FullBuild"), VarType::Text},
        {QStringLiteral("ZipCode"), VarType::Text}, {QStringLiteral("DateAward"), VarType::Date},
        {QStringLiteral("DateLikv"), VarType::Date}, {QStringLiteral("Code"), VarType::Text},
        {kCertificates, VarType::Text}});
    // With no buildings, the list comes back with an empty street text and a recordset with no
    // records, and ShowBuildingList then opens no window.
    if (!houses || houses->recordCount() == 0)
        return list;
    list.street = streetText(address, parent, source);

    QStringList codes;
    // One row and one code are added per building in the same order, so certificates[r] below
    // belongs to row r.
    for (houses->moveFirst(); !houses->eof(); houses->moveNext()) {
        auto field = [&](const char* name) { return houses->value(QString::fromLatin1(name)); };
        const QString codeAdr = field("CodeAdr").toTextOr();
        const QString codeUp = field("CodeUp").toTextOr();
        // A missing LevelAdr is taken as the home level, and that level also goes into
        // GetFullAdrId.
        const int level = field("LevelAdr").toInt32Or(ZelLib::levHome);
        // The registry's list brings each building's full identifier; asking
        // GetFullAdrId building by building gives the same at a round trip each.
        QString code = field("AdrId").toTextOr().trimmed();
        // Fallback for a blank AdrId: one registry call per building, each followed by its own
        // error check.
        if (code.isEmpty()) {
            code = reestr.GetFullAdrId(codeUp.trimmed() + codeAdr.trimmed(), ZelLib::enLevel(level));
            errors.check();
        }
        // Dates are normalised so that non-positive or unreadable values become null, which the
        // grid and workbook show as blank.
        auto date = [&](const char* name) {
            const double day = dayOf(field(name));
            return day > 0 ? zel::Variant::fromDate(day) : zel::Variant::null();
        };
        // The values must follow the field order declared above; the last slot is the SpSpr text,
        // left empty until the CheckHome results arrive.
        list.rows->append({field("id_elemadr"), codeAdr, codeUp, level, field("NumHome"), field("FullBuild"),
                           field("ZipCode"), date("DateAward"), date("DateLikv"), code, QString()});
        codes << code;
    }
    // A single certificatesOf pass covers every building, batched inside, instead of one query per
    // row.
    const QStringList certificates = certificatesOf(source.certificates, codes);
    for (int r = 0; r < list.rows->recordCount(); ++r) {
        // The absolute position is 1-based, hence r + 1; setValue then writes to that current
        // record.
        list.rows->setAbsolutePosition(r + 1);
        list.rows->setValue(kCertificates, certificates[r]);
    }
    // The cursor is left on the first record for whoever reads the list next.
    list.rows->moveFirst();
    return list;
}

// Takes the list by value and moves it into list_, so the window shares the rows recordset with
// the model it builds.
BuildingListWindow::BuildingListWindow(BuildingList list, bool flatLook, QWidget* parent)
    : QDialog(parent), list_(std::move(list))
{
    setWindowTitle(QStringLiteral("Список зданий"));
    setObjectName(QStringLiteral("BuildingListWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The cursor is placed at 0 so that a long street text shows its beginning rather than its
    // end.
    auto* street = new QLineEdit(list_.street, this);
    street->setObjectName(QStringLiteral("street"));
    street->setReadOnly(true);
    street->setCursorPosition(0);
    top->addWidget(new QLabel(QStringLiteral("Улица"), this));
    top->addWidget(street, 1);
    layout->addLayout(top);

    using zel::widgets::ColumnKind;
    // The model is created as a BuildingModel so that the static_cast in BuildingDelegate holds.
    auto* model = new BuildingModel(this);
    model_ = model;
    model_->setColumns({
        {QStringLiteral("NumHome"), QStringLiteral("Номер"), QStringLiteral("NumHome"), 70},
        {QStringLiteral("FullBuild"), QStringLiteral("Здание"), QStringLiteral("FullBuild"), 90},
        {QStringLiteral("ZipCode"), QStringLiteral("Индекс"), QStringLiteral("ZipCode"), 70},
        {QStringLiteral("Code"), QStringLiteral("Код"), QStringLiteral("Code"), 220},
        {QStringLiteral("DateAward"), QStringLiteral("Утвержден"), QStringLiteral("DateAward"), 85, ColumnKind::Date},
        {QStringLiteral("DateLikv"), QStringLiteral("Ликвидирован"), QStringLiteral("DateLikv"), 85, ColumnKind::Date},
        {kCertificates, QStringLiteral("Справки"), kCertificates, 200},
    });
    grid_ = new zel::widgets::DataGrid(model_, this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setItemDelegate(new BuildingDelegate(grid_));
    // The recordset is set before applyColumns, in the same order RegisterReports::requery uses
    // for the main grid.
    model_->setRecordset(list_.rows);
    grid_->applyColumns();
    layout->addWidget(grid_, 1);
    // The count is taken once, at construction, from the full recordset.
    auto* footer = new QLabel(QStringLiteral("%1 объект(ов)").arg(list_.rows->recordCount()), this);
    footer->setObjectName(QStringLiteral("footer"));
    layout->addWidget(footer);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("Печать"), this);
    print->setObjectName(QStringLiteral("print"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("close"));
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The file path toWorkbook returns is ignored here; errors have already been shown by then.
    connect(print, &QPushButton::clicked, this, [this] { toWorkbook(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    zel::widgets::ApplyVisualStyle(this, flatLook);
    resize(900, 520);
}

// Returns saveAndOpen's result, or "" after showing a WorkbookError. Other exception types pass on
// to the caller.
QString BuildingListWindow::toWorkbook()
{
    using zel::workbook::CellValue;
    try {
        // The wait cursor is scoped to the try block, so it is gone before any error box appears.
        zel::widgets::WaitCursor wait;
        zel::workbook::Workbook book(workbookTemplate(QStringLiteral("spHome")));
        zel::workbook::Sheet& sheet = book.sheet(1);
        // The street text goes into cell (1,1), and building lines start at row 4.
        sheet.setValue(1, 1, list_.street);
        sheet.beginLines(4);
        const zel::db::Recordset& rows = *list_.rows;
        // A field index is looked up for each cell read.
        auto at = [&](int r, const char* name) { return rows.at(r, rows.fieldIndex(QString::fromLatin1(name))); };
        auto date = [&](int r, const char* name) {
            const double day = dayOf(at(r, name));
            return day > 0 ? CellValue(zel::fromOleDate(day).date()) : CellValue();
        };
        zel::workbook::Line line;
        for (int r = 0; r < rows.recordCount(); ++r) {
            line.clear();
            // Column 1 holds a running number starting at 1.
            line.set(1, double(r + 1));
            int column = 2;
            // Columns 2 to 5 take the zip code, number, building and code; the dates go in 6 and 7
            // and the certificates in 8.
            for (const char* field : {"ZipCode", "NumHome", "FullBuild", "Code"})
                line.set(column++, at(r, field).toTextOr());
            line.set(6, date(r, "DateAward"));
            line.set(7, date(r, "DateLikv"));
            // The column name is turned into Latin-1 bytes to fit the lambda's char* parameter,
            // and the lambda converts it back.
            line.set(8, at(r, kCertificates.toLatin1().constData()).toTextOr());
            sheet.appendLine(line);
        }
        return saveAndOpen(this, book, QStringLiteral("spHome"));
    } catch (const zel::workbook::WorkbookError& e) {
        zel::widgets::ErrorBox(this, QString::fromUtf8(e.what()));
        return {};
    }
}

}  // namespace certdesk::reports
