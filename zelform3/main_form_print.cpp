// The browser's "Печать": the grid as a short list, and the lists of
// streets, settlements and houses filled into the workbook templates that
// lie beside the host program. While a list is built the button reads
// "Отмена" and stops it after the current row, the gauge follows the rows,
// the rest of the window waits, and closing waits for the build to stop.
#include "main_form.h"

#include "lists/registry_lists.h"
#include "run_handler.h"

#include "platform/files/file_names.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/workbook_export.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>

namespace ZelForm3 {
// Asks for a .xlsx name and exports cxvLevel as it is shown; cancelling the file dialog does
// nothing.
void TfrmMain::PrintShortList()
{
    const QString fileName =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save File"), QString(), QStringLiteral("(*.xlsx)"));
    if (!fileName.isEmpty())
        zel::widgets::ExportGrid(this, *cxvLevel, fileName, QStringLiteral("Не могу запустить Microsoft Excel!"));
}

// One ListRow per row of ADOLevel1, in grid order, each built from a field reader bound to that
// row index.
QVector<ListRow> TfrmMain::ShownRows() const
{
    QVector<ListRow> rows;
    rows.reserve(ADOLevel1.rowCount());
    for (int row = 0; row < ADOLevel1.rowCount(); ++row)
        rows.append(ListRowOf([&](const QString& field) { return ADOLevel1.value(row, field); }));
    return rows;
}

void TfrmMain::PrintList(PrintedList list)
{
    const int level = Level();
    const bool houses = list == PrintedList::Houses;
    // A second request while printing is ignored. Street and element lists need the street or
    // settlement level; the house list is allowed at any level.
    if (printing_ || (!houses && level != ZelLib::levStreet && level != ZelLib::levSettlement))
        return;
    ListJob job;
    job.service = registry_;
    job.level = ZelLib::enLevel(level);
    job.districtId = DistrictFilterRowId();
    job.rows = ShownRows();
    job.templateFolder = QCoreApplication::applicationDirPath();
    job.outputFolder = zel::files::documentsFolder();
    ListProgress progress;
    // The builder reports the current row and the row count; the gauge maximum is reset on every
    // step.
    progress.step = [this](int row, int rows) {
        pbMain->setMaximum(rows);
        pbMain->setValue(row);
    };
    // Pumps events so that "Отмена" and closing the window are handled during the build, then
    // reports whether a stop was asked for.
    progress.stopRequested = [this] {
        QCoreApplication::processEvents();
        return stopPrinting_;
    };

    SetPrinting(true);
    ListResult result;
    RunHandler(this, [&] {
        result = houses ? BuildHouseList(job, progress)
                        : BuildStreetList(job, list == PrintedList::ElementsWithHouses, progress);
    });
    SetPrinting(false);
    // After the window is restored, a built file is opened and any error is shown. A close asked
    // for during the build happens last.
    if (!result.fileName.isEmpty()) {
        const QString noProgram = houses ? QStringLiteral("Не могу запустить Microsoft Excel!")
                                         : QStringLiteral("Не могу запустить Microsoft Excel");
        zel::widgets::OpenWithDefaultProgram(result.fileName, this,
                                             [this, noProgram] { zel::widgets::ErrorBox(this, noProgram); });
    }
    if (!result.error.isEmpty())
        zel::widgets::ErrorBox(this, result.error);
    if (closeAfterPrinting_) {
        closeAfterPrinting_ = false;
        // The base reject is called directly, bypassing the override, which would only postpone
        // the close again.
        QDialog::reject();
    }
}

// When on, every button, combo box, line edit and item view except btPrint is disabled, and each
// one's prior state is remembered. When off, those remembered states are restored rather than all
// controls being enabled.
void TfrmMain::SetPrinting(bool on)
{
    printing_ = on;
    if (on) {
        stopPrinting_ = false;
        enabledBeforePrinting_.clear();
        // findChildren searches recursively, so controls inside nested widgets are covered too.
        for (QWidget* control : findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)
                                || qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractItemView*>(control);
            if (!isControl || control == btPrint)
                continue;
            enabledBeforePrinting_.emplace_back(control, control->isEnabled());
            control->setEnabled(false);
        }
        // btPrint loses its menu while printing and gets pmPrint back afterwards.
        btPrint->setMenu(nullptr);
        btPrint->setText(QStringLiteral("Отмена"));
        pbMain->setValue(0);
        pbMain->show();
    } else {
        for (const auto& [control, enabled] : enabledBeforePrinting_)
            control->setEnabled(enabled);
        enabledBeforePrinting_.clear();
        btPrint->setText(QStringLiteral("Печать"));
        btPrint->setMenu(pmPrint);
        pbMain->hide();
    }
    // The lists are not redrawn while they are read row by row.
    cxvLevel->setUpdatesEnabled(!on);
    dxDBGrid1->setUpdatesEnabled(!on);
}

void TfrmMain::PrintPressed()
{
    // Only sets the flag; the build sees it through stopRequested after the current row.
    if (printing_)
        stopPrinting_ = true;
}

void TfrmMain::reject()
{
    // Closing during a build only asks for a stop and remembers to close; PrintList closes the
    // window once the build returns.
    if (printing_) {
        stopPrinting_ = true;
        closeAfterPrinting_ = true;
        return;
    }
    QDialog::reject();
}

}  // namespace ZelForm3
