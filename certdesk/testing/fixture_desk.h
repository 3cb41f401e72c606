#pragma once
// The desk's tests on the test cluster: scratch copies of the registry and
// certificate fixtures, and the desk's login dialog answered with one of the
// fixture's users.
#include "certdesk/desk_session.h"

#include "platform/db/testing/scratch_database.h"
#include "platform/settings/testing/test_folder.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/widgets/testing/modal_script.h"

#include <QLineEdit>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace certdesk::testing {

inline const QString kLoginTitle = QStringLiteral("Регистрация пользователя");

// What the login dialog is given.
struct DeskLogin {
    QString user;
    QString password;
    QString registryDb;
    QString certificatesDb;
};

// The test cluster as the login dialog names a server.
inline QString testServer()
{
    return QStringLiteral("(local),") + qEnvironmentVariable("ZEL_TEST_PGPORT");
}

// Fills the login dialog and presses OK.
inline zel::widgets::testing::ModalScript::Action fillLogin(DeskLogin login)
{
    return [login = std::move(login)](QDialog* dialog) {
        using zel::widgets::testing::Child;
        Child<QLineEdit>(dialog, QStringLiteral("user"))->setText(login.user);
        Child<QLineEdit>(dialog, QStringLiteral("password"))->setText(login.password);
        Child<QLineEdit>(dialog, QStringLiteral("adrServer"))->setText(testServer());
        Child<QLineEdit>(dialog, QStringLiteral("adrDatabase"))->setText(login.registryDb);
        Child<QLineEdit>(dialog, QStringLiteral("sprServer"))->setText(testServer());
        Child<QLineEdit>(dialog, QStringLiteral("sprDatabase"))->setText(login.certificatesDb);
        zel::widgets::testing::ClickButton(dialog, QStringLiteral("ok"));
    };
}

// Copies of both fixtures for every test; the desk's settings cleared.
class FixtureDesk : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!zel::db::testing::testClusterAvailable())
            return;
        zel::testing::TestFolder();
        zel::widgets::testing::GuiApplication();
        qputenv("ZEL_PGHOST", qgetenv("ZEL_TEST_PGHOST"));
    }

    // Fixtures that add to it return when IsSkipped().
    void SetUp() override
    {
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        QSettings(QStringLiteral("TVK"), QStringLiteral("ZEL")).clear();
        registry_ = std::make_unique<zel::db::testing::ScratchDatabase>(QStringLiteral("zel_cert_registry"));
        cert_ = std::make_unique<zel::db::testing::ScratchDatabase>(QStringLiteral("zel_cert_fixture"));
    }

    // The user on the copies (another certificate database when named).
    DeskLogin as(const QString& user, const QString& password, const QString& certificatesDb = {}) const
    {
        return {user, password, registry_->name(), certificatesDb.isEmpty() ? cert_->name() : certificatesDb};
    }

    // Logs the session in through its dialog; a refused login fails the test.
    static bool logIn(DeskSession& session, QWidget* parent, const DeskLogin& login)
    {
        zel::widgets::testing::ModalScript script;
        script.on(kLoginTitle, fillLogin(login));
        const bool in = session.login(parent);
        EXPECT_TRUE(in) << script.pending().toStdString();
        return in;
    }

    std::unique_ptr<zel::db::testing::ScratchDatabase> registry_;
    std::unique_ptr<zel::db::testing::ScratchDatabase> cert_;
};

}  // namespace certdesk::testing
