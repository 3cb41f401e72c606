// "Просмотр": the variables of the certificate's template, and the
// certificate rendered to PDF with its scheme picture.
#include "certdesk/editor/tests/editor_fixture.h"

#include "platform/picture/jpeg_codec.h"
#include "platform/report/report_export.h"
#include "platform/widgets/nullable_date_edit.h"

#include <QFile>
#include <QTemporaryDir>

namespace certdesk::editor::testing {
namespace {

// Each field is set so that a variable in the first test shows a transformation. The spaces around
// the request number, address and executor are trimmed. The single-digit day "1.12.2024" comes
// back zero-padded. The blank note "  " becomes an empty string, and so do the empty reasons.
PrintTexts sample()
{
    PrintTexts t;
    t.requestNumber = QStringLiteral(" 17-вх ");
    t.requestDate = QStringLiteral("05.03.2024");
    t.whomTo = QStringLiteral("ООО \"Ромашка\"");
    t.objectName = QStringLiteral("Жилой дом");
    t.regDate = QStringLiteral("1.12.2024");
    t.regNumber = QStringLiteral("101");
    t.address = QStringLiteral("г. Заречный, ул. Ленина, 1 ");
    t.districtName = QStringLiteral("Центральный");
    t.districtFact = QStringLiteral("Центральный р-н");
    t.kvart = QStringLiteral("-");
    t.basis = QStringLiteral("заявление, копия паспорта");
    t.executor = QStringLiteral(" Иванова ");
    t.typeName = QStringLiteral("Справка о присвоении адреса");
    t.prevAdr = QStringLiteral("ул. Сталина, 4");
    t.reasons = {};
    t.kadastr = QStringLiteral("34:01:000101:11");
    t.prim = QStringLiteral("  ");
    t.preliminary = true;
    t.duplicate = false;
    return t;
}

TEST(CertificatePrint, EveryVariableOfTheTemplate)
{
    // printVariables maps the texts onto the report template's variable names. Dates are split
    // into day, genitive month and year, or spelled out in full with "года".
    const QVariantHash v = printVariables(sample());
    const struct {
        const char* name;
        QVariant value;
    } expected[] = {
        {"QRExpr1", QStringLiteral("17-вх")},
        {"QRExpr2", QStringLiteral("05")},
        {"QRExpr3", QStringLiteral("марта")},
        {"QRExpr4", QStringLiteral("2024")},
        {"QRExpr5", QStringLiteral("ООО \"Ромашка\"")},
        {"QRExpr6", QStringLiteral("Жилой дом")},
        {"QRExpr7", QStringLiteral("01 декабря 2024 года")},
        {"QRExpr8", QStringLiteral("101")},
        {"QRExpr9", QStringLiteral("г. Заречный, ул. Ленина, 1")},
        {"QRExpr10", QStringLiteral("Центральный")},
        {"QRExpr11", QStringLiteral("Центральный р-н")},
        {"QRExpr12", QStringLiteral("-")},
        {"QRExpr13", QStringLiteral("заявление, копия паспорта")},
        {"QRExpr14", QStringLiteral("/Иванова/")},
        {"QRExpr15", QStringLiteral("Справка о присвоении адреса")},
        {"QRExpr16", QStringLiteral("ул. Сталина, 4")},
        {"QRExpr17", QString()},
        {"QRKadastr", QStringLiteral("34:01:000101:11")},
        {"QRPrim", QString()},
        {"VisPred", true},
        {"fl_Doubles", false},
    };
    // The size check makes sure printVariables produces no variable beyond these 21, not only that
    // these 21 are right.
    EXPECT_EQ(v.size(), qsizetype(std::size(expected)));
    // Each failure is tagged with the variable name, so a mismatch says which template field is
    // wrong.
    for (const auto& e : expected)
        EXPECT_EQ(v.value(QString::fromLatin1(e.name)), e.value) << e.name;
}

TEST(CertificatePrint, MonthsInTheGenitive)
{
    const char* const months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                  "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    for (int m = 1; m <= 12; ++m) {
        PrintTexts t = sample();
        // The month is zero-padded to two digits, so m = 3 gives "10.03.2023" and is expected to
        // print months[2], "марта".
        t.requestDate = QStringLiteral("10.%1.2023").arg(m, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(printVariables(t).value(QStringLiteral("QRExpr3")).toString(), QString::fromUtf8(months[m - 1]));
    }
}

TEST(CertificatePrint, MissingOrImpossibleDatesAreTheDateCase)
{
    const struct {
        const char* request;
        const char* registered;
    } cases[] = {{"", "01.12.2024"}, {"05.03.2024", ""}, {"05.03.2024", "31.02.2024"}, {"  .  .    ", "01.12.2024"}};
    for (const auto& c : cases) {
        PrintTexts t = sample();
        t.requestDate = QString::fromUtf8(c.request);
        t.regDate = QString::fromUtf8(c.registered);
        EXPECT_THROW(printVariables(t), MissingDateError) << c.request << " / " << c.registered;
    }
}

// The fixture comes from EditorTest, which supplies open(), Child and Boxes.
class Print : public EditorTest {};

TEST_F(Print, CertificateRendersToPdfWithItsScheme)
{
    CertificateEditor& e = open(1);  // issued: printed from a locked window
    // The income date is set so that it appears on the page as "«09» января 2024".
    Child<zel::widgets::NullableDateEdit>(&e, QStringLiteral("incomeDate"))->setDate(QDate(2024, 1, 9));
    QImage scheme(300, 200, QImage::Format_RGB32);
    scheme.fill(Qt::blue);
    // A solid 300×200 JPEG is stored as the scheme, so the a_image object on page 0 must receive a
    // non-null picture.
    e.picture().setStored(zel::picture::encodeJpeg(scheme));

    zel::report::PreparedReport prepared = e.prepareCertificate();
    ASSERT_FALSE(prepared.pages.empty());
    const zel::report::PreparedItem* picture = prepared.object(0, QStringLiteral("a_image"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->picture.isNull());
    for (const char* text : {"10 января 2024 года", "/Иванова/", "«09» января 2024", "ул. Ленина"})
        EXPECT_TRUE(prepared.find(QString::fromUtf8(text)).has_value()) << text;
    // The duplicate mark must be absent from this certificate's pages.
    EXPECT_FALSE(prepared.find(QStringLiteral("ДУБЛИКАТ")).has_value());
    // On failure all warnings are printed joined by '|'.
    EXPECT_TRUE(prepared.warnings.isEmpty()) << prepared.warnings.join(u'|').toStdString();

    // The temporary folder and the PDF inside it are removed when the test ends.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("справка.pdf"));
    zel::report::exportPdf(prepared, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // "/Image" appears in the file only when an image object was written.
    EXPECT_TRUE(bytes.contains("/Image")) << "the scheme is drawn into the file";
}

TEST_F(Print, FailuresSayWhatFailed)
{
    CertificateEditor& e = open(2);  // no request date
    {
        // The inner scope ends this Boxes before the second one starts, so each recording holds
        // only its own message.
        Boxes boxes;
        boxes.error();
        e.preview();
        EXPECT_EQ(boxes.texts, QStringList{kMissingDateText});
    }
    // Giving the certificate a date removes the first failure, so any further error must come from
    // the template.
    Child<zel::widgets::NullableDateEdit>(&e, QStringLiteral("incomeDate"))->setDate(QDate(2024, 2, 1));
    QTemporaryDir empty;
    // The folder is empty, so the template file cannot be found. The message must name spravN.frf
    // and must differ from the missing-date text.
    e.setTemplateFolder(empty.path());
    Boxes boxes;
    boxes.error();
    e.preview();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_NE(boxes.texts[0], kMissingDateText);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("spravN.frf"))) << boxes.texts[0].toStdString();
}

}  // namespace
}  // namespace certdesk::editor::testing
