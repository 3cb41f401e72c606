// Opens every window of the maintenance forms on a registry and saves a
// picture of each, for people to look at.
//
//   ZEL_FORMS_DATABASE=zel_demo ZEL_FORMS_SERVER="(local),55530" zel_forms_screenshots OUT_DIR
//
// The forms object is created by class id and connected with Run, as a
// client does; the registration file names the libraries. Exit status 0 when
// every window was seen and saved.
#include "platform/widgets/testing/modal_script.h"
#include "platform/widgets/testing/window_picture.h"

#include "ZelForm3_tlb.h"
#include "platform/com/class_registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <stdexcept>

using namespace ZelForm3;
using zel::widgets::testing::Child;
using zel::widgets::testing::ClickButton;
using zel::widgets::testing::ModalScript;
using zel::widgets::testing::PressEditorButton;

namespace {

// The browser's window title. The script steps below that answer the browser are keyed by it.
const QString kBrowser = QStringLiteral("Адресный Реестр");
// Set once by main from the command-line argument before Run starts.
QString g_outDir;
// Paths of the pictures that were actually written. They are printed one per line at the end of
// Run.
QStringList g_saved;

// Writes `<name>.png` into the output folder. A picture that fails to save is only left out of
// g_saved; it does not change the exit status.
void Shot(QWidget* window, const QString& name)
{
    const QString path = QDir(g_outDir).filePath(name + QStringLiteral(".png"));
    if (zel::widgets::testing::SaveWindowPicture(window, path))
        g_saved.append(path);
}

// Selects a level by its text. findText gives -1 for a text that is not listed, and
// setCurrentIndex(-1) clears the selection instead of failing.
void PickLevel(QDialog* w, const QString& level)
{
    auto* box = Child<QComboBox>(w, QStringLiteral("cbLevel"));
    box->setCurrentIndex(box->findText(level));
}

// Moves the list to the first row whose first column starts with the text.
void GoTo(QDialog* w, const QString& text)
{
    // Matches only column 0, and only by prefix. When no row matches it does nothing, so a missing
    // row shows up later as a wrong picture or an unanswered window, not as an exception.
    QAbstractItemView* grid = Child<QAbstractItemView>(w, QStringLiteral("cxvLevel"));
    QAbstractItemModel* model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString().startsWith(text)) {
            grid->setCurrentIndex(model->index(r, 0));
            return;
        }
    }
}

// An address with only its identifier set, used as the starting point passed to Form_Show.
ZelLib::IAddressPtr AddressOf(const QString& adrId)
{
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(adrId);
    return address;
}

// Returns true only when every step of the script ran and none reported an error. Otherwise it
// prints the label, the step still waited for, and the error to stderr.
bool Finished(const ModalScript& script, const char* what)
{
    if (script.finished() && script.error().isEmpty())
        return true;
    std::fprintf(stderr, "%s: waited for %s %s\n", what, qPrintable(script.pending()), qPrintable(script.error()));
    return false;
}

// Connects once with Run, then plays each scenario in turn on the same forms object. A failed
// scenario only clears `ok`, so the later pictures are still taken. Returns 1 when Run fails, 2
// when any scenario fails, and 0 otherwise.
int Run(const QString& database, const QString& server)
{
    IZel_FormsPtr forms = zel::create<Zel_Forms>();
    if (!forms.Run(database, server)) {
        // The error text is kept by the service Run made, so it is read through AdrReestr.
        std::fprintf(stderr, "Run: %s\n", qPrintable(forms.AdrReestr().Error()));
        return 1;
    }
    // Most pictures use the XP look; only the regions picture turns it off.
    forms.setisStyleXP(zel::VTrue);
    bool ok = true;

    // Maintenance: the streets of the city, the filter on one district.
    ModalScript streets;
    // setCurrentIndex does not emit `activated`, so the signal is emitted by hand to make the
    // district filter react as if the user had picked index 1.
    streets.on(kBrowser, [](QDialog* w) {
                PickLevel(w, QStringLiteral("Улица"));
                auto* filter = Child<QComboBox>(w, QStringLiteral("cbRajon"));
                filter->setCurrentIndex(1);
                emit filter->activated(1);
                GoTo(w, QStringLiteral("Л"));
                Shot(w, QStringLiteral("01-browser-streets-of-a-district"));
                // Delete on this street is expected to be refused with an information box, which
                // the next step pictures and accepts.
                ClickButton(w, QStringLiteral("btDelete"));
            })
        .on(QStringLiteral("Информация"), [](QDialog* box) {
            Shot(box, QStringLiteral("02-browser-delete-refused"));
            box->accept();
        })
        .on(kBrowser, [](QDialog* w) {
            // The browser now lists houses under a street (70). Picking the city (40) there is
            // refused, as in the level rules (70/40 refused), so an error box comes next.
            ClickButton(w, QStringLiteral("btNext"));
            Shot(w, QStringLiteral("03-browser-houses"));
            PickLevel(w, QStringLiteral("Город"));
        })
        .on(QStringLiteral("Ошибка"), [](QDialog* box) {
            Shot(box, QStringLiteral("04-browser-level-refused"));
            box->accept();
        })
        .on(kBrowser, [](QDialog* w) {
            // The back button's menu is popped up by hand below the button. Events are processed
            // so it is painted before the picture, and the menu is closed before the browser is
            // rejected.
            auto* back = Child<QToolButton>(w, QStringLiteral("btBack"));
            QMenu* menu = back->menu();
            menu->popup(back->mapToGlobal(QPoint(0, back->height())));
            QApplication::processEvents();
            Shot(menu, QStringLiteral("05-browser-back-menu"));
            menu->close();
            w->reject();
        });
    // False starts the browser for maintenance rather than picking; every step of `streets` runs
    // inside this one call.
    forms.Form_Show(AddressOf(QStringLiteral("c643r34t001i004")).get(), zel::VFalse);
    // Finished comes before `&& ok` so each scenario is checked and reported even when an earlier
    // one failed.
    ok = Finished(streets, "streets") && ok;

    // Picking, three-dimensional look: the regions.
    forms.setisStyleXP(zel::VFalse);
    ModalScript regions;
    // Back goes up one level from the starting address. Cancel then ends picking without a choice.
    regions.on(kBrowser, [](QDialog* w) {
        ClickButton(w, QStringLiteral("btBack"));
        Shot(w, QStringLiteral("06-browser-picking-regions-3d"));
        ClickButton(w, QStringLiteral("btCancel"));
    });
    forms.Form_Show(AddressOf(QStringLiteral("c643r34i004")).get(), zel::VTrue);
    ok = Finished(regions, "regions") && ok;
    // The XP look is restored for the rest of the run.
    forms.setisStyleXP(zel::VTrue);

    // Picking: the districts of the city.
    ModalScript districts;
    // The browser is pictured as it opens in picking mode and left with OK.
    districts.on(kBrowser, [](QDialog* w) {
        Shot(w, QStringLiteral("07-browser-picking-districts"));
        ClickButton(w, QStringLiteral("btOk"));
    });
    forms.Form_Show(AddressOf(QStringLiteral("c643r34t001i004")).get(), zel::VTrue);
    ok = Finished(districts, "districts") && ok;

    ModalScript attributes;
    attributes.on(QStringLiteral("Атрибуты"), [](QDialog* w) {
                  // A key is typed into the filter field before the picture. The steps that follow
                  // edit the current attribute and cancel, then add a new one and press OK on the
                  // empty editor, which must be refused with an error box, then cancel the editor
                  // and close the list.
                  Child<QLineEdit>(w, QStringLiteral("edKey"))->setText(QStringLiteral("ул"));
                  Shot(w, QStringLiteral("08-attributes"));
                  ClickButton(w, QStringLiteral("btEdit"));
              })
        .on(QStringLiteral("Редактирование атрибута"), [](QDialog* e) {
            Shot(e, QStringLiteral("09-attribute-editor"));
            e->reject();
        })
        .on(QStringLiteral("Атрибуты"), [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        .on(QStringLiteral("Редактирование атрибута"), [](QDialog* e) { ClickButton(e, QStringLiteral("btOK")); })
        .on(QStringLiteral("Ошибка"), [](QDialog* box) {
            Shot(box, QStringLiteral("10-attribute-editor-refused"));
            box->accept();
        })
        .on(QStringLiteral("Редактирование атрибута"), [](QDialog* e) { e->reject(); })
        .on(QStringLiteral("Атрибуты"), [](QDialog* w) { w->reject(); });
    // Get_Atribut opens the attributes window and returns only after the script has closed it.
    forms.Get_Atribut();
    ok = Finished(attributes, "attributes") && ok;

    ModalScript organisations;
    // Pictures the list and the editor of the current organisation, then closes both without
    // saving.
    organisations.on(QStringLiteral("Организации"), [](QDialog* w) {
                     Shot(w, QStringLiteral("11-organisations"));
                     ClickButton(w, QStringLiteral("btEdit"));
                 })
        .on(QStringLiteral("Редактирование организации"), [](QDialog* e) {
            Shot(e, QStringLiteral("12-organisation-editor"));
            e->reject();
        })
        .on(QStringLiteral("Организации"), [](QDialog* w) { w->reject(); });
    forms.Get_Org();
    ok = Finished(organisations, "organisations") && ok;

    // A certificate database that cannot be reached: restricted rights, said so.
    forms.setConSpr(QStringLiteral("Data Source=/nonexistent/zel;Initial Catalog=spr;User ID=TVKUser;Password=x;"
                                   "Connect Timeout=2"));
    // With a certificate database that cannot be reached, the rights come out Unreachable. An
    // information box says so before the organisations window opens read-only, so the script
    // expects the box first.
    forms.setEmployee(1);
    ModalScript restricted;
    restricted.on(QStringLiteral("Информация"), [](QDialog* box) {
                  Shot(box, QStringLiteral("13-rights-not-read"));
                  box->accept();
              })
        .on(QStringLiteral("Организации"), [](QDialog* w) {
            Shot(w, QStringLiteral("14-organisations-read-only"));
            w->reject();
        });
    forms.Get_Org();
    ok = Finished(restricted, "restricted") && ok;
    // An empty ConSpr means no certificate database, giving full rights to the scenarios that
    // follow.
    forms.setConSpr(QString());

    // Readdressing, history, reorganisation and the decree of a move, from
    // the houses of a street with a moved house.
    ModalScript reorg;
    reorg.on(kBrowser, [](QDialog* w) {
             // The house row starting with "9" is the moved house; its rename and readdress
             // history is opened first.
             GoTo(w, QStringLiteral("9"));
             ClickButton(w, QStringLiteral("btHistory"));
         })
        .on(QStringLiteral("История переименования/переадресации"), [](QDialog* h) {
            Shot(h, QStringLiteral("16-history"));
            ClickButton(h, QStringLiteral("btClose"));
        })
        .on(kBrowser, [](QDialog* w) { ClickButton(w, QStringLiteral("btReaddress")); })
        .on(QStringLiteral("Переадресация"), [](QDialog* d) {
            Shot(d, QStringLiteral("17-readdressing"));
            // Clearing the date and pressing OK must be refused with an error box. The
            // readdressing dialog then stays open for the second picture.
            Child<QLineEdit>(d, QStringLiteral("edDate"))->clear();
            ClickButton(d, QStringLiteral("btOk"));
        })
        .on(QStringLiteral("Ошибка"), [](QDialog* box) {
            Shot(box, QStringLiteral("18-readdressing-missing"));
            box->accept();
        })
        .on(QStringLiteral("Переадресация"), [](QDialog* d) {
            Shot(d, QStringLiteral("19-readdressing-marked"));
            d->reject();
        })
        .on(kBrowser, [](QDialog* w) { ClickButton(w, QStringLiteral("btReorganize")); })
        .on(QStringLiteral("Слияние/разделение"), [](QDialog* d) {
            Shot(d, QStringLiteral("20-reorganisation"));
            // OK with nothing entered must be refused with an error box before the dialog is
            // cancelled.
            ClickButton(d, QStringLiteral("btOk"));
        })
        .on(QStringLiteral("Ошибка"), [](QDialog* box) {
            Shot(box, QStringLiteral("21-reorganisation-no-data"));
            box->accept();
        })
        .on(QStringLiteral("Слияние/разделение"), [](QDialog* d) { d->reject(); })
        .on(kBrowser, [](QDialog* w) { ClickButton(w, QStringLiteral("btSubordinate")); })
        .on(QStringLiteral("Выбор адреса"), [](QDialog* d) { ClickButton(d, QStringLiteral("BtnOk")); })
        .on(QStringLiteral("Данные о переподчинении"), [](QDialog* d) {
            Shot(d, QStringLiteral("22-move-decree"));
            ClickButton(d, QStringLiteral("btOk"));
        })
        .on(QStringLiteral("Ошибка"), [](QDialog* box) {
            Shot(box, QStringLiteral("23-move-decree-missing"));
            box->accept();
        })
        .on(QStringLiteral("Данные о переподчинении"), [](QDialog* d) { d->reject(); })
        .on(kBrowser, [](QDialog* w) { w->reject(); });
    // The whole of `reorg` runs inside this one Form_Show. The browser steps take over again each
    // time the dialog before them has closed.
    forms.Form_Show(AddressOf(QStringLiteral("c643r34t001s0992h0000009i004")).get(), zel::VFalse);
    ok = Finished(reorg, "reorganisation") && ok;

    // The editors of every level, opened with "Редактировать" where the
    // browser lists that level (`level` picked, "<<" for the level above).
    const struct {
        // File name of the picture, without its extension.
        const char* picture;
        // Identifier of the address the browser starts from.
        QString start;
        // Level to pick; empty to stay on the starting level, or "<<" to press Back instead.
        QString level;
        // Prefix of the row to edit, matched against the first column.
        QString row;
        // Title of the editor window expected to open.
        QString caption;
    } editors[] = {
        {"30-editor-country", QStringLiteral("c643i004"), QStringLiteral("<<"), QStringLiteral("Россия"),
         QStringLiteral("Редактирование страны")},
        {"31-editor-region", QStringLiteral("c643r34i004"), QStringLiteral("<<"), QStringLiteral("Приречная"),
         QStringLiteral("Редактирование региона")},
        {"32-editor-area", QStringLiteral("c643r34i004"), QStringLiteral("Район региона"), QStringLiteral("Степной"),
         QStringLiteral("Редактирование района региона")},
        {"33-editor-city", QStringLiteral("c643r34i004"), QStringLiteral("Город"), QStringLiteral("Заречный"),
         QStringLiteral("Редактирование города")},
        {"34-editor-city-district", QStringLiteral("c643r34t001i004"), QStringLiteral("Район города"),
         QStringLiteral("Центральный"), QStringLiteral("Редактирование района города")},
        {"35-editor-settlement", QStringLiteral("c643r34t001i004"), QStringLiteral("Поселок"), QStringLiteral("Лесной"),
         QStringLiteral("Редактирование населенного пункта")},
        {"36-editor-street", QStringLiteral("c643r34t001i004"), QStringLiteral("Улица"), QStringLiteral("Крылова"),
         QStringLiteral("Редактирование улицы")},
        {"38-editor-house", QStringLiteral("c643r34t001s0001i004"), QString(), QStringLiteral("3"),
         QStringLiteral("Редактирование дома")},
    };
    // A new script is made for each editor. The steps capture `e` by reference, and both `e` and
    // the script live only within this pass of the loop.
    for (const auto& e : editors) {
        ModalScript editor;
        editor.on(kBrowser, [&e](QDialog* w) {
                  // "<<" goes one level up with Back; an empty level leaves the starting level as
                  // it is.
                  if (e.level == QStringLiteral("<<"))
                      ClickButton(w, QStringLiteral("btBack"));
                  else if (!e.level.isEmpty())
                      PickLevel(w, e.level);
                  GoTo(w, e.row);
                  ClickButton(w, QStringLiteral("btEdit"));
              })
            .on(e.caption, [&e](QDialog* d) {
                Shot(d, QLatin1String(e.picture));
                d->reject();
            })
            .on(kBrowser, [](QDialog* w) { w->reject(); });
        forms.Form_Show(AddressOf(e.start).get(), zel::VFalse);
        ok = Finished(editor, e.picture) && ok;
    }

    // Adding a street, with the district chooser; renaming a house.
    ModalScript adding;
    // On the street level, Add opens the new-street editor, and its district button opens the
    // district chooser; each is pictured, then closed.
    adding.on(kBrowser, [](QDialog* w) {
              PickLevel(w, QStringLiteral("Улица"));
              ClickButton(w, QStringLiteral("btAdd"));
          })
        .on(QStringLiteral("Добавление улицы"), [](QDialog* d) {
            Shot(d, QStringLiteral("39-editor-street-added"));
            ClickButton(d, QStringLiteral("btAddDistrict"));
        })
        .on(QStringLiteral("Районы"), [](QDialog* d) {
            Shot(d, QStringLiteral("40-district-chooser"));
            d->reject();
        })
        .on(QStringLiteral("Добавление улицы"), [](QDialog* d) { d->reject(); })
        .on(kBrowser, [](QDialog* w) { w->reject(); });
    forms.Form_Show(AddressOf(QStringLiteral("c643r34t001i004")).get(), zel::VFalse);
    ok = Finished(adding, "adding") && ok;
    ModalScript renaming;
    renaming.on(kBrowser, [](QDialog* w) {
                // Rename on the house row starting with "3" opens the rename dialog, which is
                // pictured and cancelled.
                GoTo(w, QStringLiteral("3"));
                ClickButton(w, QStringLiteral("btRename"));
            })
        .on(QStringLiteral("Переименование дома"), [](QDialog* d) {
            Shot(d, QStringLiteral("41-editor-house-renamed"));
            d->reject();
        })
        .on(kBrowser, [](QDialog* w) { w->reject(); });
    forms.Form_Show(AddressOf(QStringLiteral("c643r34t001s0001i004")).get(), zel::VFalse);
    ok = Finished(renaming, "renaming") && ok;

    // The marking tool on the houses of a street: the odd numbers marked.
    ModalScript marking;
    marking.on(kBrowser, [](QDialog* w) {
        QAbstractItemView* grid = Child<QAbstractItemView>(w, QStringLiteral("cxvLevel"));
        grid->setFocus();
        // Ctrl+Z is sent straight to the grid and should open the marking tool as a child dialog
        // named frmIndex. It is looked up rather than waited for, so it must already be visible
        // when sendEvent returns, or this step throws.
        QKeyEvent ctrlZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        QApplication::sendEvent(grid, &ctrlZ);
        auto* tool = w->findChild<QDialog*>(QStringLiteral("frmIndex"));
        if (!tool || !tool->isVisible())
            throw std::runtime_error("the marking tool did not open");
        Child<QRadioButton>(tool, QStringLiteral("rbChoice2"))->click();
        // The second choice and an index are set, and events are processed so the marks show in
        // both pictures.
        Child<QLineEdit>(tool, QStringLiteral("edIndex"))->setText(QStringLiteral("400011"));
        QApplication::processEvents();
        Shot(tool, QStringLiteral("42-house-marking"));
        Shot(w, QStringLiteral("43-house-marking-browser"));
        // The tool is closed before the browser, so no child dialog is left open when the browser
        // is rejected.
        tool->reject();
        w->reject();
    });
    forms.Form_Show(AddressOf(QStringLiteral("c643r34t001s0001i004")).get(), zel::VFalse);
    ok = Finished(marking, "marking") && ok;

    // Moving a street of a settlement (400 houses): to the region, refused;
    // up to the city, shown in progress and cancelled.
    const auto moveStreet = [](ModalScript& script) -> ModalScript& {
        // The first step shared by both move scenarios: the street level, the row starting
        // "Полевой", then btSubordinate to open the address chooser. The script is returned so
        // each scenario can chain its own steps.
        return script.on(kBrowser, [](QDialog* w) {
            PickLevel(w, QStringLiteral("Улица"));
            GoTo(w, QStringLiteral("Полевой"));
            ClickButton(w, QStringLiteral("btSubordinate"));
        });
    };
    ModalScript wrongLevel;
    moveStreet(wrongLevel)
        .on(QStringLiteral("Выбор адреса"), [](QDialog* d) {
            // Button 1 of the settlement and city fields is pressed so the target left is the
            // region. A street may not stand under a region (only areas and cities may), so a
            // message box titled with the application name follows.
            PressEditorButton(d, QStringLiteral("edSettlement"), 1);
            PressEditorButton(d, QStringLiteral("edCity"), 1);
            ClickButton(d, QStringLiteral("BtnOk"));
        })
        .on(QApplication::applicationName(), [](QDialog* box) {
            Shot(box, QStringLiteral("44-move-wrong-level"));
            box->accept();
        })
        .on(QStringLiteral("Выбор адреса"), [](QDialog* d) { d->reject(); })
        .on(kBrowser, [](QDialog* w) { w->reject(); });
    forms.Form_Show(AddressOf(QStringLiteral("c643r34t001v001i004")).get(), zel::VFalse);
    ok = Finished(wrongLevel, "move to a wrong level") && ok;
    ModalScript moving;
    moveStreet(moving)
        .on(QStringLiteral("Выбор адреса"), [](QDialog* d) {
            // (the city district the dialog keeps is no superior of a street)
            PressEditorButton(d, QStringLiteral("edSettlement"), 1);
            // Button 1 of the settlement and city-district fields is pressed so the target left is
            // the city, under which streets may stand.
            PressEditorButton(d, QStringLiteral("edRajon"), 1);
            ClickButton(d, QStringLiteral("BtnOk"));
        })
        .on(QStringLiteral("Данные о переподчинении"), [](QDialog* d) {
            Child<QLineEdit>(d, QStringLiteral("edNum"))->setText(QStringLiteral("15-п"));
            // A decree number and today's date are filled in so the decree is accepted and the
            // move starts.
            Child<QLineEdit>(d, QStringLiteral("edDate"))->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
            ClickButton(d, QStringLiteral("btOk"));
        })
        .on(kBrowser, [](QDialog* w) { w->reject(); });
    // The progress window comes up while the move runs (the move lets events
    // through between elements): pictured once it shows a count and
    // cancelled; then the message that nothing was changed.
    bool progressSeen = false;
    // The progress window and the cancellation message are not script steps. A timer polls the
    // visible top-level windows for them every 50 ms while Form_Show runs.
    QTimer progressWatch;
    progressWatch.setInterval(50);
    QObject::connect(&progressWatch, &QTimer::timeout, [&progressSeen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            auto* progress = qobject_cast<QProgressDialog*>(window);
            // Only the first progress window that already shows a count is pictured and cancelled;
            // progressSeen keeps a later tick from repeating this.
            if (progress && !progressSeen && progress->labelText().contains(QStringLiteral("Перенесено"))) {
                progressSeen = true;
                Shot(progress, QStringLiteral("45-move-in-progress"));
                progress->cancel();
            }
            auto* box = qobject_cast<QMessageBox*>(window);
            // The box telling that the move was cancelled is answered by the timer too, not by the
            // script.
            if (box && box->text().startsWith(QStringLiteral("Переподчинение отменено"))) {
                Shot(box, QStringLiteral("46-move-cancelled"));
                box->accept();
            }
        }
    });
    progressWatch.start();
    // Form_Show blocks, and the timer ticks inside the event loops it runs.
    forms.Form_Show(AddressOf(QStringLiteral("c643r34t001v001i004")).get(), zel::VFalse);
    ok = Finished(moving, "moving") && ok;
    progressWatch.stop();
    // If the move ended before any progress window showed a count, the run counts as failed.
    if (!progressSeen) {
        std::fprintf(stderr, "moving: no progress window seen\n");
        ok = false;
    }

    ModalScript about;
    about.on(QStringLiteral("О программе"), [](QDialog* w) {
        Shot(w, QStringLiteral("15-about"));
        w->accept();
    });
    forms.AboutShow();
    ok = Finished(about, "about") && ok;

    for (const QString& path : g_saved)
        std::printf("%s\n", qPrintable(path));
    // 0 only when every scenario finished and the progress window was seen; 2 otherwise.
    return ok ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString database = qEnvironmentVariable("ZEL_FORMS_DATABASE");
    const QString server = qEnvironmentVariable("ZEL_FORMS_SERVER");
    // Both the output folder argument and the database are required; the server may be left empty.
    // 64 is the usual exit status for wrong usage.
    if (argc != 2 || database.isEmpty()) {
        std::fprintf(stderr, "usage: ZEL_FORMS_DATABASE=<database> ZEL_FORMS_SERVER=<server> %s OUT_DIR\n", argv[0]);
        return 64;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parent folders. A folder that cannot be made shows up only as
    // pictures missing from the list.
    QDir().mkpath(g_outDir);
    try {
        // zel::ComError raised through the forms object ends the run with status 1, the same
        // status as a failed Run.
        return Run(database, server);
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
