// The host's utilities: result-buffer chains, command-line output, the wildcard match and
// point measurements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ov/export.h"
#include "ov/resbuf.h"
#include "ovwin/format.h"

// A new node of that type, without successor and with a zero value; null when no memory.
OV_HOST_API resbuf* ovutNewRb(int type) noexcept;
// Frees a whole chain and the texts its nodes own; kStatusNormal.
OV_HOST_API int ovutRelRb(resbuf* chain) noexcept;
// Frees a text that the host handed over (ovedGetVar).
OV_HOST_API void orvn_free(void* text) noexcept;
// A copy of a text allocated as node texts are, for a node's value.
OV_HOST_API WCHAR* ovutDupText(const WCHAR* text) noexcept;

// One value of ovutBuildList.
class OvBuildValue {
 public:
  enum class Kind : std::uint8_t { Integer, Real, Text, Point, Name };
  OvBuildValue(int v) noexcept : kind_(Kind::Integer), integer_(v) {}
  OvBuildValue(long v) noexcept : kind_(Kind::Integer), integer_(v) {}
  OvBuildValue(double v) noexcept : kind_(Kind::Real), real_(v) {}
  OvBuildValue(const WCHAR* v) noexcept : kind_(Kind::Text), text_(v) {}
  OvBuildValue(const double* v) noexcept : kind_(Kind::Point), point_(v) {}
  OvBuildValue(double* v) noexcept : kind_(Kind::Point), point_(v) {}
  OvBuildValue(const OvName& v) noexcept : kind_(Kind::Name), name_(&v) {}
  Kind kind() const noexcept { return kind_; }
  long integer() const noexcept { return integer_; }
  double real() const noexcept { return real_; }
  const WCHAR* text() const noexcept { return text_; }
  const double* point() const noexcept { return point_; }
  const OvName* name() const noexcept { return name_; }

 private:
  Kind kind_;
  union {
    long integer_;
    double real_;
    const WCHAR* text_;
    const double* point_;
    const OvName* name_;
  };
};

// Builds a chain from type codes, each followed by its value (list markers, kResT and
// kResNil take none), ended by a 0 code. Null when a value does not suit its code or no
// memory can be had.
OV_HOST_API resbuf* ovutBuildListV(const OvBuildValue* items, std::size_t count) noexcept;

template <class... A>
resbuf* ovutBuildList(const A&... items) noexcept {
  const OvBuildValue list[] = {OvBuildValue(items)...};
  return ovutBuildListV(list, sizeof...(A));
}

// Prints on the command line: a format and typed values (see ovwin/format.h).
OV_HOST_API int ovutPrintfV(const WCHAR* format, const ovwin::FormatArg* args,
                            std::size_t count) noexcept;

template <class... A>
int ovutPrintf(const WCHAR* format, const A&... values) noexcept {
  if constexpr (sizeof...(A) == 0) {
    return ovutPrintfV(format, nullptr, 0);
  } else {
    const ovwin::FormatArg list[] = {ovwin::FormatArg(values)...};
    return ovutPrintfV(format, list, sizeof...(A));
  }
}

// The host's wildcard match (docs/wildcards.md): kStatusNormal when the text matches,
// kStatusError when it does not.
OV_HOST_API int ovutWcMatchEx(const WCHAR* text, const WCHAR* pattern, bool ignoreCase) noexcept;

// The angle of the line from p1 to p2 in the current UCS's XY plane, from its X axis.
OV_HOST_API double ovutAngle(const double p1[3], const double p2[3]) noexcept;
OV_HOST_API double ovutDistance(const double p1[3], const double p2[3]) noexcept;
