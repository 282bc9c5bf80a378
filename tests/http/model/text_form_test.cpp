// Text forms of model values: constructor names, field precedence,
// parentheses, lists, pairs, optionals and the field kinds.
#include "http/model/text_form.hpp"

#include <gtest/gtest.h>

namespace zubrell::http {
namespace {

TEST(TextForm, WorkedExamples) {
  const Request r{RequestLine{OPTIONS{}, NoResource{}, Version{1, 0}}, {}, std::nullopt};
  EXPECT_EQ(textForm(r), "Request (RequestLine OPTIONS NoResource (Version 1 0)) [] Nothing");
  EXPECT_EQ(textForm(Version{1, 1}), "Version 1 1");
  EXPECT_EQ(textForm(11, Version{1, 1}), "(Version 1 1)");
}

}  // namespace
}  // namespace zubrell::http
