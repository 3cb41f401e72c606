// Pictures of the desk's printouts and report windows on a demo desk: every
// preview written to PDF (the script turns them into PNG), the windows and
// the filled workbooks (as files; the script converts them) into OUT_DIR.
//
// Usage: certdesk_reports_screenshots OUT_DIR
// Environment: ZEL_SHOT_SERVER, ZEL_SHOT_REGISTRY, ZEL_SHOT_CERTIFICATES,
// ZEL_SHOT_PASSWORD (of the demo administrator "admin"), ZEL_SHOT_STREET (a
// street's identifier for "Список зданий").
#include "certdesk/desk_session.h"
#include "certdesk/main_window.h"
#include "certdesk/reports/building_list.h"
#include "certdesk/reports/desk_reports.h"
#include "certdesk/reports/request_counts.h"
#include "certdesk/reports/statement.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/report/preview_window.h"
#include "platform/widgets/nullable_date_edit.h"
#include "platform/widgets/testing/modal_script.h"
#include "platform/widgets/workbook_export.h"
#include "certdesk/testing/register_dates.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

namespace {

using zel::widgets::testing::Child;
using zel::widgets::testing::ClickButton;
using zel::widgets::testing::ModalScript;

// The output folder from the command line, kept at file scope so that shoot and the preview
// answers, which run inside modal scripts and receive only the dialog, can build their file paths
// from it.
QString outDir;

// Saves the widget's current rendering as NAME.png in the output folder; grab paints the widget
// itself, so this works on a dialog that is still open under a script.
void shoot(QWidget* window, const char* name)
{
    window->grab().save(QDir(outDir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// Builds a script answer for a preview window: sized to 1100x800, pictured as NAME-preview.png,
// exported as NAME.pdf, then rejected so that the command which opened it can return. Only the
// name pointer is captured, so it must outlive the script, as the string literals passed below do.
ModalScript::Action savePreview(const char* name)
{
    return [name](QDialog* window) {
        auto* preview = qobject_cast<zel::report::PreviewWindow*>(window);
        preview->resize(1100, 800);
        // The 200 ms wait lets the pages be laid out at the new size before the picture and the
        // export.
        QTest::qWait(200);
        shoot(preview, (QByteArray(name) + "-preview").constData());
        preview->exportTo(QDir(outDir).filePath(QString::fromLatin1(name) + QStringLiteral(".pdf")));
        // Rejecting ends the preview's modal loop without any further step from it.
        preview->reject();
    };
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The QApplication is built before the check so that Qt strips its own options from argc and
    // argv first; a missing OUT_DIR exits with 2.
    if (argc < 2) {
        std::fputs("usage: certdesk_reports_screenshots OUT_DIR\n", stderr);
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates parent folders and succeeds when the folder already exists.
    QDir().mkpath(outDir);
    // The filled workbooks are copied out instead of opened.
    const QString opener = QDir(outDir).filePath(QStringLiteral(".opener"));
    QFile script(opener);
    script.open(QIODevice::WriteOnly);
    // The opener gets one file path as $1 and copies it into OUT_DIR, so each workbook the desk
    // would open ends up as a file there; "$1" is quoted so that paths with spaces survive.
    script.write(QStringLiteral("#!/bin/sh\ncp \"$1\" \"%1/\"\n").arg(outDir).toUtf8());
    // Owner execute permission lets the shell run the script when the desk hands it a file.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    script.close();
    zel::widgets::SetDocumentOpener(opener);

    certdesk::DeskSession session;
    certdesk::MainWindow window(session);
    // The reports are attached before any command is triggered, since run looks each report's
    // command up by its caption.
    certdesk::reports::AttachReports(window, session);
    {
        ModalScript login;
        // The login dialog is filled from the environment: user "admin", its password, and one
        // server for both the registry and the certificate databases; an unset variable gives an
        // empty field.
        login.on(QStringLiteral("Регистрация пользователя"), [](QDialog* dialog) {
            const QString server = qEnvironmentVariable("ZEL_SHOT_SERVER");
            Child<QLineEdit>(dialog, QStringLiteral("user"))->setText(QStringLiteral("admin"));
            Child<QLineEdit>(dialog, QStringLiteral("password"))->setText(qEnvironmentVariable("ZEL_SHOT_PASSWORD"));
            Child<QLineEdit>(dialog, QStringLiteral("adrServer"))->setText(server);
            Child<QLineEdit>(dialog, QStringLiteral("adrDatabase"))->setText(qEnvironmentVariable("ZEL_SHOT_REGISTRY"));
            Child<QLineEdit>(dialog, QStringLiteral("sprServer"))->setText(server);
            Child<QLineEdit>(dialog, QStringLiteral("sprDatabase"))->setText(qEnvironmentVariable("ZEL_SHOT_CERTIFICATES"));
            ClickButton(dialog, QStringLiteral("ok"));
        });
        // login shows the dialog modally and the script above confirms it; on failure the tool
        // exits with 1 before taking any picture.
        if (!session.login(&window)) {
            std::fputs("login failed\n", stderr);
            return 1;
        }
    }
    window.start();
    window.resize(1200, 800);
    window.show();
    // Unticking the date period and limiting numbers to 1..60 makes the list and the notices print
    // a fixed selection of certificates instead of a date range.
    certdesk::testing::UntickDatePeriod(&window);
    Child<QLineEdit>(&window, QStringLiteral("numFrom"))->setText(QStringLiteral("1"));
    Child<QLineEdit>(&window, QStringLiteral("numTo"))->setText(QStringLiteral("60"));
    window.refresh();
    // trigger returns only after the modal windows the command opened are closed; a script still
    // waiting then means a window it expected never came, which is only reported on stderr while
    // the run goes on.
    auto run = [&](const char* command, ModalScript& steps) {
        window.command(QString::fromUtf8(command))->trigger();
        if (!steps.finished())
            std::fprintf(stderr, "%s: still waiting for %s\n", command, qPrintable(steps.pending()));
    };

    ModalScript list;
    // The name "ListSpr" yields ListSpr-preview.png and ListSpr.pdf.
    list.on(QStringLiteral("Предварительный просмотр"), savePreview("ListSpr"));
    run("Список справок", list);

    ModalScript notices;
    notices
        .on(QStringLiteral("Справочник организаций"),
            [](QDialog* book) {
                auto* grid = Child<QAbstractItemView>(book, QStringLiteral("grid"));
                // Rows 2 and then 0 are marked with right clicks, in that order, and the book is
                // pictured with its marks before the choice is confirmed.
                for (const int row : {2, 0})
                    QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                                      grid->visualRect(grid->model()->index(row, 0)).center());
                shoot(book, "organisations-picked");
                ClickButton(book, QStringLiteral("btChoose"));
            })
        .on(QStringLiteral("Предварительный просмотр"), savePreview("uvedom"));
    run("Уведомления", notices);

    ModalScript appendix;
    appendix.on(QStringLiteral("Предварительный просмотр"), savePreview("uvedpril"));
    run("Приложение", appendix);

    ModalScript noticesBook;
    // An empty script expects no window: the command's workbook goes straight to the opener, which
    // copies it into OUT_DIR.
    run("Уведомления в Excel", noticesBook);
    // The certificates issued in a month.
    Child<zel::widgets::NullableDateEdit>(&window, QStringLiteral("wentFrom"))->setDate(QDate(2025, 3, 1));
    Child<zel::widgets::NullableDateEdit>(&window, QStringLiteral("wentTo"))->setDate(QDate(2025, 3, 31));
    Child<QLineEdit>(&window, QStringLiteral("numFrom"))->clear();
    Child<QLineEdit>(&window, QStringLiteral("numTo"))->clear();
    window.refresh();
    ModalScript issued;
    run("Выданные справки", issued);

    ModalScript statement;
    statement
        .on(QStringLiteral("Ведомость исполнения"),
            [](QDialog* dialog) {
                // The period choice is set to its second entry and the range to March 2025; the
                // dialog is pictured as filled, before "ok".
                Child<QComboBox>(dialog, QStringLiteral("period"))->setCurrentIndex(1);
                Child<QDateEdit>(dialog, QStringLiteral("from"))->setDate(QDate(2025, 3, 1));
                Child<QDateEdit>(dialog, QStringLiteral("to"))->setDate(QDate(2025, 3, 31));
                shoot(dialog, "statement-dialog");
                ClickButton(dialog, QStringLiteral("ok"));
            })
        .on(QStringLiteral("Предварительный просмотр"), savePreview("vedomost"));
    run("Ведомость исполнения", statement);

    // A year's statement: its first page while the rest is still laid out, then all of it.
    ModalScript year;
    // The year's statement is pictured right after its preview opens, then report() is called and,
    // 100 ms later, the preview is pictured again.
    year.on(QStringLiteral("Ведомость исполнения"),
            [](QDialog* dialog) {
                Child<QDateEdit>(dialog, QStringLiteral("from"))->setDate(QDate(2025, 1, 1));
                Child<QDateEdit>(dialog, QStringLiteral("to"))->setDate(QDate(2025, 12, 31));
                ClickButton(dialog, QStringLiteral("ok"));
            })
        .on(QStringLiteral("Предварительный просмотр"), [](QDialog* window) {
            auto* preview = qobject_cast<zel::report::PreviewWindow*>(window);
            preview->resize(1100, 800);
            shoot(preview, "vedomost-year-opening");
            preview->report();
            QTest::qWait(100);
            shoot(preview, "vedomost-year-laid-out");
            preview->reject();
        });
    run("Ведомость исполнения", year);

    // The request counts are opened directly rather than through a command; after the 2025 range
    // and refresh, 100 ms pass before the picture, and toWorkbook hands the workbook to the
    // opener.
    certdesk::reports::RequestCountsWindow counts(session.cert().connection(), session.reestr(), session.settings().city,
                                                  true, &window);
    counts.show();
    Child<zel::widgets::NullableDateEdit>(&counts, QStringLiteral("from"))->setDate(QDate(2025, 1, 1));
    Child<zel::widgets::NullableDateEdit>(&counts, QStringLiteral("to"))->setDate(QDate(2025, 12, 31));
    counts.refresh();
    QTest::qWait(100);
    shoot(&counts, "request-counts");
    counts.toWorkbook();

    // The building list is read for the street named by ZEL_SHOT_STREET as of today.
    const ZelLib::IAddressPtr street = zel::create<ZelLib::Address>();
    street.setAdrId(qEnvironmentVariable("ZEL_SHOT_STREET"));
    street.setDateAdr(zel::Variant::fromDate(zel::oleToday()));
    certdesk::reports::BuildingListWindow buildings(
        certdesk::reports::readBuildings({session.reestr(), session.cert().connection(), session.settings().adrType,
                                          session.settings().defSepar},
                                         street),
        true, &window);
    buildings.show();
    QTest::qWait(100);
    shoot(&buildings, "building-list");
    buildings.toWorkbook();

    ModalScript designer;
    window.command(QStringLiteral("Дизайнер отчетов"))->trigger();
    QTest::qWait(300);
    // The designer gets no script; after 300 ms every visible top-level window whose title
    // contains "Дизайнер" is pictured.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().contains(QStringLiteral("Дизайнер")))
            shoot(top, "designer");
    // The final wait gives the opener time to finish copying the workbooks before the process
    // exits.
    QTest::qWait(1500);  // the opener copies the workbooks out
    return 0;
}
