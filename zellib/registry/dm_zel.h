#pragma once
// The registry data module: the connection of one service object and one
// stored-procedure component per registry procedure, all bound to it. The
// components keep their parameter values from call to call.
#include "platform/db/connection.h"
#include "platform/db/stored_proc.h"

namespace ZelLib {

// sp_setapprole on a connection: the service's own, or a second one it opens.
zel::db::StoredProc NewSetAppRole(zel::db::Connection& connection);

class Tdm {
public:
    Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    zel::db::Connection ZelConnect;

    // Application role and versions
    zel::db::StoredProc ADOStoredProc1;  // sp_setapprole
    zel::db::StoredProc ADOStoredProc2;  // sp_unsetapprole
    zel::db::StoredProc getServiceChar;

    // Whole addresses and single objects
    zel::db::StoredProc GetFastAddress2;
    zel::db::StoredProc GetElemAdr;
    zel::db::StoredProc spGetAttrib;
    zel::db::StoredProc GetOrgan;
    zel::db::StoredProc GetCountry;
    zel::db::StoredProc GetCity;
    zel::db::StoredProc GetRajon;
    zel::db::StoredProc GetStreet;
    zel::db::StoredProc GetSettlement;
    zel::db::StoredProc GetHome;

    // Lists handed to clients
    zel::db::StoredProc ViewAttr;
    zel::db::StoredProc spAttributeEA;
    zel::db::StoredProc ViewRajonEA;
    zel::db::StoredProc ViewCountry;
    zel::db::StoredProc ViewRajon;
    zel::db::StoredProc ViewStreet;
    zel::db::StoredProc ViewSettlement;
    zel::db::StoredProc ViewHome;
    zel::db::StoredProc ViewElemAdr;
    zel::db::StoredProc adrViewElemAdrABC;
    zel::db::StoredProc adrViewStreetABC;
    zel::db::StoredProc GetRSOrgan;
    zel::db::StoredProc GetHistory_By_Adr;
    zel::db::StoredProc FindAddress;
    zel::db::StoredProc FindAddressByString;
    zel::db::StoredProc spViewPrevious;

    // Checks, codes and identifiers
    zel::db::StoredProc GetRajonEA;
    zel::db::StoredProc GetCodeAdr;
    zel::db::StoredProc GetFullAdrId;
    zel::db::StoredProc CheckChildren;
    zel::db::StoredProc CheckParent;
    zel::db::StoredProc CheckLevelAdr;
    zel::db::StoredProc FindElemAdr;
    zel::db::StoredProc FindStreet;
    zel::db::StoredProc FindHome;

    // Writing
    zel::db::StoredProc UpdElemAdr;
    zel::db::StoredProc AdoptElemAdr;  // find-or-create of a typed element, in one transaction
    zel::db::StoredProc UpdCountry;
    zel::db::StoredProc UpdCity;
    zel::db::StoredProc UpdRajon;
    zel::db::StoredProc UpdStreet;
    zel::db::StoredProc UpdSettlement;
    zel::db::StoredProc UpdHome;
    zel::db::StoredProc spUpdAttrib;
    zel::db::StoredProc UpdOrg;
    zel::db::StoredProc RenameElemAdr;
    zel::db::StoredProc UpdRajonElemAdr;
    zel::db::StoredProc DelRajonElemAdr;
    zel::db::StoredProc adrUpdHomeZIPCode;
    zel::db::StoredProc adrUpdHomesZIPCode;  // many houses in one call
    zel::db::StoredProc UpdLikvChild;
    zel::db::StoredProc UpdUnionEa;
    zel::db::StoredProc DelHistory;
    zel::db::StoredProc LockElemAdr;  // the row of an element, until the transaction ends
    zel::db::StoredProc MoveElemAdr;  // an element with its subtree under another superior
    zel::db::StoredProc MoveChildren;  // the subordinates of one level of an element, likewise
};

// Closes a component when the call that used it ends, however it ends.
class CloseAfter {
public:
    explicit CloseAfter(zel::db::StoredProc& proc) : proc_(proc) {}
    ~CloseAfter() { proc_.close(); }
    CloseAfter(const CloseAfter&) = delete;
    CloseAfter& operator=(const CloseAfter&) = delete;

private:
    zel::db::StoredProc& proc_;
};

}  // namespace ZelLib
