#pragma once
// Backup and restore run the server's own tools on this computer and read
// and write files on its disk, so they are offered only for a server that is
// this computer.
#include <QString>

namespace regadmin {

// The computer's name as the server field may give it (the host name).
QString computerName();

// Whether the server field names this computer: "." or "(local)", a local
// socket folder ("/..."), "localhost" or a loopback address, or the
// computer's name on its own or followed by an instance ("name\instance"), in
// any letter case, each optionally with ",port". A name that merely begins
// with the computer's name ("srv2" on "srv") is another computer.
bool isThisComputer(const QString& server, const QString& computer = computerName());

// The data source through which the administration tools reach a server that
// is this computer: the computer's name (with or without an instance) becomes
// the local socket, "(local)", keeping a ",port"; any other form stays as it is.
QString localDataSource(const QString& server, const QString& computer = computerName());

}  // namespace regadmin
