/*
 * Moves a certificate's documents between the editor's list and the database's stored procedures.
 * loadDocuments turns each row of ViewDocuments into a Document. saveDocuments walks the list once
 * and sends either DelDocument or UpdDocument for each entry that needs it. Each StoredProc is
 * built once per call, and its parameters are set again for every document before execute. Binary
 * values cross through helpers that read Null as empty bytes and send empty bytes as Null.
 */
#include "certdesk/editor/document_store.h"

#include "platform/db/stored_proc.h"

namespace certdesk::editor {
namespace {

// Bytes read from a binary column; none for Null.
QByteArray bytesOf(const zel::Variant& value)
{
    return value.type() == zel::VarType::Bytes ? value.bytes() : QByteArray();
}

// No bytes are sent as Null: the database refuses an empty document by name.
zel::Variant bytesOrNull(const QByteArray& bytes)
{
    return bytes.isEmpty() ? zel::Variant::null() : zel::Variant::fromBytes(bytes);
}

}  // namespace

QList<Document> loadDocuments(zel::db::Connection& connection, int certificateKey)
{
    zel::db::StoredProc view(connection, QStringLiteral("ViewDocuments"), {{"@id_spravka", "int"}});
    view.setValue(QStringLiteral("@id_spravka"), certificateKey);
    view.open();
    QList<Document> documents;
    const auto rows = view.recordset();
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        Document document;
        // A Null id_Document is read as 0.
        document.id = rows->value(QStringLiteral("id_Document")).toInt32Or(0);
        document.name = rows->value(QStringLiteral("DocName")).toTextOr();
        document.icon = bytesOf(rows->value(QStringLiteral("Icon")));
        document.content = bytesOf(rows->value(QStringLiteral("Doc")));
        documents.append(std::move(document));
    }
    return documents;
}

void saveDocuments(zel::db::Connection& connection, int certificateKey, const QList<Document>& documents)
{
    zel::db::StoredProc remove(connection, QStringLiteral("DelDocument"), {{"@id_Document", "int"}});
    zel::db::StoredProc store(connection, QStringLiteral("UpdDocument"),
                              {{"@id_Spravka", "int"}, {"@DocName", "varchar(250)"}, {"@Icon", "varbinary"},
                               {"@Doc", "varbinary"}});
    for (const Document& document : documents) {
        // A stored document marked deleted is removed. One added and then deleted before saving
        // (id 0) is never sent, and a stored document that is kept (id above 0) is left untouched.
        if (document.deleted && document.id > 0) {
            remove.setValue(QStringLiteral("@id_Document"), document.id);
            remove.execute();
        } else if (!document.deleted && document.id == 0) {
            // Every parameter is set for each new document, so no value carries over from the
            // previous execute.
            store.setValue(QStringLiteral("@id_Spravka"), certificateKey);
            store.setValue(QStringLiteral("@DocName"), document.name);
            store.setValue(QStringLiteral("@Icon"), bytesOrNull(document.icon));
            store.setValue(QStringLiteral("@Doc"), bytesOrNull(document.content));
            store.execute();
        }
    }
}

zel::Variant binaryParameter(const QByteArray& bytes)
{
    return zel::db::binaryValue(bytes);
}

QByteArray binaryColumn(const zel::Variant& value)
{
    return zel::db::binaryBytes(value);
}

}  // namespace certdesk::editor
