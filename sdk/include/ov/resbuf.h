// The host's result buffer, one node of a chain of typed values, and the value, status and
// handler codes that travel with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ovwin/types.h"

// Value type codes.
inline constexpr std::int16_t kResNone = 5000;
inline constexpr std::int16_t kResReal = 5001;
inline constexpr std::int16_t kResPoint2d = 5002;
inline constexpr std::int16_t kResShort = 5003;
inline constexpr std::int16_t kResAngle = 5004;
inline constexpr std::int16_t kResText = 5005;
inline constexpr std::int16_t kResEntityName = 5006;
inline constexpr std::int16_t kResPickSet = 5007;
inline constexpr std::int16_t kResOrient = 5008;
inline constexpr std::int16_t kResPoint3d = 5009;
inline constexpr std::int16_t kResLong = 5010;
inline constexpr std::int16_t kResVoid = 5014;
inline constexpr std::int16_t kResListBegin = 5016;
inline constexpr std::int16_t kResListEnd = 5017;
inline constexpr std::int16_t kResDottedPair = 5018;
inline constexpr std::int16_t kResNil = 5019;
inline constexpr std::int16_t kResT = 5021;

// Host status codes.
inline constexpr int kStatusNormal = 5100;
inline constexpr int kStatusNone = 5000;
inline constexpr int kStatusText = 5005;
inline constexpr int kStatusError = -5001;
inline constexpr int kStatusCancel = -5002;
inline constexpr int kStatusRejected = -5003;
inline constexpr int kStatusFail = -5004;
inline constexpr int kStatusKeyword = -5005;

// Handler return codes.
inline constexpr int kFuncResult = 1;
inline constexpr int kFuncError = 3;

// An entity or selection-set name: two 64-bit words, opaque to a module.
struct OvName {
  std::int64_t words[2];
};

union OvResValue {
  double real;
  double point[3];
  std::int16_t int16;
  std::int32_t int32;
  WCHAR* text;  // owned by the node; allocated with malloc, freed by ovutRelRb
  std::int64_t name[2];
};

struct resbuf {
  resbuf* next;
  std::int16_t type;
  // In the kResText nodes of an argument chain: 1 + the text's length in characters, which
  // the host knows; 0 where nobody recorded it (every node that ovutNewRb makes). Whoever
  // changes a node's text sets it to 0. ovResTextLength reads it.
  std::uint32_t textLengthPlusOne;
  OvResValue value;
};

// The length of a text node's text (0 for none): as recorded, else measured.
inline std::size_t ovResTextLength(const resbuf* rb) noexcept {
  if (rb->textLengthPlusOne != 0) return rb->textLengthPlusOne - 1;
  std::size_t n = 0;
  if (rb->value.text) {
    while (rb->value.text[n])
      ++n;
  }
  return n;
}

// Whether a node of this type code holds a text that the node owns: kResText, and the
// drawing-data item codes of text values (0-9, 100-102, 105, 300-309, 410-419, 430-439,
// 470-479, 999-1009).
constexpr bool ovResTypeHoldsText(int type) {
  return type == kResText || (type >= 0 && type <= 9) || (type >= 100 && type <= 102) ||
         type == 105 || (type >= 300 && type <= 309) || (type >= 410 && type <= 419) ||
         (type >= 430 && type <= 439) || (type >= 470 && type <= 479) ||
         (type >= 999 && type <= 1009);
}

// The kind of value that a drawing-data item (a node whose type code is a group code, below
// 5000) holds; docs/drawings.md has the table. None for a code that no item may carry.
enum class OvItemKind : std::uint8_t { None, Text, Point, Real, Int16, Int32 };

constexpr OvItemKind ovItemKind(int code) {
  if (code < 0 || code >= 5000) return OvItemKind::None;
  if (ovResTypeHoldsText(code)) return OvItemKind::Text;
  if ((code >= 10 && code <= 18) || (code >= 110 && code <= 112) || (code >= 1010 && code <= 1013))
    return OvItemKind::Point;
  if ((code >= 38 && code <= 59) || (code >= 140 && code <= 149) || (code >= 1040 && code <= 1042))
    return OvItemKind::Real;
  if ((code >= 90 && code <= 99) || code == 1071) return OvItemKind::Int32;
  if ((code >= 60 && code <= 89) || (code >= 170 && code <= 179) || (code >= 270 && code <= 299) ||
      (code >= 1060 && code <= 1070))
    return OvItemKind::Int16;
  return OvItemKind::None;
}
