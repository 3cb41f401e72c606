// A large binary value (a scanned document) stored through a stored-procedure
// component and read back through one, as the certificate desk stores and
// reads its documents. Prints what each step added to the resident memory of
// this process at its peak, and how long it took.
//
// Usage: binary_bench --db NAME [--mb 20] [--hex]
//   connects as the operating-system user to PGHOST / PGPORT;
//   --hex  the same steps with the value as hexadecimal text instead, the way
//          binary values travelled before they went as bytes (for comparison).
#include "platform/db/connection.h"
#include "platform/db/connection_string_builder.h"
#include "platform/db/db_error.h"
#include "platform/db/stored_proc.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Reads /proc/self/status and returns the number after the given prefix, divided by 1024, since
// the kernel gives these lines in kB: "VmRSS:   40960 kB" gives 40. It returns -1 if the file
// cannot be opened or no line starts with the prefix.
double residentMegabytes(const char* line)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& text : status.readAll().split('\n'))
        if (text.startsWith(line))
            return text.mid(int(std::strlen(line))).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

struct Figures {
    double megabytes;
    double seconds;
};

// Writing "5" to clear_refs resets the kernel's peak resident size (VmHWM) to the current one.
// Each step is then charged only for the growth at its own peak, and earlier steps are not
// counted.
Figures measure(const std::function<void()>& step)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        std::fprintf(stderr, "the peak of resident memory cannot be reset: figures include what came before\n");
    // Closing flushes the write, so the reset happens before VmRSS is read.
    clear.close();
    const double before = residentMegabytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    step();
    // The peak during the step minus the size before it: 100 MB before and a 160 MB peak give 60
    // MB.
    return {residentMegabytes("VmHWM:") - before, double(timer.nsecsElapsed()) / 1e9};
}

// Fills the buffer with xorshift32 output, one top byte of the state per step, so every run sends
// the same bytes. The seed must be nonzero, because a zero state stays zero.
QByteArray scanOf(qsizetype size)
{
    // Left uninitialised because the loop overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state >> 24);
    }
    return bytes;
}

// An unset or empty variable both give the fallback.
QString env(const char* name, const QString& fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromLocal8Bit(value);
}

}  // namespace

int main(int argc, char** argv)
{
    QString database;
    int megabytes = 20;
    bool hex = false;
    // A flag that needs a value takes one only if another argument follows, and unknown arguments
    // are ignored. A non-numeric --mb becomes 0 through atoi and is rejected below.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--db") && i + 1 < argc)
            database = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--mb") && i + 1 < argc)
            megabytes = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--hex"))
            hex = true;
    }
    if (database.isEmpty() || megabytes <= 0) {
        std::fprintf(stderr, "usage: binary_bench --db NAME [--mb 20] [--hex]\n");
        return 2;
    }
    try {
        zel::db::ConnectionFields fields;
        fields.server = env("PGHOST", QStringLiteral("(local)"));
        fields.port = env("PGPORT", QStringLiteral("5432"));
        fields.database = database;
        fields.integratedSecurity = true;
        zel::db::Connection connection;
        connection.open(zel::db::buildConnectionString(fields));
        // The IF NOT EXISTS and OR REPLACE clauses let reruns reuse the schema. bench_keep_doc
        // deletes every row before inserting, so the table holds one document at a time and the
        // view returns that one.
        connection.execute(QStringLiteral(
            "CREATE SCHEMA IF NOT EXISTS zel;"
            "CREATE UNLOGGED TABLE IF NOT EXISTS zel.bench_doc (doc bytea);"
            "CREATE OR REPLACE FUNCTION zel.bench_keep_doc(doc bytea DEFAULT NULL) RETURNS TABLE(\"RETURN_VALUE\" integer) "
            "LANGUAGE sql AS $$ DELETE FROM zel.bench_doc; INSERT INTO zel.bench_doc VALUES (doc); SELECT octet_length(doc) $$;"
            "CREATE OR REPLACE FUNCTION zel.bench_view_doc() RETURNS TABLE(\"Doc\" bytea, \"DocName\" text) "
            "LANGUAGE sql AS $$ SELECT doc, 'Скан техпаспорта.pdf' FROM zel.bench_doc $$;"));

        // Widened before multiplying, so large sizes do not overflow int: 20 gives 20971520 bytes,
        // while 2048 would overflow as int.
        const QByteArray scan = scanOf(qsizetype(megabytes) * 1024 * 1024);
        QByteArray back;
        Figures save{}, load{};
        if (!hex) {
            zel::db::StoredProc keep(connection, QStringLiteral("bench_keep_doc"), {{"@doc", "varbinary"}});
            zel::db::StoredProc view(connection, QStringLiteral("bench_view_doc"));
            // Setting the parameter is timed together with the call, so any copy made while
            // binding the value counts toward the peak.
            save = measure([&] {
                keep.setValue(QStringLiteral("@doc"), zel::Variant::fromBytes(scan));
                keep.execute();
            });
            load = measure([&] {
                view.open();
                back = view.recordset()->value(QStringLiteral("Doc")).bytes();
                view.close();
            });
        } else {
            // As the values went before: "\x" and hexadecimal digits in a text, both ways.
            save = measure([&] {
                // Every byte becomes two hex digits, held in a UTF-16 QString: 20 MB of scan
                // becomes about 40 M characters, or roughly 80 MB, before it is sent.
                const zel::Variant text(QStringLiteral("\\x") + QString::fromLatin1(scan.toHex()));
                // The server turns the "\x"-prefixed hex text into bytea through the text-to-bytea
                // cast.
                connection.execute(QStringLiteral("SELECT * FROM zel.bench_keep_doc($1::text::bytea)"), {&text, 1});
            });
            load = measure([&] {
                const zel::db::Recordset rows =
                    connection.execute(QStringLiteral("SELECT '\\x' || encode(\"Doc\", 'hex') AS \"Doc\" FROM zel.bench_view_doc()"));
                // mid(2) drops the "\x" prefix before fromHex decodes the digits.
                back = QByteArray::fromHex(QStringView(rows.value(QStringLiteral("Doc")).text()).mid(2).toLatin1());
            });
        }
        // The ratio is the peak growth over the payload size: 60 MB for 20 MB prints 3.0 x.
        std::printf("%s %d MB: save +%.0f MB peak (%.1f x) %.2f s; load +%.0f MB peak (%.1f x) %.2f s; %s\n",
                    hex ? "hex text" : "bytes   ", megabytes, save.megabytes, save.megabytes / megabytes, save.seconds,
                    load.megabytes, load.megabytes / megabytes, load.seconds,
                    back == scan ? "came back byte for byte" : "CAME BACK CHANGED");
        // Exit code 0 only when the value came back unchanged, 1 otherwise; usage errors exit with
        // 2.
        return back == scan ? 0 : 1;
    } catch (const zel::db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
