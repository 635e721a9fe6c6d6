// The coordinate expressions of the theme tables.
#include <gtest/gtest.h>

#include "controls/lumen_button/themes/expr.h"

namespace wl::controls::themes {
namespace {

// Division and multiplication bind tighter than + and -, which go left to right, and results keep
// fractions. Parentheses group, a leading minus negates, and an empty Expr gives 0.
TEST(ThemeExpr, EvaluatesLeftToRightWithDivisionFirst) {
  EXPECT_EQ(Expr("SW-SW/4-1").Evaluate(201, 25), 201 - 50.25 - 1);
  EXPECT_EQ(Expr("SH/2-1").Evaluate(0, 25), 11.5);
  EXPECT_EQ(Expr("SH-(SH/2-SH/6)").Evaluate(0, 24), 16);
  EXPECT_EQ(Expr("SW-3").Evaluate(89, 0), 86);
  EXPECT_EQ(Expr("-SH+2*SW").Evaluate(3, 5), 1);
  EXPECT_EQ(Expr("12").Evaluate(0, 0), 12);
  EXPECT_EQ(Expr().Evaluate(7, 7), 0);
}

}  // namespace
}  // namespace wl::controls::themes
