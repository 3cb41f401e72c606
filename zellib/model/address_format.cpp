/*
 * Builds the printable text of an address from a template. Formatter walks the template token by
 * token, copies the literal text into a stack buffer, and lets each token append a level's part,
 * the postal index or a line break. Each written part is followed by the separator, and run trims
 * the last separator before copying the buffer into out. Parts are read through
 * AddressElements::data, so the elements must be attached first.
 */
#include "address_format.h"

#include "accessors.h"
#include "mylibcom.h"

#include <QVarLengthArray>

#include <algorithm>

namespace ZelLib {

using namespace Qt::Literals::StringLiterals;

namespace {

// The part after the last CR LF (the whole text without one) is blank.
bool LastLineBlank(QStringView text)
{
    // p + 2 skips the CR LF itself: for "a\r\n  " only the blank "  " is tested, and a text
    // without CR LF is tested whole.
    const qsizetype p = text.lastIndexOf(u"\r\n");
    return IsEmptyValue(p < 0 ? text : text.mid(p + 2));
}

// Where the first "%" of text is, -1 without one.
qsizetype PercentIn(QStringView text)
{
    const auto found = std::find(text.begin(), text.end(), u'%');
    return found == text.end() ? -1 : found - text.begin();
}

// The text being built, on the stack while it is short.
class TextBuffer {
public:
    void add(QStringView text) { chars_.append(text.data(), text.size()); }
    void add(QChar c) { chars_.append(c); }
    // Clamped at zero, so dropping a separator from a shorter buffer empties it instead of asking
    // for a negative size.
    void chop(qsizetype n) { chars_.resize(std::max<qsizetype>(0, chars_.size() - n)); }
    QStringView view() const { return QStringView(chars_.constData(), chars_.size()); }

private:
    QVarLengthArray<QChar, 512> chars_;
};

class Formatter {
public:
    Formatter(QString& out, const AddressElements& elements, const FormatSettings& settings,
              const QString& separator, enFormatType formatType)
        : out_(out), elements_(elements), settings_(settings), separator_(separator),
          formatType_(formatType), hasDefault_(!IsEmptyValue(settings.defaultAdr))
    {
    }

    void run(const QString& fmtString)
    {
        // Emptied first, so an exception from an element leaves out blank; out gets the result
        // only at the end.
        out_.clear();
        QStringView rest(fmtString);
        // Each token is four characters, so rest restarts at p + 4. For "%ci1, %st2" the first
        // pass handles ci with 1 and leaves ", %st2"; the second pass copies ", ", handles st with
        // 2 and leaves rest empty.
        for (qsizetype p; (p = PercentIn(rest)) >= 0; rest = rest.mid(p + 4, 255)) {
            text_.add(rest.left(p));
            const QStringView code = rest.mid(p + 1, 2);
            // A template that ends right after the code gives a null argument, for which
            // attributeText returns no word.
            const QChar arg = p + 3 < rest.size() ? rest[p + 3] : QChar();
            token(code, arg);
        }
        const QStringView text = text_.view();
        // A buffer "Moscow, \r\n" with separator ", " loses the line break first, so the chop
        // below reaches the separator and leaves "Moscow".
        if (text.size() >= 2 && text[text.size() - 2] == u'\r')
            text_.chop(2);
        text_.chop(separator_.size());
        text_.add(rest);
        out_ = text_.view().toString();
    }

private:
    // Packs two UTF-16 units into one value that can serve as a case label: Key(u'c', u'o') is
    // 0x0063006F.
    static constexpr uint32_t Key(char16_t first, char16_t second) { return uint32_t(first) << 16 | second; }

    void token(QStringView code, QChar arg)
    {
        if (code.size() < 2)
            return;
        switch (Key(code[0].unicode(), code[1].unicode())) {
        case Key(u'c', u'o'):
            if (!isDefaultLevel(kCountry))
                element(kCountry, arg);
            break;
        case Key(u'r', u'e'):
            // Region and area are also skipped when the city stands for that level.
            if (!isDefaultLevel(kRegion) && !leftOutByCity(levRegion))
                element(kRegion, arg);
            break;
        case Key(u'a', u'r'):
            if (!isDefaultLevel(kArea) && !leftOutByCity(levArea))
                element(kArea, arg);
            break;
        case Key(u'c', u'i'):
            if (!isDefaultLevel(kCity))
                element(kCity, arg);
            break;
        case Key(u'r', u'a'):
            if (!isDefaultLevel(kRajon))
                element(kRajon, arg);
            break;
        case Key(u's', u'e'):
            if (!isDefaultLevel(kSettlement))
                element(kSettlement, arg);
            break;
        case Key(u's', u't'):
            if (!isDefaultLevel(kStreet))
                element(kStreet, arg);
            break;
        case Key(u'h', u'o'):
            if (!isDefaultLevel(kHome))
                house(arg);
            break;
        case Key(u'r', u'm'):
            // The flat is never compared with the default identifier; it is written whenever its
            // name is not blank.
            if (!IsEmptyValue(elements_.data[kRoom]->naim()))
                element(kRoom, arg);
            break;
        case Key(u'z', u'i'): {
            const QString zip = GetProp(elements_.home.get(), &IHome::get_ZipCode);
            if (!IsEmptyValue(zip))
                writePart(zip);
            break;
        }
        case Key(u'n', u's'):
            // A break goes in only after some text and when the current line is not blank, so ns
            // at the start or twice in a row adds no empty line.
            if (!IsEmptyValue(text_.view()) && !LastLineBlank(text_.view()))
                text_.add(u"\r\n");
            break;
        case Key(u'n', u'h'):
            text_.add(u"\r\n");
            break;
        default:
            break;
        }
    }

    // The city stands for this level, and the default form leaves it out.
    bool leftOutByCity(enLevel level) const
    {
        return formatType_ != fmtFull && GetProp(elements_.city.get(), &ICity::get_Concernment) == level;
    }

    // The element's code equals the piece of DefaultAdr at its level letter
    // (from the first character when the letter is missing). Never the flat.
    bool isDefaultLevel(LevelIndex index) const
    {
        if (!hasDefault_)
            return false;
        const LevelCode& level = kLevelCodes[index];
        // A missing letter gives -1, which is clamped to the start. With DefaultAdr "c643r34", the
        // region letter is at 4 and width 3 gives the piece "r34".
        const qsizetype p = std::max<qsizetype>(0, settings_.defaultAdr.indexOf(QChar(level.letter)));
        const QStringView piece = QStringView(settings_.defaultAdr).mid(p, level.width);
        return elements_.data[index]->codeAdr() == piece;
    }

    void writePart(QStringView text)
    {
        text_.add(text);
        text_.add(separator_);
    }

    QString attributeText(IAttribute* attr, QChar arg) const
    {
        // Argument 5 also sets the attribute's mode to after-name. Element has already read the
        // mode by then, so the change shows only in later uses of the attribute.
        switch (arg.unicode()) {
        case u'1': return TrimBlanks(GetProp(attr, &IAttribute::get_FullNaim));
        case u'2': return GetProp(attr, &IAbstractClass::get_Naim);
        case u'3': return GetProp(attr, &IAttribute::get_Naim1);
        case u'4': return GetProp(attr, &IAttribute::get_Naim2);
        case u'5':
            zel::check(attr->put_ShowMode(smAfterNaim));
            return u", "_s + TrimBlanks(GetProp(attr, &IAttribute::get_FullNaim)) + u' ';
        default: return {};
        }
    }

    // The name (with prefix and exchange text for streets and settlements) and
    // the attribute word placed by the address's or else the attribute's mode,
    // then the separator. A blank name writes nothing.
    void element(LevelIndex index, QChar arg)
    {
        const ElementData* item = elements_.data[index];
        const QString& naim = item->naim();
        IAttribute* attr = item->attr();
        const enShowMode mode = settings_.showModeAttribute == smDefault ? GetProp(attr, &IAttribute::get_ShowMode)
                                                                          : settings_.showModeAttribute;
        QString composed;
        const QString* name = &naim;
        const enLevel level = item->levelAdr();
        if (level == levSettlement || level == levStreet) {
            if (!item->prefix())
                throw zel::ComError(zel::hr::NoInterface, u"Interface not supported: "_s + IStreet::IID.toString());
            if (!IsEmptyValue(*item->exchStr()))
                name = &(composed = *item->exchStr() + u' ' + naim);
            if (!item->prefix()->isEmpty())
                name = &(composed = *item->prefix() + u' ' + *name);
        }
        const QString word = TrimBlanks(attributeText(attr, arg));
        // Checked after attributeText has run, so argument 5 changes the mode even when nothing is
        // written.
        if (IsEmptyValue(naim))
            return;
        if (word.isEmpty() || mode == smNoPrint) {
            writePart(*name);
        } else if (mode == smBeforeNaim) {
            text_.add(word);
            text_.add(settings_.charSeparAttribute);
            writePart(*name);
        } else if (mode == smAfterNaim) {
            text_.add(*name);
            text_.add(settings_.charSeparAttribute);
            writePart(word);
        }
    }

    // The number, then the litera in place of the separator after it, then
    // the building as a part of its own.
    void house(QChar arg)
    {
        IHome* home = elements_.home.get();
        // Writes the number and a separator, which the litera branch below removes: "12" with
        // litera "A" gives "12 a" for ltLitera and "12/A" for ltDecimal, each then followed by the
        // separator.
        element(kHome, arg);
        const QString litera = GetProp(home, &IHome::get_Litera);
        if (!IsEmptyValue(litera)) {
            text_.chop(separator_.size());
            switch (GetProp(home, &IHome::get_LiteraType)) {
            case ltLitera:
                text_.add(u' ');
                writePart(litera.toLower());
                break;
            case ltDecimal:
                text_.add(u'/');
                writePart(litera);
                break;
            default: break;
            }
        }
        const QString building = GetProp(home, &IHome::get_Building);
        if (IsEmptyValue(building))
            return;
        switch (GetProp(home, &IHome::get_BuildType)) {
        case blCorpus: buildingPart(u"корп. ", building); break;
        case blBuild: buildingPart(u"стр. ", building); break;
        case blConstruct: buildingPart(u"соор. ", building); break;
        default: break;
        }
    }

    void buildingPart(QStringView kind, QStringView building)
    {
        text_.add(kind);
        writePart(building);
    }

    QString& out_;
    TextBuffer text_;
    const AddressElements& elements_;
    const FormatSettings& settings_;
    const QString& separator_;
    const enFormatType formatType_;
    const bool hasDefault_;
};

}  // namespace

void FormatAddress(QString& out, const AddressElements& elements, const FormatSettings& settings,
                   const QString& fmtString, const QString& charSepar, enFormatType formatType)
{
    Formatter(out, elements, settings, charSepar, formatType).run(fmtString);
}

}  // namespace ZelLib
