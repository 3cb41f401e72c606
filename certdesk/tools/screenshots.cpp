// Pictures of the desk's windows for looking at: the login dialog short and
// with its server groups, the register of an administrator, an annulled row
// selected, the filter row in use, the settings, the about box, the object
// picker of the filter, the books and users opened from the menus, and the
// register of a consultant.
//
// Usage: certdesk_screenshots OUT_DIR (run by scripts/certdesk-screenshots.sh)
// The servers and databases come from ZEL_SHOT_SERVER, ZEL_SHOT_REGISTRY and
// ZEL_SHOT_CERTIFICATES; the users' password from ZEL_SHOT_PASSWORD.
#include "certdesk/desk_session.h"
#include "certdesk/main_window.h"

#include "platform/widgets/data_grid.h"
#include "platform/widgets/filter_row.h"
#include "platform/widgets/testing/modal_script.h"
#include "platform/widgets/testing/window_picture.h"
#include "platform/widgets/translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <cstdio>

namespace {

using zel::widgets::testing::Child;

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    zel::widgets::LoadQtTranslations();
    if (argc != 2) {
        std::fputs("usage: certdesk_screenshots OUT_DIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    int failures = 0;
    const auto shot = [&](QWidget* window, const char* name) {
        settle();
        if (!zel::widgets::testing::SaveWindowPicture(window, out.filePath(QLatin1String(name)))) {
            std::fprintf(stderr, "cannot write %s\n", name);
            ++failures;
        }
    };
    const QString server = qEnvironmentVariable("ZEL_SHOT_SERVER");
    const auto session = [&](const char* user, bool pictures) {
        auto desk = std::make_unique<certdesk::DeskSession>();
        desk->settings().adrServerName = desk->settings().serverName = server;
        desk->settings().adrDbName = qEnvironmentVariable("ZEL_SHOT_REGISTRY");
        desk->settings().dbName = qEnvironmentVariable("ZEL_SHOT_CERTIFICATES");
        desk->setLoginUser(QString::fromLatin1(user));
        zel::widgets::testing::ModalScript script;
        script.on(QStringLiteral("Регистрация пользователя"), [&](QDialog* dialog) {
            Child<QLineEdit>(dialog, QStringLiteral("password"))->setText(qEnvironmentVariable("ZEL_SHOT_PASSWORD"));
            if (pictures) {
                shot(dialog, "1-login.png");
                Child<QPushButton>(dialog, QStringLiteral("options"))->click();
                shot(dialog, "2-login-options.png");
            }
            Child<QPushButton>(dialog, QStringLiteral("ok"))->click();
        });
        QWidget parent;
        if (!desk->login(&parent)) {
            std::fprintf(stderr, "%s could not log in\n", user);
            ++failures;
            return std::unique_ptr<certdesk::DeskSession>();
        }
        return desk;
    };

    if (auto admin = session("smirnova", true)) {
        certdesk::MainWindow window(*admin);
        window.start();
        window.resize(1200, 760);
        window.show();
        Child<QCheckBox>(&window, QStringLiteral("dateFromOn"))->setChecked(false);
        Child<QLineEdit>(&window, QStringLiteral("numFrom"))->setText(QStringLiteral("59000"));
        window.refresh();
        shot(&window, "3-register-administrator.png");
        for (int r = 0; r < window.model()->rowCount(); ++r)
            if (window.model()->annul(r) == 1) {
                window.grid()->setCurrentRow(r);
                break;
            }
        shot(&window, "4-register-annulled-row.png");
        window.filterRow()->field(window.model()->columnIndex(QStringLiteral("a_whomto")))->setText(QStringLiteral("ов"));
        shot(&window, "6-register-filter-row.png");
        window.filterRow()->clear();

        // Windows opened from the menus and the filter panel: a picture, then closed.
        const struct {
            const char* command;  // a menu command, or "object" for the filter's picker
            const char* title;
            const char* file;
        } windows[] = {
            {"Настройка", "Параметры", "7-settings.png"},
            {"О программе", "О программе", "8-about.png"},
            {"object", "Справочник объектов недвижимости", "9-object-picker.png"},
            {"Типов справок", "Типов справок", "10-book-certificate-types.png"},
            {"Пользователи", "Пользователи", "11-users.png"},
            {"ИАР", "Информация из адресного реестра (ИАР)", "12-iar.png"},
        };
        for (const auto& w : windows) {
            zel::widgets::testing::ModalScript script;
            script.on(QString::fromUtf8(w.title), [&](QDialog* dialog) {
                shot(dialog, w.file);
                dialog->reject();
            });
            if (QByteArray(w.command) == "object")
                zel::widgets::testing::PressEditorButton(&window, QStringLiteral("object"), 0);
            else
                window.command(QString::fromUtf8(w.command))->trigger();
            if (!script.finished()) {
                std::fprintf(stderr, "%s did not open\n", w.title);
                ++failures;
            }
        }
    }
    if (auto consultant = session("volkova", false)) {
        certdesk::MainWindow window(*consultant);
        window.start();
        window.resize(1200, 760);
        window.show();
        shot(&window, "5-register-consultant.png");
    }
    return failures == 0 ? 0 : 1;
}
