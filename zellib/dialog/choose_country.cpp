/*
 * Extends the general element picker with what is particular to countries. Two read-only memos
 * below the grid show the full Russian and Latin names of the current row. The name columns get
 * new captions, the second is bound to NaimEng, and two code columns are added at widths that fit
 * their widest code. RowMoved keeps the memos in step with the grid after the base picker's own
 * handling. AcceptTypedChar filters the letters typed into the search by the alphabet of the
 * sorted column.
 */
#include "choose_country.h"

#include "platform/widgets/look.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace ZelLib {

using zel::widgets::ApplyVisualStyle;
using zel::widgets::GridColumn;
using zel::widgets::RecordsetModel;
namespace {

bool isLatin(QChar c)
{
    // Only the unaccented ASCII letters count as Latin.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The letters А … я (codes 192 to 255 of the Cyrillic code page).
bool isCyrillic(QChar c)
{
    // This range does not include Ё and ё, so those letters are never refused as Cyrillic.
    return c >= QChar(0x0410) && c <= QChar(0x044F);
}

QPlainTextEdit* memo(QWidget* parent)
{
    auto* m = new QPlainTextEdit(parent);
    m->setReadOnly(true);
    m->setTabChangesFocus(true);
    // The height fits two lines of text plus 10 pixels for the frame and margins.
    m->setFixedHeight(m->fontMetrics().height() * 2 + 10);
    return m;
}

}  // namespace

TfrmCountry::TfrmCountry(QWidget* owner, IObjectsClassPtr element, bool flat, TdmV* dm, IAdrReestrPtr registry)
    : TfrmParent(owner, std::move(element), flat, dm, std::move(registry))
{
    setWindowTitle(QStringLiteral("Выбор страны"));
    auto* paMemo = new QWidget(this);
    auto* grid = new QGridLayout(paMemo);
    grid->setContentsMargins(0, 0, 0, 0);
    mmFullNaim = memo(paMemo);
    mmFullNaimEng = memo(paMemo);
    paMemo->setObjectName(QStringLiteral("paMemo"));
    mmFullNaim->setObjectName(QStringLiteral("mmFullNaim"));
    mmFullNaimEng->setObjectName(QStringLiteral("mmFullNaimEng"));
    grid->addWidget(new QLabel(QStringLiteral("Полное русское наименование"), paMemo), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Полное латинское наименование"), paMemo), 0, 1);
    grid->addWidget(mmFullNaim, 1, 0);
    grid->addWidget(mmFullNaimEng, 1, 1);
    body()->addWidget(paMemo);

    // The base picker's columns are adjusted by name, and any column not matched keeps its base
    // settings.
    QList<GridColumn> cols = columns();
    for (GridColumn& c : cols) {
        if (c.name == QLatin1String("grtParentFullNaim")) {
            c.caption = QStringLiteral("Наименование русское");
            c.width = 226;
        } else if (c.name == QLatin1String("grtParentAttrNaim")) {
            c.caption = QStringLiteral("Наименование латинское");
            c.field = QStringLiteral("NaimEng");
            c.width = 199;
        }
    }
    // The design widths 34 and 35 are kept unless "WW" or "WWW" would not fit in them.
    cols.append({QStringLiteral("grtParentCodeA2"), QStringLiteral(".."), QStringLiteral("CodeA2"),
                 FittingWidth(34, QStringLiteral("WW"))});
    cols.append({QStringLiteral("grtParentCodeA3"), QStringLiteral("..."), QStringLiteral("CodeA3"),
                 FittingWidth(35, QStringLiteral("WWW"))});
    setColumns(cols, QStringLiteral("grtParentFullNaim"), Qt::DescendingOrder);
    ApplyVisualStyle(this, flat);
}

// The design width, or more when the widest code would not fit in it with
// the cell's margins in the grid's font.
int TfrmCountry::FittingWidth(int designWidth, const QString& widestCode) const
{
    const QFontMetrics metrics = grParent1->fontMetrics();
    // The needed width is the code's advance plus one average character width for the cell
    // margins; with an advance of 20 px and an average width of 6 px, 32 px are needed.
    const int needed = metrics.horizontalAdvance(widestCode) + 2 * metrics.averageCharWidth();
    int width = designWidth;
    // The design width grows one unit at a time until its scaled pixel width reaches the needed
    // width.
    while (grParent1->ScaledWidth(width) < needed)
        ++width;
    return width;
}

void TfrmCountry::RowMoved(int row)
{
    // The base picker handles the move first, then the memos follow it.
    TfrmParent::RowMoved(row);
    const RecordsetModel& model = dmV->ViewElemAdr;
    // A negative row means there is no current row, so both memos are cleared.
    mmFullNaim->setPlainText(row < 0 ? QString() : model.text(row, QStringLiteral("FullNaim")));
    mmFullNaimEng->setPlainText(row < 0 ? QString() : model.text(row, QStringLiteral("FullNaimEng")));
}

// Sorted by the Russian name, Latin letters are refused; sorted by the
// Latin name, Cyrillic ones. Every refusal and every Latin letter beeps.
bool TfrmCountry::AcceptTypedChar(QChar c)
{
    const RecordsetModel& model = dmV->ViewElemAdr;
    // With no sort column every character is taken, and none beeps.
    if (model.sortColumn() < 0)
        return true;
    const QString sortedField = model.columns()[model.sortColumn()].field;
    bool accept = true;
    // The field names are compared without regard to case.
    if (sortedField.compare(QLatin1String("Naim"), Qt::CaseInsensitive) == 0 && isLatin(c))
        accept = false;
    else if (sortedField.compare(QLatin1String("NaimEng"), Qt::CaseInsensitive) == 0 && isCyrillic(c))
        accept = false;
    // A Latin letter beeps even when it is taken: under a NaimEng sort, "A" is accepted but beeps,
    // while a Cyrillic letter under a Naim sort goes in silently.
    if (!accept || isLatin(c))
        QApplication::beep();
    return accept;
}

}  // namespace ZelLib
