#pragma once
// The registry service AdrReestr: one connection to the registry database
// and every read and write of the registry, each one call of a registry
// procedure through the data module. A client creates one object, connects
// it with Run and hands it to every dialog and form.
//
// Operations that catch a failure write its message to the log and keep it
// as Error (never cleared); the others let it reach the client as a failed
// status. Every operation logs "TAdrReestr." and its name when the debug
// print flag is on.
#include "address_elements.h"
#include "dm_zel.h"
#include "read_answers.h"
#include "read_plan_memo.h"
#include "registry_batch_writes.h"
#include "registry_read_connection.h"
#include "registry_transaction.h"

#include "zellib/model/adr_out_parts.h"

#include "ZelLib_tlb.h"
#include "platform/com/object.h"

namespace ZelLib {

class TAdrReestr final : public zel::Dispatchable<IAdrReestr>,
                         public IRegistryTransaction,
                         public IRegistryBatchWrites,
                         public IRegistryReadConnection {
public:
    TAdrReestr();

    // The interfaces share one reference count and one identity.
    zel::Status QueryInterface(const zel::Guid& iid, void** out) override;
    uint32_t AddRef() override { return Dispatchable::AddRef(); }
    uint32_t Release() override { return Dispatchable::Release(); }

    // Transactions (adr_reestr_transaction.cpp)
    zel::Status BeginTransaction() override;
    zel::Status CommitTransaction() override;
    zel::Status RollbackTransaction() override;
    zel::Status get_TransactionState(enTransactionState* result) override;
    zel::Status BeginSnapshotTransaction() override;
    zel::Status LockElement(int32_t id_ElemAdr) override;
    zel::Status MoveElement(int32_t id_ElemAdr, const QString& superiorChain, int32_t organisation,
                            const QString& number, double date, bool withChildren, int32_t* newId, QString* newCode,
                            int32_t* moved) override;
    zel::Status MoveChildren(const QString& oldChain, const QString& newChain, int32_t level, int32_t organisation,
                             const QString& number, double date, const std::vector<int32_t>& only,
                             int32_t* moved) override;
    zel::Status SetWaitingHook(std::function<void()> hook) override;
    zel::Status CancelRunningCall() override;
    void RequireTransaction() const;  // zel::ComError without an open transaction

    // A second connection for reads without waiting (adr_reestr_connect.cpp)
    zel::Status OpenReadConnection(zel::db::Connection* connection) override;
    zel::Status RajonEACall(int32_t id_ElemAdr, zel::db::PipelinedCall* call) override;

    // Connection and state (adr_reestr_impl.cpp, adr_reestr_connect.cpp)
    zel::Status Run(const QString& AdrConnectString, zel::VBool* result) override;
    zel::Status get_IsDebugPrint(zel::VBool* result) override;
    zel::Status put_IsDebugPrint(zel::VBool Value) override;
    zel::Status get_fmtStringRS(QString* result) override;
    zel::Status put_fmtStringRS(const QString& Value) override;
    zel::Status get_CharSeparRS(QString* result) override;
    zel::Status put_CharSeparRS(const QString& Value) override;
    zel::Status get_ConnectString(QString* result) override;
    zel::Status get_Active(zel::VBool* result) override;
    zel::Status get_DateAdr(zel::Variant* result) override;
    zel::Status put_DateAdr(const zel::Variant& Value) override;
    zel::Status get_Error(QString* result) override;
    zel::Status get_rsAttributes(zel::ComPtr<ZelData::IRecordset>* result) override;
    zel::Status get_rsRajonEA(zel::ComPtr<ZelData::IRecordset>* result) override;
    zel::Status get_rsAttributeEA(zel::ComPtr<ZelData::IRecordset>* result) override;
    zel::Status get_rsElemAdr(zel::ComPtr<ZelData::IRecordset>* result) override;
    zel::Status Close(zel::VBool* result) override;

    // Retrieval (adr_reestr_address.cpp, adr_reestr_load.cpp)
    zel::Status GetAddress(IAddress* Address, zel::VBool FastMetod, zel::VBool* result) override;
    zel::Status ODSOLEGetAddress(IAddress* Address, zel::VBool FastMetod, zel::ComPtr<IAddress>* result) override;
    zel::Status LoadElemAdr(IAbstractClass* ElemAdr, enLevel* result) override;
    zel::Status GetFullAdrId(const QString& CodeUp, enLevel LevelAdr, QString* result) override;
    zel::Status CheckLevelAdr(const QString& CodeUp, int32_t* result) override;
    zel::Status GetCodeAdr(enLevel LevelAdr, const QString& CodeUp, QString* result) override;

    // Lists (adr_reestr_lists.cpp)
    zel::Status GetRsElemAdr(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool Untimely, int32_t* result) override;
    zel::Status FindElemAdr(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool IsEntry, zel::VBool Untimely,
                            int32_t* result) override;
    zel::Status GetRsStreet(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool IsEntry, zel::VBool Untimely,
                            zel::VBool isAllCity, int32_t* result) override;
    zel::Status GetRsHome(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool IsEntry, zel::VBool Untimely,
                          enEvenness Evenness, int32_t* result) override;
    zel::Status GetRsABCElemAdr(IObjectsClass* ElemAdr, IRajon* CurrentRajon, zel::VBool Untimely,
                                zel::VBool isAllCity, int32_t* result) override;
    zel::Status GetRsAttributes(int32_t Levels, int32_t* result) override;
    zel::Status GetRsAttributeEA(IObjectsClass* ElemAdr, int32_t* result) override;
    zel::Status GetRsRajonEA(IObjectsClass* ElemAdr, int32_t* result) override;
    zel::Status GetRSOrgan() override;
    zel::Status GetRajonEA(IObjectsClass* ElemAdr, zel::ComPtr<IRajon>* result) override;
    zel::Status FindAddress(const QString& CodeUp, const QString& StreetName, zel::VBool IsEntry,
                            const QString& NumHome, zel::ComPtr<ZelData::IRecordset>* result) override;

    // Maintenance and checks (adr_reestr_maintain.cpp, adr_reestr_checks.cpp)
    zel::Status SaveElemAdr(IAbstractClass* ElemAdr) override;
    zel::Status RenameAdr(IAbstractClass* ElemAdr) override;
    zel::Status DelElemAdr(IAbstractClass* ElemAdr, zel::VBool* result) override;
    zel::Status CheckChildren(const QString& CodeUp, zel::VBool* result) override;
    zel::Status CheckObject(IAbstractClass* ElemAdr, zel::VBool* result) override;
    zel::Status CheckParent(int32_t id_ElemAdr, int32_t* result) override;
    zel::Status UpdRajonElemAdr(int32_t id_ElemAdr, int32_t id_Rajon) override;
    zel::Status DelRajonElemAdr(int32_t id_ElemAdr) override;
    zel::Status UpdHomeZIP(int32_t idElemAdr, const QString& ZIP) override;
    zel::Status UpdHomesZIP(std::span<const int32_t> houses, const QString& ZIP, int32_t* written) override;
    zel::Status SaveOrg(IAbstractClass* Org) override;
    zel::Status DelOrg(IAbstractClass* Org, zel::VBool* result) override;

    // Saving an address (adr_reestr_save.cpp)
    zel::Status SaveAddress(IAddress* Address, zel::VBool IsSave, zel::VBool* result) override;

    // History (adr_reestr_history.cpp)
    zel::Status GetHistory(int32_t id_ElemAdr) override;
    zel::Status GetHistory_By_Address(const QString& Address, zel::VBool FullAdr) override;
    zel::Status ViewPrevious(IObjectsClass* ElemAdr, enTypeShowPrevious TypeShow, zel::Variant* result) override;
    zel::Status IsDelHistory(int32_t id_ElemAdr, zel::VBool* result) override;
    zel::Status DelHistory(int32_t id_ElemAdr, int32_t id_parent, int32_t Type_Relation) override;
    zel::Status UpdLikvChild(IObjectsClass* ElemAdr, const zel::Variant& OldDateLikv, int32_t* result) override;
    zel::Status UpdUnionEA(IObjectsClass* ElemAdr1, IObjectsClass* ElemAdr2) override;

    // Free-text search (adr_reestr_search.cpp)
    zel::Status FindAddressByString(const QString& AddressString, enLevel TypeObject, zel::VBool IsLikv,
                                    zel::VBool IsZIPCode, zel::ComPtr<ZelData::IRecordset>* result) override;

protected:
    ~TAdrReestr() override;

private:
    // Log and kept error
    void Log(const QString& message) const;
    void KeepError(const QString& message);  // logs it and keeps it as Error
    void KeepFailure(const std::exception& failure);  // the same with the failure's message
    // Runs body; a failure is logged and kept as Error, and the answer is false.
    template <class F>
    bool Catching(F&& body);
    bool Connected() const { return dm_.ZelConnect.isOpen(); }
    // For the readers that do nothing on a closed connection: whether it is
    // open; when it closed itself (it broke, or the server ended the
    // session), throws why, so that the failure is reported and not read as
    // "nothing to read".
    bool ConnectedOrLost() const;

    // Connection
    void Connect(const QString& connectString);
    bool OpenConnection(const QString& connectString);
    void ActivateAppRole();
    void CheckVersion();
    void Disconnect();

    // Reading addresses and objects
    bool ReadAddressAtItsDate(IAddress* address, bool fast);
    QString ReadAddress(IAddress* address, bool fast);
    void FillElements(IAddress* address);
    // The first batch of a full read: the answers of the address call (with
    // which GetFastAddress2 is open) and of the elements found by their
    // codes, at elementAt of their level (0: none).
    struct FirstBatch {
        std::vector<zel::db::CallOutcome> answers;
        std::array<size_t, kHome + 1> elementAt{};
    };
    FirstBatch OpenAddressWithElements(ReadAnswers& answers, const AddressElementList& elements, const QString& adrOut);
    // Keeps the rows of the elements the address call named and fetches what they name.
    void TakeElementRows(ReadAnswers& answers, const AddressElementList& elements, const FirstBatch& first);
    void FillTypedHome(IHome* home, const TypedHouseFields& fields, const QString& adrOut);
    void FillRoom(IAddress* address);
    enLevel LoadObject(IAbstractClass* object);
    const zel::db::Recordset* FindById(zel::db::StoredProc& proc, const QString& idParameter, int32_t id);
    void LoadElement(IObjectsClass* element);
    void LoadLevelData(IObjectsClass* element);
    void LoadAttribute(IAttribute* attribute);
    void LoadOrgan(IIssueOrgan* organ);
    // The objects from their rows, without calls of their own.
    static void FillElementRow(IObjectsClass* element, const zel::db::Recordset& row);
    static void FillAttributeRow(IAttribute* attribute, const zel::db::Recordset* row);
    static void FillOrganRow(IIssueOrgan* organ, const zel::db::Recordset& row);
    void LoadRoom(IRoom* room);
    QString NextCode(enLevel level, const QString& codeUp);

    // Lists
    int32_t ListOfLevel(IObjectsClass* pattern, IRajon* rajon, bool byName, bool isEntry, bool untimely);

    // Writing
    void SendElement(IObjectsClass* element, int opKod);
    void SendLevelData(IObjectsClass* element, int opKod);
    bool FindDuplicate(IAbstractClass* object);
    bool SaveAddressElements(IAddress* address, bool isSave);
    void AdoptOrCreate(IObjectsClass* element);
    QString RebuiltAdrOut(IAddress* address, const QString& adrOutAsRead);

    Tdm dm_;
    double dateAdr_ = 0;  // the viewing date
    bool debugPrint_ = false;
    QString loginName_;
    QString error_;
    QString serviceChar_;
    QString fmtStringRS_;
    QString charSeparRS_;
    QString connectString_;
    zel::Variant cookie_;  // of the active application role
    int32_t foundId_ = 0;  // left by CheckObject for SaveAddress
    zel::ComPtr<ZelData::IRecordset> rsAttributes_;
    zel::ComPtr<ZelData::IRecordset> rsRajonEA_;
    zel::ComPtr<ZelData::IRecordset> rsAttributeEA_;
    zel::ComPtr<ZelData::IRecordset> rsElemAdr_;
    ReadPlanMemo readPlans_;  // of this connection's recent full reads
    ReadAnswers* answers_ = nullptr;  // of the full read being made
};

template <class F>
bool TAdrReestr::Catching(F&& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        KeepFailure(e);
    }
    return false;
}

}  // namespace ZelLib
