// The module loaded into a host with one document open, as a script sees it: calling its
// functions from LISP and reading what they answered and printed. Also the LISP forms of
// texts that the tests build calls with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ovhost/host.h"
#include "ovwin/text.h"

extern "C" std::int32_t ovrxEntryPoint(std::int32_t message, void* appId);
extern "C" std::uint32_t ovrxGetApiVersion(std::uint32_t value);

namespace test {

// A LISP string literal of a text.
inline std::u16string lit(std::u16string_view text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') out.push_back(u'\\');
    out.push_back(c);
  }
  return out + u"\"";
}

// How LISP prints a list of texts (nil when empty).
inline std::u16string printedList(const std::vector<std::u16string>& items) {
  if (items.empty()) return u"nil";
  std::u16string out = u"(";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out.push_back(u' ');
    out += lit(items[i]);
  }
  return out + u")";
}

class ModuleHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<ovhost::Host>(ovhost::HostOptions{false});
    document_ = host_->openDocument(u"A.pln");
    std::u16string why;
    ASSERT_TRUE(host_->loadLinkedModule(u"vext", ovrxEntryPoint, ovrxGetApiVersion, &why))
        << ovwin::toUtf8(why);
  }
  void TearDown() override { host_.reset(); }

  // The printed value of an expression, or "error: ..." when it failed. What it printed on
  // the command line is printed() until the next call.
  std::u16string eval(std::u16string_view text) {
    host_->clearOutput();
    const ovhost::EvalOutcome r = host_->eval(text);
    return r.ok ? r.value : u"error: " + r.error;
  }
  std::string eval8(std::u16string_view text) { return ovwin::toUtf8(eval(text)); }
  std::string printed() const { return ovwin::toUtf8(host_->output()); }

  // Whether a call failed with the bad-argument message that begins with this text.
  bool refused(std::u16string_view call, std::u16string_view message) {
    return eval(call).starts_with(u"error: ") &&
           host_->output().find(message) != std::u16string::npos;
  }
  std::u16string lastError() { return eval(u"(VEXT-SYS-LASTERR)"); }

  std::unique_ptr<ovhost::Host> host_;
  ovhost::DocumentId document_ = ovhost::kNoDocument;
};

}  // namespace test
