#pragma once
// Shared by the expression tests: evaluation with the names known without a
// report plus a few test names, and values written as "Kind text".

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "expr/expr.h"
#include "expr/standalone_names.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace bevaro::test {

/// "Real 3,5", "String abc", "Null ": the kind and the value's own text.
inline std::string typed(const Variant& v) {
  return std::string(kindName(v.kind())) + " " + toText(v);
}

/// Installs the standalone names, with a few extra variables answered first:
/// n (Null), x (the integer 10), s (the text "abc").
class ExprTest : public testing::Test {
 protected:
  void SetUp() override {
    SetTypeErrorMode(0);
    SetExpressionHandler([this](const std::string& name, const StringList* params, Variant& value) {
      auto it = Variables.find(upperAscii(name));
      if (!params && it != Variables.end())
        value = it->second;
      else
        Names.Resolve(name, params, value);
    });
  }
  void TearDown() override {
    SetExpressionHandler(nullptr);
    SetTypeErrorMode(0);
  }

  Variant eval(std::string_view text) {
    Names.Context().ClearError();
    Variant v;
    EvaluateExpression(text, v);
    return v;
  }
  std::string evalTyped(std::string_view text) { return typed(eval(text)); }

  /// The message of the error the evaluation raises, or "no error".
  std::string errorOf(std::string_view text) {
    try {
      eval(text);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  /// The first message the functions reported during the last evaluation.
  std::string reported() { return Names.Context().FirstError(); }

  StandaloneNames Names;
  std::map<std::string, Variant> Variables{
      {"N", Variant::null()}, {"X", Variant(10)}, {"S", Variant("abc")}};
};

}  // namespace bevaro::test
