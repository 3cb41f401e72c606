/*
 * Builds the login dialog from LoginValues and hands the edited values back through values(). The
 * password field always starts empty, whatever values holds; styleXP is only carried through;
 * detailShow decides whether the two server groups are shown at first. The options button flips
 * them, and the dialog resizes to fit. Each field and button gets an object name so that scripted
 * runs can find it, as the screenshots tool does with "password" and "ok".
 */
#include "login_dialog.h"

#include "platform/widgets/look.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace certdesk {
namespace {

// Creates the edit as a child of parent, with text already set and a findable object name.
QLineEdit* field(QWidget* parent, const QString& name, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// The group is made without a parent; it gets one when the caller adds it to the dialog's layout.
QGroupBox* serverGroup(const QString& title, const QString& name, QLineEdit* server, QLineEdit* database)
{
    auto* group = new QGroupBox(title);
    group->setObjectName(name);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Сервер"), server);
    form->addRow(QStringLiteral("База данных"), database);
    return group;
}

}  // namespace

LoginDialog::LoginDialog(const LoginValues& values, QWidget* parent)
    : QDialog(parent), styleXP_(values.styleXP)
{
    setWindowTitle(QStringLiteral("Регистрация пользователя"));
    setObjectName(QStringLiteral("LoginDialog"));
    user_ = field(this, QStringLiteral("user"), values.user);
    // The password is never taken from values, so it must be typed each time.
    password_ = field(this, QStringLiteral("password"), QString());
    password_->setEchoMode(QLineEdit::Password);
    adrServer_ = field(this, QStringLiteral("adrServer"), values.adrServer);
    adrDatabase_ = field(this, QStringLiteral("adrDatabase"), values.adrDatabase);
    sprServer_ = field(this, QStringLiteral("sprServer"), values.sprServer);
    sprDatabase_ = field(this, QStringLiteral("sprDatabase"), values.sprDatabase);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Пользователь"), user_);
    form->addRow(QStringLiteral("Пароль"), password_);
    layout->addLayout(form);
    adrGroup_ = serverGroup(QStringLiteral("Адресный реестр"), QStringLiteral("adrGroup"), adrServer_, adrDatabase_);
    sprGroup_ = serverGroup(QStringLiteral("Справки"), QStringLiteral("sprGroup"), sprServer_, sprDatabase_);
    layout->addWidget(adrGroup_);
    layout->addWidget(sprGroup_);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    // The button is made with no text; showDetails gives it its caption.
    options_ = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    options_->setObjectName(QStringLiteral("options"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Flips the current state, so each click alternates between "Опции >>" and "Опции <<".
    connect(options_, &QPushButton::clicked, this, [this] { showDetails(!detailShow_); });

    // Sets the first state and the button caption before the style is applied.
    showDetails(values.detailShow);
    (values.user.isEmpty() ? user_ : password_)->setFocus();
    zel::widgets::ApplyVisualStyle(this, styleXP_);
}

void LoginDialog::showDetails(bool shown)
{
    detailShow_ = shown;
    adrGroup_->setVisible(shown);
    sprGroup_->setVisible(shown);
    options_->setText(shown ? QStringLiteral("Опции <<") : QStringLiteral("Опции >>"));
    // Shrinks the dialog when the groups are hidden and grows it when they are shown.
    adjustSize();
}

// Gives back the fields as typed, styleXP as it was received, and whether the details were shown
// at the end.
LoginValues LoginDialog::values() const
{
    return {user_->text(),        password_->text(),     adrServer_->text(), adrDatabase_->text(),
            sprServer_->text(),   sprDatabase_->text(),  styleXP_,           detailShow_};
}

}  // namespace certdesk
