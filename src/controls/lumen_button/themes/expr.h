#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace wl::controls::themes {

// A coordinate expression of a theme table over the surface's width SW and
// height SH, written as it reads ("SW-SW/4-1", "SH-(SH/2-SH/6)"). It is parsed
// at compile time into a short postfix program and evaluated in double
// precision in the written order, left to right, '*' and '/' before '+' and '-'.
class Expr {
 public:
  // Implicit, so that tables can be written with string literals.
  constexpr Expr() = default;  // the value 0
  consteval Expr(const char* text) {  // NOLINT(google-explicit-constructor)
    Parser parser{text, *this};
    parser.ParseSum();
    if (text[parser.pos] != '\0') throw "unexpected character in a coordinate expression";
  }

  double Evaluate(double sw, double sh) const {
    if (count_ == 0) return 0;
    std::array<double, kMaxOps> stack;  // NOLINT: written before it is read
    std::size_t depth = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const Op& op = ops_[i];
      switch (op.code) {
        case Code::Width: stack[depth++] = sw; break;
        case Code::Height: stack[depth++] = sh; break;
        case Code::Number: stack[depth++] = op.value; break;
        case Code::Negate: stack[depth - 1] = -stack[depth - 1]; break;
        default: {
          const double right = stack[--depth];
          double& left = stack[depth - 1];
          switch (op.code) {
            case Code::Add: left = left + right; break;
            case Code::Subtract: left = left - right; break;
            case Code::Multiply: left = left * right; break;
            default: left = left / right; break;
          }
        }
      }
    }
    return stack[0];
  }

 private:
  static constexpr std::size_t kMaxOps = 24;
  enum class Code : std::uint8_t { Width, Height, Number, Negate, Add, Subtract, Multiply, Divide };
  struct Op {
    Code code = Code::Number;
    double value = 0;
  };

  consteval void Emit(Code code, double value = 0) {
    if (count_ == kMaxOps) throw "coordinate expression too long";
    ops_[count_++] = Op{code, value};
  }

  struct Parser {
    const char* text;
    Expr& out;
    std::size_t pos = 0;

    consteval char Peek() const { return text[pos]; }
    consteval void ParseSum() {
      ParseProduct();
      while (Peek() == '+' || Peek() == '-') {
        const char sign = text[pos++];
        ParseProduct();
        out.Emit(sign == '+' ? Code::Add : Code::Subtract);
      }
    }
    consteval void ParseProduct() {
      ParseUnary();
      while (Peek() == '*' || Peek() == '/') {
        const char op = text[pos++];
        ParseUnary();
        out.Emit(op == '*' ? Code::Multiply : Code::Divide);
      }
    }
    consteval void ParseUnary() {
      if (Peek() == '-') {
        ++pos;
        ParseUnary();
        out.Emit(Code::Negate);
        return;
      }
      ParseAtom();
    }
    consteval void ParseAtom() {
      const char c = Peek();
      if (c == '(') {
        ++pos;
        ParseSum();
        if (Peek() != ')') throw "missing ')' in a coordinate expression";
        ++pos;
      } else if (c == 'S' && (text[pos + 1] == 'W' || text[pos + 1] == 'H')) {
        out.Emit(text[pos + 1] == 'W' ? Code::Width : Code::Height);
        pos += 2;
      } else if (c >= '0' && c <= '9') {
        double value = 0;
        while (Peek() >= '0' && Peek() <= '9') value = value * 10 + (text[pos++] - '0');
        out.Emit(Code::Number, value);
      } else {
        throw "expected SW, SH, a whole number or '(' in a coordinate expression";
      }
    }
  };

  std::array<Op, kMaxOps> ops_{};
  std::size_t count_ = 0;
};

}  // namespace wl::controls::themes
