/*
 * Implements Zel_Forms over the process-wide state from Glob(), where the registry pointer and the
 * style, authentication, connection-string, employee and owner settings live, so every instance
 * reads and writes the same values. Only running_ and ownerHandle_ belong to the object. Run or
 * put_AdrReestr has to come first: until one of them sets running_, Form_Show, Get_Org and
 * Get_Atribut return success and open nothing. Each form method except AboutShow first needs that
 * flag. Each form method then checks for a QApplication and runs its modal dialog inside
 * zel::guarded, returning that call's status.
 */
#include "zel_forms_impl.h"

#include "reorg/reorg_actions.h"

#include "about_box.h"
#include "atribut.h"
#include "browser_start.h"
#include "editors/editor_actions.h"
#include "glob_var.h"
#include "main_form.h"
#include "org.h"

#include "platform/com/class_registry.h"
#include "platform/db/connection_string_builder.h"
#include "platform/settings/client_login.h"

#include <QApplication>

namespace ZelForm3 {
namespace {

// Windows need the application object of a program with a user interface.
zel::Status RequireWindows()
{
    // qobject_cast yields null both for a QCoreApplication or QGuiApplication without widgets and
    // when no application object exists, so both cases fail here.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return zel::Status::ok();
    return zel::Status::fail(QStringLiteral("Формы реестра открываются только в программе с окнами"));
}

}  // namespace

TZel_Forms::TZel_Forms()
{
    // Paired with ObjectReleased in the destructor.
    ObjectCreated();
    InstallReorganisationActions();
    RegisterElementEditors();
}

TZel_Forms::~TZel_Forms()
{
    ObjectReleased();
}

zel::Status TZel_Forms::get_isStyleXP(zel::VBool* result)
{
    *result = zel::toVBool(Glob().styleXP);
    return zel::Status::ok();
}

zel::Status TZel_Forms::put_isStyleXP(zel::VBool Value)
{
    // Any nonzero value counts as true, not only the true constant.
    Glob().styleXP = Value != 0;
    return zel::Status::ok();
}

zel::Status TZel_Forms::Run(const QString& mAdrDataBaseName, const QString& mAdrServerName, zel::VBool* result)
{
    *result = zel::VFalse;
    return zel::guarded([&] {
        ZelLib::IAdrReestrPtr registry = zel::create<ZelLib::AdrReestr>();
        // The new registry replaces the shared one before Run is tried, so it stays in Glob() even
        // when Run answers zero.
        Glob().registry = registry;
        // Login and password come from the client login settings; server and database come from
        // the arguments.
        const zel::settings::ClientLogin login = zel::settings::readClientLogin();
        zel::db::ConnectionFields fields;
        fields.server = mAdrServerName;
        fields.database = mAdrDataBaseName;
        fields.login = login.login;
        fields.password = login.password;
        // running_ follows the registry's own answer, and a zero return leaves the forms closed to
        // Form_Show, Get_Org and Get_Atribut.
        running_ = registry.Run(zel::db::buildConnectionString(fields)) != 0;
        *result = zel::toVBool(running_);
    });
}

zel::Status TZel_Forms::get_isWinAut(zel::VBool* result)
{
    *result = zel::toVBool(Glob().winAut);
    return zel::Status::ok();
}

zel::Status TZel_Forms::put_isWinAut(zel::VBool Value)
{
    Glob().winAut = Value != 0;
    return zel::Status::ok();
}

zel::Status TZel_Forms::Form_Show(ZelLib::IAddress* AdrObj, zel::VBool isSelect, zel::ComPtr<ZelLib::IAddress>* result)
{
    *result = nullptr;
    // Before Run or put_AdrReestr, this is a silent success with a null result rather than an
    // error.
    if (!running_)
        return zel::Status::ok();
    ZEL_TRY(RequireWindows());
    return zel::guarded([&] {
        const ZelLib::IAdrReestrPtr registry = Glob().registry;
        const BrowserStart start = StartOfBrowser(registry, ZelLib::IAddressPtr(AdrObj));
        TfrmMain browser(registry, isSelect != 0);
        browser.OpenAt(start);
        // An address comes back only when the browser was accepted with a row chosen; a cancel or
        // an empty choice leaves the null result.
        if (browser.exec() == QDialog::Accepted && browser.Chosen())
            *result = ChosenAddress(registry, browser.Chosen(), browser.ChosenDateLikv());
    });
}

zel::Status TZel_Forms::get_AdrReestr(zel::ComPtr<ZelLib::IAdrReestr>* result)
{
    *result = Glob().registry;
    return zel::Status::ok();
}

zel::Status TZel_Forms::put_AdrReestr(ZelLib::IAdrReestr* Value)
{
    Glob().registry = ZelLib::IAdrReestrPtr(Value);
    // Handing in a registry counts as running even though Run was never called on this object.
    running_ = true;
    return zel::Status::ok();
}

zel::Status TZel_Forms::get_ConSpr(QString* result)
{
    *result = Glob().conSpr;
    return zel::Status::ok();
}

zel::Status TZel_Forms::put_ConSpr(const QString& Value)
{
    Glob().conSpr = Value;
    return zel::Status::ok();
}

zel::Status TZel_Forms::get_Employee(int32_t* result)
{
    *result = Glob().employee;
    return zel::Status::ok();
}

zel::Status TZel_Forms::put_Employee(int32_t Value)
{
    Glob().employee = Value;
    return zel::Status::ok();
}

zel::Status TZel_Forms::Get_Org()
{
    if (!running_)
        return zel::Status::ok();
    ZEL_TRY(RequireWindows());
    return zel::guarded([&] {
        TfrmOrg book(Glob().registry);
        book.exec();
    });
}

zel::Status TZel_Forms::Get_Atribut()
{
    if (!running_)
        return zel::Status::ok();
    ZEL_TRY(RequireWindows());
    return zel::guarded([&] {
        TfrmAtribut book(Glob().registry);
        book.exec();
    });
}

zel::Status TZel_Forms::AboutShow()
{
    ZEL_TRY(RequireWindows());
    return zel::guarded([&] {
        TdlgVersion box(OwnerWindow());
        box.exec();
    });
}

zel::Status TZel_Forms::get_OwnerHandle(int32_t* result)
{
    *result = ownerHandle_;
    return zel::Status::ok();
}

zel::Status TZel_Forms::put_OwnerHandle(int32_t Value)
{
    // The handle is kept on this object for get_OwnerHandle and in the shared state.
    ownerHandle_ = Value;
    Glob().ownerHandle = Value;
    return zel::Status::ok();
}

}  // namespace ZelForm3
