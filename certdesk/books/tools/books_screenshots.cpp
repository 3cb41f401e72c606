// Opens every reference book and its cards on a certificate database and
// saves a picture of each, for people to look at.
//
//   ZEL_BOOKS_CONNECTION="Data Source=...;Initial Catalog=...;User ID=TVKUser;Password=..."
//   ZEL_BOOKS_LOGIN=admin ZEL_BOOKS_PASSWORD=... books_screenshots OUT_DIR
//
// Logs in as the desk does (its application role from the settings, GetEmployee). Exit status 0
// when every window was seen and saved.
#include "certdesk/books/books.h"
#include "certdesk/cert_connection.h"

#include "platform/db/connection.h"
#include "platform/widgets/testing/modal_script.h"
#include "platform/widgets/testing/window_picture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cstdio>

using namespace certdesk::books;
using zel::widgets::testing::Child;
using zel::widgets::testing::ClickButton;
using zel::widgets::testing::ModalScript;

namespace {

// g_saved holds the paths actually written. g_expected counts Shot calls, which happen when the
// scripts are built, so a window that never shows leaves it larger than g_saved.
QString g_outDir;
QStringList g_saved;
int g_expected = 0;

// The picture is saved before then runs, so each picture shows the window as it arrived, before
// that step types or clicks anything. A picture that fails to save is not recorded, and then still
// runs, so the script goes on.
ModalScript::Action Shot(const QString& name, std::function<void(QDialog*)> then)
{
    ++g_expected;
    return [name, then](QDialog* w) {
        const QString path = QDir(g_outDir).filePath(name + QStringLiteral(".png"));
        if (zel::widgets::testing::SaveWindowPicture(w, path))
            g_saved.append(path);
        then(w);
    };
}

// Rejecting closes the window; the script then expects whatever its next step names.
void Close(QDialog* w) { w->reject(); }

// Sends only a right-button press to the grid's viewport, at the centre of column 0 of the row. An
// invalid index, such as a row past the end or an empty grid, sends nothing.
void RightClickRow(QDialog* w, int row)
{
    auto* grid = Child<QAbstractItemView>(w, QStringLiteral("grid"));
    const QModelIndex index = grid->model()->index(row, 0);
    if (!index.isValid())
        return;
    const QPointF at = grid->visualRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(grid->viewport(), &press);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A usage error exits with 2, apart from 1, which covers a failed connection, a refused login
    // and windows that were missed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    // The mkpath result is not checked; a folder that cannot be made shows up as unsaved pictures
    // and exit status 1.
    QDir().mkpath(g_outDir);
    certdesk::CertConnection connection;
    // -1 stands for no login: it stays so when employee() returns nothing.
    int access = -1;
    try {
        connection.open(qEnvironmentVariable("ZEL_BOOKS_CONNECTION"));
        const auto employee =
            connection.employee(qEnvironmentVariable("ZEL_BOOKS_LOGIN"), qEnvironmentVariable("ZEL_BOOKS_PASSWORD"));
        access = employee ? employee->access : -1;
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    if (access < 0) {
        std::fprintf(stderr, "login refused\n");
        return 1;
    }
    // The books get the logged-in employee's access level, so what the pictures show depends on
    // that user's rights.
    const BookContext context{connection.connection(), AccessLevel(access), true, nullptr};
    QStringList problems;
    // Opening a book returns only after its window is closed. A script with steps left then adds
    // its pending text to problems instead of stopping the run.
    const auto run = [&](ModalScript& script, const std::function<void()>& open) {
        open();
        if (!script.finished())
            problems << script.pending();
    };

    const struct {
        ListBook book;
        const char* file;
        const char16_t* caption;
    } lists[] = {
        {ListBook::Reasons, "list_reasons", u"Справочник причин предварительной регистрации"},
        {ListBook::CertificateTypes, "list_certificate_types", u"Типов справок"},
        {ListBook::Categories, "list_categories", u"Справочник категорий ИАР"},
        {ListBook::DocumentTypes, "list_document_types", u"Типов документов"},
    };
    for (const auto& l : lists) {
        ModalScript script;
        const QString caption = QString::fromUtf16(l.caption);
        // Only the reasons book also pictures its record dialog, reached through Edit; the other
        // lists are pictured and closed.
        if (l.book == ListBook::Reasons) {
            script.on(caption, Shot(QLatin1String(l.file), [](QDialog* w) { ClickButton(w, QStringLiteral("btEdit")); }))
                .on(QStringLiteral("Запись справочника"), Shot(QStringLiteral("list_text_dialog"), Close))
                .on(caption, Close);
        } else {
            script.on(caption, Shot(QLatin1String(l.file), Close));
        }
        run(script, [&] { OpenListBook(context, l.book, BookUse::Maintain); });
    }
    {
        ModalScript script;
        // The document types picker is opened in Pick mode; the "к" is typed after the picture and
        // the window is then cancelled.
        script.on(QStringLiteral("Типов документов"), Shot(QStringLiteral("list_picker"), [](QDialog* w) {
            Child<QLineEdit>(w, QStringLiteral("edSearch"))->setText(QStringLiteral("к"));
            w->reject();
        }));
        run(script, [&] { OpenListBook(context, ListBook::DocumentTypes, BookUse::Pick); });
    }
    {
        const QString caption = QStringLiteral("Справочник объектов недвижимости");
        ModalScript script;
        // The tree appears twice: first as it opens, then after Find "дом" as objects_found, and
        // that second arrival opens the card of the current item.
        script.on(caption, Shot(QStringLiteral("objects"), [](QDialog* w) {
                  Child<QLineEdit>(w, QStringLiteral("edSearch"))->setText(QStringLiteral("дом"));
                  ClickButton(w, QStringLiteral("btFind"));
              }))
            .on(caption, Shot(QStringLiteral("objects_found"), [](QDialog* w) { ClickButton(w, QStringLiteral("btEdit")); }))
            .on(QStringLiteral("Название объекта недвижимости"), Shot(QStringLiteral("object_card"), Close))
            .on(caption, Close);
        run(script, [&] { OpenObjectBook(context, std::nullopt, BookUse::Maintain); });
    }
    {
        const QString caption = QStringLiteral("Справочник организаций");
        ModalScript script;
        // Row 0 is right-clicked and then edited; when the card closes, the grid is pictured once
        // more as organisations_selected.
        script.on(caption, Shot(QStringLiteral("organisations_pick"), [](QDialog* w) {
                  RightClickRow(w, 0);
                  ClickButton(w, QStringLiteral("btEdit"));
              }))
            .on(QStringLiteral("Карточка организации"), Shot(QStringLiteral("organisation_card"), Close))
            .on(caption, Shot(QStringLiteral("organisations_selected"), Close));
        run(script, [&] { OpenOrganisationBook(context, BookUse::Pick); });
    }
    {
        const QString caption = QStringLiteral("Пользователи");
        ModalScript script;
        script.on(caption, Shot(QStringLiteral("users"), [](QDialog* w) { ClickButton(w, QStringLiteral("btEdit")); }))
            .on(QStringLiteral("Редактирования пользователя"), Shot(QStringLiteral("user_card"), Close))
            .on(caption, Close);
        run(script, [&] { OpenUserBook(context); });
    }
    {
        const QString caption = QStringLiteral("Информация из адресного реестра (ИАР)");
        ModalScript script;
        script.on(caption, Shot(QStringLiteral("iar"), [](QDialog* w) { ClickButton(w, QStringLiteral("btEdit")); }))
            .on(QStringLiteral("Редактирование ИАР"), Shot(QStringLiteral("iar_card"), Close))
            .on(caption, Close);
        run(script, [&] { OpenIarBook(context); });
    }
    for (const QString& p : problems)
        std::fprintf(stderr, "not seen: %s\n", qPrintable(p));
    std::printf("%lld pictures of %d\n", qlonglong(g_saved.size()), g_expected);
    // Exit 0 needs every script finished and every counted picture saved; for example, 13 of 14
    // gives 1.
    return problems.isEmpty() && g_saved.size() == g_expected ? 0 : 1;
}
