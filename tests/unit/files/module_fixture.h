// The module loaded into a host with one document, for calling the file functions from
// LISP as a script calls them, and helpers that write LISP texts and the printed form of
// results.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ovhost/host.h"
#include "ovwin/text.h"
#include "scratch.h"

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

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<ovhost::Host>(ovhost::HostOptions{false});
    host_->openDocument(u"Files.pln");
    std::u16string why;
    ASSERT_TRUE(host_->loadLinkedModule(u"vext", ovrxEntryPoint, ovrxGetApiVersion, &why))
        << ovwin::toUtf8(why);
  }
  void TearDown() override { host_.reset(); }

  // The printed value of an expression, or "error: ..." when it failed.
  std::u16string eval(std::u16string_view text) {
    const ovhost::EvalOutcome r = host_->eval(text);
    return r.ok ? r.value : u"error: " + r.error;
  }
  std::string eval8(std::u16string_view text) { return ovwin::toUtf8(eval(text)); }

  // Whether a call failed with the bad-argument message that begins with this text.
  bool refused(std::u16string_view call, std::u16string_view message) {
    host_->clearOutput();
    const bool failed = !host_->eval(call).ok;
    return failed && host_->output().find(message) != std::u16string::npos;
  }
  std::u16string lastError() { return eval(u"(VEXT-SYS-LASTERR)"); }

  std::unique_ptr<ovhost::Host> host_;
  Scratch s_;
};

}  // namespace test
