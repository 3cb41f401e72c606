#pragma once
// What the certificate editor works with: the registry service, the
// certificate connection, the desk's settings and the logged-in user.
#include "certdesk/desk_session.h"

#include "ZelLib_tlb.h"

namespace certdesk::editor {

struct EditorContext {
    ZelLib::IAdrReestrPtr reestr;
    zel::db::Connection* cert = nullptr;
    QString certConnectionString;  // handed to the maintenance forms
    SprSettings settings;
    Employee employee;
    QString registryConnectionString;  // for ViewSprav_Adr

    static EditorContext of(DeskSession& session)
    {
        return {session.reestr(), &session.cert().connection(), session.cert().connectionString(), session.settings(),
                session.employee(), session.registryConnectionString()};
    }
};

}  // namespace certdesk::editor
