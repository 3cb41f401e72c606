#pragma once
// The only logic a template may hold: texts with references in brackets and
// visibility conditions.
//
// Text: literal text with references "[Name]", "[Source.Name]",
// "[Name:format]" and aggregates "[SUM(Name)]", "[COUNT()]", "[AVG(..)]",
// "[MIN(..)]", "[MAX(..)]"; "[[" is a literal "[". A name is a column of the
// current row, then a variable the program answers, then a built-in: PAGE,
// PAGES, DATE, TIME, LINE (number of the row in its band).
// Formats: numbers "0", "0.00", "# ##0", "# ##0,00"; dates with d, M, y
// ("dd.MM.yyyy", "d MMMM yyyy"); "upper", "lower", "trim".
// Condition: comparisons of operands (names, [references], 'texts', numbers)
// with = <> < <= > >=, joined by and / or, negated by not, grouped in ().
// A lone operand is true unless empty, 0, "false" or "нет".
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace zel::report {

enum class Aggregate { None, Sum, Count, Avg, Min, Max };

struct Reference {
  QString source;  // empty: the current row, then variables and built-ins
  QString name;
  QString format;
  Aggregate aggregate = Aggregate::None;
};

class ValueResolver {
 public:
  virtual ~ValueResolver() = default;
  // nullopt: nothing of that name (the text gets an empty value and the
  // name goes into the report's warnings).
  virtual std::optional<QVariant> value(const Reference& ref) = 0;
};

QString formatValue(const QVariant& value, const QString& format);
bool isTrue(const QVariant& value);

class TextTemplate {
 public:
  explicit TextTemplate(const QString& text = {});
  QString evaluate(ValueResolver& resolver) const;
  bool isConstant() const { return constant_; }
  // Whether the text refers to PAGES: such texts are filled in once the page count is known.
  bool usesPageCount() const { return usesPageCount_; }
  const std::vector<Reference>& references() const { return references_; }

 private:
  struct Part {
    QString literal;
    int reference = -1;
  };
  std::vector<Part> parts_;
  std::vector<Reference> references_;
  bool constant_ = true;
  bool usesPageCount_ = false;
};

class Condition {
 public:
  // Throws ReportError for a condition that cannot be read.
  explicit Condition(const QString& text = {});
  bool isEmpty() const { return !root_; }
  bool evaluate(ValueResolver& resolver) const;

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
};

// Reads "Name", "Source.Name", "Name:format", "SUM(Source.Name):format".
Reference parseReference(const QString& inner);

}  // namespace zel::report
