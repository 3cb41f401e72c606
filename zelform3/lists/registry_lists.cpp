/*
 * Fills workbook templates with the street, settlement and house lists of the registry browser.
 * ListBuild opens the template sheet and runs a caller's preparation, which returns the first data
 * row. It then calls a writer for each ListRow of the job, between the progress report and the
 * stop check. The writers ask the registry service for full address ids, districts, formatted
 * addresses, previous names and houses. A failure inside the service shows up only as a changed
 * error text, which ServiceErrors turns into an exception that ends the loop. Whatever lines were
 * made are then saved under a time-stamped name in the output folder.
 */
#include "registry_lists.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/files/file_names.h"
#include "platform/workbook/workbook.h"

#include <QDir>

#include <optional>

namespace ZelForm3 {
namespace {

using zel::workbook::CellStyle;
using zel::workbook::FontChange;
using zel::workbook::Line;
using zel::workbook::Sheet;
using zel::workbook::Workbook;
using zel::workbook::WorkbookError;

// The row number is stored as text, so "1." stays as written.
const CellStyle kText{CellStyle::Number::Text, false, {}};
const QString kStopped = QStringLiteral("Формирование перечня прервано пользователем");
const QString kAddressFormat = QStringLiteral("%se2%st2");
const QString kSeparator = QStringLiteral(", ");

// Empty texts set no cell, so that column of the line stays blank.
void setText(Line& line, int column, const QString& text, const CellStyle& style = {})
{
    if (!text.isEmpty())
        line.set(column, text, style);
}

// A registry call that failed inside the service is kept as its error
// text rather than thrown: a new text after a row means the row failed.
class ServiceErrors {
public:
    // Records the error text already present before the build, so an older error is not blamed on
    // the first row.
    explicit ServiceErrors(const ZelLib::IAdrReestrPtr& service) : service_(service), seen_(service.Error()) {}
    void check()
    {
        // After a throw, seen_ holds the new text, so only a further change counts as the next
        // failure.
        const QString now = service_.Error();
        if (now != seen_) {
            seen_ = now;
            throw std::runtime_error(now.toStdString());
        }
    }

private:
    // This is a reference, so the service must outlive the object. run keeps it local to a single
    // call.
    const ZelLib::IAdrReestrPtr& service_;
    QString seen_;
};

ZelLib::IObjectsClassPtr ElementOf(const ListRow& row)
{
    ZelLib::IObjectsClassPtr element;
    // Any level other than settlement is sent as a street.
    if (row.level == ZelLib::levSettlement)
        element = zel::create<ZelLib::Settlement>();
    else
        element = zel::create<ZelLib::Street>();
    element.setid_object(row.id);
    return element;
}

// The element's address formatted as "settlement, street" in the full form,
// read at `day` (0: the service's date). The fast read formats it in the
// same one call that reads it.
QString AddressText(const ZelLib::IAdrReestrPtr& service, const QString& adrId, double day)
{
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(adrId);
    address.setFmtString(kAddressFormat);
    address.setCharSepar(kSeparator);
    // Without a day, the service reads the address at its own date.
    if (day > 0)
        address.setDateAdr(zel::Variant::fromDate(day));
    // AdrString is read from the same address object after GetAddress has filled it.
    service.GetAddress(address.get(), zel::VTrue);
    return address.AdrString();
}

// The houses of a row, in the district of the browser's filter when it has one.
ZelData::IRecordsetPtr HousesOf(const ListJob& job, const ListRow& row)
{
    ZelLib::IHomePtr pattern = zel::create<ZelLib::Home>();
    // Houses are found by their parent code, which is the row's own code appended to its parent's
    // code.
    pattern.setCodeUp(row.codeUp + row.codeAdr);
    pattern.setLevelAdr(ZelLib::levHome);
    ZelLib::IRajonPtr district;
    // When districtId is 0 or below, no district object is passed, so houses of all districts come
    // back.
    if (job.districtId > 0) {
        district = zel::create<ZelLib::Rajon>();
        district.setid_object(job.districtId);
    }
    job.service.GetRsElemAdr(pattern.get(), district.get(), zel::VFalse);
    // The houses are taken from the service's rsElemAdr after the call, not from a return value.
    return job.service.rsElemAdr();
}

QString Column(const ZelData::IRecordsetPtr& rows, const char* field)
{
    return rows.Collect(QString::fromLatin1(field)).toTextOr();
}

// Opens the template and its sheet, fills one row after another with
// `writeRow`, and saves whatever was written.
class ListBuild {
public:
    ListBuild(const ListJob& job, const QString& templateName, const ListProgress& progress)
        : job_(job), templateName_(templateName), progress_(progress)
    {
    }

    // `prepare` readies the sheet and answers its first data row.
    ListResult run(int sheetNumber, const std::function<int(Sheet&)>& prepare,
                   const std::function<void(const ListRow&, int number, Sheet&)>& writeRow)
    {
        // The workbook is optional so it can be constructed inside the try. A missing or
        // unreadable template then ends the build with no file.
        std::optional<Workbook> book;
        Sheet* sheet = nullptr;
        try {
            book.emplace(QDir(job_.templateFolder).filePath(templateName_ + QStringLiteral(".xlsx")));
            sheet = &book->sheet(sheetNumber);
            // prepare runs before beginLines so it can read and clear template cells first. Its
            // answer is the row where data lines start.
            sheet->beginLines(prepare(*sheet));
        } catch (const std::exception& e) {
            result_.error = QString::fromUtf8(e.what());
            // Returns before any save, so a bad template leaves fileName empty and writes nothing.
            return result_;
        }
        // Created only after the template opened, so only errors raised while writing rows are
        // counted.
        ServiceErrors errors(job_.service);
        try {
            for (int i = 0; i < job_.rows.size(); ++i) {
                // Rows are numbered from 1 for the gauge, while job_.rows is indexed from 0.
                if (progress_.step)
                    progress_.step(i + 1, job_.rows.size());
                writeRow(job_.rows[i], i + 1, *sheet);
                // Checked after writeRow, so when this throws, the failing row may already have
                // appended its line, which is kept.
                errors.check();
                // Checked after the row is written. Stopping on the third call keeps three lines,
                // and the message goes below them.
                if (progress_.stopRequested && progress_.stopRequested()) {
                    Line message;
                    // The stop message goes in column 3 of its own line under the last data line.
                    message.set(3, kStopped, CellStyle{CellStyle::Number::AsTemplate, false, FontChange{true, 24, "FF0000"}});
                    sheet->setBelowLines(message);
                    result_.interrupted = true;
                    break;
                }
            }
        } catch (const std::exception& e) {
            result_.error = QString::fromUtf8(e.what());
        }
        // Counted after a normal end, a stop and an error alike, so lines matches what is about to
        // be saved.
        result_.lines = sheet->lineCount();
        // The file is named from the template name and the current time, inside the output folder.
        const QString fileName = zel::files::timeStampedFileName(job_.outputFolder, templateName_, QDateTime::currentDateTime());
        try {
            book->saveAs(fileName);
            result_.fileName = fileName;
        } catch (const WorkbookError& e) {
            // A save failure is appended on a new line after any row error, so both texts reach
            // the caller.
            result_.error += (result_.error.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromUtf8(e.what());
        }
        return result_;
    }

private:
    const ListJob& job_;
    QString templateName_;
    const ListProgress& progress_;
    // result_ is filled as run goes and is never reset, so each ListBuild serves one run.
    ListResult result_;
};

// The columns of the street list (without the house numbers).
void WriteStreetColumns(const ListJob& job, const ListRow& row, int number, Line& line)
{
    const ZelLib::IAdrReestrPtr& service = job.service;
    // The full address id comes from the service, not from row.adrId. It fills column 1 and is
    // also used to read the address.
    const QString adrId = service.GetFullAdrId(row.codeUp + row.codeAdr, ZelLib::enLevel(row.level));
    const ZelLib::IObjectsClassPtr element = ElementOf(row);
    setText(line, 1, adrId);
    line.set(2, QStringLiteral("%1.").arg(number), kText);
    setText(line, 3, row.attrNaim);
    setText(line, 4, row.naim);

    QStringList districts;
    // District names of the element are joined with ", ". An element with no districts leaves
    // column 5 blank.
    service.GetRsRajonEA(element.get());
    if (const ZelData::IRecordsetPtr rows = service.rsRajonEA(); rows && rows.RecordCount() > 0)
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            districts << Column(rows, "Naim");
    setText(line, 5, districts.join(kSeparator));

    // A liquidated element is read the day before its liquidation, while its address still
    // existed. For example, dateLikv N reads at N - 1. All others are read at today.
    const double readAt = row.dateLikv > 0 ? row.dateLikv - 1 : zel::toOleDate(QDate::currentDate());
    setText(line, 6, AddressText(service, adrId, readAt));

    const QString award = AwardText(row.orgAward, row.dateAward, row.numAward);
    // The certificate text goes to column 8 only for streets; settlements leave it blank.
    if (row.level == ZelLib::levStreet)
        setText(line, 8, row.spravka);
    const QString previous = service.ViewPrevious(element.get(), ZelLib::tspString).toTextOr();
    setText(line, 9, previous);
    // The award goes to column 7, or to column 10 beside the previous name when the element was
    // renamed.
    setText(line, previous.isEmpty() ? 7 : 10, award);
    setText(line, 11, ShortDate(row.dateLikv));
}

QString HouseNumbers(const ListJob& job, const ListRow& row)
{
    QStringList numbers;
    const ZelData::IRecordsetPtr houses = HousesOf(job, row);
    if (houses && houses.RecordCount() > 0)
        for (houses.MoveFirst(); !houses.Eof(); houses.MoveNext())
            numbers << (Column(houses, "NumHome") + u' ' + Column(houses, "FullBuild")).trimmed();
    return numbers.join(kSeparator);
}

}  // namespace

ListResult BuildStreetList(const ListJob& job, bool withHouseNumbers, const ListProgress& progress)
{
    // Any other level returns an empty result: no file, no error and no lines.
    if (job.level != ZelLib::levStreet && job.level != ZelLib::levSettlement)
        return {};
    ListBuild build(job, QStringLiteral("ListStr2"), progress);
    Line line;
    // Streets go to sheet 1 and settlements to sheet 2. Data starts at row 11 on both.
    return build.run(
        job.level == ZelLib::levStreet ? 1 : 2, [](Sheet&) { return 11; },
        [&](const ListRow& row, int number, Sheet& sheet) {
            // One Line is reused for every row and cleared first, so no cell of the previous row
            // carries over.
            line.clear();
            WriteStreetColumns(job, row, number, line);
            if (withHouseNumbers)
                setText(line, 12, HouseNumbers(job, row));
            sheet.appendLine(line);
        });
}

ListResult BuildHouseList(const ListJob& job, const ListProgress& progress)
{
    ListBuild build(job, QStringLiteral("ListHouse"), progress);
    Line line;
    // Shared by both lambdas: prepare sets it, and startLine reads it to number the lines from 1.
    int firstRow = 0;
    return build.run(
        1,
        [&](Sheet& sheet) {
            const zel::workbook::CellValue start = sheet.value(1, 2);
            const double* number = std::get_if<double>(&start);
            const QString* text = std::get_if<QString>(&start);
            // B1 of the template, at row 1 and column 2, names the first data row as a number or
            // as text. A missing, non-numeric or non-positive value falls back to row 7.
            firstRow = number ? int(*number) : text ? text->trimmed().toInt() : 0;
            if (firstRow <= 0)
                firstRow = 7;
            // Cleared so the start row does not show in the saved list.
            sheet.setValue(1, 2, {});
            return firstRow;
        },
        [&](const ListRow& row, int, Sheet& sheet) {
            // The row's address and award are read once and repeated on each of its house lines.
            const QString address = AddressText(job.service, row.adrId, 0);
            const QString award = AwardText(row.orgAward, row.dateAward, row.numAward);
            const auto startLine = [&](const QString& adrId) {
                line.clear();
                setText(line, 1, adrId);
                // Numbers count lines, not rows. For example, with firstRow 12 and the next line
                // at row 18, this gives 18 - 12 + 1 = 7.
                line.set(2, QString::number(sheet.nextLineRow() - firstRow + 1), kText);
                setText(line, 3, row.attrNaim);
                setText(line, 4, row.naim);
                setText(line, 5, address);
                setText(line, 6, award);
            };
            const ZelData::IRecordsetPtr houses = HousesOf(job, row);
            // A row without houses still takes one line, with its own adrId and blank house
            // columns.
            if (!houses || houses.RecordCount() == 0) {
                startLine(row.adrId);
                sheet.appendLine(line);
                return;
            }
            for (houses.MoveFirst(); !houses.Eof(); houses.MoveNext()) {
                startLine(Column(houses, "AdrId"));
                setText(line, 7, Column(houses, "DistrictName"));
                const QString build = Column(houses, "FullBuild");
                // The building follows a comma here, so "5" and "корп. 2" give "5, корп. 2". The
                // street list joins them with a space instead.
                setText(line, 8, Column(houses, "NumHome").trimmed() + (build.isEmpty() ? QString() : ", " + build));
                setText(line, 9, AwardText(Column(houses, "OrgAward"), DayOf(houses.Collect(QStringLiteral("DateAward"))),
                                           Column(houses, "NumAward")));
                sheet.appendLine(line);
            }
        });
}

}  // namespace ZelForm3
