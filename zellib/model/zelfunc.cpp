/*
 * Appends diagnostic lines to a log whose path is kept process-wide, opening, writing, flushing
 * and closing the file anew for each line and raising a traced ComError at any failed step. Also
 * reads the effective user's name, maps registry objects to levels and levels to bits, and cuts
 * fields out of the external address string.
 */
#include "zelfunc.h"

#include "library_file.h"
#include "mylibcom.h"

#include "platform/com/ole_date.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <pwd.h>
#include <unistd.h>

namespace ZelLib {
namespace {

QString g_logPath;  // process-wide, as the log file handle is

QString logFolder()
{
    // An empty ZEL_LOG_DIR counts as unset and falls through to the setting.
    const QByteArray env = qgetenv("ZEL_LOG_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QString setting = QSettings(QStringLiteral("TVK"), QStringLiteral("ZEL")).value(QStringLiteral("ZelLib/LogFolder")).toString();
    if (!setting.isEmpty())
        return setting;
    return QFileInfo(LibraryFileName()).absolutePath();
}

void failWrite(const QString& what)
{
    DebugTrace(QStringLiteral("Ошибка при записи в лог!"));
    DebugTrace(what);
    throw zel::ComError(zel::hr::Fail, what);
}

}  // namespace

void WriteLog(const QString& message, bool enabled, const QString& context)
{
    if (!enabled) {
        DebugTrace(message);
        return;
    }
    // The path is fixed on the first enabled write and then reused, so a later change of
    // ZEL_LOG_DIR or the setting counts only after ResetLogPath.
    if (IsEmptyValue(g_logPath))
        g_logPath = logFolder() + QStringLiteral("/ZelLib.log");

    const QString line = zel::formatOleDateTime(zel::toOleDate(QDateTime::currentDateTime())) + u'\t' + context + u'\t' +
                         message + QStringLiteral("\r\n");
    QFile file(g_logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        failWrite(QStringLiteral("Cannot open %1: %2").arg(g_logPath, file.errorString()));
    const QByteArray bytes = line.toUtf8();
    // A short write fails just like a failed flush.
    if (file.write(bytes) != bytes.size() || !file.flush())
        failWrite(QStringLiteral("Cannot write %1: %2").arg(g_logPath, file.errorString()));
    file.close();
    // QFile::close returns nothing, so its errors show only through error() afterwards.
    if (file.error() != QFileDevice::NoError)
        failWrite(QStringLiteral("Cannot close %1: %2").arg(g_logPath, file.errorString()));
}

QString LogFilePath()
{
    return g_logPath;
}

void ResetLogPath()
{
    g_logPath.clear();
}

QString GetLoginName()
{
    passwd pw{};
    passwd* found = nullptr;
    char buffer[1024];
    // An entry whose strings do not fit the 1024-byte buffer makes getpwuid_r fail, giving
    // "Noname".
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name) {
        const QString name = TrimBlanks(QString::fromLocal8Bit(found->pw_name).left(255));
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Noname");
}

int32_t GetTypeElemAdr(IAbstractClass* object)
{
    enObjectType type{};
    zel::check(object->get_ObjectType(&type));
    switch (type) {
    case goAttribute: return levAttribute;
    case goOrgan: return -20;
    case goAddrObject: {
        zel::ComPtr<IObjectsClass> element;
        zel::check(zel::ComPtr<IAbstractClass>(object).query(&element));
        enLevel level{};
        zel::check(element->get_LevelAdr(&level));
        return level;
    }
    }
    DebugTrace(QStringLiteral("Error in GetTypeElemAdr. ObjectType is unknown"));
    return 0;
}

int32_t LevelBit(int32_t level)
{
    // Each level is a distinct power of two, with country highest, so levels add without overlap:
    // city and street give 32 + 4 = 36.
    switch (level) {
    case levCountry: return 256;
    case levRegion: return 128;
    case levArea: return 64;
    case levCity: return 32;
    case levRajon: return 16;
    case levSettlement: return 8;
    case levStreet: return 4;
    case levHome: return 2;
    case levRoom: return 1;
    default: return 0;
    }
}

QString AdrOutField(const QString& adrOut, const QString& key)
{
    const qsizetype p = adrOut.indexOf(key);
    if (p < 0)
        return {};
    // The two skipped characters are the key's length, as in "/t". For "/tABC;/z1;" with "/t": p =
    // 0, piece "ABC;/z1;", result "ABC". With no ";" in the 250 characters, the result is empty.
    const QString piece = adrOut.mid(p + 2, 250);
    const qsizetype end = piece.indexOf(u';');
    return end < 0 ? QString() : piece.left(end);
}

}  // namespace ZelLib
