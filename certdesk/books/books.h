#pragma once
// The desk's reference books and its user list, each a modal window over the
// certificate database. Opened from the main menu to maintain a book, or as a
// picker from another window: a picker returns what was chosen when the
// window closes with "Выбрать", nothing when it was cancelled.
//
// The database decides the rights: a write the user's level does not allow
// is refused there and shown as a message; the windows only disable what the
// level never allows.
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace zel::db {
class Connection;
}

namespace certdesk::books {

// The user's access level, as GetEmployee returns it.
enum class AccessLevel : int { Operator = 0, Administrator = 1, Consultant = 2 };

// What every book needs: the certificate database's connection (with its
// application role set and the user logged in), the user's level, the look
// ("Стиль XP") and the owner window.
struct BookContext {
    zel::db::Connection& connection;
    AccessLevel access = AccessLevel::Operator;
    bool flatLook = true;
    QWidget* parent = nullptr;
};

// The four short lists of the list editor.
enum class ListBook : int { Reasons = 1, CertificateTypes = 2, Categories = 3, DocumentTypes = 4 };

// A chosen row: its key and its name.
struct Choice {
    int32_t id = 0;
    QString naim;
    friend bool operator==(const Choice&, const Choice&) = default;
};

// How a book is opened.
enum class BookUse { Maintain, Pick };

// What a caller may set besides the use: the caption (empty: the book's
// own), the key of the row the book starts on (0: the first row) and the
// buttons it hides.
struct BookOptions {
    QString caption;
    int32_t positionId = 0;
    bool addHidden = false;
    bool editHidden = false;
    bool deleteHidden = false;
};

// The list editor. The caption is the caller's; empty gives the book's own.
std::optional<Choice> OpenListBook(const BookContext& context, ListBook book, BookUse use,
                                   const QString& caption = {}, bool deleteHidden = false);
std::optional<Choice> OpenListBook(const BookContext& context, ListBook book, BookUse use, const BookOptions& options);

// The tree of real-estate objects and usage goals: objects (true), usage
// goals (false) or both (nullopt).
std::optional<Choice> OpenObjectBook(const BookContext& context, std::optional<bool> objects, BookUse use,
                                     bool deleteHidden = false);

std::optional<Choice> OpenObjectBook(const BookContext& context, std::optional<bool> objects, BookUse use,
                                     const BookOptions& options);

// The organisations that receive notices. Picking returns the keys of the
// rows marked with the right mouse button, in the order they were marked.
std::optional<QList<int32_t>> OpenOrganisationBook(const BookContext& context, BookUse use);

// The user list (administrators).
void OpenUserBook(const BookContext& context);

// The register of registry-information issues.
void OpenIarBook(const BookContext& context);

}  // namespace certdesk::books
