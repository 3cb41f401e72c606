/*
 * Pins down the naming helpers by their results. Stored names become one safe path component, long
 * names are cut to 255 UTF-8 bytes without splitting a character, clashing names get a " (n)"
 * number before the extension, and time-stamped names follow the same numbering.
 */
#include "platform/files/file_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zel::files;

TEST(FileNames, StoredNamesBecomeSafeNames)
{
    struct Case {
        QString stored;
        QString safe;
    };
    // Traces: "../../x" has its slashes replaced to give ".._.._x", then loses its leading dots to
    // give "_.._x". Device names are prefixed whether or not they have an extension and in any
    // case, but CONTRACT is left alone because only the whole stem counts. Names that are empty,
    // blank or only dots get the fixed default name.
    const Case cases[] = {
        {"Договор аренды №5.pdf", "Договор аренды №5.pdf"},
        {"  схема участка.JPG ", "схема участка.JPG"},
        {"../../x", "_.._x"},
        {"/etc/passwd", "_etc_passwd"},
        {"a/b", "a_b"},
        {"C:\\Users\\clerk\\Паспорт.doc", "C__Users_clerk_Паспорт.doc"},
        {"что? <где>: \"когда\"|*.txt", "что_ _где__ _когда___.txt"},
        {"строка\tс\nпереводом", "строка_с_переводом"},
        {"..", "документ"},
        {".", "документ"},
        {"", "документ"},
        {"   ", "документ"},
        {".hidden", "hidden"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"COM1.doc", "_COM1.doc"},
        {"CONTRACT.doc", "CONTRACT.doc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizedFileName(c.stored), c.safe) << c.stored.toStdString();
}

TEST(FileNames, LongCyrillicNamesAreCutByCharactersKeepingTheExtension)
{
    // The stem of 200 Cyrillic letters takes 400 UTF-8 bytes, plus 5 for ".docx". It must shrink
    // to 125 letters (250 bytes), so the total is exactly 255.
    const QString stored = QString(200, QChar(u'ж')) + QStringLiteral(".docx");
    const QString safe = sanitizedFileName(stored);
    EXPECT_LE(safe.toUtf8().size(), 255);
    EXPECT_TRUE(safe.endsWith(".docx"));
    EXPECT_EQ(safe, QString(125, QChar(u'ж')) + ".docx");
    // A round trip through UTF-8 changes the string only if a two-byte character was split.
    EXPECT_EQ(QString::fromUtf8(safe.toUtf8()), safe) << "no character cut in half";
}

TEST(FileNames, UniqueNamesNumberTheCopies)
{
    QTemporaryDir dir;
    auto touch = [&](const QString& name) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    // A free name comes back unchanged. Copies are numbered from 2, the number goes before the
    // extension, and a name without an extension gets it at the end.
    EXPECT_EQ(uniqueFileName(dir.path(), "план.pdf"), "план.pdf");
    touch("план.pdf");
    EXPECT_EQ(uniqueFileName(dir.path(), "план.pdf"), "план (2).pdf");
    touch("план (2).pdf");
    EXPECT_EQ(uniqueFileName(dir.path(), "план.pdf"), "план (3).pdf");
    touch("README");
    EXPECT_EQ(uniqueFileName(dir.path(), "README"), "README (2)");

    // Adding " (2)" to a name already at 255 bytes must shorten the stem again so that the
    // extension and the byte limit both hold.
    const QString longName = QString(200, QChar(u'ж')) + ".docx";
    touch(uniqueFileName(dir.path(), longName));
    const QString second = uniqueFileName(dir.path(), longName);
    EXPECT_TRUE(second.endsWith(" (2).docx")) << second.toStdString();
    EXPECT_LE(second.toUtf8().size(), 255);
}

TEST(FileNames, TimeStampedNamesNeverReplaceAFile)
{
    // The folder name itself contains a dot; the expected paths show the extension is still placed
    // after the file's own stamp.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/отчёты.2024-XXXXXX"));
    const QDateTime at(QDate(2026, 12, 15), QTime(10, 5, 7));
    const QString first = timeStampedFileName(folder.path(), "ListStr2", at);
    // With no extension given, .xlsx is used. The time part uses hyphens rather than colons.
    EXPECT_EQ(first, folder.path() + "/ListStr2 2026-12-15 10-05-07.xlsx");
    QFile(first).open(QIODevice::WriteOnly);
    // The stamped name now exists, so the second call must number it instead of returning the same
    // path.
    EXPECT_EQ(timeStampedFileName(folder.path(), "ListStr2", at), folder.path() + "/ListStr2 2026-12-15 10-05-07 (2).xlsx");
    EXPECT_EQ(timeStampedFileName(folder.path(), "Уведомления", at, ".pdf"),
              folder.path() + "/Уведомления 2026-12-15 10-05-07.pdf");
}
