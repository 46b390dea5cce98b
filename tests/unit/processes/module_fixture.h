// The module loaded into the host with one document open, for calling the system functions
// from LISP and reading what they answered and printed.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ovhost/host.h"
#include "ovwin/text.h"

extern "C" std::int32_t ovrxEntryPoint(std::int32_t message, void* appId);
extern "C" std::uint32_t ovrxGetApiVersion(std::uint32_t value);

namespace proctest {

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<ovhost::Host>(ovhost::HostOptions{false});
    host_->openDocument(u"A.pln");
    std::u16string why;
    ASSERT_TRUE(host_->loadLinkedModule(u"vext", ovrxEntryPoint, ovrxGetApiVersion, &why))
        << ovwin::toUtf8(why);
  }
  void TearDown() override { host_.reset(); }

  // The printed value of a call, or "error: ..." when it failed.
  std::string eval(const std::u16string& text) {
    const ovhost::EvalOutcome r = host_->eval(text);
    return r.ok ? ovwin::toUtf8(r.value) : "error: " + ovwin::toUtf8(r.error);
  }
  std::string output() const { return ovwin::toUtf8(host_->output()); }

  std::unique_ptr<ovhost::Host> host_;
};

}  // namespace proctest
