#pragma once
// One certificate as the certificate database keeps it, and the procedures
// the editor calls for it: read (GetSpravka), the proposed number
// (DetermineSprRegID), insert or update with the annulment of older ones
// (InsertSprav / UpdateSprav), the earlier certificate of an address
// (GetSpravByAdr), the other certificates of an address (ViewSprav_Adr) and
// their state (UpdSpravState). Failures are zel::db::DbError.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace certdesk::editor {

// Longest texts the certificate's columns take; the editor's fields stop there.
namespace limits {
inline constexpr int kRegN = 10;  // the registration number's mask (its column takes 15)
inline constexpr int kIncome = 15;
inline constexpr int kWhomTo = 200;
inline constexpr int kAdrStr = 500;
inline constexpr int kKvart = 10;
inline constexpr int kReason = 750;
inline constexpr int kSpecCond = 150;
inline constexpr int kPrevAdr = 300;
inline constexpr int kNote = 500;
inline constexpr int kPrim = 500;
inline constexpr int kKadastr = 50;
inline constexpr int kNumSchet = 50;
}  // namespace limits

// Annulment state.
enum Annul { kInForce = 0, kAnnulled = 1, kOutdated = 2 };

struct CertificateRecord {
    int32_t id = 0;  // a_id; 0 for a certificate not yet stored
    QString regN;
    QDate dateReg;
    std::optional<int32_t> typeSpr;
    int typeReg = -1;
    QString income;
    QDate incomeDate;
    QString whomTo;
    QString adrCode;
    QString adrStr;
    int32_t idObject = 0;
    QString objectName;  // read only: a_object
    QString raiFact;
    QString kvart;
    QString reason;
    QString specCond;
    int32_t idOperator = 0;
    bool finished = false;
    int whoType = -1;
    QByteArray image;  // JPEG stream, empty for none
    QDate come, went, payDate;
    bool payed = false;
    QString prevAdr;
    QString note;
    QString prim;
    QString kadastr;
    QString prevAdrCode;
    QString raionAdmCode;  // empty: no district list
    int annul = kInForce;
    QDate prevAdrDate;
    QString adrHistory;  // @adrstr: FullAdrId of the address's history, joined with ", "
    QDate adrDate;
    QString numSchet;
    QDate dateSchet;
    int32_t idUsageGoal = 0;
    QString usageGoalName;  // read only: a_UsageGoal
};

// GetSpravka; nothing when there is no such certificate.
std::optional<CertificateRecord> readCertificate(zel::db::Connection& connection, int32_t key);

// InsertSprav (insert) or UpdateSprav; returns the key of the saved row.
int32_t saveCertificate(zel::db::Connection& connection, const CertificateRecord& record, bool insert);

// DetermineSprRegID: the number to propose for a new certificate.
QString proposedNumber(zel::db::Connection& connection);

// GetSpravByAdr: the key of an earlier certificate on the address, 0 when none.
int32_t earlierCertificate(zel::db::Connection& connection, const QString& adrCode);

// ViewSprav_Adr: the other certificates of the addresses (identifiers joined with ", ").
std::shared_ptr<zel::db::Recordset> otherCertificates(zel::db::Connection& connection, const QString& addresses,
                                                      int32_t key, const QString& registryConnectionString);

// UpdSpravState.
void setCertificateState(zel::db::Connection& connection, int32_t key, int annul);

}  // namespace certdesk::editor
