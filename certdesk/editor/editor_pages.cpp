// The pages beside the data: the other certificates of the address, the
// documents, the scheme picture, the pickers of the books, and "Просмотр".
#include "certdesk/editor/certificate_editor.h"

#include "certdesk/books/books.h"
#include "certdesk/editor/document_list.h"
#include "certdesk/register_model.h"

#include "platform/com/status.h"
#include "platform/picture/picture_error.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_error.h"
#include "platform/report/report_file.h"
#include "platform/widgets/button_edit.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/nullable_date_edit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace certdesk::editor {
namespace {

// Books get the certificate connection, the employee's access level, the style flag and the editor
// as parent.
books::BookContext bookContext(const EditorContext& context, QWidget* parent)
{
    return {*context.cert, books::AccessLevel(context.employee.access), context.settings.styleXP, parent};
}

}  // namespace

void CertificateEditor::showOtherCertificates()
{
    // Without an address nothing is queried and the grid and footer stay as they were.
    if (!address_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QString adrId = address_.AdrId();
        QString list = adrId;
        // The list is the address's identifier followed by its history, e.g. address "X" with
        // history "Y, Z" gives "X, Y, Z".
        if (const QString history = historyOf(adrId); !history.isEmpty())
            list += QStringLiteral(", ") + history;
        // key_ is passed so that the certificate being edited is left out.
        otherModel_->setRecordset(otherCertificates(*context_.cert, list, key_, context_.registryConnectionString));
        otherGrid_->applyColumns();
        // The Annul column is hidden after applyColumns, which would otherwise set its visibility
        // again.
        otherGrid_->setColumnShown(QStringLiteral("Annul"), false);
    } catch (const zel::ComError& e) {
        // The wait cursor is dropped so the error box shows a normal cursor, then set again so the
        // single restore below balances the override stack.
        QApplication::restoreOverrideCursor();
        zel::widgets::ErrorBox(this, e.message());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    otherFooter_->setText(QStringLiteral("%1 объект(ов)").arg(otherModel_->rowCount()));
}

void CertificateEditor::setOtherState(int annul)
{
    const int row = otherGrid_->currentRow();
    // Nothing happens when no row is selected or the user is a consultant.
    if (row < 0 || context_.employee.access == alConsultant)
        return;
    try {
        setCertificateState(*context_.cert, otherModel_->idAt(row, QStringLiteral("a_id")), annul);
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
    // The grid is reloaded even after a failure, so it shows the state the database holds.
    showOtherCertificates();
}

void CertificateEditor::addDocuments(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Each file is added on its own. Files that were added stay, and every failure is shown
    // together in one box.
    if (const QString failures = documents_->addFiles(paths); !failures.isEmpty())
        zel::widgets::ErrorBox(this, failures);
}

void CertificateEditor::chooseFiles()
{
    addDocuments(QFileDialog::getOpenFileNames(this, QStringLiteral("Добавить документы")));
}

void CertificateEditor::removeDocument()
{
    const QModelIndex current = documentsView_->currentIndex();
    // The view's row is passed; DocumentList maps it to the stored entry.
    if (current.isValid())
        documents_->remove(current.row());
}

void CertificateEditor::openDocument(int row)
{
    try {
        // The path of the written file is not used here.
        documents_->open(row);
    } catch (const DocumentError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

void CertificateEditor::showPicture()
{
    // A non-empty reason means the picture could not be read; the reason is shown as text in place
    // of the image.
    if (!picture_.unreadableReason().isEmpty()) {
        schemeBox_->setPixmap({});
        schemeBox_->setText(picture_.unreadableReason());
        return;
    }
    schemeBox_->setText({});
    schemeBox_->setPixmap(QPixmap::fromImage(picture_.image()));
}

void CertificateEditor::loadPicture()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Загрузить рисунок"), {},
                                                      QStringLiteral("Bitmaps (*.bmp);;Все файлы (*)"));
    if (path.isEmpty())
        return;
    try {
        picture_.loadFile(path);
        // The editor is marked modified only when loading succeeds; the box is redrawn in either
        // case.
        markModified();
    } catch (const zel::picture::PictureError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
    showPicture();
}

void CertificateEditor::pastePicture()
{
    try {
        picture_.paste(QApplication::clipboard()->mimeData());
        markModified();
    } catch (const zel::picture::PictureError&) {
        // Any PictureError is shown with this fixed message, not the error's own text.
        zel::widgets::ErrorBox(this, QStringLiteral("Объект в буфере не является картинкой"));
    }
    showPicture();
}

void CertificateEditor::exportPicture()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Выгрузить рисунок"), {},
                                                      QStringLiteral("BMP Image File (*.bmp)"));
    if (path.isEmpty())
        return;
    try {
        // Exporting leaves the record as it is, so nothing is marked modified.
        picture_.exportBmp(path);
    } catch (const zel::picture::PictureError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

void CertificateEditor::clearPicture()
{
    picture_.clear();
    markModified();
    showPicture();
}

void CertificateEditor::chooseObject(bool usageGoal)
{
    // The usage-goal book opens on the current usage goal with add, edit and delete hidden. The
    // object book opens on the current object and hides only delete.
    const books::BookOptions options =
        usageGoal ? books::BookOptions{.caption = QStringLiteral("Справочник целевых назначений"),
                                       .positionId = usageGoalKey_,
                                       .addHidden = true,
                                       .editHidden = true,
                                       .deleteHidden = true}
                  : books::BookOptions{.caption = {}, .positionId = objectKey_, .deleteHidden = true};
    const std::optional<books::Choice> choice =
        books::OpenObjectBook(bookContext(context_, this), !usageGoal, books::BookUse::Pick, options);
    if (choice)
        usageGoal ? takeUsageGoal(choice->id, choice->naim) : takeObject(choice->id, choice->naim);
}

void CertificateEditor::takeObject(int32_t key, const QString& naim)
{
    objectKey_ = key;
    object_->setText(naim);
    markModified();
}

void CertificateEditor::takeUsageGoal(int32_t key, const QString& naim)
{
    usageGoalKey_ = key;
    usageGoal_->setText(naim);
    markModified();
}

void CertificateEditor::addReason()
{
    // The editor is marked modified before the book opens, so even a cancelled pick counts as a
    // change.
    markModified();
    const std::optional<books::Choice> choice =
        books::OpenListBook(bookContext(context_, this), books::ListBook::Reasons, books::BookUse::Pick,
                            QStringLiteral("Справочник причин предварительной регистрации"), true);
    if (!choice)
        return;
    const QString text = specCond_->toPlainText();
    // The choice is appended after ", ", or stands alone when the field was empty.
    specCond_->setPlainText(text.isEmpty() ? choice->naim : text + QStringLiteral(", ") + choice->naim);
}

void CertificateEditor::addBasisDocument()
{
    const std::optional<books::Choice> choice = books::OpenListBook(
        bookContext(context_, this), books::ListBook::DocumentTypes, books::BookUse::Pick, QStringLiteral("Типов документов"));
    if (choice)
        reason_->setPlainText(reason_->toPlainText() + QStringLiteral(", ") + choice->naim);
}

PrintTexts CertificateEditor::printTexts() const
{
    // The print texts are taken as the widgets show them, not from a CertificateRecord.
    PrintTexts t;
    t.requestNumber = income_->text();
    t.requestDate = incomeDate_->text();
    t.whomTo = whomTo_->text();
    t.objectName = object_->text();
    t.regDate = dateReg_->text();
    t.regNumber = regN_->text();
    t.address = addressText_->text();
    t.districtName = district_->currentText();
    t.districtFact = districtFact_->text();
    t.kvart = kvart_->text();
    t.basis = reason_->toPlainText();
    t.executor = executor_->currentText();
    t.typeName = type_->currentText();
    t.prevAdr = prevAdr_->text();
    t.reasons = specCond_->toPlainText();
    t.kadastr = kadastr_->text();
    t.prim = prim_->toPlainText();
    // The registration-type button with id 0 marks a preliminary certificate.
    t.preliminary = typeReg_->checkedId() == 0;
    t.duplicate = duplicate_->isChecked();
    return t;
}

zel::report::PreparedReport CertificateEditor::prepareCertificate()
{
    const QVariantHash values = printVariables(printTexts());
    const zel::report::Report report =
        zel::report::loadTemplate(QDir(templateFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : templateFolder_)
                                      .filePath(QStringLiteral("spravN.frf")));
    zel::report::ReportData data;
    data.setVariables(values);
    zel::report::PreparedReport prepared = zel::report::prepareReport(report, data);
    // When the report has pages and the scheme picture is not empty, it goes into the a_image
    // object on the first page; otherwise that object keeps what the template gives it.
    if (!prepared.pages.empty() && !picture_.image().isNull())
        if (zel::report::PreparedItem* scheme = prepared.object(0, QStringLiteral("a_image")))
            scheme->picture = picture_.image();
    return prepared;
}

void CertificateEditor::preview()
{
    try {
        zel::report::PreparedReport prepared = prepareCertificate();
        zel::report::PreviewWindow window(std::move(prepared), windowTitle(), this);
        // The preview is modal and owns the prepared report.
        window.exec();
    } catch (const MissingDateError&) {
        zel::widgets::ErrorBox(this, kMissingDateText);
    } catch (const zel::report::ReportError& e) {
        zel::widgets::ErrorBox(this, e.message());
    } catch (const std::exception& e) {
        // Any other standard exception is shown through failureMessage.
        zel::widgets::ErrorBox(this, zel::failureMessage(e));
    }
}

}  // namespace certdesk::editor
