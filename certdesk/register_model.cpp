/*
 * Presents the register recordset to the grid. The constructor declares the columns, and data()
 * draws the three flag fields as check boxes and colours each cell by the row's annul value.
 * filterText() gives the flag columns the words "да" and "нет" for filtering. annulColour() is the
 * one place that maps an annul value to a colour; data() uses it for the text and
 * RegisterRowDelegate for the selection highlight.
 */
#include "register_model.h"

#include <QFont>

namespace certdesk {
namespace {

// Matched on the field name, not the caption, so these columns stay check boxes whatever their
// headers say.
bool isFlagColumn(const QString& field)
{
    return field == u"IsDoc" || field == u"a_finished" || field == u"a_payed";
}

}  // namespace

QColor annulColour(int annul)
{
    // Any other value yields an invalid colour, which callers take as "keep the default". That
    // includes the 0 that annul() returns for a missing field.
    switch (annul) {
    case 1:
        return QColor(Qt::red);
    case 2:
        return QColor(Qt::gray);
    default:
        return {};
    }
}

RegisterModel::RegisterModel(QObject* parent) : RecordsetModel(parent)
{
    using zel::widgets::ColumnKind;
    // IsDoc, a_finished and a_payed are the fields isFlagColumn matches, so renaming one here
    // breaks its check box and its "да"/"нет" filter.
    setColumns({
        {QStringLiteral("IsDoc"), QStringLiteral("Док."), QStringLiteral("IsDoc"), 36},
        {QStringLiteral("a_regid"), QStringLiteral("Рег. №"), QStringLiteral("a_regid"), 60, ColumnKind::Number},
        {QStringLiteral("a_whomto"), QStringLiteral("Кому выдана"), QStringLiteral("a_whomto"), 180},
        {QStringLiteral("a_adrstr"), QStringLiteral("Адрес"), QStringLiteral("a_adrstr"), 260},
        {QStringLiteral("a_kadastr"), QStringLiteral("Кадастровый номер"), QStringLiteral("a_kadastr"), 120},
        {QStringLiteral("a_finished"), QStringLiteral("Выдана"), QStringLiteral("a_finished"), 50},
        {QStringLiteral("a_datereg"), QStringLiteral("Дата регистрации"), QStringLiteral("a_datereg"), 90, ColumnKind::Date},
        {QStringLiteral("TypeRegName"), QStringLiteral("Тип регистрации"), QStringLiteral("TypeRegName"), 100},
        {QStringLiteral("WhoTypeName"), QStringLiteral("Лицо"), QStringLiteral("WhoTypeName"), 100},
        {QStringLiteral("a_payed"), QStringLiteral("Оплата"), QStringLiteral("a_payed"), 50},
        {QStringLiteral("annul"), QStringLiteral("annul"), QStringLiteral("annul"), 30, ColumnKind::Number, false},
        {QStringLiteral("a_prevadrstr"), QStringLiteral("Предыдущий адрес"), QStringLiteral("a_prevadrstr"), 180},
        {QStringLiteral("Employee"), QStringLiteral("Оператор"), QStringLiteral("Employee"), 100},
    });
}

int RegisterModel::annul(int row) const
{
    return value(row, QStringLiteral("annul")).toInt32Or(0);
}

QString RegisterModel::filterText(int record, int column) const
{
    const QString& field = columns().at(column).field;
    if (!isFlagColumn(field))
        return RecordsetModel::filterText(record, column);
    // Reads from the recordset by record index; a missing field or a value that does not convert
    // to a bool counts as "нет".
    zel::VBool flag = 0;
    const int f = recordset()->fieldIndex(field);
    const bool on = f >= 0 && recordset()->at(record, f).toBool(&flag).succeeded() && flag != 0;
    return on ? QStringLiteral("да") : QStringLiteral("нет");
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString& field = columns().at(index.column()).field;
    switch (role) {
    case Qt::DisplayRole:
        // Empty text, so a flag cell shows only its check box and not the raw value beside it.
        if (isFlagColumn(field))
            return {};
        break;
    case Qt::CheckStateRole:
        if (isFlagColumn(field)) {
            zel::VBool flag = 0;
            const bool on = value(index.row(), field).toBool(&flag).succeeded() && flag != 0;
            return on ? Qt::Checked : Qt::Unchecked;
        }
        // No check state for other columns, so they get no check box.
        return {};
    case Qt::ForegroundRole:
        // Applies to every column, so an annulled row's whole line is coloured.
        if (const QColor colour = annulColour(annul(index.row())); colour.isValid())
            return colour;
        return {};
    default:
        break;
    }
    return RecordsetModel::data(index, role);
}

void RegisterRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Unselected rows keep the foreground from data(); only the highlight changes here.
    if (!(option->state & QStyle::State_Selected))
        return;
    const auto* model = qobject_cast<const RegisterModel*>(index.model());
    const QColor colour = model ? annulColour(model->annul(index.row())) : QColor();
    if (!colour.isValid())
        return;
    option->palette.setColor(QPalette::Highlight, colour);
    option->palette.setColor(QPalette::HighlightedText, Qt::white);
    option->font.setBold(true);
}

}  // namespace certdesk
