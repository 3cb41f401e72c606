/*
 * Handlers for four browser actions, registered by InstallReorganisationActions. Each reads the
 * browser's current row and path, opens the matching window and may reload the list afterwards.
 * Subordination first chooses a new superior in a loop of address dialogs. AskAndMove then asks
 * for the decree, plans the move, asks about a duplicate and carries the move out under a progress
 * window whose cancel rolls it back. Its failures arrive as ChangeRefused or ChangeCancelled and
 * are shown to the clerk.
 */
#include "reorg_actions.h"

#include "history_view.h"
#include "p_adr.h"
#include "union_ea.h"

#include "zelform3/main_form.h"
#include "zelform3/resubordination/code_chain.h"
#include "zelform3/resubordination/move_element.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/widgets/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>

#include <optional>

namespace ZelForm3 {
namespace {

using zel::widgets::ErrorBox;
using zel::widgets::InfoBox;

void ReaddressCurrent(TfrmMain& browser)
{
    const PathEntry row = browser.CurrentRow();
    // Row id 0 means the list has no current row; readdressing needs a house, so nothing opens.
    if (row.id == 0)
        return;
    const ZelLib::IAdrReestrPtr& registry = browser.Registry();
    ZelLib::IAddressPtr old = zel::create<ZelLib::Address>();
    old.setAdrId(registry.GetFullAdrId(row.codeUp + row.codeAdr, ZelLib::enLevel(browser.Level())));
    // The house as it stood: the day after its award, else today while it
    // lives, else the day before its liquidation.
    const double day = row.dateAward > 0 ? row.dateAward + 1 : row.dateLikv > 0 ? row.dateLikv - 1 : zel::oleToday();
    old.setDateAdr(zel::Variant::fromDate(day));
    registry.GetAddress(old.get(), zel::VFalse);
    TfrmP_Adres dialog(registry, TfrmP_Adres::Mode::Readdressing, &browser);
    dialog.SetOldAddress(old);
    dialog.exec();
    // Reloaded whether the dialog was accepted or cancelled, by the id of the path's last entry.
    browser.ReloadList(browser.Path().back().id);
}

void ReorganiseUnderCurrent(TfrmMain& browser)
{
    const PathEntry row = browser.CurrentRow();
    // The superior of the list: of its current row, or the path's last entry
    // when the list is empty.
    QString codeUp = row.codeUp;
    // With an empty list the row carries no codes, so the superior's code is rebuilt from the
    // next-to-last path entry. With fewer than two path entries, codeUp stays as the empty row
    // gives it.
    if (row.id == 0 && browser.Path().size() >= 2) {
        const PathEntry& superior = browser.Path()[browser.Path().size() - 2];
        codeUp = superior.codeUp + superior.codeAdr;
    }
    const ZelLib::IAdrReestrPtr& registry = browser.Registry();
    TfrmUnionEA dialog(registry, registry.GetFullAdrId(codeUp, ZelLib::levNone), &browser);
    // Only an accepted reorganisation reloads the list, keeping the id of the row that was
    // current.
    if (dialog.exec() == QDialog::Accepted)
        browser.ReloadList(row.id);
}

void ShowHistory(TfrmMain& browser)
{
    const PathEntry row = browser.CurrentRow();
    if (row.id == 0)
        return;
    TfrmHistory view(browser.Registry(), row.id, &browser);
    view.exec();
}

// The new superior chosen in the address dialog, asked again until its
// level fits or the clerk cancels.
std::optional<ChosenSuperior> ChooseSuperior(TfrmMain& browser, int level, const ZelLib::IAddressPtr& start)
{
    const ZelLib::IAdrReestrPtr& registry = browser.Registry();
    // A fresh address dialog each round, always starting from the same address; the loop ends only
    // on a fitting choice or a cancel.
    for (;;) {
        ZelLib::IZelVisioPtr dialog = zel::create<ZelLib::ZelVisio>();
        dialog.setAddress(start.get());
        dialog.setAdrReestr(registry.get());
        dialog.setIsStyleXP(zel::VTrue);
        dialog.setMaxLevel(ZelLib::enLevel(browser.Level() - 10));
        if (!dialog.DlgAddress(zel::VTrue))
            return std::nullopt;
        // An address that SuperiorOf cannot resolve gets the same message as a level that does not
        // fit.
        try {
            ChosenSuperior superior = SuperiorOf(registry, dialog.Address());
            if (SuperiorAllowed(level, superior.level))
                return superior;
        } catch (const ChangeRefused&) {
        }
        QMessageBox::information(&browser, QApplication::applicationName(), QStringLiteral("Не верно выбран новый уровень адреса!"));
    }
}

void SubordinateCurrent(TfrmMain& browser)
{
    const PathEntry row = browser.CurrentRow();
    if (row.id == 0)
        return;
    const ZelLib::IAdrReestrPtr& registry = browser.Registry();
    // The moved element's level comes from its full code, and the dialog opens at its present
    // superior.
    const int level = LevelOfCode(row.codeUp + row.codeAdr);
    ZelLib::IAddressPtr start = zel::create<ZelLib::Address>();
    start.setAdrId(registry.GetFullAdrId(row.codeUp, ZelLib::levNone));
    registry.GetAddress(start.get(), zel::VFalse);
    const std::optional<ChosenSuperior> superior = ChooseSuperior(browser, level, start);
    if (superior && AskAndMove(&browser, registry, {row.id, level}, *superior))
        browser.ReloadList(browser.Path().back().id);
}

}  // namespace

void InstallReorganisationActions()
{
    SetBrowserActionHandler(BrowserAction::Readdress, ReaddressCurrent);
    SetBrowserActionHandler(BrowserAction::Reorganize, ReorganiseUnderCurrent);
    SetBrowserActionHandler(BrowserAction::History, ShowHistory);
    SetBrowserActionHandler(BrowserAction::Subordinate, SubordinateCurrent);
}

bool AskAndMove(QWidget* owner, const ZelLib::IAdrReestrPtr& registry, const MovedElement& moved,
                const ChosenSuperior& superior)
{
    // The decree window stays with its owner and keeps what was typed.
    auto* decreeDialog = owner->findChild<TfrmP_Adres*>(QStringLiteral("frmMoveDecree"));
    // Created once per owner and found again by object name, so a second move shows the decree
    // typed before. As a child of the owner, it lives as long as the owner does.
    if (!decreeDialog) {
        decreeDialog = new TfrmP_Adres(registry, TfrmP_Adres::Mode::MoveDecree, owner);
        decreeDialog->setObjectName(QStringLiteral("frmMoveDecree"));
    }
    if (decreeDialog->exec() != QDialog::Accepted)
        return false;
    const Decree decree = decreeDialog->decree();
    try {
        // PlanMove runs before anything is written, so a refusal from its checks, or a No to the
        // duplicate question, leaves the registry untouched.
        const MovePlan plan = PlanMove(registry, moved, superior, decree);
        if (plan.duplicate && !zel::widgets::ConfirmBox(owner, QStringLiteral("Такой объект уже есть. Сохранить?")))
            return false;
        // The browser takes no input while the move runs; "Отмена" rolls it back.
        QProgressDialog progress(QStringLiteral("Переподчинение..."), QStringLiteral("Отмена"), 0, 0, owner);
        progress.setObjectName(QStringLiteral("pdMove"));
        progress.setWindowTitle(QStringLiteral("Переподчинение"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(300);
        progress.setValue(0);  // starts the timer that shows the window after 300 ms
        CarryOutMove(
            registry, plan, decree,
            [&](int count, const QString& element) {
                // Called for each element carried. Processing events keeps the window painted and
                // lets a cancel click register; a cancel throws out of CarryOutMove.
                progress.setLabelText(QStringLiteral("Перенесено элементов: %1\n%2").arg(count).arg(element));
                QApplication::processEvents();
                if (progress.wasCanceled())
                    throw ChangeCancelled();
            },
            [&] {
                // A long call of the move: the window stays alive, and
                // "Отмена" stops the call on the server.
                QApplication::processEvents();
                return progress.wasCanceled();
            });
    } catch (const ChangeCancelled&) {
        InfoBox(owner, QStringLiteral("Переподчинение отменено, ничего не изменено."));
        return false;
    } catch (const ChangeRefused& refused) {
        // A ChangeRefused from PlanMove or from the move itself ends here with its reason
        // appended; other exception types are not caught.
        ErrorBox(owner, QStringLiteral("Переподчинение не выполнено, ничего не изменено.\n") + refused.message());
        return false;
    }
    return true;
}

}  // namespace ZelForm3
