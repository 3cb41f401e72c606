/*
 * Implements the house's accessors together with its clear, copy and dump steps. Each of these
 * steps runs the common TObjectsClassT step first and then handles the house fields. The getters
 * and setters go straight to the fields. ClearObject sets the letter h and the level levHome after
 * the common reset, because that reset leaves the level at levNone.
 */
#include "home.h"

#include "accessors.h"
#include "dump_text.h"
#include "text_reuse.h"
#include "traced_errors.h"

namespace ZelLib {

using namespace Qt::Literals::StringLiterals;

zel::Status THome::get_Litera(QString* result) { return ReturnField(result, litera_); }
zel::Status THome::put_Litera(const QString& value) { return StoreField(litera_, value); }
zel::Status THome::get_Building(QString* result) { return ReturnField(result, building_); }
zel::Status THome::put_Building(const QString& value) { return StoreField(building_, value); }
zel::Status THome::get_Kadastr(QString* result) { return ReturnField(result, kadastr_); }
zel::Status THome::put_Kadastr(const QString& value) { return StoreField(kadastr_, value); }
zel::Status THome::get_ZipCode(QString* result) { return ReturnField(result, zipCode_); }
zel::Status THome::put_ZipCode(const QString& value) { return StoreField(zipCode_, value); }
zel::Status THome::get_flManualZIP(zel::VBool* result) { return ReturnField(result, flManualZIP_); }
zel::Status THome::put_flManualZIP(zel::VBool value) { return StoreField(flManualZIP_, value); }
zel::Status THome::get_LiteraType(enLitera* result) { return ReturnField(result, literaType_); }
zel::Status THome::put_LiteraType(enLitera value) { return StoreField(literaType_, value); }
zel::Status THome::get_BuildType(enBuilding* result) { return ReturnField(result, buildType_); }
zel::Status THome::put_BuildType(enBuilding value) { return StoreField(buildType_, value); }

bool THome::ClearObject()
{
    TObjectsClassT::ClearObject();
    levelLetter_ = u'h';
    levelAdr_ = levHome;
    ClearText(codeAdr_);
    litera_.clear();
    building_.clear();
    kadastr_.clear();
    zipCode_.clear();
    literaType_ = ltNone;
    buildType_ = blNone;
    flManualZIP_ = zel::VFalse;
    return true;
}

bool THome::AssignObject(IAbstractClass* source)
{
    if (!source)
        return false;
    // The common copy's result is not used; the method returns only whether the house fields were
    // copied.
    TObjectsClassT::AssignObject(source);
    return RunTraced(u"THome.AssignObj Error="_s, [&] {
        // The common fields are already copied at this point, whatever happens inside the lambda.
        const zel::ComPtr<IHome> from = Query<IHome>(source);
        litera_ = GetProp(from.get(), &IHome::get_Litera);
        literaType_ = GetProp(from.get(), &IHome::get_LiteraType);
        building_ = GetProp(from.get(), &IHome::get_Building);
        buildType_ = GetProp(from.get(), &IHome::get_BuildType);
        kadastr_ = GetProp(from.get(), &IHome::get_Kadastr);
        zipCode_ = GetProp(from.get(), &IHome::get_ZipCode);
        flManualZIP_ = GetProp(from.get(), &IHome::get_flManualZIP);
    });
}

QString THome::DumpText(int32_t quantityIndent)
{
    QString text;
    RunTraced(u"THome.DumpProperties Error"_s, [&] {
        const QString base = TObjectsClassT::DumpText(quantityIndent);
        const QString indent = Blanks(quantityIndent + 2);
        // The litera and building kinds are written as numbers. flManualZIP prints -1 for any
        // nonzero value, so a stored 1 is dumped as -1.
        text = base + kCrLf +
               indent + u"TypeLitera  = "_s + QString::number(literaType_) + kCrLf +
               indent + u"Litera      = "_s + litera_ + kCrLf +
               indent + u"TypeBuild   = "_s + QString::number(buildType_) + kCrLf +
               indent + u"Building    = "_s + building_ + kCrLf +
               indent + u"Kadastr     = "_s + kadastr_ + kCrLf +
               indent + u"flManualZIP = "_s + (flManualZIP_ ? u"-1"_s : u"0"_s) + kCrLf +
               indent + u"ZIPCode     = "_s + zipCode_;
    });
    return text;
}

}  // namespace ZelLib
