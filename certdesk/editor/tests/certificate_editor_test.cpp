// The editor "Выдача справки" against the test cluster: defaults, the field
// mapping and saving with its checks and mends, locking, the address flows,
// the other certificates' state and closing.
#include "certdesk/editor/tests/editor_fixture.h"

#include "certdesk/editor/document_list.h"
#include "certdesk/main_window.h"
#include "certdesk/register_model.h"

#include "platform/com/ole_date.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/widgets/button_edit.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/nullable_date_edit.h"
#include "certdesk/testing/register_dates.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace certdesk::editor::testing {
namespace {

using zel::widgets::NullableDateEdit;

// Finds the editor's child widget with the given object name as type W, through the fixture's
// Child; the tests reach every widget by the name it carries.
template <class W = QWidget>
W* field(CertificateEditor& editor, const char* name)
{
    return Child<W>(&editor, QString::fromLatin1(name));
}

class Editor : public EditorTest {
protected:
    // A new certificate on the address with a usage goal, ready to save.
    // The fixture's addresses all have earlier certificates: their notice is
    // answered and kept in notices_.
    CertificateEditor& newOn(const QString& adrId, User user = kOperator)
    {
        CertificateEditor& e = open(0, user);
        Boxes boxes;
        boxes.info();
        e.takeCertificateAddress(address(adrId));
        notices_ = boxes.texts;
        // A usage goal is taken so that save() passes its usage-goal check.
        e.takeUsageGoal(4, QStringLiteral("Для проживания"));
        return e;
    }

    // Counts the rows carrying a registration number, so an insert repeated within one opening
    // would show up as a count above 1.
    int rowsWithNumber(int number)
    {
        return stored(QStringLiteral("SELECT count(*) FROM spr.spravka WHERE a_regid = $1::integer"), zel::Variant(number)).toInt();
    }
    // Reads one SQL expression of certificate key, cast to text. The tests compare a Null result
    // with an empty QString.
    QString column(int32_t key, const QString& expression)
    {
        return stored(QStringLiteral("SELECT (%1)::text FROM spr.spravka WHERE a_id = $1::integer").arg(expression),
                      zel::Variant(key));
    }

    QStringList notices_;
};

TEST_F(Editor, NewCertificateStartsWithTheProposedNumberTodayAndTheUser)
{
    CertificateEditor& e = open(0);
    EXPECT_EQ(field<QLineEdit>(e, "regN")->text(), "101");  // the fixture's highest is 100
    EXPECT_EQ(field<NullableDateEdit>(e, "dateReg")->date(), QDate::currentDate());
    EXPECT_EQ(field<NullableDateEdit>(e, "adrDate")->date(), QDate::currentDate());
    // The five optional dates start empty, while dateReg and adrDate start at today.
    for (const char* empty : {"went", "payDate", "come", "incomeDate", "dateSchet"})
        EXPECT_TRUE(field<NullableDateEdit>(e, empty)->isEmpty()) << empty;
    EXPECT_EQ(field<QPlainTextEdit>(e, "reason")->toPlainText(), "заявление");
    EXPECT_EQ(field<QLineEdit>(e, "kvart")->text(), "-");
    EXPECT_EQ(field<QComboBox>(e, "executor")->currentText(), "Иванова");
    auto* district = field<QComboBox>(e, "district");
    ASSERT_EQ(district->count(), 2);
    EXPECT_EQ(district->itemText(0), "Центральный");  // by code: d01, d02
    EXPECT_EQ(district->itemData(0).toString(), "c643r34t001d01i004");
    EXPECT_TRUE(district->isEnabled());
    EXPECT_EQ(field<QComboBox>(e, "type")->count(), 2);
    // A new certificate has key 0 and counts as modified, so closing it without saving asks the
    // question.
    EXPECT_TRUE(e.isNew());
    EXPECT_TRUE(e.isModified());  // a new certificate counts as changed
    EXPECT_EQ(e.key(), 0);

    // The record carries the defaults that a save would store: -1 for the unselected type and
    // whoType, the logged-in user's operator id and the first district's code.
    const CertificateRecord r = e.record();
    EXPECT_EQ(r.typeReg, -1);
    EXPECT_EQ(r.whoType, -1);
    EXPECT_EQ(r.annul, kInForce);
    EXPECT_EQ(r.idOperator, 2);
    EXPECT_EQ(r.raionAdmCode, "c643r34t001d01i004");
    EXPECT_TRUE(r.image.isEmpty());
}

TEST_F(Editor, TypedFieldsStopAtTheirColumnsLength)
{
    CertificateEditor& e = open(0);
    const struct {
        const char* name;
        int length;
    } lines[] = {{"income", 15}, {"regN", 10}, {"whomTo", 200}, {"prevAdr", 300},
                 {"kadastr", 50}, {"kvart", 10}, {"numSchet", 50}};
    for (const auto& line : lines)
        EXPECT_EQ(field<QLineEdit>(e, line.name)->maxLength(), line.length) << line.name;
    const struct {
        const char* name;
        int length;
    } memos[] = {{"reason", 750}, {"prim", 500}, {"specCond", 150}, {"note", 500}};
    for (const auto& memo : memos) {
        auto* edit = field<QPlainTextEdit>(e, memo.name);
        // Each memo gets 20 characters more than its limit, and only the limit must remain.
        edit->setPlainText(QString(memo.length + 20, QChar(u'ж')));
        EXPECT_EQ(edit->toPlainText().size(), memo.length) << memo.name;
    }
}

TEST_F(Editor, InsertThenUpdateInOneOpeningGivesOneRowAndAnnulsTheEarlierOne)
{
    CertificateEditor& e = newOn(kLenina1);
    // Exactly one notice is shown, and it names certificate 9 as the earlier one on this address.
    ASSERT_EQ(notices_.size(), 1);
    EXPECT_EQ(notices_[0], "На данный адрес уже была выдана справка № 9.\n"
                           " После сохранения данной справки, все предыдущие справки будут аннулированы.");
    // The address's district follows.
    EXPECT_EQ(field<QComboBox>(e, "district")->currentText(), "Центральный");
    EXPECT_FALSE(field<QLineEdit>(e, "districtFact")->text().isEmpty());
    EXPECT_EQ(field<QPlainTextEdit>(e, "adrStr")->toPlainText(), field<QLineEdit>(e, "address")->text());
    field<QLineEdit>(e, "whomTo")->setText(QStringLiteral("ООО «Вектор»"));

    // The first save inserts the row: the key is assigned, the editor is no longer new or
    // modified, and it reports having been saved.
    ASSERT_TRUE(e.save());
    const int32_t key = e.key();
    EXPECT_GT(key, 5);
    EXPECT_FALSE(e.isNew());
    EXPECT_FALSE(e.isModified());
    EXPECT_TRUE(e.isSaved());
    EXPECT_EQ(rowsWithNumber(101), 1);
    // The earlier certificate on the address, id 1, now has annul 1.
    EXPECT_EQ(column(1, QStringLiteral("annul")), "1");  // the earlier one on the address
    EXPECT_EQ(column(key, QStringLiteral("a_adrcode")), kLenina1);
    EXPECT_EQ(column(key, QStringLiteral("a_raionadmcode")), "c643r34t001d01i004");
    // The house counts as checked in the registry.
    EXPECT_EQ(registrySql_.execute(QStringLiteral("SELECT truthlevel FROM adr.elem WHERE id_elemadr = 31")).at(0, 0).toInt32Or(-1), 0);

    field<QLineEdit>(e, "whomTo")->setText(QStringLiteral("ООО «Вектор-2»"));
    // The second save in the same opening updates the same key, so there is still exactly one row
    // numbered 101.
    ASSERT_TRUE(e.save());
    EXPECT_EQ(e.key(), key);
    EXPECT_EQ(rowsWithNumber(101), 1);
    EXPECT_EQ(column(key, QStringLiteral("a_whomto")), "ООО «Вектор-2»");
}

TEST_F(Editor, SaveChecksStopBeforeTheDatabase)
{
    const struct {
        const char* what;
        bool address, usageGoal;
        const char* message;
    } cases[] = {
        {"no address", false, true, "Не заполнен адрес справки!"},
        {"no usage goal", true, false, "Не заполнена цель использования!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CertificateEditor& e = open(0);
        // The address notice is answered by its own Boxes, so that it is not counted among the
        // save's error boxes.
        if (c.address) {
            Boxes notice;
            notice.info();
            e.takeCertificateAddress(address(kLenina2));
        }
        if (c.usageGoal)
            e.takeUsageGoal(4, QStringLiteral("Для проживания"));
        // Each case must produce exactly its one message, leave the editor new and write no row
        // numbered 101.
        Boxes boxes;
        boxes.error();
        EXPECT_FALSE(e.save());
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(e.isNew());
        EXPECT_EQ(rowsWithNumber(101), 0);
    }
}

TEST_F(Editor, DuplicateNumberIsRefusedWithTheProposedOne)
{
    CertificateEditor& e = newOn(kLenina2);
    // Number 100 already exists in the fixture, so store() fails inside its transaction.
    field<QLineEdit>(e, "regN")->setText(QStringLiteral("100"));
    Boxes boxes;
    boxes.error();
    EXPECT_FALSE(e.save());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("100"))) << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral("\nПопробуйте такой номер справки 101"))) << boxes.texts[0].toStdString();
    EXPECT_TRUE(e.isNew());
    EXPECT_EQ(e.key(), 0);
    EXPECT_EQ(rowsWithNumber(100), 1);
    EXPECT_EQ(column(2, QStringLiteral("annul")), "1");  // nothing of the failed save stayed

    // Retrying with 101 in the same opening succeeds, so the failed save left the editor still new
    // and usable.
    field<QLineEdit>(e, "regN")->setText(QStringLiteral("101"));
    EXPECT_TRUE(e.save());
    EXPECT_EQ(rowsWithNumber(101), 1);
}

TEST_F(Editor, IssueAndPaymentDatesStayEmptyUnlessTheirFlagIsSet)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const struct {
        bool finished, payed;
        const char* went;  // "today" or "" (Null)
        const char* paid;
    } cases[] = {{false, false, "", ""}, {true, false, "today", ""}, {false, true, "", "today"}, {true, true, "today", "today"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("issued %1, paid %2").arg(c.finished).arg(c.payed).toStdString());
        CertificateEditor& e = newOn(kLenina2);
        field<QCheckBox>(e, "finished")->setChecked(c.finished);
        field<QCheckBox>(e, "payed")->setChecked(c.payed);
        ASSERT_TRUE(e.save());
        // "today" maps to today's ISO date, and anything else maps to the empty text that a Null
        // reads as.
        auto expected = [&](const char* value) { return QString::fromUtf8(value) == u"today" ? today : QString(); };
        EXPECT_EQ(column(e.key(), QStringLiteral("a_went")), expected(c.went));
        EXPECT_EQ(column(e.key(), QStringLiteral("a_paydate")), expected(c.paid));
        // a_dateschet stays Null in every case.
        EXPECT_EQ(column(e.key(), QStringLiteral("a_dateschet")), "");
        // Issued: locked at once.
        EXPECT_EQ(e.isLocked(), c.finished);
        // The row is deleted so that the next case can reuse number 101.
        sql_.execute(QStringLiteral("DELETE FROM spr.spravka WHERE a_regid = 101"));
    }
}

TEST_F(Editor, MissingCertificateSaysSoAndSavesNothing)
{
    login(kOperator);
    {
        CertificateEditor e(EditorContext::of(*session_));
        Boxes boxes;
        boxes.error();
        // Loading an absent key fails with one box and disables saving, so save() then returns
        // false at its first guard without another box.
        EXPECT_FALSE(e.load(999));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Не найдена эта справка. Обратитесь к администратору.")});
        EXPECT_FALSE(e.save());
        EXPECT_FALSE(field<QPushButton>(e, "save")->isEnabled());
    }
    {
        Boxes boxes;
        boxes.error();
        // boxes.finished() confirms that the single expected error box was shown.
        EXPECT_FALSE(EditCertificate(EditorContext::of(*session_), 999, nullptr));  // no window shown
        EXPECT_TRUE(boxes.finished());
    }
    // Deleted by someone else while open: the save is refused, nothing is made.
    CertificateEditor& e = open(2);
    // The row is deleted behind the open editor. The save must fail with one box, and no row
    // numbered 10 may appear.
    sql_.execute(QStringLiteral("DELETE FROM spr.spravka WHERE a_id = 2"));
    field<QLineEdit>(e, "whomTo")->setText(QStringLiteral("Иванов П. П."));
    Boxes boxes;
    boxes.error();
    EXPECT_FALSE(e.save());
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_FALSE(e.isSaved());
    EXPECT_EQ(rowsWithNumber(10), 0);
}

TEST_F(Editor, LockingByAccessLevelAndIssue)
{
    const char* const names[] = {"save",    "type",        "whomTo",     "annul",      "duplicateFrame",
                                 "finished", "otherGrid",  "addDocument", "exportPicture", "loadPicture"};
    // enabled holds one flag per entry of names, in the same order. An issued certificate, or a
    // consultant, leaves only otherGrid and exportPicture enabled, except that an administrator
    // also keeps save, annul and duplicateFrame.
    const struct {
        const char* what;
        User user;
        int32_t key;  // 1 issued, 2 not issued
        std::array<bool, 10> enabled;
        bool locked;
    } cases[] = {
        {"operator, not issued", kOperator, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
        {"operator, issued", kOperator, 1, {0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, true},
        {"administrator, issued", kAdministrator, 1, {1, 0, 0, 1, 1, 0, 1, 0, 1, 0}, true},
        {"administrator, not issued", kAdministrator, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
        {"consultant, not issued", kConsultant, 2, {0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CertificateEditor& e = open(c.key, c.user);
        EXPECT_EQ(e.isLocked(), c.locked);
        for (size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(field(e, names[i])->isEnabled(), c.enabled[i]) << names[i];
        // The reason memo is read-only exactly when the editor is locked.
        EXPECT_EQ(field<QPlainTextEdit>(e, "reason")->isReadOnly(), c.locked);
    }
}

TEST_F(Editor, AdministratorChangesTheStateOfAnIssuedCertificate)
{
    CertificateEditor& e = open(1, kAdministrator);
    ASSERT_TRUE(e.isLocked());
    // Although the editor is locked, an administrator can switch annul to 2 and save, and the
    // stored a_whomto is kept unchanged.
    field<QGroupBox>(e, "annul")->findChild<QAbstractButton*>(QStringLiteral("annul_2"))->setChecked(true);
    EXPECT_TRUE(e.save());
    EXPECT_EQ(column(1, QStringLiteral("annul")), "2");
    EXPECT_EQ(column(1, QStringLiteral("a_whomto")), "ООО \"Ромашка\" 100%_скидка");
}

TEST_F(Editor, OtherCertificatesStateChangesAtOnceButNotForConsultants)
{
    // Certificate 3 is on пр-кт Мира 7, formerly ул. Ленина 12 of certificate 4 (state 2).
    const struct {
        User user;
        const char* after;
    } cases[] = {{kConsultant, "2"}, {kOperator, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.login);
        CertificateEditor& e = open(3, c.user);
        e.showOtherCertificates();
        const int row = e.otherModel()->findId(QStringLiteral("a_id"), 4);
        ASSERT_GE(row, 0);
        EXPECT_EQ(e.otherModel()->annul(row), 2);
        field<zel::widgets::DataGrid>(e, "otherGrid")->setCurrentRow(row);
        // setOtherState writes to the database at once for an operator (annul becomes 0). For a
        // consultant the stored value stays 2.
        e.setOtherState(kInForce);
        EXPECT_EQ(column(4, QStringLiteral("annul")), QString::fromLatin1(c.after));
    }
}

TEST_F(Editor, ClosingAsksAndAFailedSaveKeepsTheWindow)
{
    // A result of -1 marks the case where the window stays open: its result is not checked, and no
    // row numbered 101 is expected.
    const struct {
        const char* what;
        int32_t key;
        bool address;
        std::optional<bool> answer;  // the question, when it is asked
        bool error;                  // the save on closing fails
        bool staysOpen;
        int result;
    } cases[] = {
        {"new, not saved", 0, true, false, false, false, QDialog::Rejected},
        {"new, saved on closing", 0, true, true, false, false, QDialog::Accepted},
        {"new without address: the save fails", 0, false, true, true, true, -1},
        {"existing, unchanged: no question", 2, false, std::nullopt, false, false, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases with an address start from newOn; the others open by key, so the case without an
        // address is a new certificate from open(0).
        CertificateEditor& e = c.address ? newOn(kLenina2) : open(c.key);
        field<QLineEdit>(e, "whomTo")->setText(QStringLiteral("Кузнецов"));
        e.show();
        Boxes boxes;
        if (c.answer)
            boxes.confirm(*c.answer);
        if (c.error)
            boxes.error();
        // reject() goes through done(). When the save fails, the window stays visible and keeps
        // the typed text.
        e.reject();
        EXPECT_TRUE(boxes.finished()) << boxes.pending().toStdString();
        if (c.answer) {
            EXPECT_EQ(boxes.texts.value(0), "Справка изменена. Сохранить?");
        }
        EXPECT_EQ(e.isVisible(), c.staysOpen);
        if (!c.staysOpen) {
            EXPECT_EQ(e.result(), c.result);
        } else {
            EXPECT_EQ(field<QLineEdit>(e, "whomTo")->text(), "Кузнецов");
        }
        // Row 101 exists only after an accepted close, and it is deleted so each case starts
        // clean.
        EXPECT_EQ(rowsWithNumber(101), c.result == QDialog::Accepted ? 1 : 0);
        sql_.execute(QStringLiteral("DELETE FROM spr.spravka WHERE a_regid = 101"));
    }
}

TEST_F(Editor, PreviousAddressModes)
{
    const struct {
        const char* what;
        bool fromRegistry, typed, cleared;
        const char* code;  // stored a_prevadrcode
        bool dated;        // a_prevadrdate set
        bool readOnlyAfterReopen;
    } cases[] = {
        {"from the registry", true, false, false, "c643r34t001s0001h0000002i004", true, true},
        {"typed by hand", false, true, false, "", false, false},
        {"taken, then cleared", true, false, true, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Certificate 5's previous-address columns are reset before each case, so cases do not see
        // each other's values.
        sql_.execute(QStringLiteral("UPDATE spr.spravka SET a_prevadr = '', a_prevadrcode = '', a_prevadrdate = NULL WHERE a_id = 5"));
        CertificateEditor& e = open(5);
        auto* prev = field<QLineEdit>(e, "prevAdr");
        if (c.fromRegistry) {
            const ZelLib::IAddressPtr previous = address(kLenina2);
            // The date is set on the previous address before it is taken, so a_prevadrdate is
            // non-Null only in the registry case.
            previous.setDateAdr(zel::Variant::fromDate(zel::toOleDate(QDate(2024, 3, 9))));
            e.takePreviousAddress(previous);
            // A previous address taken from the registry makes the field read-only, and clearing
            // it makes the field editable again.
            EXPECT_TRUE(prev->isReadOnly());
        }
        if (c.cleared) {
            e.clearPreviousAddress();
            EXPECT_FALSE(prev->isReadOnly());
        }
        if (c.typed)
            prev->setText(QStringLiteral("ул. Старая, 3"));
        ASSERT_TRUE(e.save());
        EXPECT_EQ(column(5, QStringLiteral("coalesce(a_prevadrcode, '')")), QString::fromLatin1(c.code));
        EXPECT_EQ(column(5, QStringLiteral("a_prevadrdate IS NOT NULL")), c.dated ? "true" : "false");

        // Reopened and saved again: nothing of it is lost.
        const QString shown = prev->text();
        EXPECT_EQ(shown.isEmpty(), c.cleared);
        // A new editor on the same key must show the same text, be read-only only for a registry
        // address, and a second save must keep the stored code.
        CertificateEditor& again = open(5);
        EXPECT_EQ(field<QLineEdit>(again, "prevAdr")->isReadOnly(), c.readOnlyAfterReopen);
        EXPECT_EQ(field<QLineEdit>(again, "prevAdr")->text(), shown);
        ASSERT_TRUE(again.save());
        EXPECT_EQ(column(5, QStringLiteral("coalesce(a_prevadrcode, '')")), QString::fromLatin1(c.code));
    }
}

TEST_F(Editor, RegistrationDateMovesTheAddressDateForOperatorsOnly)
{
    const struct {
        User user;
        bool moves;
    } cases[] = {{kOperator, true}, {kAdministrator, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.login);
        CertificateEditor& e = open(2, c.user);
        const QDate before = field<NullableDateEdit>(e, "adrDate")->date();
        field<NullableDateEdit>(e, "dateReg")->setDate(QDate(2024, 3, 1));
        // Changing dateReg moves adrDate only for an operator, and adrDate is editable only by the
        // administrator.
        EXPECT_EQ(field<NullableDateEdit>(e, "adrDate")->date(), c.moves ? QDate(2024, 3, 1) : before);
        EXPECT_TRUE(e.isModified());
        EXPECT_EQ(field(e, "adrDate")->isEnabled(), c.user.login == kAdministrator.login);
    }
}

TEST_F(Editor, StoredPictureIsKeptByteForByteBySavesThatDoNotTouchIt)
{
    QImage scheme(120, 80, QImage::Format_RGB32);
    scheme.fill(Qt::darkGreen);
    const struct {
        const char* what;
        QByteArray bytes;
        bool shown;
    } cases[] = {
        {"a JPEG", zel::picture::encodeJpeg(scheme, 75), true},
        {"bytes the desk cannot show", QByteArray("\xFF\xD8not really a picture", 22), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        login(kOperator);
        CertificateRecord r = *readCertificate(session_->cert().connection(), 2);
        r.image = c.bytes;
        // The image column is written directly, bypassing the editor; the second case holds bytes
        // that do not decode.
        saveCertificate(session_->cert().connection(), r, false);

        CertificateEditor& e = open(2);
        // shown tells whether the editor decoded the stored bytes into an image.
        EXPECT_EQ(!e.picture().image().isNull(), c.shown);
        field<QLineEdit>(e, "whomTo")->setText(QStringLiteral("Иванов Пётр Ильич"));
        ASSERT_TRUE(e.save());
        // An unrelated edit and save must leave the image column equal byte for byte.
        EXPECT_EQ(readCertificate(session_->cert().connection(), 2)->image, c.bytes);
    }
}

TEST_F(Editor, DocumentsGoWithTheSaveAndComeBack)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("план участка.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("участок 12");
    file.close();
    CertificateEditor& e = open(2);
    Boxes boxes;
    boxes.error();
    // The folder raises one error box. The file still becomes a document that the save stores and
    // a new editor reads back with its name and content.
    e.addDocuments({file.fileName(), folder.path()});  // a folder is refused
    EXPECT_EQ(boxes.texts.size(), 1);
    ASSERT_TRUE(e.save());

    CertificateEditor& again = open(2);
    ASSERT_EQ(again.documents()->rowCount(), 1);
    EXPECT_EQ(again.documents()->shown(0).name, "план участка.txt");
    EXPECT_EQ(again.documents()->shown(0).content, "участок 12");
}

TEST_F(Editor, FilesDroppedOnATextFieldBecomeDocumentsNotItsText)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("схема.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("схема");
    file.close();
    CertificateEditor& e = open(2);
    QLineEdit* whomTo = field<QLineEdit>(e, "whomTo");
    QPlainTextEdit* note = field<QPlainTextEdit>(e, "note");
    const QString whomBefore = whomTo->text();
    const QString noteBefore = note->toPlainText();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file.fileName())});
    files.setText(file.fileName());  // what a text field would type in
    // A QPlainTextEdit receives drags on its viewport, so the events are sent there.
    for (QWidget* target : {static_cast<QWidget*>(whomTo), note->viewport()}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    EXPECT_EQ(whomTo->text(), whomBefore);
    EXPECT_EQ(note->toPlainText(), noteBefore);
    // The same file dropped on two fields gives two document rows, and neither field's text
    // changes.
    ASSERT_EQ(e.documents()->rowCount(), 2);
    EXPECT_EQ(e.documents()->shown(0).name, "схема.txt");
}

TEST_F(Editor, RegistryUnreachableWhileOpeningLosesNothing)
{
    login(kOperator);
    // The registry goes away under the desk's feet and takes no new connections.
    sql_.execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(registry_->name()));
    // The registry database refuses new connections and its existing sessions are terminated, so
    // every registry call fails from here on.
    const zel::Variant name[] = {zel::Variant(registry_->name())};
    sql_.execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1::text"), name);
    {
        Boxes boxes;
        // Up to two error boxes are answered, and the load must still succeed with the first box
        // naming the lost connection.
        boxes.error().error();
        editor_ = std::make_unique<CertificateEditor>(EditorContext::of(*session_));
        ASSERT_TRUE(editor_->load(2));
        ASSERT_FALSE(boxes.texts.isEmpty());
        EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Нет связи с адресным реестром"))) << boxes.texts[0].toStdString();
    }
    CertificateEditor& e = *editor_;
    // What was read from the certificate is kept for a save.
    const CertificateRecord r = e.record();
    // The record keeps the address code, district code and address text read from the certificate
    // row.
    EXPECT_EQ(r.adrCode, kLenina2);
    EXPECT_EQ(r.raionAdmCode, "c643r34t001d02i004");
    EXPECT_EQ(r.adrStr, "г. Заречный, ул. Ленина, 2");
    // Saving says why it cannot and leaves the certificate as it was.
    Boxes failure;
    failure.error();
    field<QLineEdit>(e, "whomTo")->setText(QStringLiteral("другой"));
    // The save fails in historyOf before store(), so a_whomto keeps its stored value.
    EXPECT_FALSE(e.save());
    EXPECT_TRUE(failure.texts.value(0).startsWith(QStringLiteral("Нет связи с адресным реестром"))) << failure.texts.join(u'|').toStdString();
    EXPECT_EQ(column(2, QStringLiteral("a_whomto")), "Иванов Пётр");
}

TEST_F(Editor, PickersOpenWithTheirCaptionsButtonsAndHeldRow)
{
    const struct {
        const char* what;
        const char* field;  // the field whose choose button opens the picker; the reasons' button otherwise
        const char* caption;
        bool add, edit, remove;
        const char* current;  // the tree's row when the picker opens
    } cases[] = {
        {"object", "object", "Справочник объектов недвижимости", true, true, false, "Магазин"},
        {"usage goal", "usageGoal", "Справочник целевых назначений", false, false, false, "Коммерческое использование"},
        {"reasons", nullptr, "Справочник причин предварительной регистрации", true, true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CertificateEditor& e = open(0);
        e.takeObject(3, QStringLiteral("Магазин"));
        e.takeUsageGoal(5, QStringLiteral("Коммерческое использование"));
        field<QPlainTextEdit>(e, "specCond")->setPlainText(QStringLiteral("нет акта"));
        e.show();
        QStringList shown;
        QString current;
        ModalScript script;
        // The script records which of the four buttons are visible and the text in column 1 of the
        // tree's current row, then cancels the picker.
        script.on(QString::fromUtf8(c.caption), [&](QDialog* book) {
            for (const char* name : {"btAdd", "btEdit", "btDelete", "btChoose"})
                if (!Child<QPushButton>(book, QString::fromLatin1(name))->isHidden())
                    shown << QString::fromLatin1(name);
            if (auto* tree = book->findChild<QTreeWidget*>(QStringLiteral("tree")); tree && tree->currentItem())
                current = tree->currentItem()->text(1);
            book->reject();
        });
        // A field's first button opens its picker, and the reasons' picker is opened by the
        // addReason button.
        if (c.field)
            field<zel::widgets::ButtonEdit>(e, c.field)->clickButton(0);
        else
            zel::widgets::testing::ClickButton(&e, QStringLiteral("addReason"));
        ASSERT_TRUE(script.finished()) << script.pending().toStdString();
        QStringList expected;
        for (const auto& [name, visible] : {std::pair{"btAdd", c.add}, {"btEdit", c.edit}, {"btDelete", c.remove}})
            if (visible)
                expected << QString::fromLatin1(name);
        EXPECT_EQ(shown, expected << QStringLiteral("btChoose"));
        if (c.current) {
            EXPECT_EQ(current, QString::fromUtf8(c.current));
        }
        // Cancelled: what was held stays.
        EXPECT_EQ(e.record().idObject, 3);
        EXPECT_EQ(e.record().idUsageGoal, 5);
        EXPECT_EQ(field<QPlainTextEdit>(e, "specCond")->toPlainText(), "нет акта");
    }
}

TEST_F(Editor, MainWindowOpensTheEditorForItsRows)
{
    const struct {
        User user;
        bool add;
    } cases[] = {{kOperator, true}, {kConsultant, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.login);
        login(c.user);
        MainWindow window(*session_);
        QList<int32_t> opened;
        // The stub records each key it is asked to open, in order.
        window.setCertificateEditor([&opened](QWidget*, int32_t key) {
            opened.append(key);
            return false;
        });
        window.start();
        EXPECT_EQ(window.command(QStringLiteral("Добавить"))->isEnabled(), c.add);
        certdesk::testing::UntickDatePeriod(&window);
        Boxes boxes;
        boxes.error();
        EXPECT_TRUE(window.refresh()) << boxes.texts.join(u'|').toStdString();
        ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
        window.grid()->setCurrentRow(1);
        const int32_t current = window.model()->idAt(1, QStringLiteral("a_id"));
        // Edit opens the current row's key, and Add, enabled only for operators, opens key 0.
        window.command(QStringLiteral("Редактировать"))->trigger();  // "Просмотреть" for consultants
        if (c.add)
            window.command(QStringLiteral("Добавить"))->trigger();
        const QList<int32_t> expected = c.add ? QList<int32_t>{current, 0} : QList<int32_t>{current};
        EXPECT_EQ(opened, expected);
    }
}

}  // namespace
}  // namespace certdesk::editor::testing
