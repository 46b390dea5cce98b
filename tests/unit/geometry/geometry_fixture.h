// A host with one document and the module loaded, for the geometry of the drawing: entities
// made as a script makes them (entmake) or put straight into the drawing when the data is
// something entmake refuses, and the points and values that LISP calls answer, read at
// full precision from LISP variables.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawing/entities.h"
#include "drawing/entity_lists.h"
#include "host_state.h"
#include "ovhost/host.h"
#include "ovwin/text.h"

extern "C" std::int32_t ovrxEntryPoint(std::int32_t message, void* appId);
extern "C" std::uint32_t ovrxGetApiVersion(std::uint32_t value);

namespace geotest {

using Point = OvGePoint3d;

class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<ovhost::Host>(ovhost::HostOptions{false});
    host_->openDocument(u"Geometry.pln");
    std::u16string why;
    ASSERT_TRUE(host_->loadLinkedModule(u"vext", ovrxEntryPoint, ovrxGetApiVersion, &why))
        << ovwin::toUtf8(why);
  }
  void TearDown() override { host_.reset(); }

  ovhost::Document& doc() { return *ovhost::hostState()->active; }
  ovhost::db::Drawing& drawing() { return doc().drawing(); }

  // The printed value of an expression, or "error: ..." when it failed.
  std::string eval(std::u16string_view text) {
    const ovhost::EvalOutcome r = host_->eval(text);
    return ovwin::toUtf8(r.ok ? r.value : u"error: " + r.error);
  }

  // Makes an entity with entmake from the text of its list and binds its name to symbol.
  void make(std::u16string_view symbol, std::u16string_view list) {
    ASSERT_NE(eval(u"(entmake '" + std::u16string(list) + u")"), "nil") << ovwin::toUtf8(list);
    eval(u"(setq " + std::u16string(symbol) + u" (entlast))");
  }

  // Puts an entity straight into the drawing and binds its name to symbol.
  template <class E>
  E& put(std::u16string_view symbol, std::unique_ptr<E> entity) {
    E* e = static_cast<E*>(drawing().appendEntity(std::move(entity)));
    doc().interp().setGlobal(symbol, ovhost::db::enameValue(e->objectId()));
    return *e;
  }

  ovhost::lisp::Value global(std::u16string_view name) { return doc().interp().global(name); }

  // The points of a list of points held in a LISP variable.
  std::vector<Point> points(std::u16string_view name) {
    std::vector<Point> out;
    for (ovhost::lisp::Value p = global(name); p.isCons(); p = p.cdr()) {
      const ovhost::lisp::Value& q = p.car();
      out.push_back({q.car().asNumber(), q.cdr().car().asNumber(), q.cdr().cdr().car().asNumber()});
    }
    return out;
  }

  // Whether a call fails with the module's numbered message of that function.
  bool refused(std::u16string_view call, std::u16string_view function) {
    host_->clearOutput();
    const bool failed = !host_->eval(call).ok;
    return failed && host_->output().find(std::u16string(function) + u": bad arguments") !=
                         std::u16string::npos;
  }

  std::unique_ptr<ovhost::Host> host_;
};

inline ::testing::AssertionResult near(const Point& a, const Point& b, double eps) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << " " << a.y << " " << a.z << ") vs (" << b.x
                                       << " " << b.y << " " << b.z << ")";
}

}  // namespace geotest
