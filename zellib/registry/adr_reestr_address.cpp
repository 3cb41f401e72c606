// Reading whole addresses: the formatted text and the element ids in one
// call, then every element loaded, or taken from the external string where
// the registry does not hold it. Also the identifier and code queries.
#include "address_elements.h"
#include "adr_reestr_impl.h"
#include "field_values.h"

#include "zellib/model/accessors.h"
#include "zellib/model/address_id.h"
#include "zellib/model/adr_out_parts.h"
#include "zellib/model/mylibcom.h"
#include "zellib/model/zelfunc.h"

#include <QStringList>

namespace ZelLib {
namespace {

// The id columns of the address row, by level (country ... house).
constexpr const char16_t* kIdColumns[] = {u"id_country", u"id_region", u"id_area",       u"id_city",
                                          u"id_rajon",   u"id_settlement", u"id_street", u"id_home"};

// The answers of a full read, for its loading while it lasts.
class AnswersOfRead {
public:
    AnswersOfRead(ReadAnswers*& current, ReadAnswers& answers) : current_(current) { current_ = &answers; }
    ~AnswersOfRead() { current_ = nullptr; }
    AnswersOfRead(const AnswersOfRead&) = delete;
    AnswersOfRead& operator=(const AnswersOfRead&) = delete;

private:
    ReadAnswers*& current_;
};

// The service's viewing date, put back when a read of an address ends.
class DateRestorer {
public:
    explicit DateRestorer(double& date) : date_(date), kept_(date) {}
    ~DateRestorer() { date_ = kept_; }
    DateRestorer(const DateRestorer&) = delete;
    DateRestorer& operator=(const DateRestorer&) = delete;

private:
    double& date_;
    double kept_;
};

}  // namespace

zel::Status TAdrReestr::GetAddress(IAddress* Address, zel::VBool FastMetod, zel::VBool* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetAddress = BEGIN"));
        *result = zel::VFalse;
        if (!Connected() || !Address)
            return;
        *result = zel::toVBool(ReadAddressAtItsDate(Address, FastMetod != 0));
        Log(QStringLiteral("TAdrReestr.GetAddress = END"));
    });
}

zel::Status TAdrReestr::ODSOLEGetAddress(IAddress* Address, zel::VBool FastMetod, zel::ComPtr<IAddress>* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.ODSOLEGetAddress"));
        zel::VBool read = zel::VFalse;
        zel::check(GetAddress(Address, FastMetod, &read));
        *result = Address;
    });
}

// An address without a date of its own takes the viewing date and keeps it;
// one with its own date is read for that date, and the viewing date is
// unchanged afterwards.
bool TAdrReestr::ReadAddressAtItsDate(IAddress* address, bool fast)
{
    const IAddressPtr adr(address);
    const DateRestorer restorer(dateAdr_);
    const double own = DateOf(adr.DateAdr());
    if (own == 0)
        adr.setDateAdr(zel::Variant::fromDate(dateAdr_));
    else
        dateAdr_ = own;
    return Catching([&] { adr.setAdrString(ReadAddress(address, fast)); });
}

QString TAdrReestr::ReadAddress(IAddress* address, bool fast)
{
    const IAddressPtr adr(address);
    QString id = TrimBlanks(adr.AdrId());
    QString out = TrimBlanks(adr.AdrOut());
    if (IsEmptyValue(id)) {
        id = adr.IfEmptyAdrId();
        out.clear();
    }
    const QString fmtString = adr.FmtString();
    const QString charSepar = adr.CharSepar();
    const QString defaultAdr = adr.DefaultAdr();
    const double own = DateOf(adr.DateAdr());
    const double date = own > 0 ? own : dateAdr_;

    adr.Clear();
    adr.setFmtString(fmtString);
    adr.setCharSepar(charSepar);
    adr.setDefaultAdr(defaultAdr);
    adr.setAdrId(id);
    adr.setAdrOut(out);
    adr.setDateAdr(zel::Variant::fromDate(date));

    zel::db::StoredProc& proc = dm_.GetFastAddress2;
    const CloseAfter closing(proc);
    try {
        proc.close();
        proc.setValue(QStringLiteral("@a_ident"), id);
        proc.setValue(QStringLiteral("@dateAdr"), zel::Variant::fromDate(date));
        proc.setValue(QStringLiteral("@tipShow"), 1);
        proc.setValue(QStringLiteral("@AdrOut"), out);
        proc.setValue(QStringLiteral("@fmtString"), adr.FmtString());
        proc.setValue(QStringLiteral("@CharSepar"), adr.CharSepar());
        if (fast) {
            proc.open();
            return TextOf(proc.value(QStringLiteral("@AdrStr")));
        }
        ReadAnswers answers;
        const AnswersOfRead reading(answers_, answers);
        const AddressElementList elements = ElementsOf(address);
        const FirstBatch first = OpenAddressWithElements(answers, elements, out);
        const QString text = TextOf(proc.value(QStringLiteral("@AdrStr")));
        const zel::db::Recordset& row = *proc.recordset();
        for (int level = kCountry; level <= kHome; ++level)
            elements[level].setid_object(row.eof() ? 0 : IntOf(row.value(QString::fromUtf16(kIdColumns[level]))));
        TakeElementRows(answers, elements, first);
        FillElements(address);
        return text;
    } catch (const std::exception& e) {
        KeepFailure(e);
        throw;
    }
}

void TAdrReestr::FillElements(IAddress* address)
{
    const QString adrOut = IAddressPtr(address).AdrOut();
    const AddressElementList elements = ElementsOf(address);
    for (int level = kCountry; level <= kHome; ++level) {
        const IObjectsClassPtr& element = elements[level];
        if (element.id_object() >= 1) {
            LoadObject(element.get());
            if (level == kHome) {
                const IHomePtr home = Query<IHome>(element.get());
                const bool manual = IsEmptyValue(home.ZipCode());
                if (manual)
                    home.setZipCode(ZipPart(adrOut));
                home.setflManualZIP(zel::toVBool(manual));
            }
            continue;
        }
        const std::optional<TypedElement> typed = ReadTypedElement(adrOut, LevelIndex(level));
        if (!typed)
            continue;
        if (typed->attrId > 0) {
            // An attribute that cannot be read leaves the attribute empty
            // without a word; only a connection that broke is reported.
            const IAttributePtr attr = element.Attr();
            attr.setid_object(typed->attrId);
            try {
                LoadAttribute(attr.get());
            } catch (const zel::db::DbError& e) {
                attr.setid_object(0);
                if (e.connectionGone())
                    KeepFailure(e);
            }
        }
        element.setNaim(typed->naim);
        if (level == kHome)
            FillTypedHome(Query<IHome>(element.get()).get(), typed->house, adrOut);
    }
    FillRoom(address);
}

// A house typed into the external string: its litera and building, and its
// postal code from the "/z" part.
void TAdrReestr::FillTypedHome(IHome* home, const TypedHouseFields& fields, const QString& adrOut)
{
    const IHomePtr h(home);
    h.setLiteraType(enLitera(fields.literaType));
    h.setLitera(fields.litera);
    h.setBuildType(enBuilding(fields.buildType));
    h.setBuilding(fields.building);
    h.setZipCode(ZipPart(adrOut));
    h.setflManualZIP(zel::VTrue);
}

// The flat: its code from the identifier, its attribute from the "/f" part.
void TAdrReestr::FillRoom(IAddress* address)
{
    const IAddressPtr adr(address);
    const IRoomPtr room = adr.Room();
    const QString id = adr.AdrId();
    if (const QStringView code = CodeOfLevel(id, kRoom); !code.isEmpty())
        room.setCodeAdr(code.mid(1).toString());
    try {
        room.Attr().setid_object(StrToInt(FlatPart(adr.AdrOut())));
    } catch (const zel::ComError& e) {
        Log(QStringLiteral("TAdrReestr.FillObjects  pAddress.Room.Attr.id_object"));
        Log(zel::failureMessage(e));
    }
    Catching([&] { LoadRoom(room.get()); });
}

zel::Status TAdrReestr::GetFullAdrId(const QString& CodeUp, enLevel LevelAdr, QString* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetFullAdrId"));
        result->clear();
        if (IsEmptyValue(CodeUp))
            return;
        zel::db::StoredProc& proc = dm_.GetFullAdrId;
        const CloseAfter closing(proc);
        proc.close();
        proc.setValue(QStringLiteral("@CodeUp"), CodeUp);
        proc.setValue(QStringLiteral("@LevelAdr"), zel::Variant::null());
        proc.execute();
        *result = TextOf(proc.value(QStringLiteral("@AdrID")));
    });
}

zel::Status TAdrReestr::CheckLevelAdr(const QString& CodeUp, int32_t* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.CheckLevelAdr"));
        *result = 0;
        Catching([&] {
            zel::db::StoredProc& proc = dm_.CheckLevelAdr;
            proc.close();
            proc.setValue(QStringLiteral("@CodeUp"), CodeUp);
            proc.execute();
            *result = IntOf(proc.returnValue());
        });
    });
}

zel::Status TAdrReestr::GetCodeAdr(enLevel LevelAdr, const QString& CodeUp, QString* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.GetCodeAdr"));
        *result = NextCode(LevelAdr, CodeUp);
    });
}

// The code for a new element: the level letter and the next free number,
// padded to the level's width (never cut).
QString TAdrReestr::NextCode(enLevel level, const QString& codeUp)
{
    zel::db::StoredProc& proc = dm_.GetCodeAdr;
    const CloseAfter closing(proc);
    proc.close();
    proc.setValue(QStringLiteral("@LevelAdr"), int32_t(level));
    proc.setValue(QStringLiteral("@CodeUp"), codeUp);
    proc.open();
    const QString number = QString::number(IntOf(proc.recordset()->value(QStringLiteral("CodeAdr"))) + 1);
    const LevelCode* code = RegistryLevelCode(level);
    return code ? QChar(code->letter) + number.rightJustified(code->width - 1, u'0') : number;
}

}  // namespace ZelLib
