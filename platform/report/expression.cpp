/*
 * Implements the template expression language: bracketed references in texts, their output
 * formats, and visibility conditions. TextTemplate splits a text once into literal parts and
 * parsed References; evaluate asks a ValueResolver for each reference and formats the answer
 * through formatValue. A Condition parses its text at construction into a shared tree of Node
 * values with a recursive-descent ConditionParser, throwing ReportError on bad input, and evaluate
 * walks that tree against a resolver. Values are coerced loosely by asNumber, asDateTime and
 * plainText, so strings from the data still compare and format as numbers or dates.
 */
#include "platform/report/expression.h"

#include "platform/report/report_error.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace zel::report {

namespace {

// Accepts QDate, QDateTime, and strings in "yyyy-MM-dd" or "dd.MM.yyyy" form, each optionally
// followed by a time after one separator character. An invalid date gives nullopt, and a missing
// or unreadable time becomes midnight.
std::optional<QDateTime> asDateTime(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QString: {
      const QString s = v.toString().trimmed();
      // The forms the desk's data come in, told apart by their punctuation.
      if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid()) return std::nullopt;
        if (s.size() == 10) return QDateTime(d, QTime(0, 0));
        // Takes 8 characters after index 10, whatever the separator there is.
        const QTime t = QTime::fromString(s.mid(11, 8), Qt::ISODate);
        return QDateTime(d, t.isValid() ? t : QTime(0, 0));
      }
      if (s.size() >= 10 && s[2] == u'.' && s[5] == u'.') {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) return std::nullopt;
        const QTime t = s.size() > 10 ? QTime::fromString(s.mid(11), QStringLiteral("HH:mm:ss")) : QTime();
        return QDateTime(d, t.isValid() ? t : QTime(0, 0));
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// Accepts number types, bool as 1 or 0, and strings with space or non-breaking-space grouping and
// a comma decimal. Example: "1 234,50" becomes "1234.50", which gives 1234.5. "1,234.5" becomes
// "1.234.5" and fails, giving nullopt.
std::optional<double> asNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::Bool: return v.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: {
      QString s = v.toString().trimmed();
      s.remove(u' ').remove(QChar(0xA0));
      s.replace(u',', u'.');
      bool ok = false;
      const double d = s.toDouble(&ok);
      if (ok) return d;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// Null or unknown values give an empty string, and bools give "да" or "нет". A date-time at
// exactly midnight drops its time. Doubles use 15 significant digits, so 0.1 prints as "0.1".
QString plainText(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::UnknownType: return {};
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("да") : QStringLiteral("нет");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy")) : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    default: return v.isNull() ? QString() : v.toString();
  }
}

// "# ##0,00": grouping with a space, two decimals after a comma.
QString formatNumber(double value, const QString& format) {
  // Scans back from the end over 0 and # to the last '.' or ',', which becomes the decimal
  // separator. Example: "# ##0,00" gives point 5, intPart "# ##0", decimals 2 and group ' ';
  // -1234.567 then becomes "1234.57", splits into "1234" and "57", is grouped to "1 234" and ends
  // as "-1 234,57".
  int point = -1;
  for (int i = format.size() - 1; i >= 0; --i) {
    const QChar c = format[i];
    if (c == u'.' || c == u',') {
      point = i;
      break;
    }
    if (c != u'0' && c != u'#') break;
  }
  const QString intPart = point < 0 ? format : format.left(point);
  const int decimals = point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
  QChar group;
  if (intPart.contains(u' ')) group = u' ';
  else if (intPart.contains(u',')) group = u',';
  QString digits = QString::number(std::fabs(value), 'f', decimals);
  QString fraction;
  if (decimals > 0) {
    fraction = digits.mid(digits.size() - decimals);
    digits.chop(decimals + 1);
  }
  if (!group.isNull())
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, group);
  // The minus sign is kept only when the rounded value is non-zero, so -0.004 with "0.00" prints
  // "0.00" and not "-0.00".
  QString out = (value < 0 && std::round(value * std::pow(10, decimals)) != 0 ? QStringLiteral("-") : QString()) + digits;
  if (decimals > 0) out += format[point] + fraction;
  return out;
}

// Only 0, #, space, comma and dot are allowed, and at least one digit placeholder must be present.
bool isNumberFormat(const QString& format) {
  for (QChar c : format)
    if (c != u'0' && c != u'#' && c != u' ' && c != u',' && c != u'.') return false;
  return format.contains(u'0') || format.contains(u'#');
}

}  // namespace

// Checks run in order: empty, the three keywords, number patterns, then any format containing d, M
// or y as a Russian-locale date pattern. A value that does not convert, or a format that matches
// nothing, falls back to plain text.
QString formatValue(const QVariant& value, const QString& format) {
  if (format.isEmpty()) return plainText(value);
  if (format == QLatin1String("upper")) return plainText(value).toUpper();
  if (format == QLatin1String("lower")) return plainText(value).toLower();
  if (format == QLatin1String("trim")) return plainText(value).trimmed();
  if (isNumberFormat(format)) {
    const auto n = asNumber(value);
    return n ? formatNumber(*n, format) : plainText(value);
  }
  if (format.contains(u'd') || format.contains(u'M') || format.contains(u'y')) {
    const auto dt = asDateTime(value);
    static const QLocale russian(QLocale::Russian);
    return dt ? russian.toString(*dt, format) : plainText(value);
  }
  return plainText(value);
}

bool isTrue(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  // The string "0" converts to 0 and is false. A null value has no number, its plain text is
  // empty, and so it is false too.
  if (const auto n = asNumber(v)) return *n != 0;
  const QString s = plainText(v).trimmed();
  return !(s.isEmpty() || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s.compare(QStringLiteral("нет"), Qt::CaseInsensitive) == 0);
}

// The format starts at the first ':' after the last ')', so a colon inside parentheses is not
// taken as the format. Example: "SUM(Doc.sum):# ##0,00" gives format "# ##0,00", aggregate Sum,
// source "Doc" and name "sum".
Reference parseReference(const QString& inner) {
  Reference ref;
  QString body = inner.trimmed();
  const int open = static_cast<int>(body.indexOf(u'('));
  const int close = static_cast<int>(body.lastIndexOf(u')'));
  int colon = static_cast<int>(body.indexOf(u':', close < 0 ? 0 : close));
  if (colon >= 0) {
    ref.format = body.mid(colon + 1).trimmed();
    body = body.left(colon).trimmed();
  }
  if (open > 0 && close > open) {
    const QString fn = body.left(open).trimmed().toUpper();
    struct Fn {
      const char* name;
      Aggregate agg;
    };
    static constexpr Fn kFns[] = {{"SUM", Aggregate::Sum}, {"COUNT", Aggregate::Count}, {"AVG", Aggregate::Avg}, {"MIN", Aggregate::Min}, {"MAX", Aggregate::Max}};
    // Function names match case-insensitively. An unknown name leaves body whole, parentheses
    // included, and aggregate stays None.
    for (const auto& f : kFns)
      if (fn == QLatin1String(f.name)) {
        ref.aggregate = f.agg;
        body = body.mid(open + 1, close - open - 1).trimmed();
      }
  }
  const int dot = static_cast<int>(body.indexOf(u'.'));
  if (dot > 0) {
    ref.source = body.left(dot);
    ref.name = body.mid(dot + 1);
  } else if (ref.aggregate == Aggregate::Count && !body.isEmpty()) {
    ref.source = body;  // COUNT(Source)
  } else {
    ref.name = body;
  }
  return ref;
}

// "[[" yields '['. A '[' with no later ']' stays literal, and so does a lone ']'. Example: "No
// [[1]: [Doc.num]" gives the literal "No [1]: " followed by reference 0.
TextTemplate::TextTemplate(const QString& text) {
  QString literal;
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n) {
    const QChar c = text[i];
    if (c == u'[' && i + 1 < n && text[i + 1] == u'[') {
      literal += u'[';
      i += 2;
      continue;
    }
    const int close = c == u'[' ? static_cast<int>(text.indexOf(u']', i + 1)) : -1;
    if (close < 0) {
      literal += c;
      ++i;
      continue;
    }
    if (!literal.isEmpty()) parts_.push_back({literal, -1});
    literal.clear();
    references_.push_back(parseReference(text.mid(i + 1, close - i - 1)));
    // Only an unqualified PAGES counts; "[Doc.PAGES]" does not set the flag.
    if (references_.back().source.isEmpty() && references_.back().name == QLatin1String("PAGES")) usesPageCount_ = true;
    parts_.push_back({{}, static_cast<int>(references_.size()) - 1});
    constant_ = false;
    i = close + 1;
  }
  if (!literal.isEmpty()) parts_.push_back({literal, -1});
}

QString TextTemplate::evaluate(ValueResolver& resolver) const {
  QString out;
  for (const Part& p : parts_) {
    if (p.reference < 0) {
      out += p.literal;
      continue;
    }
    const Reference& ref = references_[p.reference];
    // A reference the resolver answers with nullopt adds nothing to the output.
    if (const auto v = resolver.value(ref)) out += formatValue(*v, ref.format);
  }
  return out;
}

// ---- Conditions ----------------------------------------------------------

struct Condition::Node {
  // Not uses only left; Compare uses op with left and right operands.
  enum Kind { Operand, Not, And, Or, Compare } kind = Operand;
  QString op;
  std::optional<Reference> ref;  // Operand: a reference ...
  QVariant literal;              // ... or a literal
  std::shared_ptr<const Node> left, right;

  // An unknown reference yields a null QVariant, which is false and compares as empty text.
  QVariant value(ValueResolver& r) const {
    if (!ref) return literal;
    return r.value(*ref).value_or(QVariant());
  }

  bool truth(ValueResolver& r) const {
    switch (kind) {
      case Operand: return isTrue(value(r));
      case Not: return !left->truth(r);
      case And: return left->truth(r) && right->truth(r);
      case Or: return left->truth(r) || right->truth(r);
      case Compare: break;
    }
    const QVariant a = left->value(r), b = right->value(r);
    int cmp = 0;
    const auto na = asNumber(a), nb = asNumber(b);
    // Both sides are compared as numbers when both convert, and otherwise by case-sensitive text.
    // Example: '10' against 9 is numeric 10 > 9, while 'abc' against 5 compares as text.
    if (na && nb) cmp = *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    else cmp = plainText(a).compare(plainText(b));
    if (op == QLatin1String("=")) return cmp == 0;
    if (op == QLatin1String("<>") || op == QLatin1String("!=")) return cmp != 0;
    if (op == QLatin1String("<")) return cmp < 0;
    if (op == QLatin1String("<=")) return cmp <= 0;
    if (op == QLatin1String(">")) return cmp > 0;
    // Reached only for ">=", the last of the seven operators the parser produces.
    return cmp >= 0;
  }
};

namespace {

// Precedence runs from or, lowest, through and, to not, parentheses and a single comparison.
// Keywords match case-insensitively and as whole words only.
class ConditionParser {
 public:
  explicit ConditionParser(const QString& text) : text_(text) {}

  std::shared_ptr<const Condition::Node> parse() {
    auto node = orExpr();
    skipSpace();
    // Leftover input is an error, as in "a = 1 b".
    if (pos_ < text_.size()) fail();
    return node;
  }

 private:
  using NodePtr = std::shared_ptr<const Condition::Node>;
  [[noreturn]] void fail() const { throw ReportError(QStringLiteral("Неверное условие видимости: %1").arg(text_)); }
  void skipSpace() {
    while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
  }
  bool word(const char* w) {
    skipSpace();
    const QLatin1String lw(w);
    if (text_.mid(pos_, lw.size()).compare(lw, Qt::CaseInsensitive) != 0) return false;
    const qsizetype end = pos_ + lw.size();
    // Requires a word boundary, so "order" is not read as "or" followed by "der".
    if (end < text_.size() && (text_[end].isLetterOrNumber() || text_[end] == u'_')) return false;
    pos_ = end;
    return true;
  }
  NodePtr binary(Condition::Node::Kind kind, NodePtr l, NodePtr r) {
    auto n = std::make_shared<Condition::Node>();
    n->kind = kind;
    n->left = std::move(l);
    n->right = std::move(r);
    return n;
  }
  NodePtr orExpr() {
    auto n = andExpr();
    while (word("or")) n = binary(Condition::Node::Or, n, andExpr());
    return n;
  }
  NodePtr andExpr() {
    auto n = unary();
    while (word("and")) n = binary(Condition::Node::And, n, unary());
    return n;
  }
  NodePtr unary() {
    // not binds tighter than and and or, so "not a and b" means "(not a) and b".
    if (word("not")) return binary(Condition::Node::Not, unary(), nullptr);
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == u'(') {
      ++pos_;
      auto n = orExpr();
      skipSpace();
      if (pos_ >= text_.size() || text_[pos_] != u')') fail();
      ++pos_;
      return n;
    }
    auto left = operand();
    skipSpace();
    // Two-character operators are tried first so "<=" is not read as "<" followed by "=". Only one
    // comparison is taken, so "a < b < c" fails at the leftover text.
    for (const char* op : {"<>", "!=", "<=", ">=", "=", "<", ">"}) {
      const QLatin1String lop(op);
      if (text_.mid(pos_, lop.size()) == lop) {
        pos_ += lop.size();
        auto n = std::make_shared<Condition::Node>();
        n->kind = Condition::Node::Compare;
        n->op = lop;
        n->left = left;
        n->right = operand();
        return n;
      }
    }
    return left;
  }
  NodePtr operand() {
    skipSpace();
    if (pos_ >= text_.size()) fail();
    auto n = std::make_shared<Condition::Node>();
    const QChar c = text_[pos_];
    if (c == u'\'' || c == u'"') {
      const qsizetype end = text_.indexOf(c, pos_ + 1);
      if (end < 0) fail();
      n->literal = text_.mid(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
    } else if (c == u'[') {
      const qsizetype end = text_.indexOf(u']', pos_ + 1);
      if (end < 0) fail();
      n->ref = parseReference(text_.mid(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
    } else if (c.isDigit() || c == u'-') {
      qsizetype end = pos_ + 1;
      while (end < text_.size() && (text_[end].isDigit() || text_[end] == u'.')) ++end;
      bool ok = false;
      n->literal = text_.mid(pos_, end - pos_).toDouble(&ok);
      if (!ok) fail();
      pos_ = end;
    } else if (c.isLetter() || c == u'_') {
      qsizetype end = pos_ + 1;
      while (end < text_.size() && (text_[end].isLetterOrNumber() || text_[end] == u'_' || text_[end] == u'.')) ++end;
      const QString name = text_.mid(pos_, end - pos_);
      for (const char* keyword : {"and", "or", "not"})
        if (name.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0) fail();
      n->ref = parseReference(name);
      pos_ = end;
    } else {
      fail();
    }
    return n;
  }

  QString text_;
  qsizetype pos_ = 0;
};

}  // namespace

Condition::Condition(const QString& text) {
  // Blank or whitespace-only text leaves no root, and evaluate then returns true.
  if (!text.trimmed().isEmpty()) root_ = ConditionParser(text).parse();
}

bool Condition::evaluate(ValueResolver& resolver) const { return !root_ || root_->truth(resolver); }

}  // namespace zel::report
