/*
 * Test fixture for the report commands: it runs a real desk session against the test database
 * cluster and captures every output a report produces. SetUp points the XDG documents folder at a
 * test folder and installs a shell script as the document opener, which appends each opened path
 * to a log. opened() polls that log, pdfText turns an exported preview into text, and
 * firstSheet/cell/border read a workbook through a Python helper. open() has to run before
 * trigger, query or the ModalScript actions, because they use the window_ and session_ it creates.
 * TearDown restores the previous opener and destroys the window before the session it was built
 * from.
 */
#include "reports_fixture.h"

#include "platform/files/file_names.h"
#include "platform/report/preview_window.h"
#include "platform/settings/testing/test_folder.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/widgets/workbook_export.h"
#include "certdesk/testing/register_dates.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTest>

namespace certdesk::reports::testing {

using zel::widgets::testing::Child;
using zel::widgets::testing::ClickButton;

// Without a test cluster the suite setup does nothing. The documents folder is configured before
// the base fixture's suite setup runs.
void ReportsTest::SetUpTestSuite()
{
    if (!zel::db::testing::testClusterAvailable())
        return;
    setDocumentsFolder(zel::testing::TestFolder() + QStringLiteral("/Документы"));
    FixtureDesk::SetUpTestSuite();
}

// Rewrites user-dirs.dirs in the test config folder on every call, so only the last folder set is
// in effect.
void ReportsTest::setDocumentsFolder(const QString& folder)
{
    const QString config = zel::testing::TestFolder() + QStringLiteral("/config");
    QDir().mkpath(config);
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    dirs.open(QIODevice::WriteOnly);
    dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(folder).toUtf8());
}

void ReportsTest::SetUp()
{
    FixtureDesk::SetUp();
    if (IsSkipped())
        return;
    setDocumentsFolder(zel::testing::TestFolder() + QStringLiteral("/Документы"));
    // Clears the documents folder so that documents() and the opener log start from nothing in
    // each test.
    QDir(zel::files::documentsFolder()).removeRecursively();
    openerLog_ = scratch_.filePath(QStringLiteral("opened"));
    const QString opener = scratch_.filePath(QStringLiteral("opener"));
    QFile script(opener);
    script.open(QIODevice::WriteOnly);
    // The script appends its first argument as one line of the log, and opened() reads that log
    // back.
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> \"%1\"\n").arg(openerLog_).toUtf8());
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    script.close();
    // The previous opener is kept so that TearDown can put it back.
    previousOpener_ = zel::widgets::SetDocumentOpener(opener);
}

void ReportsTest::TearDown()
{
    if (!previousOpener_.isNull())
        zel::widgets::SetDocumentOpener(previousOpener_);
    // The window was built from *session_, so it is destroyed first.
    window_.reset();
    session_.reset();
}

MainWindow& ReportsTest::open(bool oaProcedures)
{
    session_ = std::make_unique<DeskSession>();
    // The list procedure choice is set before the window is created from the session.
    session_->settings().oaSp = oaProcedures;
    window_ = std::make_unique<MainWindow>(*session_);
    reports_ = &AttachReports(*window_, *session_);
    logIn(*session_, window_.get(), as(QStringLiteral("admin"), QStringLiteral("Adm1nSpr")));
    window_->start();
    window_->show();
    certdesk::testing::UntickDatePeriod(window_.get());
    EXPECT_TRUE(window_->refresh());
    return *window_;
}

void ReportsTest::trigger(const char* caption)
{
    QAction* action = window_->command(QString::fromUtf8(caption));
    // A failed assertion here only ends trigger, and the calling test goes on.
    ASSERT_NE(action, nullptr) << caption;
    ASSERT_TRUE(action->isEnabled()) << caption;
    action->trigger();
}

ModalScript::Action ReportsTest::savePreview(QString* text)
{
    const QString path = scratch_.filePath(QStringLiteral("preview.pdf"));
    // The preview is exported to PDF, its text is extracted, and the window is rejected so the
    // modal loop ends.
    return [path, text](QDialog* window) {
        qobject_cast<zel::report::PreviewWindow*>(window)->exportTo(path);
        *text = pdfText(path);
        window->reject();
    };
}

ModalScript::Action ReportsTest::noteMessage(QStringList* texts)
{
    return [texts](QDialog* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        texts->append(box->text());
        box->button(QMessageBox::Ok)->click();
    };
}

ModalScript::Action ReportsTest::pickOrganisations(const QStringList& names)
{
    return [names](QDialog* window) {
        auto* grid = Child<QAbstractItemView>(window, QStringLiteral("grid"));
        for (const QString& name : names)
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QModelIndex index = grid->model()->index(r, 0);
                if (index.data().toString() == name)
                    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(index).center());
            }
        ClickButton(window, QStringLiteral("btChoose"));
    };
}

QStringList ReportsTest::query(const QString& sql)
{
    return cert_->rows(sql);
}

// Polls for up to 10 s, processing events in 50 ms slices and rereading the whole log each time.
// If fewer files than expected have arrived by then, it returns what it has and leaves the
// caller's size check to report the shortfall.
QStringList ReportsTest::opened(int expected)
{
    QElapsedTimer waiting;
    waiting.start();
    QStringList files;
    while (waiting.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QFile log(openerLog_);
        files.clear();
        if (log.open(QIODevice::ReadOnly))
            files = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        if (files.size() >= expected)
            break;
    }
    return files;
}

QStringList ReportsTest::documents() const
{
    return QDir(zel::files::documentsFolder()).entryList(QDir::Files, QDir::Name);
}

QString pdfText(const QString& path)
{
    QProcess pdf;
    pdf.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most 30 s, and whatever output exists by then is returned.
    pdf.waitForFinished(30000);
    return QString::fromUtf8(pdf.readAllStandardOutput());
}

QJsonObject firstSheet(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEL_READ_WORKBOOK), path});
    reader.waitForFinished(60000);
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    // The reader prints a JSON array of sheets, and only the first is returned.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array().at(0).toObject();
}

QString cell(const QJsonObject& sheet, const QString& at)
{
    const QJsonValue value = sheet.value(QStringLiteral("cells")).toObject().value(at);
    // Numbers arrive as doubles, and QString::number prints 9.0 as "9", so tests compare whole
    // numbers as plain text.
    return value.isDouble() ? QString::number(value.toDouble()) : value.toString();
}

QString border(const QJsonObject& sheet, const QString& at)
{
    // The border style of a cell, or an empty string when the cell has no looks entry.
    return sheet.value(QStringLiteral("looks")).toObject().value(at).toObject().value(QStringLiteral("border")).toString();
}

}  // namespace certdesk::reports::testing
