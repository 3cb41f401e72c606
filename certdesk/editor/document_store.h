#pragma once
// A certificate's documents in the certificate database: read with
// ViewDocuments, stored with UpdDocument, removed with DelDocument.
#include "certdesk/editor/document_list.h"

#include "platform/db/connection.h"

namespace certdesk::editor {

QList<Document> loadDocuments(zel::db::Connection& connection, int certificateKey);

// After the certificate itself was saved under the key: every stored
// document marked deleted is removed, every new one not deleted is stored.
// A DbError stops at the document that failed.
void saveDocuments(zel::db::Connection& connection, int certificateKey, const QList<Document>& documents);

// Binary values of the certificate database (the scheme picture): the
// parameter for the bytes (Null for none) and the bytes of a column read.
zel::Variant binaryParameter(const QByteArray& bytes);
QByteArray binaryColumn(const zel::Variant& value);

}  // namespace certdesk::editor
