#pragma once
// The variables the certificate's template "spravN.frf" asks for, computed
// from the editor's texts at the moment "Просмотр" is pressed.
#include <QString>
#include <QVariantHash>

#include <stdexcept>

namespace certdesk::editor {

// What the editor shows, as typed (the variables trim them).
struct PrintTexts {
    QString requestNumber;  // "На исходящий:"
    QString requestDate;    // "от", dd.mm.yyyy
    QString whomTo;
    QString objectName;
    QString regDate;  // dd.mm.yyyy
    QString regNumber;
    QString address;  // "Адрес привязки:"
    QString districtName;
    QString districtFact;
    QString kvart;
    QString basis;
    QString executor;
    QString typeName;
    QString prevAdr;
    QString reasons;
    QString kadastr;
    QString prim;
    bool preliminary = false;
    bool duplicate = false;
};

// The request date or the registration date is missing or not a day.
class MissingDateError : public std::runtime_error {
public:
    MissingDateError() : std::runtime_error("missing date") {}
};

inline const QString kMissingDateText =
    QStringLiteral("Не заполнена одна из дат: исходящая дата или дата регистрации");

// The month's name in the genitive ("января" for 1); empty outside 1..12.
QString monthGenitive(int month);

// QRExpr1..17, QRKadastr, QRPrim, VisPred, fl_Doubles. Throws MissingDateError.
QVariantHash printVariables(const PrintTexts& texts);

}  // namespace certdesk::editor
