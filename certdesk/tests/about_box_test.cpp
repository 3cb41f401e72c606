// "О программе" reads the version block the build embeds in the program.
#include "certdesk/about_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace certdesk {
namespace {

TEST(AboutBox, NameAndVersionFromTheProgramFile)
{
    const QString program = QDir(QString::fromLocal8Bit(qgetenv("ZEL_BUILD_DIR"))).filePath(QStringLiteral("bin/certdesk"));
    const QString text = AboutText(program);
    EXPECT_TRUE(text.startsWith(u"Велмора\nСправки об адресах\nВерсия 1.3.0.")) << text.toStdString();

    // A file without a version block says so instead of showing nothing.
    QTemporaryFile plain;
    ASSERT_TRUE(plain.open());
    plain.write("no version here");
    plain.flush();
    EXPECT_TRUE(AboutText(plain.fileName()).contains(u"Версия не указана")) << AboutText(plain.fileName()).toStdString();
}

}  // namespace
}  // namespace certdesk
