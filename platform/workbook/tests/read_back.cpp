/*
 * Test helpers that read a saved workbook with an external Python script into JSON, unpack every
 * zip part with libzip, build fixture paths and make fresh output folders.
 */
#include "read_back.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace zel::workbook::testing {

QJsonArray readIndependently(const QString& path)
{
    QProcess reader;
    // ZEL_READ_WORKBOOK is supplied by the build; a nonzero exit records a failure with the
    // script's stderr, and output that is not a JSON array gives an empty array.
    reader.start("/usr/bin/python3", {ZEL_READ_WORKBOOK, path});
    reader.waitForFinished(60000);
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

std::map<std::string, std::string> partsOf(const QString& path)
{
    std::map<std::string, std::string> parts;
    int code = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &code);
    if (!archive) {
        ADD_FAILURE() << "not a zip: " << path.toStdString();
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        // The stat size sizes the buffer, so each part is read whole and uncompressed.
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        parts[stat.name] = std::move(content);
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
    return parts;
}

QString fixture(const char* name) { return QStringLiteral(ZEL_WORKBOOK_FIXTURES "/") + name; }

QString outputFolder()
{
    // The static temporary directory is removed when the process ends; the counter gives each call
    // its own numbered subfolder.
    static QTemporaryDir root;
    static int next = 0;
    const QString folder = root.path() + QStringLiteral("/out.%1").arg(++next);  // a dot in the folder name
    QDir().mkpath(folder);
    return folder;
}

}  // namespace zel::workbook::testing
