/*
 * Makes objects by class id, first from creators that loaded libraries register in a process
 * table, then through a tab-separated registration file that maps class id to name and library
 * path. createInstance checks the registered creators, then the cached factories, and otherwise
 * finds the class's line in the file, loads its library once with dlopen, asks its
 * ZelGetClassObject for an IClassFactory and caches it. The table sits behind one mutex and is
 * never freed; library loading and file reading run outside that lock. resolveClassName and the
 * register and unregister functions read, edit and rewrite the whole file each time.
 */
#include "class_registry.h"

#include "unknown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <dlfcn.h>

#include <mutex>
#include <unordered_map>

namespace zel {
namespace {

using GetClassObjectFn = void (*)(const Guid* clsid, const Guid* iid, void** out, Status* status);

struct ProcessTable {
    std::mutex mutex;
    std::unordered_map<Guid, CreateFn> classes;               // registered by loaded server libraries
    std::unordered_map<Guid, ComPtr<IClassFactory>> factories;  // obtained through a library's entry point
    std::unordered_map<std::string, void*> libraries;         // loaded once, kept for the process
};

ProcessTable& table()
{
    static ProcessTable* t = new ProcessTable;  // never destroyed: libraries may outlive static destruction
    return *t;
}

Status corrupt(const QString& path, int line, const QString& why)
{
    return Status::fail(hr::RegistrationRead,
                        QStringLiteral("Class registration file %1 is corrupt at line %2: %3").arg(path).arg(line).arg(why));
}

// Returns the handle already kept for the same path string; otherwise dlopen runs outside the
// lock. Paths are compared as written, so two spellings of one file get separate entries.
Status loadLibrary(const QString& path, void** handle)
{
    auto& t = table();
    const std::string key = path.toStdString();
    {
        std::lock_guard lock(t.mutex);
        if (auto it = t.libraries.find(key); it != t.libraries.end()) {
            *handle = it->second;
            return Status::ok();
        }
    }
    // RTLD_NOW resolves every symbol at load time, so a missing symbol fails here rather than at a
    // later call; RTLD_LOCAL keeps the library's symbols from being used to resolve other
    // libraries.
    void* h = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return Status::fail(hr::LibraryNotFound,
                            QStringLiteral("Cannot load library %1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
    std::lock_guard lock(t.mutex);
    t.libraries.emplace(key, h);
    *handle = h;
    return Status::ok();
}

// Reads the whole file on each lookup and takes the first line with the class id.
Status findRegistration(const Guid& clsid, ClassEntry* found)
{
    std::vector<ClassEntry> entries;
    ZEL_TRY(readRegistrations(&entries));
    for (const ClassEntry& e : entries)
        if (e.clsid == clsid) {
            *found = e;
            return Status::ok();
        }
    return Status::fail(hr::ClassNotRegistered,
                        QStringLiteral("Class not registered: %1 (registration file %2)").arg(clsid.toString(), registrationFilePath()));
}

Status factoryFromLibrary(const Guid& clsid, ComPtr<IClassFactory>* factory)
{
    ClassEntry entry;
    ZEL_TRY(findRegistration(clsid, &entry));
    void* handle = nullptr;
    ZEL_TRY(loadLibrary(entry.libraryPath, &handle));
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "ZelGetClassObject"));
    if (!getClassObject)
        return Status::fail(hr::ErrorInLibrary,
                            QStringLiteral("Library %1 is not a class server (no ZelGetClassObject)").arg(entry.libraryPath));
    void* raw = nullptr;
    Status status;
    // The server reports through status; on success raw holds a reference the caller owns, which
    // adopt takes over without another AddRef.
    getClassObject(&clsid, &IClassFactory::IID, &raw, &status);
    ZEL_TRY(status);
    *factory = ComPtr<IClassFactory>::adopt(static_cast<IClassFactory*>(raw));
    return Status::ok();
}

}  // namespace

void registerClassObject(const Guid& clsid, const QString&, CreateFn create)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // A later registration of the same class id replaces the earlier one; the name argument is not
    // stored.
    t.classes[clsid] = create;
}

Status createInstance(const Guid& clsid, const Guid& iid, void** out)
{
    if (!out)
        return Status::fail(hr::Pointer, QStringLiteral("Invalid pointer"));
    *out = nullptr;
    auto& t = table();
    CreateFn create = nullptr;
    ComPtr<IClassFactory> factory;
    {
        std::lock_guard lock(t.mutex);
        // An in-process creator wins over a cached factory for the same class id.
        if (auto it = t.classes.find(clsid); it != t.classes.end())
            create = it->second;
        else if (auto f = t.factories.find(clsid); f != t.factories.end())
            factory = f->second;
    }
    // The creator runs after the lock is released, so it may itself create objects through this
    // table.
    if (create)
        return create(iid, out);
    if (!factory) {
        // The file lookup and library call run without the lock; the factory is cached afterwards,
        // and a later assignment for the same class id replaces an earlier one.
        ZEL_TRY(factoryFromLibrary(clsid, &factory));
        std::lock_guard lock(t.mutex);
        t.factories[clsid] = factory;
    }
    return factory->CreateInstance(iid, out);
}

// Order of lookup: text that parses as a Guid is taken as is; an exact prog id match, in any case,
// returns at once; otherwise the part after the last dot must match exactly one entry. Example:
// with entries ZelLib.Version and Other.Version, "zellib.version" resolves at once, while
// "Version" matches both and is reported as ambiguous.
Status resolveClassName(const QString& name, Guid* clsid)
{
    if (auto g = Guid::parse(name)) {
        *clsid = *g;
        return Status::ok();
    }
    std::vector<ClassEntry> entries;
    ZEL_TRY(readRegistrations(&entries));
    const ClassEntry* match = nullptr;
    int matches = 0;
    for (const ClassEntry& e : entries) {
        if (e.progId.compare(name, Qt::CaseInsensitive) == 0) {
            *clsid = e.clsid;
            return Status::ok();
        }
        // section with -1 gives the text after the last dot, or the whole prog id when it has no
        // dot.
        const QString coclass = e.progId.section(u'.', -1);
        if (coclass.compare(name, Qt::CaseInsensitive) == 0) {
            match = &e;
            ++matches;
        }
    }
    if (matches == 1) {
        *clsid = match->clsid;
        return Status::ok();
    }
    if (matches > 1)
        return Status::fail(hr::ClassNotRegistered,
                            QStringLiteral("Class name '%1' is ambiguous: give the library too, as in Library.%1").arg(name));
    return Status::fail(hr::ClassNotRegistered,
                        QStringLiteral("Class not registered: %1 (registration file %2)").arg(name, registrationFilePath()));
}

Status createInstanceByName(const QString& name, ComPtr<IDispatch>* out)
{
    Guid clsid;
    ZEL_TRY(resolveClassName(name, &clsid));
    return createInstance(clsid, out);
}

QString registrationFilePath()
{
    // A non-empty ZEL_CLASS_REGISTRY names the file; otherwise XDG_DATA_HOME, or ~/.local/share
    // when that is empty, followed by zel/classes.reg.
    const QByteArray overridden = qgetenv("ZEL_CLASS_REGISTRY");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/zel/classes.reg");
}

// Blank lines and lines starting with # are skipped after trimming; every other line needs exactly
// three tab-separated fields, a parseable class id and a non-empty name and library, or the whole
// read fails. Line numbers in the message count every line, skipped ones included.
Status readRegistrations(std::vector<ClassEntry>* entries)
{
    entries->clear();
    const QString path = registrationFilePath();
    QFile file(path);
    if (!file.exists())
        return Status::ok();
    if (!file.open(QIODevice::ReadOnly))
        return Status::fail(hr::RegistrationRead,
                            QStringLiteral("Cannot read class registration file %1: %2").arg(path, file.errorString()));
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3)
            return corrupt(path, lineNo, QStringLiteral("expected class id, name and library separated by tabs"));
        const auto clsid = Guid::parse(fields[0]);
        if (!clsid)
            return corrupt(path, lineNo, QStringLiteral("bad class id '%1'").arg(fields[0]));
        if (fields[1].isEmpty() || fields[2].isEmpty())
            return corrupt(path, lineNo, QStringLiteral("empty name or library"));
        entries->push_back({*clsid, fields[1], fields[2]});
    }
    return Status::ok();
}

Status writeRegistrations(const std::vector<ClassEntry>& entries)
{
    const QString path = registrationFilePath();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::fail(hr::Fail, QStringLiteral("Cannot write class registration file %1: %2").arg(path, file.errorString()));
    // The header starts with # so readRegistrations skips it.
    QByteArray text = "# class id\tname\tlibrary\n";
    for (const ClassEntry& e : entries)
        text += (e.clsid.toString() + u'\t' + e.progId + u'\t' + e.libraryPath + u'\n').toUtf8();
    file.write(text);
    if (!file.commit())
        return Status::fail(hr::Fail, QStringLiteral("Cannot write class registration file %1: %2").arg(path, file.errorString()));
    return Status::ok();
}

Status registerClasses(const std::vector<ClassEntry>& added)
{
    std::vector<ClassEntry> entries;
    ZEL_TRY(readRegistrations(&entries));
    // Entries whose class id is among the added ones are removed first, so registering again
    // replaces rather than duplicates; the added entries go at the end.
    std::erase_if(entries, [&](const ClassEntry& e) {
        return std::any_of(added.begin(), added.end(), [&](const ClassEntry& a) { return a.clsid == e.clsid; });
    });
    entries.insert(entries.end(), added.begin(), added.end());
    return writeRegistrations(entries);
}

Status unregisterLibrary(const QString& libraryPath)
{
    std::vector<ClassEntry> entries;
    ZEL_TRY(readRegistrations(&entries));
    // Library paths are compared as exact strings.
    std::erase_if(entries, [&](const ClassEntry& e) { return e.libraryPath == libraryPath; });
    return writeRegistrations(entries);
}

QString modulePath(const void* addressInModule)
{
    Dl_info info{};
    if (!dladdr(addressInModule, &info) || !info.dli_fname)
        return {};
    // canonicalFilePath resolves links and gives an empty string when the file no longer exists.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

}  // namespace zel
