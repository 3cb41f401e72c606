// Saving the certificate, its documents and the house's mark in the
// registry; closing with the question.
#include "certdesk/editor/certificate_editor.h"

#include "certdesk/editor/document_list.h"
#include "certdesk/editor/document_store.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset_object.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/nullable_date_edit.h"
#include "platform/widgets/wait_cursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

namespace certdesk::editor {

// Asks the registry for the address's history and joins the FullAdrId of every row of rsElemAdr
// with ", ". For example, rows "A1" and " A2 " give "A1, A2". A registry failure becomes a
// ComError, which save() reports in its box.
QString CertificateEditor::historyOf(const QString& adrId)
{
    // The registry's error text from before the call is handed to registryFailure with the
    // registry, and that decides whether GetHistory_By_Address failed.
    const QString before = context_.reestr.Error();
    context_.reestr.GetHistory_By_Address(adrId, zel::VFalse);
    if (const QString failure = registryFailure(context_.reestr, before); !failure.isEmpty())
        throw zel::ComError(failure);
    QStringList ids;
    // A null or unopened recordset yields no ids, so the history is then an empty string, not an
    // error.
    if (const auto rows = zel::db::recordsetOf(context_.reestr.rsElemAdr().get()); rows && rows->isOpen())
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            ids.append(rows->value(QStringLiteral("FullAdrId")).toTextOr().trimmed());
    return ids.join(QStringLiteral(", "));
}

// Runs the checks in a fixed order: the guards, the address, the usage goal, then every date
// field. Each failed check shows at most one box and returns false before the database is touched.
// Only then does it fetch the address history and store everything in one transaction. On success
// it updates the editor's state, reloads the documents, marks the house and, if the certificate is
// issued, locks the editor.
bool CertificateEditor::save()
{
    // These two guards return false without any box: after a failed load, save() adds nothing to
    // the load's own message.
    if (missing_ || !saveButton_->isEnabled())
        return false;
    if (!address_) {
        zel::widgets::ErrorBox(this, QStringLiteral("Не заполнен адрес справки!"));
        return false;
    }
    if (usageGoalKey_ <= 0) {
        zel::widgets::ErrorBox(this, QStringLiteral("Не заполнена цель использования!"));
        return false;
    }
    // The first date field whose text is not a valid date stops the save, and its text is quoted
    // in the message.
    for (const zel::widgets::NullableDateEdit* date : findChildren<zel::widgets::NullableDateEdit*>())
        if (!date->hasValidText()) {
            zel::widgets::ErrorBox(this, QStringLiteral("\"%1\" не является датой").arg(date->text()));
            return false;
        }
    // The record is read after the checks, so it holds the form as it is at the moment of saving.
    CertificateRecord r = record();
    QString failure;
    {
        // The wait cursor's scope closes before any error box, so a box is never shown under the
        // busy cursor.
        zel::widgets::WaitCursor wait;
        try {
            // historyOf runs before store(), so a registry failure aborts before any transaction
            // is opened and the certificate row keeps its old values.
            r.adrHistory = historyOf(r.adrCode);
            store(r);
        } catch (const zel::ComError& e) {
            failure = e.message();
            // A suggestion is added only when proposedNumber returns a number different from the
            // one typed. For example, typing 100 when the highest is 100 ends the message with
            // "Попробуйте такой номер справки 101". An equal or empty proposal adds nothing to the
            // message.
            try {
                if (const QString proposed = proposedNumber(*context_.cert); !proposed.isEmpty() && proposed != r.regN)
                    failure += QStringLiteral("\nПопробуйте такой номер справки ") + proposed;
            } catch (const zel::ComError&) {
                // The save's own failure is what the clerk needs to see.
            }
        }
    }
    if (!failure.isEmpty()) {
        zel::widgets::ErrorBox(this, failure);
        return false;
    }
    // The certificate is stored: from here on it is never inserted again.
    saved_ = true;
    // key_ takes the id that store() wrote back into r, so the next save in the same opening
    // updates this row instead of inserting a second one.
    key_ = r.id;
    isNew_ = false;
    modified_ = false;
    // modified_ is already false here, and reloadDocuments keeps it that way because it restores
    // the flag around the reload.
    reloadDocuments();
    // The house is marked only after the commit; a failure there shows its own box while save()
    // still returns true.
    markHouseChecked();
    if (finished_->isChecked())
        lock();
    return true;
}

// Stores the certificate and its documents in a single transaction on the certificate connection.
// saveCertificate inserts when isNew_ is set and updates otherwise, and either way it returns the
// row's id. The documents are then saved under that id.
void CertificateEditor::store(CertificateRecord& r)
{
    zel::db::Connection& connection = *context_.cert;
    connection.begin();
    try {
        r.id = saveCertificate(connection, r, isNew_);
        saveDocuments(connection, r.id, documents_->all());
        connection.commit();
    } catch (...) {
        // Every exception rolls back before being rethrown, so a failed save leaves neither a
        // certificate row nor any of its documents behind.
        connection.rollback();
        throw;
    }
}

// Key 0 means nothing is stored yet, so the list is emptied without a query. A read failure shows
// a box and leaves the document list as it was, because setStored is never reached.
void CertificateEditor::reloadDocuments()
{
    if (key_ == 0) {
        documents_->setStored({});
        return;
    }
    try {
        // Whatever setStored does to modified_ is undone, so reloading the documents never counts
        // as an edit.
        const bool wasModified = modified_;
        documents_->setStored(loadDocuments(*context_.cert, key_));
        modified_ = wasModified;
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, QStringLiteral("Документы справки не прочитаны:\n") + e.message());
    }
}

// A house a certificate was issued on counts as checked: its TruthLevel
// becomes 0 in the registry. A failure here leaves the certificate saved.
void CertificateEditor::markHouseChecked()
{
    try {
        // GetAddress loads address_ from the registry so that Home() returns its house. A missing
        // house, or one with id 0 or less, is skipped without a box.
        context_.reestr.GetAddress(address_.get(), zel::VFalse);
        const ZelLib::IHomePtr home = address_.Home();
        if (!home || home.id_object() <= 0)
            return;
        home.setTruthLevel(0);
        context_.reestr.SaveElemAdr(home.get());
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, QStringLiteral("Справка сохранена, но дом не отмечен в реестре:\n") + e.message());
    }
}

// The result argument is ignored. The dialog ends Accepted only if a save succeeded during this
// opening, even when the window is closed with reject(). The question is asked only when the
// editor is modified, the certificate exists and saving is enabled. Answering no closes the window
// without saving.
void CertificateEditor::done(int result)
{
    Q_UNUSED(result);
    if (modified_ && !missing_ && saveButton_->isEnabled()
        && zel::widgets::ConfirmBox(this, QStringLiteral("Справка изменена. Сохранить?")) && !save())
        return;  // the save failed: the window and the typing stay
    // saved_ also counts a save made earlier in the same opening, so closing afterwards without
    // further changes still ends Accepted.
    QDialog::done(saved_ ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace certdesk::editor
