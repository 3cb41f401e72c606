// Opens the address dialog and each of its windows on a registry and saves
// a picture of every one of them, for people to look at.
//
//   ZEL_DIALOG_CONNECT="Provider=...;Initial Catalog=...;User ID=...;Password=..."
//   zel_dialog_screenshots OUT_DIR
//
// The classes are created by class id, as every client creates them; the
// registration file names the library. Exit status 0 when every window was
// seen and saved.
#include "platform/widgets/testing/modal_script.h"
#include "platform/widgets/testing/window_picture.h"
#include "platform/widgets/translations.h"

#include "ZelLib_tlb.h"
#include "platform/com/class_registry.h"
#include "platform/db/recordset_object.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTextStream>

#include <cstdio>

using namespace ZelLib;
using zel::widgets::testing::ClickButton;
using zel::widgets::testing::ModalScript;
using zel::widgets::testing::PressEditorButton;

namespace {

// Set by main before Run; g_saved holds every picture path in the order taken, and the paths are
// printed at the end.
QString g_outDir;
QStringList g_saved;

void Shot(QWidget* window, const QString& name)
{
    // Each picture is written as name.png in the output directory; a repeated name overwrites the
    // earlier file.
    const QString path = QDir(g_outDir).filePath(name + QStringLiteral(".png"));
    zel::widgets::testing::SaveWindowPicture(window, path);
    g_saved.append(path);
}

// The first element of a list of the registry (GetRsElemAdr) that
// satisfies the condition, by its id; 0 when there is none.
template <class Pred>
int32_t FindInList(const IAdrReestrPtr& registry, enLevel level, const QString& codeUp, bool untimely, Pred pred)
{
    // The registry fills its rsElemAdr list with the elements of the level under codeUp; untimely
    // is passed on as a VBool, and Run uses true when it looks for a liquidated street.
    const IObjectsClassPtr pattern = zel::create<ObjectsClass>();
    pattern.setLevelAdr(level);
    pattern.setCodeUp(codeUp);
    registry.GetRsElemAdr(pattern.get(), nullptr, zel::toVBool(untimely));
    const auto rows = zel::db::recordsetOf(registry.rsElemAdr().get());
    // With no list there is nothing to search, so the result is 0, the same as when no row
    // matches.
    if (!rows)
        return 0;
    for (int r = 0; r < rows->recordCount(); ++r) {
        // Gives pred a way to read any column of row r by name.
        auto field = [&](const char* name) { return rows->at(r, rows->fieldIndex(QLatin1String(name))); };
        if (pred(field))
            return field("id_elemAdr").toInt32Or(0);
    }
    return 0;
}

IObjectsClassPtr Loaded(const IAdrReestrPtr& registry, int32_t id)
{
    // A new element that holds only the id, which the registry then fills by loading.
    const IObjectsClassPtr element = zel::create<ObjectsClass>();
    element.setid_object(id);
    registry.LoadElemAdr(element.get());
    return element;
}

// Makes the row with the id current in a picker's grid.
void Locate(QDialog* picker, int32_t id)
{
    auto* grid = zel::widgets::testing::Child<QTableView>(picker, QStringLiteral("grParent1"));
    QAbstractItemModel* model = grid->model();
    // idColumn stays -1 when no header says id_elemAdr.
    int idColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("id_elemAdr"))
            idColumn = c;
    // The loop does not stop at a match, so if the id appears more than once the last row becomes
    // current.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, idColumn).data().toInt() == id) {
            // The cell right of the id becomes current, and the row is scrolled to the middle of
            // the grid so the picture shows it.
            grid->setCurrentIndex(model->index(r, idColumn + 1));
            grid->scrollTo(model->index(r, 0), QAbstractItemView::PositionAtCenter);
        }
}

int Run(const QString& connect)
{
    const IAdrReestrPtr registry = zel::create<AdrReestr>();
    // Exit status 1 when the registry cannot connect, with the registry's error text.
    if (!registry.Run(connect)) {
        std::fprintf(stderr, "No registry: %s\n", qPrintable(registry.Error()));
        return 1;
    }
    // A street of the first city that was separated in two, and a house of
    // one of its successors: the picker of that house's district lists both.
    const QString city = QStringLiteral("c643r34t001");
    // The first street under the city, liquidated ones included, whose MotiveLikv is 5; 0 when
    // there is none.
    const int32_t separatedId = FindInList(registry, levStreet, city, true,
                                           [](auto field) { return field("MotiveLikv").toInt32Or(0) == 5; });
    registry.GetHistory(separatedId);
    const auto history = zel::db::recordsetOf(registry.rsElemAdr().get());
    int32_t successorId = 0;
    // The history list holds the separated street and its successors; any id other than its own is
    // taken, and the last such row wins.
    for (int r = 0; history && r < history->recordCount(); ++r)
        if (const int32_t id = history->at(r, history->fieldIndex(QStringLiteral("id_elemadr"))).toInt32Or(0);
            id != separatedId)
            successorId = id;
    const IObjectsClassPtr street = Loaded(registry, successorId);
    // Houses are listed under the street's CodeUp followed by its CodeAdr; the predicate accepts
    // every row, so the first house is used.
    const int32_t houseId = FindInList(registry, levHome, street.CodeUp() + street.CodeAdr(), false,
                                       [](auto) { return true; });
    const IObjectsClassPtr house = Loaded(registry, houseId);

    const IAddressPtr address = zel::create<Address>();
    // A full address id is built for the house at house level, and GetAddress then fills the rest
    // of the address from it; VFalse is passed as FastMetod.
    address.setAdrId(registry.GetFullAdrId(house.CodeUp() + house.CodeAdr(), levHome));
    registry.GetAddress(address.get(), zel::VFalse);

    const IZelVisioPtr visio = zel::create<ZelVisio>();
    visio.setAdrReestr(registry.get());
    visio.setAddress(address.get());

    const QString dialog = QStringLiteral("Выбор адреса");
    ModalScript script(15000);
    // Each step waits for a window with the given title, in order; the address dialog appears
    // again after every picker closes, so each picker step is followed by a new dialog step.
    script
        .on(dialog,
            [](QDialog* w) {
                Shot(w, QStringLiteral("01-address"));
                PressEditorButton(w, QStringLiteral("edCountry"), 0);
            })
        .on(QStringLiteral("Выбор страны"),
            [](QDialog* w) {
                Shot(w, QStringLiteral("02-picker-country"));
                w->reject();
            })
        .on(dialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edCity"), 0); })
        .on(QStringLiteral("Выбор города"),
            [](QDialog* w) {
                Shot(w, QStringLiteral("03-picker-city"));
                w->reject();
            })
        .on(dialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edStreet"), 0); })
        .on(QStringLiteral("Выбор улицы"),
            [separatedId](QDialog* w) {
                Shot(w, QStringLiteral("04-picker-street"));
                // Liquidated streets are shown so the separated street is in the grid, and Locate
                // makes it current before the picture.
                zel::widgets::testing::Child<QCheckBox>(w, QStringLiteral("cedShowLikv"))->setChecked(true);
                Locate(w, separatedId);
                Shot(w, QStringLiteral("05-picker-street-liquidated"));
                ClickButton(w, QStringLiteral("btHistory"));
            })
        .on(QStringLiteral("История"),
            [](QDialog* w) {
                Shot(w, QStringLiteral("06-history"));
                w->accept();
            })
        .on(QStringLiteral("Выбор улицы"), [](QDialog* w) { ClickButton(w, QStringLiteral("bitOk")); })
        .on(QStringLiteral("Подтверждение"),
            [](QDialog* w) {
                Shot(w, QStringLiteral("07-question-renamed"));
                static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
            })
        .on(QStringLiteral("Выбор переадресованного объекта"),
            [](QDialog* w) {
                Shot(w, QStringLiteral("08-successors"));
                w->accept();
            })
        .on(dialog,
            [](QDialog* w) {
                Shot(w, QStringLiteral("09-address-successor"));
                PressEditorButton(w, QStringLiteral("edNumHome"), 0);
            })
        .on(QStringLiteral("Выбор дома"),
            [](QDialog* w) {
                Shot(w, QStringLiteral("10-picker-house"));
                w->reject();
            })
        .on(dialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edSettlement"), 0); })
        .on(QStringLiteral("Выбор населенного пункта"),
            [](QDialog* w) {
                Shot(w, QStringLiteral("11-picker-settlement"));
                // btNoFound closes the settlement picker without a choice, so the next step can
                // type a settlement, street, house, litera and flat by hand.
                ClickButton(w, QStringLiteral("btNoFound"));
            })
        .on(dialog, [](QDialog* w) {
            zel::widgets::testing::Child<QLineEdit>(w, QStringLiteral("edSettlement"))->setText(QStringLiteral("Новосёлки"));
            zel::widgets::testing::Child<QLineEdit>(w, QStringLiteral("edStreet"))->setText(QStringLiteral("Заречная"));
            zel::widgets::testing::Child<QLineEdit>(w, QStringLiteral("edNumHome"))->setText(QStringLiteral("12"));
            zel::widgets::testing::Child<QLineEdit>(w, QStringLiteral("edCorpus"))->setText(QStringLiteral("а"));
            zel::widgets::testing::Child<QLineEdit>(w, QStringLiteral("edRoom"))->setText(QStringLiteral("5"));
            Shot(w, QStringLiteral("12-address-free-entry"));
            w->reject();
        });
    // ShowLikv true, as the liquidated streets are needed in the street picker.
    visio.DlgAddress(zel::VTrue);

    // The flat look, down to the street only.
    visio.setIsStyleXP(zel::VTrue);
    visio.setMaxLevel(levStreet);
    script
        .on(dialog,
            [](QDialog* w) {
                Shot(w, QStringLiteral("13-address-flat-to-street"));
                PressEditorButton(w, QStringLiteral("edStreet"), 0);
            })
        .on(QStringLiteral("Выбор улицы"),
            [](QDialog* w) {
                Shot(w, QStringLiteral("14-picker-street-flat"));
                w->reject();
            })
        .on(dialog, [](QDialog* w) { w->reject(); });
    visio.DlgAddress(zel::VFalse);

    // The paths are printed even when the script stopped early, so the pictures taken so far can
    // still be found.
    for (const QString& path : g_saved)
        std::printf("%s\n", qPrintable(path));
    // Exit status 2 when a window in the script never appeared or a step failed, naming the window
    // that was awaited.
    if (!script.finished() || !script.error().isEmpty()) {
        std::fprintf(stderr, "Stopped at the window \"%s\". %s\n", qPrintable(script.pending()),
                     qPrintable(script.error()));
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The application object exists before the translations are loaded and before any window is
    // made.
    QApplication app(argc, argv);
    zel::widgets::LoadQtTranslations();
    if (argc != 2 || qEnvironmentVariableIsEmpty("ZEL_DIALOG_CONNECT")) {
        std::fprintf(stderr, "usage: ZEL_DIALOG_CONNECT=<connection string> %s OUT_DIR\n", argv[0]);
        // 64 is returned when the output directory argument or the connection string is missing.
        return 64;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_outDir);
    try {
        return Run(qEnvironmentVariable("ZEL_DIALOG_CONNECT"));
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
