/*
 * Runs a book's button action in one try block: a database, COM or standard exception becomes a
 * message prefixed by the caller's text and is shown in an error box; a database privilege refusal
 * gets its own first line instead of the prefix.
 */
#include "book_action.h"

#include "platform/widgets/message_boxes.h"

#include <QApplication>

#include <exception>

namespace certdesk::books {

QString FailureText(const zel::db::DbError& error, const QString& prefix)
{
    if (error.kind() == zel::db::DbErrorKind::Privilege)
        return QStringLiteral("Недостаточно прав для этого действия.\n") + error.message();
    return prefix + error.message();
}

bool RunAction(QWidget* window, const std::function<void()>& action, const QString& failurePrefix)
{
    QString failure;
    try {
        action();
        return true;
    } catch (const zel::db::DbError& e) {
        failure = FailureText(e, failurePrefix);
    } catch (const zel::ComError& e) {
        failure = failurePrefix + e.message();
    } catch (const std::exception& e) {
        failure = failurePrefix + QString::fromUtf8(e.what());
    }
    // Override cursors stack and each restore removes one, so the loop clears every busy cursor
    // the action left before the box appears.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    zel::widgets::ErrorBox(window, failure);
    return false;
}

std::shared_ptr<zel::db::Recordset> FetchRows(zel::db::StoredProc& procedure)
{
    procedure.open();
    auto rows = procedure.recordset();
    procedure.close();
    return rows;
}

}  // namespace certdesk::books
