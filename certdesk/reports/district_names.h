#pragma once
// `RaionAdmName` of the register printouts: the name of a certificate's
// district of administrative subordination. With the OA list procedure the
// row brings it; otherwise the registry formats the district identifier
// ("%ra0"), once per district for the whole printout.
#include "ZelLib_tlb.h"

#include <QHash>
#include <QString>

namespace certdesk::reports {

class DistrictNames {
public:
    explicit DistrictNames(ZelLib::IAdrReestrPtr reestr) : reestr_(std::move(reestr)) {}

    // The name of the district with this registry identifier; "" for none.
    QString nameOf(const QString& raionAdmCode);
    int registryCalls() const { return calls_; }

private:
    ZelLib::IAdrReestrPtr reestr_;
    QHash<QString, QString> names_;
    int calls_ = 0;
};

}  // namespace certdesk::reports
