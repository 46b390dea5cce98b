// The one desktop of the process: choosing its driver, the key table, the record and the
// answer queue that the host and the tests fill and read, and the status bar's meter.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/boundary.h"
#include "driver.h"

namespace ovwin::desktop {

namespace detail {

namespace {

// The setting wins over detection and must match exactly, in lower case. Any other value counts as
// unset, and then a terminal on standard input decides.
DriverKind configuredKind() noexcept {
  const char* setting = std::getenv("OVWIN_DESKTOP");
  if (setting && std::strcmp(setting, "scripted") == 0) return DriverKind::Scripted;
  if (setting && std::strcmp(setting, "terminal") == 0) return DriverKind::Terminal;
  return ::isatty(STDIN_FILENO) ? DriverKind::Terminal : DriverKind::Scripted;
}

std::shared_ptr<Driver> makeDriver(DriverKind kind) {
  if (kind == DriverKind::Scripted) return makeScriptedDriver();
  return makeTerminalDriver(STDIN_FILENO, STDOUT_FILENO);
}

// The caller holds the lock. The tenth of slack means that the costly erase at the front runs once
// for many entries, not for each: if kRecordKept were 1000, 1100 entries would stay, and the next
// one would drop 101. recordDropped grows by the same number, which keeps the tickets valid.
void trimRecord(DesktopState& s) {
  if (s.record.size() <= kRecordKept + kRecordKept / 10) return;
  const std::size_t drop = s.record.size() - kRecordKept;
  s.record.erase(s.record.begin(), s.record.begin() + static_cast<std::ptrdiff_t>(drop));
  s.recordDropped += drop;
}

}  // namespace

DesktopState* desktopState() noexcept {
  // Made once, on first use, and a failure is remembered too: a null result stays null for the
  // life of the process, so callers must handle it.
  static DesktopState* s = ovwin::detail::guardedQuietly<DesktopState*>(nullptr, [] {
    auto made = std::make_unique<DesktopState>();
    made->driver = makeDriver(configuredKind());
    return made.release();  // never destroyed: the desktop is used until exit
  });
  return s;
}

// Hands out a shared copy, so the driver stays alive for the caller even if replaceDriver swaps it
// meanwhile. Callers use it after the lock is released.
std::shared_ptr<Driver> currentDriver() noexcept {
  DesktopState* s = desktopState();
  if (!s) return nullptr;
  std::lock_guard lock(s->lock);
  return s->driver;
}

void record(Shown entry) {
  DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  s->record.push_back(std::move(entry));
  trimRecord(*s);
}

RecordTicket recordOpen(Shown entry) {
  DesktopState* s = desktopState();
  // Zero is also the first real ticket, but without a state recordAmend does nothing with it.
  if (!s) return 0;
  std::lock_guard lock(s->lock);
  s->record.push_back(std::move(entry));
  // A ticket counts from the start of the record, dropped entries included: 200 dropped and 51
  // present give 250. Trimming afterwards does not alter it, since recordDropped rises by what the
  // size loses.
  const RecordTicket ticket = s->recordDropped + s->record.size() - 1;
  trimRecord(*s);
  return ticket;
}

void recordAmend(RecordTicket ticket, const Shown& entry) {
  DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  if (ticket < s->recordDropped) return;  // dropped meanwhile
  // Turns the ticket back into an index: ticket 250 with 240 dropped is entry 10. The size check
  // below ignores a ticket that lies past the end.
  const std::uint64_t at = ticket - s->recordDropped;
  if (at < s->record.size()) s->record[at] = entry;
}

std::optional<Answer> takeAnswer() {
  DesktopState* s = desktopState();
  if (!s) return std::nullopt;
  std::lock_guard lock(s->lock);
  if (s->answers.empty()) return std::nullopt;
  Answer a = std::move(s->answers.front());
  s->answers.pop_front();
  // answersWaiting mirrors whether the queue holds anything, so that dispatchMessages can look
  // without the lock. Whatever changes the queue must update it under the same lock.
  s->answersWaiting = !s->answers.empty();
  return a;
}

std::optional<Answer> peekAnswer() {
  DesktopState* s = desktopState();
  if (!s) return std::nullopt;
  std::lock_guard lock(s->lock);
  if (s->answers.empty()) return std::nullopt;
  return s->answers.front();
}

}  // namespace detail

using detail::desktopState;

// The first detail of that name wins. A missing one gives an empty string, just like one with an
// empty value; hasDetail tells them apart.
std::u16string Shown::detail(std::u16string_view name) const {
  for (const ShownDetail& d : details) {
    if (d.name == name) return d.value;
  }
  return {};
}

bool Shown::hasDetail(std::u16string_view name) const {
  for (const ShownDetail& d : details) {
    if (d.name == name) return true;
  }
  return false;
}

DriverKind driverKind() noexcept {
  auto driver = detail::currentDriver();
  return driver ? driver->kind() : DriverKind::Scripted;
}

namespace {

// The record and the queued answers belong to the former driver and go with it, under one lock, so
// no other thread sees a new driver with old answers. The keys and the meter carry over.
void replaceDriver(std::shared_ptr<detail::Driver> driver) noexcept {
  detail::DesktopState* s = desktopState();
  if (!s || !driver) return;
  std::lock_guard lock(s->lock);
  s->record.clear();
  s->recordDropped = 0;
  s->answers.clear();
  s->answersWaiting = false;
  s->driver = std::move(driver);
}

}  // namespace

void useDriver(DriverKind kind) noexcept {
  const auto keepTheOldDriver = [] {};  // no memory for a new one
  // The new driver is complete before replaceDriver clears anything, so a failure here costs
  // neither the old driver nor its record.
  ovwin::detail::guardedOr(keepTheOldDriver, [&] { replaceDriver(detail::makeDriver(kind)); });
}

void useTerminalDriver(int inFd, int outFd) noexcept {
  const auto keepTheOldDriver = [] {};
  ovwin::detail::guardedOr(keepTheOldDriver,
                           [&] { replaceDriver(detail::makeTerminalDriver(inFd, outFd)); });
}

HWND mainWindow() noexcept {
  // A value of the kind Windows hands out; never null, never a pointer to anything.
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x00010010));
}

void setKeyDown(int virtualKey, bool down) noexcept {
  if (virtualKey < 0 || virtualKey > 255) return;
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  // Only the down flag changes. Pressing a lock key does not flip its toggle; setKeyToggled does
  // that separately.
  s->keys[static_cast<std::size_t>(virtualKey)].down = down;
}

void setKeyToggled(int virtualKey, bool on) noexcept {
  if (virtualKey < 0 || virtualKey > 255) return;
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  s->keys[static_cast<std::size_t>(virtualKey)].toggled = on;
}

void resetKeys() noexcept {
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  s->keys.fill(detail::KeyState{});
}

std::vector<Shown> shown() {
  detail::DesktopState* s = desktopState();
  if (!s) return {};
  std::lock_guard lock(s->lock);
  return s->record;
}

std::vector<UINT> beeps() {
  std::vector<UINT> values;
  // Works on the copy that shown returns, so the lock is not held during the loop.
  for (const Shown& entry : shown()) {
    if (entry.kind == u"beep") values.push_back(static_cast<UINT>(entry.value));
  }
  return values;
}

void clearShown() noexcept {
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  s->record.clear();
  s->recordDropped = 0;
}

void queueAnswer(const Answer& answer) {
  queueAnswers({answer});
}

void queueAnswers(const std::vector<Answer>& answers) {
  detail::DesktopState* s = desktopState();
  // Unlike the readers, this reports a missing desktop, because a caller would otherwise wait on
  // answers that were never queued.
  if (!s) throw std::bad_alloc();
  std::lock_guard lock(s->lock);
  s->answers.insert(s->answers.end(), answers.begin(), answers.end());
  // Taken from the queue and not simply set to true, as the given list may be empty.
  s->answersWaiting = !s->answers.empty();
}

std::vector<Answer> pendingAnswers() {
  detail::DesktopState* s = desktopState();
  if (!s) return {};
  std::lock_guard lock(s->lock);
  return {s->answers.begin(), s->answers.end()};
}

void clearAnswers() noexcept {
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  s->answers.clear();
  s->answersWaiting = false;
}

void showMeter(std::u16string_view label, int minimum, int maximum) {
  detail::DesktopState* s = desktopState();
  if (!s) return;
  // The meter starts at its minimum. This copy is what the driver gets, so the call below needs no
  // lock.
  MeterView m{std::u16string(label), minimum, maximum, minimum};
  {
    std::lock_guard lock(s->lock);
    s->meter = m;
  }
  // currentDriver takes the same lock, so the block above has to end first.
  if (auto driver = detail::currentDriver()) driver->meterChanged(m, u"start");
}

void setMeterPosition(int position) {
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::optional<MeterView> m;
  {
    std::lock_guard lock(s->lock);
    // Without a meter the position is ignored. With one it is stored as given, not clamped to the
    // meter's range.
    if (!s->meter) return;
    s->meter->position = position;
    m = s->meter;
  }
  if (auto driver = detail::currentDriver()) driver->meterChanged(m, u"position");
}

void hideMeter() {
  detail::DesktopState* s = desktopState();
  if (!s) return;
  {
    std::lock_guard lock(s->lock);
    // Hiding twice sends the driver a single "end".
    if (!s->meter) return;
    s->meter.reset();
  }
  if (auto driver = detail::currentDriver()) driver->meterChanged(std::nullopt, u"end");
}

std::optional<MeterView> meter() {
  detail::DesktopState* s = desktopState();
  if (!s) return std::nullopt;
  std::lock_guard lock(s->lock);
  return s->meter;
}

std::optional<std::u16string> chooseFile(const FileDialogRequest& request) {
  auto driver = detail::currentDriver();
  if (!driver) return std::nullopt;
  return driver->chooseFile(request);
}

void writeOutput(std::string_view utf8) {
  auto driver = detail::currentDriver();
  if (driver) {
    driver->writeOutput(utf8);
    return;
  }
  // Output is not lost without a driver: it goes to standard output directly.
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void dispatchMessages() {
  detail::DesktopState* s = desktopState();
  // Keeps the frequent case cheap, with no lock taken. A relaxed read is enough because the flag
  // is only a hint: the queue itself is read under the lock, and an answer missed now is seen by a
  // later call.
  if (!s || !s->answersWaiting.load(std::memory_order_relaxed)) return;
  // Nothing to dispatch without memory; the answers stay queued.
  ovwin::detail::bestEffort([&] {
    if (auto driver = detail::currentDriver()) driver->dispatch();
  });
}

}  // namespace ovwin::desktop
