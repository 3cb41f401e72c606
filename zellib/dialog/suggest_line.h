#pragma once
// The suggestion line of the address dialog: the clerk types an address in
// one line ("ватутина 3а кв 12") and, shortly after the typing pauses, the
// registry's free-text search offers its best matches in a list under the
// line. Choosing one (click, or Down and Enter; Enter alone takes the best)
// hands its full address identifier to the dialog.
#include "ZelLib_tlb.h"

#include <QLineEdit>
#include <QList>
#include <QTimer>

class QCompleter;
class QStandardItemModel;

namespace ZelLib {

struct Suggestion {
    QString text;      // the address as the registry writes it
    QString fullAdrId; // its full identifier, the flat included
};

// The best matches of the registry's free-text search for a typed line, best
// first; none for a line of fewer than three characters.
QList<Suggestion> FindSuggestions(const IAdrReestrPtr& registry, const QString& typed);

class SuggestLine : public QLineEdit {
    Q_OBJECT
public:
    // The pause after the last key before the search runs.
    static constexpr int kDebounceMs = 250;

    SuggestLine(IAdrReestrPtr registry, QWidget* parent = nullptr);

signals:
    void chosen(const QString& fullAdrId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Search();
    void Take(int row);

    IAdrReestrPtr registry_;
    QTimer debounce_;
    QStandardItemModel* model_;
    QCompleter* completer_;
    QList<Suggestion> suggestions_;
    QString searched_;  // the text the suggestions were found for
    bool taken_ = false;  // a suggestion was taken since the last typing
};

}  // namespace ZelLib
