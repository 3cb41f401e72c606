#pragma once
// The element kinds without a group of their own: country, region, area of a
// region, city, city district and flat.
#include "objects_class.h"

namespace ZelLib {

class TCountry final : public TObjectsClassT<ICountry> {
public:
    zel::Status get_FullNaim(QString* result) override;
    zel::Status put_FullNaim(const QString& value) override;
    zel::Status get_NaimEng(QString* result) override;
    zel::Status put_NaimEng(const QString& value) override;
    zel::Status get_FullNaimEng(QString* result) override;
    zel::Status put_FullNaimEng(const QString& value) override;
    zel::Status get_CodeA2(QString* result) override;
    zel::Status put_CodeA2(const QString& value) override;
    zel::Status get_CodeA3(QString* result) override;
    zel::Status put_CodeA3(const QString& value) override;
    zel::Status get_FullNaimRP(QString* result) override;
    zel::Status put_FullNaimRP(const QString& value) override;

protected:
    bool ClearObject() override;
    bool AssignObject(IAbstractClass* source) override;
    QString DumpText(int32_t quantityIndent) override;

private:
    QString fullNaim_;
    QString fullNaimRP_;  // genitive case; kept by Clear and not copied
    QString naimEng_;
    QString fullNaimEng_;
    QString codeA2_;
    QString codeA3_;
};

class TRegion final : public TObjectsClassT<IRegion> {
protected:
    bool ClearObject() override;
};

class TArea final : public TObjectsClassT<IArea> {
protected:
    bool ClearObject() override;
};

class TCity final : public TObjectsClassT<ICity> {
public:
    zel::Status get_Concernment(enLevel* result) override;
    zel::Status put_Concernment(enLevel value) override;

protected:
    bool ClearObject() override;

private:
    enLevel concernment_ = levNone;  // the level the city stands for in the default text form
};

class TRajon final : public TObjectsClassT<IRajon> {
public:
    zel::Status get_ShortName(QString* result) override;
    zel::Status put_ShortName(const QString& value) override;

protected:
    bool ClearObject() override;
    bool AssignObject(IAbstractClass* source) override;
    QString DumpText(int32_t quantityIndent) override;

private:
    QString shortName_;
};

// A flat keeps its number (Naim) and its code (CodeAdr) in step.
class TRoom final : public TObjectsClassT<IRoom> {
protected:
    void Set_Naim(const QString& value) override;
    bool ClearObject() override;
    void Set_CodeAdr(QStringView value) override;
};

}  // namespace ZelLib
