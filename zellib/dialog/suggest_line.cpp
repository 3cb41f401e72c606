/*
 * Asks the registry for addresses matching the typed line after a pause in typing and lists them
 * in a completer popup. Picking one puts its text in the line and emits chosen with its full
 * address id. Each edit clears taken_ and restarts a single-shot timer. When the timer fires,
 * Search refills the model from FindSuggestions. Activating a popup row, or pressing Enter, calls
 * Take with that row's index into suggestions_.
 */
#include "suggest_line.h"

#include "zellib/model/mylibcom.h"

#include "platform/db/recordset_object.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace ZelLib {
namespace {

constexpr int kMinimumTyped = 3;
constexpr int kAdrIdRole = Qt::UserRole + 1;

}  // namespace

QList<Suggestion> FindSuggestions(const IAdrReestrPtr& registry, const QString& typed)
{
    QList<Suggestion> found;
    // The length is counted after trimming, so "ab " counts as 2 and returns an empty list without
    // a query.
    if (typed.trimmed().size() < kMinimumTyped)
        return found;
    const ZelData::IRecordsetPtr rs = registry.FindAddressByString(typed, levNone, zel::VFalse, zel::VFalse);
    const std::shared_ptr<zel::db::Recordset> rows = zel::db::recordsetOf(rs.get());
    if (!rows)
        return found;
    const int text = rows->fieldIndex(QStringLiteral("AdrStr"));
    const int adrId = rows->fieldIndex(QStringLiteral("FullAdrId"));
    // A result without either field gives no suggestions at all.
    if (text < 0 || adrId < 0)
        return found;
    for (int row = 0; row < rows->recordCount(); ++row) {
        const QString id = rows->at(row, adrId).toTextOr(QString());
        // Rows with an empty id are skipped. suggestions_ and the popup model are built from the
        // same list, so a popup row index is also an index into suggestions_.
        if (!id.isEmpty())
            found.append({rows->at(row, text).toTextOr(QString()), id});
    }
    return found;
}

SuggestLine::SuggestLine(IAdrReestrPtr registry, QWidget* parent)
    : QLineEdit(parent), registry_(std::move(registry)), model_(new QStandardItemModel(this)),
      completer_(new QCompleter(model_, this))
{
    setPlaceholderText(QStringLiteral("Адрес одной строкой: улица, дом, квартира"));
    setClearButtonEnabled(true);
    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    // Unfiltered, the popup shows every row the registry returned instead of filtering them again
    // by the completer's own prefix match.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setWidget(this);
    connect(&debounce_, &QTimer::timeout, this, &SuggestLine::Search);
    // textEdited fires only for the user's own edits, not for setText in Take, so taking a
    // suggestion does not start another search.
    connect(this, &QLineEdit::textEdited, this, [this] {
        taken_ = false;
        debounce_.start();
    });
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { Take(index.row()); });
}

void SuggestLine::Search()
{
    debounce_.stop();
    searched_ = text();
    // Cleared before the query, so a failed query leaves an empty list and the popup is hidden.
    model_->clear();
    try {
        suggestions_ = FindSuggestions(registry_, searched_);
    } catch (const zel::ComError& e) {
        suggestions_.clear();
        DebugTrace(QStringLiteral("SuggestLine.Search Error=\"%1\"").arg(e.message()));
    }
    for (const Suggestion& s : std::as_const(suggestions_)) {
        auto* item = new QStandardItem(s.text);
        item->setData(s.fullAdrId, kAdrIdRole);
        model_->appendRow(item);
    }
    if (suggestions_.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    completer_->complete();
}

void SuggestLine::Take(int row)
{
    // An index outside the list is ignored, so Enter with no suggestions takes nothing.
    if (row < 0 || row >= suggestions_.size())
        return;
    const Suggestion taken = suggestions_.at(row);
    completer_->popup()->hide();
    setText(taken.text);
    taken_ = true;
    emit chosen(taken.fullAdrId);
}

// Enter in the line takes the best match (searching first when the typing
// has not paused yet); it never closes the dialog.
void SuggestLine::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!taken_) {
            // Searches again when the text differs from the last search or a search is still
            // pending, so Take(0) uses the results for the current text.
            if (searched_ != text() || debounce_.isActive())
                Search();
            Take(0);
        }
        // The key is accepted and not passed on, so a dialog's default button does not receive
        // this Enter.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace ZelLib
