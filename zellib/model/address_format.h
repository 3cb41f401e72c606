#pragma once
// The text form of an address from a template of four-character tokens:
// "%", a two-letter code (co re ar ci ra se st ho rm for the levels, zi for the
// postal index, ns and nh for line breaks) and one argument character (for the
// levels the form of the attribute word: 1 full, 2 short, 3 and 4 the additional
// forms, 5 ", " + full word placed after the name from then on). Text between
// tokens is copied; after every token only the next 255 characters of the
// template are kept. The separator follows every written part; the last one
// is dropped at the end and the text after the last token is appended.
#include "address_levels.h"

#include <QString>

namespace ZelLib {

struct FormatSettings {
    const QString& defaultAdr;          // an identifier whose levels are left out
    enShowMode showModeAttribute;       // smDefault: as each attribute says
    const QString& charSeparAttribute;  // between a name and its attribute word
};

// Writes the text into out, which it empties first. fmtFull writes every level;
// otherwise the city's Concernment (region or area) leaves that level out.
// Errors of the element objects travel as zel::ComError.
void FormatAddress(QString& out, const AddressElements& elements, const FormatSettings& settings,
                   const QString& fmtString, const QString& charSepar, enFormatType formatType);

}  // namespace ZelLib
