// Texts, formats and visibility conditions of templates.
#include "platform/report/expression.h"
#include "platform/report/report_error.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>

using namespace zel::report;

namespace {

// Answers references from a hash keyed "source.name", or just "name" when there is no source; an
// absent key gives nullopt, which differs from a stored empty value.
class MapResolver : public ValueResolver {
 public:
  explicit MapResolver(QVariantHash values) : values_(std::move(values)) {}
  std::optional<QVariant> value(const Reference& ref) override {
    // For example, source "ViewSpr" and name "b" give the key "ViewSpr.b".
    const QString key = ref.source.isEmpty() ? ref.name : ref.source + u'.' + ref.name;
    if (!values_.contains(key)) return std::nullopt;
    return values_.value(key);
  }

 private:
  QVariantHash values_;
};

}  // namespace

TEST(ExpressionTest, FormatsOfNumbersDatesAndTexts) {
  const struct {
    QVariant value;
    const char* format;
    const char* expected;
  } cases[] = {
      {1234567, "# ##0", "1 234 567"},
      {1234567.891, "# ##0,00", "1 234 567,89"},
      {-1234.5, "# ##0.00", "-1 234.50"},
      {-0.001, "0.00", "0.00"},
      {"12,5", "0.0", "12.5"},
      {" 1 000 ", "0", "1000"},
      {"не число", "0.00", "не число"},
      {QDate(2026, 3, 8), "dd.MM.yyyy", "08.03.2026"},
      {"2026-03-08", "d MMMM yyyy", "8 марта 2026"},
      {"08.03.2026", "yyyy", "2026"},
      {"2026-03-08T14:30:00", "dd.MM.yyyy HH:mm", "08.03.2026 14:30"},
      {"", "dd.MM.yyyy", ""},
      {QVariant(), "# ##0", ""},
      {"  Иванова  ", "trim", "Иванова"},
      {"ул. ленина", "upper", "УЛ. ЛЕНИНА"},
      {QDate(2026, 1, 2), "", "02.01.2026"},
      {true, "", "да"},
      {2.5, "", "2.5"},
  };
  // The cases show a comma as decimal separator both read ("12,5") and written ("# ##0,00"),
  // -0.001 rounding to "0.00" with no minus sign, non-numeric text passed through unchanged, and
  // empty or null values printing nothing whatever the format.
  for (const auto& c : cases)
    EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.format << " " << c.value.toString().toStdString();
}

TEST(ExpressionTest, TextsWithReferences) {
  MapResolver values({{"a", "А"}, {"ViewSpr.b", 1500}, {"d", "2026-12-15"}});
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[a]-[ViewSpr.b:# ##0]", "А-1 500"},
      {"[[a] буквально", "[a] буквально"},
      {"незакрытая [скобка", "незакрытая [скобка"},
      {"[нет]|", "|"},
      {"Дата: [d:dd.MM.yyyy] г.", "Дата: 15.12.2026 г."},
      {"без ссылок", "без ссылок"},
  };
  // "[[" gives a literal "[", an unclosed bracket stays as written, and an unknown reference
  // prints nothing.
  for (const auto& c : cases) EXPECT_EQ(TextTemplate(QString::fromUtf8(c.text)).evaluate(values), QString::fromUtf8(c.expected)) << c.text;

  // An aggregate, a dotted source and name, and a format after the first colon are split apart.
  const Reference sum = parseReference("SUM(ViewSpr.amount):# ##0");
  EXPECT_EQ(sum.aggregate, Aggregate::Sum);
  EXPECT_EQ(sum.source, "ViewSpr");
  EXPECT_EQ(sum.name, "amount");
  EXPECT_EQ(sum.format, "# ##0");
  EXPECT_EQ(parseReference("COUNT()").aggregate, Aggregate::Count);
  // Only the first colon splits name from format, so "HH:mm" keeps its own colon.
  EXPECT_EQ(parseReference("time:HH:mm").format, "HH:mm");
}

TEST(ExpressionTest, Conditions) {
  MapResolver values({{"VisPred", true}, {"fl_Doubles", false}, {"typ", "предварительная"}, {"n", 5}, {"s", "10"}, {"empty", ""}, {"ViewSpr.annul", 1}});
  const struct {
    const char* condition;
    bool expected;
  } cases[] = {
      {"", true},
      {"VisPred", true},
      {"not VisPred", false},
      {"fl_Doubles", false},
      {"VisPred and not fl_Doubles", true},
      {"fl_Doubles or n > 4", true},
      {"typ = 'предварительная'", true},
      {"typ <> \"предварительная\"", false},
      {"n >= 5 and n < 6", true},
      {"s > 9", true},  // numbers compare as numbers, not as texts
      {"[empty]", false},
      {"empty = ''", true},
      {"unknown", false},
      {"ViewSpr.annul = 1", true},
      {"(fl_Doubles or VisPred) and (n = 5)", true},
      {"NOT (n = 5)", false},
  };
  // An empty condition is true; an empty text value, as in "[empty]", and an unknown name are both
  // false.
  for (const auto& c : cases) EXPECT_EQ(Condition(QString::fromUtf8(c.condition)).evaluate(values), c.expected) << c.condition;

  // Malformed conditions throw from the Condition constructor, before any evaluate.
  for (const char* bad : {"n =", "(VisPred", "'open", "n = 5 5", "and"}) EXPECT_THROW(Condition(QString::fromUtf8(bad)), ReportError) << bad;
}
