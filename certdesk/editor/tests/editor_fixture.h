#pragma once
// The certificate editor against the test cluster: a desk session logged in
// as one of the fixture's users, on scratch copies of the certificate and
// registry fixtures, with message boxes answered and their texts kept.
#include "certdesk/desk_session.h"
#include "certdesk/editor/certificate_editor.h"
#include "certdesk/testing/fixture_desk.h"

#include "platform/com/class_registry.h"
#include "platform/db/connection.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace certdesk::editor::testing {

using zel::widgets::testing::Child;
using zel::widgets::testing::ModalScript;

struct User {
    const char* login;
    const char* password;
};
inline constexpr User kOperator{"ivanova", "Опер 1 "};
inline constexpr User kAdministrator{"admin", "Adm1nSpr"};
inline constexpr User kConsultant{"kons", "Kons-2"};

// Addresses of the registry fixture.
inline const QString kLenina1 = QStringLiteral("c643r34t001d01s0001h0000001i004");
inline const QString kLenina2 = QStringLiteral("c643r34t001s0001h0000002i004");

// Answers the message boxes that come, in order: each with its button; the texts are kept.
class Boxes {
public:
    Boxes& then(const QString& caption, QMessageBox::StandardButton button)
    {
        script_.on(caption, [this, button](QDialog* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            texts.append(box->text());
            box->button(button)->click();
        });
        return *this;
    }
    Boxes& error() { return then(QStringLiteral("Ошибка"), QMessageBox::Ok); }
    Boxes& info() { return then(QStringLiteral("Информация"), QMessageBox::Ok); }
    Boxes& confirm(bool yes) { return then(QStringLiteral("Подтверждение"), yes ? QMessageBox::Yes : QMessageBox::No); }
    bool finished() const { return script_.finished(); }
    QString pending() const { return script_.pending(); }

    QStringList texts;

private:
    ModalScript script_{8000};
};

class EditorTest : public certdesk::testing::FixtureDesk {
protected:
    void SetUp() override
    {
        FixtureDesk::SetUp();
        if (IsSkipped())
            return;
        sql_.open(cert_->connectionString());
        registrySql_.open(registry_->connectionString());
    }

    void TearDown() override
    {
        editor_.reset();
        session_.reset();
        sql_.close();
        registrySql_.close();
    }

    // A session of the user (the previous one, and its editor, go).
    DeskSession& login(User user)
    {
        editor_.reset();
        session_ = std::make_unique<DeskSession>();
        session_->settings().city = QStringLiteral("c643r34t001i004");
        QWidget parent;
        logIn(*session_, &parent, as(QString::fromUtf8(user.login), QString::fromUtf8(user.password)));
        return *session_;
    }

    // An editor of the key (0: new) for the logged-in user; false from load() fails the test.
    CertificateEditor& open(int32_t key, User user = kOperator)
    {
        login(user);
        editor_ = std::make_unique<CertificateEditor>(EditorContext::of(*session_));
        EXPECT_TRUE(editor_->load(key));
        return *editor_;
    }

    ZelLib::IAddressPtr address(const QString& adrId)
    {
        const ZelLib::IAddressPtr a = zel::create<ZelLib::Address>();
        a.setAdrId(adrId);
        EXPECT_TRUE(session_->reestr().GetAddress(a.get(), zel::VFalse));
        return a;
    }

    // One value of the certificate database as text ("" for Null).
    QString stored(const QString& sql, const zel::Variant& parameter = zel::Variant::null())
    {
        const zel::Variant params[] = {parameter};
        const auto rows = sql_.execute(sql, parameter.isNull() ? std::span<const zel::Variant>() : params);
        return rows.recordCount() == 0 ? QStringLiteral("<none>") : rows.at(0, 0).toTextOr();
    }

    zel::db::Connection sql_;
    zel::db::Connection registrySql_;
    std::unique_ptr<DeskSession> session_;
    std::unique_ptr<CertificateEditor> editor_;
};

}  // namespace certdesk::editor::testing
