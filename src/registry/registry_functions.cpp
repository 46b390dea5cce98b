// VEXT-REG-GET, VEXT-REG-PUT, VEXT-REG-DEL and the two product-key functions: argument
// checks, the conversions between registry values and LISP values, and the messages that
// explain a registry failure while command echo is on.
#include <cstdint>
#include <cstring>

#include "file/path_normal.h"
#include "frame/handlers.h"
#include "frame/messages.h"
#include "frame/results.h"
#include "host/args.h"
#include "ov/db.h"
#include "ov/oved.h"
#include "ov/resbuf.h"
#include "ovwin/error.h"
#include "registry/echo_message.h"
#include "registry/registry_access.h"

namespace vext {

namespace {

constexpr std::size_t kValueDataSize = 1024;
// Mends the host's real conversion to the buffer's size; no real is cut at this size.
constexpr std::size_t kRealTextSize = 512;

// The key path and value name of GET, PUT and DEL: a key path text with at least one
// character, then optionally a value name (a text, or nil for none), then for PUT the data.
struct KeyArgs {
  const WCHAR* path = nullptr;
  const WCHAR* valueName = nullptr;  // null: nil or not given
  const resbuf* data = nullptr;      // PUT only
};

bool readKeyArgs(bool withData, KeyArgs& args) noexcept {
  ArgCursor cursor(ovedGetArgs());
  if (!hasText(cursor.current())) return false;
  args.path = cursor.current()->value.text;
  cursor.advance();
  if (!cursor.atEnd()) {
    if (cursor.is(kResText)) {
      const WCHAR* name = cursor.current()->value.text;
      args.valueName = name ? name : u"";
    } else if (!cursor.is(kResNil)) {
      return false;
    }
    cursor.advance();
  }
  if (withData && !cursor.atEnd()) {
    args.data = cursor.current();
    cursor.advance();
  }
  return cursor.atEnd();
}

// A registry path copied into its 1024-character buffer and split there. The buffer is
// filled by copyAndSplit, up to and including the path's terminator.
struct SplitPath {
  WCHAR buffer[kRegistryPathSize];
  HKEY root = nullptr;
  WCHAR* keyPath = nullptr;
};

// False (ERROR_FILENAME_EXCED_RANGE recorded) when the path does not fit: it is never cut,
// since a cut path would name another key.
bool copyAndSplit(const WCHAR* path, SplitPath& split) noexcept {
  const std::size_t length = textLength(path);
  if (length >= kRegistryPathSize) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    recordSystemError();
    return false;
  }
  std::memcpy(split.buffer, path, length * sizeof(WCHAR));
  split.buffer[length] = 0;
  split.root = splitRegistryPath(split.buffer, split.keyPath);
  return true;
}

// An unrecognised root names no key: the error is the one a registry call answers for the
// absent handle, so that a stale error is never recorded.
void recordNoRoot() noexcept {
  SetLastError(ERROR_INVALID_HANDLE);
  recordSystemError();
}

// Copies and splits the key path of PUT and DEL; when it is too long or its root is not
// known, hands back nil (printing the root message with the root text) and answers false.
bool splitForHandler(const WCHAR* path, SplitPath& split, std::uint16_t rootMessage) noexcept {
  if (!copyAndSplit(path, split)) {
    ovedRetNil();
    return false;
  }
  if (!split.root) {
    recordNoRoot();
    echoMessage(rootMessage, static_cast<const WCHAR*>(split.buffer));
    ovedRetNil();
    return false;
  }
  return true;
}

const WCHAR* afterFirstBackslash(const WCHAR* path) noexcept {
  const WCHAR* p = path;
  while (*p && *p != u'\\')
    ++p;
  return *p ? p + 1 : p;
}

void returnConverted(DWORD type, const BYTE* data) noexcept {
  switch (type) {
    case REG_NONE:
      ovedRetStr(u"");
      break;
    case REG_SZ:
    case REG_EXPAND_SZ:
      ovedRetStr(reinterpret_cast<const WCHAR*>(data));
      break;
    case REG_BINARY:
      ovedRetStr(u"REG_BINARY");
      break;
    case REG_DWORD: {
      std::int32_t number = 0;
      std::memcpy(&number, data, sizeof number);
      ovedRetInt(number);
      break;
    }
    case REG_DWORD_BIG_ENDIAN: {
      const std::uint32_t number = (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) |
                                   (std::uint32_t{data[2]} << 8) | std::uint32_t{data[3]};
      ovedRetInt(static_cast<std::int32_t>(number));
      break;
    }
    case REG_LINK:
      ovedRetStr(u"REG_LINK");
      break;
    case REG_MULTI_SZ:
      ovedRetStr(u"REG_MULTI_SZ");
      break;
    case REG_RESOURCE_LIST:
      ovedRetStr(u"REG_RESOURCE_LIST");
      break;
    default:
      echoMessage(132, static_cast<unsigned>(type));
      ovedRetNil();
      break;
  }
}

// Stores a text and records the last error whether or not the write succeeded.
bool putText(const SplitPath& split, const WCHAR* name, const WCHAR* text) noexcept {
  const bool written = writeStringValue(split.root, split.keyPath, name, text);
  recordSystemError();
  return written;
}

bool putNumber(const SplitPath& split, const WCHAR* name, std::int32_t number) noexcept {
  const bool written = writeNumberValue(split.root, split.keyPath, name, number);
  if (!written) recordSystemError();
  return written;
}

// Data that cannot be stored: message 134, and the refusal recorded as what it is, so that
// no stale error is left in lastSystemError.
int refuseData() noexcept {
  echoMessage(134);
  SetLastError(ERROR_UNSUPPORTED_TYPE);
  recordSystemError();
  ovedRetNil();
  return kFuncResult;
}

}  // namespace

int regGet() {
  KeyArgs args;
  if (!readKeyArgs(false, args)) return reportError(17);
  const WCHAR* valueName = args.valueName ? args.valueName : u"";
  SplitPath split;
  if (!copyAndSplit(args.path, split)) {
    // Too long to open: said as a key that cannot be opened.
    echoMessage(130, afterFirstBackslash(args.path));
    ovedRetNil();
    return kFuncResult;
  }
  if (!split.root) {
    recordNoRoot();
    echoMessage(129, static_cast<const WCHAR*>(split.buffer));
    ovedRetNil();
    return kFuncResult;
  }
  // Aligned, and its first four bytes zeroed, so a number stored in fewer than four bytes
  // reads its bytes only; a text comes back terminated.
  alignas(std::uint32_t) BYTE data[kValueDataSize];
  std::memset(data, 0, sizeof(std::uint32_t));
  DWORD type = REG_NONE;
  DWORD size = sizeof data;
  // The key and its value in one read. When that fails, the key is opened and read apart,
  // so that the message and the error recorded say which of the two failed.
  if (RegGetValueW(split.root, split.keyPath, valueName, RRF_RT_ANY, &type, data, &size) ==
      ERROR_SUCCESS) {
    data[kValueDataSize - 1] = 0;
    data[kValueDataSize - 2] = 0;
    returnConverted(type, data);
    return kFuncResult;
  }
  std::memset(data, 0, sizeof data);
  VextRegKey key;
  if (openKey(split.root, split.keyPath, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
    recordSystemError();
    echoMessage(130, static_cast<const WCHAR*>(split.keyPath));
    ovedRetNil();
    return kFuncResult;
  }
  type = REG_NONE;
  if (getValue(key.get(), valueName, data, sizeof data, type, size) != ERROR_SUCCESS) {
    recordSystemError();
    echoMessage(131, valueName);
    ovedRetNil();
    return kFuncResult;
  }
  data[kValueDataSize - 1] = 0;
  data[kValueDataSize - 2] = 0;
  returnConverted(type, data);
  return kFuncResult;
}

int regPut() {
  KeyArgs args;
  if (!readKeyArgs(true, args)) return reportError(19);
  const WCHAR* valueName = args.valueName ? args.valueName : u"";
  SplitPath split;
  if (!splitForHandler(args.path, split, 133)) return kFuncResult;
  bool written = false;
  const resbuf* data = args.data;
  if (!data) {
    written = putText(split, valueName, u"");
  } else if (data->type == kResText) {
    written = putText(split, valueName, data->value.text ? data->value.text : u"");
  } else if (data->type == kResShort) {
    written = putNumber(split, valueName, data->value.int16);
  } else if (data->type == kResLong) {
    written = putNumber(split, valueName, data->value.int32);
  } else if (data->type == kResReal) {
    WCHAR text[kRealTextSize] = {};
    if (ovdbRToS(data->value.real, -1, -1, text, kRealTextSize) != kStatusNormal) {
      return refuseData();
    }
    written = putText(split, valueName, text);
  } else {
    return refuseData();
  }
  if (written) {
    ovedRetT();
  } else {
    // The failed write's error was recorded right after it.
    ovedRetNil();
  }
  return kFuncResult;
}

int regDel() {
  KeyArgs args;
  if (!readKeyArgs(false, args)) return reportError(16);
  SplitPath split;
  if (!splitForHandler(args.path, split, 128)) return kFuncResult;
  return answerSuccess(deleteKeyOrValue(split.root, split.keyPath, args.valueName));
}

namespace {

// A product root key of the host, handed back unchanged.
int answerProductKey(const WCHAR* (OvDbHostApplicationServices::*which)() const) {
  if (ovedGetArgs()) return reportError(18);
  const OvDbHostApplicationServices* services = ovdbHostApplicationServices();
  const WCHAR* key = services ? (services->*which)() : nullptr;
  if (key) {
    ovedRetStr(key);
  } else {
    ovedRetNil();
  }
  return kFuncResult;
}

}  // namespace

int regMachineProdKey() {
  return answerProductKey(&OvDbHostApplicationServices::machineProductRootKey);
}

int regUserProdKey() {
  return answerProductKey(&OvDbHostApplicationServices::userProductRootKey);
}

}  // namespace vext
