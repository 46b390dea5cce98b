// The host's run-time classes and its service registry, and the two entry points a module
// exports with the lifecycle messages and the version handshake.
#pragma once

#include <cstdint>

#include "ov/export.h"
#include "ovwin/types.h"

class OV_HOST_API OvRxClass {
 public:
  OvRxClass(const WCHAR* name, const OvRxClass* parent) noexcept;
  const WCHAR* name() const noexcept { return name_; }
  const OvRxClass* myParent() const noexcept { return parent_; }
  // True when this class is other or derives from it.
  bool isDerivedFrom(const OvRxClass* other) const noexcept;

 private:
  const WCHAR* name_;
  const OvRxClass* parent_;
};

class OV_HOST_API OvRxObject {
 public:
  virtual ~OvRxObject();
  virtual OvRxClass* isA() const;
  static OvRxClass* desc();
  bool isKindOf(const OvRxClass* cls) const { return isA()->isDerivedFrom(cls); }
};

class OV_HOST_API OvRxServiceRegistry : public OvRxObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  // The service registered under that name, or null.
  virtual OvRxObject* lookUpService(const WCHAR* serviceName) const = 0;
};

OV_HOST_API OvRxServiceRegistry* ovrxSysRegistry() noexcept;

// The host may unload the module later.
OV_HOST_API bool ovrxUnlockApplication(void* appId) noexcept;
// The module works with several open documents.
OV_HOST_API bool ovrxRegisterAppMDIAware(void* appId) noexcept;

// Lifecycle messages of ovrxEntryPoint.
inline constexpr std::int32_t kEntryInitModule = 1;
inline constexpr std::int32_t kEntryUnloadModule = 2;
inline constexpr std::int32_t kEntryLoadDocument = 3;
inline constexpr std::int32_t kEntryUnloadDocument = 4;

inline constexpr std::int32_t kEntryOk = 0;
inline constexpr std::int32_t kEntryRefused = 3;

using OvEntryPointFn = std::int32_t (*)(std::int32_t message, void* appId);
using OvApiVersionFn = std::uint32_t (*)(std::uint32_t value);

// The host-interface version that a module built against these headers answers.
inline constexpr std::uint32_t kOvHostApiVersion = 0x00010026u;

// The version handshake. The host sends a non-zero seed and expects kOvHostApiVersion back;
// the module keeps ovrxHandshakeMix(seed, kOvHostApiVersion). The host then sends a non-zero
// challenge and expects that kept value exclusive-or the challenge; last it sends 0, which
// answers the kept value once more and makes the module forget it. A module that carries
// identification data mixes it in before the version; this host loads only modules that
// carry none.
constexpr std::uint32_t ovrxHandshakeMix(std::uint32_t kept, std::uint32_t data) {
  kept ^= data + 0x9E3779B9u + (kept << 6) + (kept >> 2);
  return (kept << 13) | (kept >> 19);
}

// The module's side of the handshake, for a module that carries no identification data: its
// ovrxGetApiVersion answers ovrxHandshakeAnswer(kept, value), where kept is a word of the
// module's own that is 0 between handshakes.
constexpr std::uint32_t ovrxHandshakeAnswer(std::uint32_t& kept, std::uint32_t value) {
  std::uint32_t answer = 0;
  if (kept == 0) {
    kept = ovrxHandshakeMix(value, kOvHostApiVersion);
    answer = kOvHostApiVersion;
  } else {
    kept ^= value;
    answer = kept;
  }
  if (value == 0) kept = 0;
  return answer;
}
