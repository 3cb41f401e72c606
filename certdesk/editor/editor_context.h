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

// What went wrong in the registry service since its last failure text was
// `before`: the connection is gone, or a call kept a new failure. "" when
// nothing did (the service reports its failures this way, not by throwing).
inline QString registryFailure(const ZelLib::IAdrReestrPtr& reestr, const QString& before)
{
    const QString now = reestr.Error();
    if (!reestr.Active())
        return QStringLiteral("Нет связи с адресным реестром") + (now.isEmpty() ? QString() : QStringLiteral(":\n") + now);
    return now != before ? now : QString();
}

}  // namespace certdesk::editor
