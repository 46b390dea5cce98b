// Library loading, module handles and the search order.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>

#include "core/boundary.h"
#include "file/kept_folder.h"
#include "module_record.h"
#include "ovwin/error.h"
#include "ovwin/module.h"
#include "ovwin/text.h"

namespace ovwin {

namespace {

// Libraries load from inside other libraries' constructors, so the lock must be re-entrant.
std::recursive_mutex& registryLock() {
  static std::recursive_mutex m;
  return m;
}

// Handles are the addresses of these records. Each record has its own allocation, so adding or
// removing others leaves a handle valid. Callers hold registryLock while they use the list.
std::list<std::unique_ptr<detail::ModuleRecord>>& records() {
  static std::list<std::unique_ptr<detail::ModuleRecord>> r;
  return r;
}

// stat follows links, so a link to a library counts as a file, while a folder of the wanted name
// is passed over and the search goes on.
bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Gives one spelling per file, so that a library reached through a link or ".." finds the record
// it already has. A path that cannot be resolved comes back unchanged.
std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf)) return buf;
  return path;
}

// When the folder has no name, "." still lets the kernel resolve names relative to it.
std::string currentFolder() {
  std::string folder = detail::currentPosixFolder();
  return folder.empty() ? "." : folder;
}

// Turns a Windows-style name into a POSIX path: both separators are accepted, and a "Z:"
// drive prefix is the POSIX root.
std::string posixName(std::u16string_view name) {
  std::string s = toUtf8(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  // "Z:\lib\a.so" has become "Z:/lib/a.so" by now, and dropping two characters leaves "/lib/a.so".
  if (s.size() >= 2 && (s[0] == 'Z' || s[0] == 'z') && s[1] == ':') s = s.substr(2);
  return s;
}

// A file can have two records, one loaded as code and one as data, so the path alone does not
// identify a record. The path must be canonical, and the caller holds registryLock.
detail::ModuleRecord* findByPath(const std::string& path, bool dataFile) {
  for (auto& r : records()) {
    if (r->path == path && r->dataFile == dataFile) return r.get();
  }
  return nullptr;
}

// The program's own file. The kernel answers the link with a path that has no link, "." or
// ".." in it, so realpath's walk over every component (a system call each) is needed only
// when that path does not name the file, as when the program was deleted.
std::string executablePath() {
  char buf[PATH_MAX];
  // readlink writes no terminator; asking for one byte less than the buffer keeps room for it.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0 && buf[0] == '/') {
    buf[n] = 0;
    struct stat st {};
    if (::lstat(buf, &st) == 0 && !S_ISLNK(st.st_mode)) return buf;
  }
  return canonical("/proc/self/exe");
}

detail::ModuleRecord* executableRecord() {
  // Taken before the static is initialised, so every thread takes the lock and the initialisation
  // in the same order. The other way round, a thread holding the lock could wait for one that
  // needs it to add the record.
  std::lock_guard lock(registryLock());
  static detail::ModuleRecord* exe = [] {
    auto r = std::make_unique<detail::ModuleRecord>();
    r->path = executablePath();
    r->executable = true;
    r->references = 1;
    // A null name gives the handle of the program itself, which lets GetProcAddress treat the
    // executable like any other module.
    r->loader = ::dlopen(nullptr, RTLD_NOW);
    detail::ModuleRecord* raw = r.get();
    records().push_back(std::move(r));
    return raw;
  }();
  return exe;
}

std::mutex& foldersLock() {
  static std::mutex m;
  return m;
}

std::vector<std::string>& addedFolders() {
  static std::vector<std::string> folders;
  return folders;
}

}  // namespace

// Folders added here are searched last, in the order they were added, and a folder added twice is
// simply tried twice.
void addLibraryFolder(std::string folder) {
  std::lock_guard lock(foldersLock());
  addedFolders().push_back(std::move(folder));
}

// "/opt/app/run" gives "/opt/app"; a program directly under the root gives "/" rather than an
// empty name.
std::string executableFolder() {
  const std::string exe = executablePath();
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : exe.substr(0, slash);
}

// Returns the first regular file found, or an empty string. The order is the executable's folder,
// the current folder, the entries of PATH, then the added folders. The name is used as it stands:
// no suffix is added and case matters.
std::string findLibraryFile(std::u16string_view name) {
  const std::string n = posixName(name);
  if (n.empty()) return {};
  // A name with a folder in it is never searched for: "sub\a.so" is tried only below the current
  // folder.
  if (n.find('/') != std::string::npos) {
    const std::string full = n[0] == '/' ? n : currentFolder() + "/" + n;
    return isRegularFile(full) ? full : std::string();
  }
  std::vector<std::string> folders = {executableFolder(), currentFolder()};
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      // An empty entry means the current folder, so "/x::/y" gives "/x", "." and "/y".
      folders.emplace_back(entry.empty() ? "." : std::string(entry));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  {
    std::lock_guard lock(foldersLock());
    folders.insert(folders.end(), addedFolders().begin(), addedFolders().end());
  }
  for (const std::string& folder : folders) {
    const std::string full = folder + "/" + n;
    if (isRegularFile(full)) return full;
  }
  return {};
}

namespace detail {

// The handle is compared with the known records and not dereferenced, so a value that is no module
// gives null instead of a bad read. The result is used after the lock is released, so the caller
// must keep the module loaded meanwhile.
ModuleRecord* recordOf(HMODULE module) {
  if (!module) return executableRecord();
  std::lock_guard lock(registryLock());
  for (auto& r : records()) {
    if (toHandle(r.get()) == module) return r.get();
  }
  return nullptr;
}

}  // namespace detail

}  // namespace ovwin

using ovwin::detail::ModuleRecord;
using ovwin::detail::toHandle;

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD flags) noexcept {
  return ovwin::detail::guarded(HMODULE{nullptr}, [&]() -> HMODULE {
    if (!fileName || !*fileName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Any one of these flags asks for the resources alone: the file gets a record, but its code is
    // not loaded and no constructor runs.
    const bool asData = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE |
                                  LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE)) != 0;
    const std::string found = ovwin::findLibraryFile(ovwin::wideView(fileName));
    if (found.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    const std::string path = ovwin::canonical(found);
    // Held across dlopen, so other threads cannot look up the record half made, while constructors
    // on this thread can still come back in.
    std::lock_guard lock(ovwin::registryLock());
    // A code record without a loader is a placeholder; it must go on to dlopen, as only that gives
    // it code to call.
    if (ModuleRecord* r = ovwin::findByPath(path, asData); r && (asData || r->loader)) {
      ++r->references;
      return toHandle(r);
    }
    if (asData) {
      // The file is not read here. A file that holds no resources still loads, and its table turns
      // out empty at first use.
      auto r = std::make_unique<ModuleRecord>();
      r->path = path;
      r->dataFile = true;
      r->references = 1;
      ModuleRecord* raw = r.get();
      ovwin::records().push_back(std::move(r));
      return toHandle(raw);
    }
    // RTLD_NOW makes a missing symbol fail the load here instead of a later call; RTLD_LOCAL keeps
    // the library's symbols from resolving references in libraries loaded afterwards.
    void* loader = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loader) {
      SetLastError(ERROR_BAD_EXE_FORMAT);
      return nullptr;
    }
    // The library's constructors may already have made a placeholder for it.
    ModuleRecord* r = ovwin::findByPath(path, false);
    if (!r) {
      auto made = std::make_unique<ModuleRecord>();
      made->path = path;
      r = made.get();
      ovwin::records().push_back(std::move(made));
    }
    // Completing the same record keeps the handle that the constructors may have been given and
    // stored.
    r->loader = loader;
    r->references = 1;
    return toHandle(r);
  });
}

HMODULE LoadLibraryW(LPCWSTR fileName) noexcept {
  return LoadLibraryExW(fileName, nullptr, 0);
}

// Drops one reference, and unloads at the last. The executable is refused, and so is a placeholder
// nobody has counted. The last release also destroys the record's resources, so strings and dialog
// templates found through the handle must no longer be used.
BOOL FreeLibrary(HMODULE module) noexcept {
  std::unique_ptr<ModuleRecord> dropped;
  {
    std::lock_guard lock(ovwin::registryLock());
    auto& list = ovwin::records();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& r) { return toHandle(r.get()) == module; });
    if (!module || it == list.end() || (*it)->executable || (*it)->references <= 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--(*it)->references > 0) return TRUE;
    // Moved out of the list first, so that a destructor calling back in no longer finds the
    // module, while the record itself lives until dlclose has returned.
    dropped = std::move(*it);
    list.erase(it);
  }
  // The library's destructors run outside the lock's bookkeeping but may call back in.
  if (dropped->loader) ::dlclose(dropped->loader);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) noexcept {
  ModuleRecord* r = ovwin::detail::recordOf(module);
  if (!r || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Data files and placeholders have no loader, so they export nothing.
  if (!r->loader) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* sym = ::dlsym(r->loader, name);
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

// Finds a module already loaded, by full path or by file name, without adding a reference. If two
// records share a file name, the one listed first wins.
HMODULE GetModuleHandleW(LPCWSTR moduleName) noexcept {
  return ovwin::detail::guarded(HMODULE{nullptr}, [&]() -> HMODULE {
    if (!moduleName) return toHandle(ovwin::executableRecord());
    const std::u16string_view name = ovwin::wideView(moduleName);
    const std::string wanted = ovwin::posixName(name);
    std::lock_guard lock(ovwin::registryLock());
    for (auto& r : ovwin::records()) {
      // Passes over placeholders without a reference, whose load has not finished.
      if (r->references <= 0) continue;
      const std::size_t slash = r->path.rfind('/');
      const std::string base = slash == std::string::npos ? r->path : r->path.substr(slash + 1);
      if (r->path == wanted || base == wanted) return toHandle(r.get());
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  });
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR nameOrAddress, HMODULE* module) noexcept {
  return ovwin::detail::guarded(FALSE, [&]() -> BOOL {
    if (!module) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *module = nullptr;
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
      HMODULE h = GetModuleHandleW(nameOrAddress);
      if (!h) return FALSE;
      // A null name means the executable, which FreeLibrary never releases, so it needs no count.
      if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) && nameOrAddress) {
        std::lock_guard lock(ovwin::registryLock());
        ++ovwin::detail::recordOf(h)->references;
      }
      *module = h;
      return TRUE;
    }
    Dl_info info{};
    // With the address flag the argument is no string but a place in memory; dladdr fails when no
    // loaded object contains it.
    if (!nameOrAddress || ::dladdr(reinterpret_cast<const void*>(nameOrAddress), &info) == 0 ||
        !info.dli_fname) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    // The loader reports the name it loaded the file under, which may go through links, while
    // records hold canonical paths.
    const std::string path = ovwin::canonical(info.dli_fname);
    ModuleRecord* exe = ovwin::executableRecord();
    if (path == exe->path) {
      *module = toHandle(exe);
      return TRUE;
    }
    std::lock_guard lock(ovwin::registryLock());
    ModuleRecord* r = ovwin::findByPath(path, false);
    if (!r) {
      // Called from the library's own constructors, before its load has finished: keep a
      // placeholder that the load then completes.
      auto made = std::make_unique<ModuleRecord>();
      made->path = path;
      r = made.get();
      ovwin::records().push_back(std::move(made));
    }
    // With the flag that leaves the count alone, a new placeholder stays at zero: GetModuleHandleW
    // passes over it and FreeLibrary refuses it until the load completes it.
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) ++r->references;
    *module = toHandle(r);
    return TRUE;
  });
}

// Gives the path under Z:, so "/opt/app/run" reads "Z:\opt\app\run".
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) noexcept {
  return ovwin::detail::guarded(DWORD{0}, [&]() -> DWORD {
    ModuleRecord* r = ovwin::detail::recordOf(module);
    if (!r) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    std::u16string p = ovwin::fromUtf8(r->path);
    std::replace(p.begin(), p.end(), u'/', u'\\');
    p = u"Z:" + p;
    if (!fileName || size == 0) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    const std::size_t n = ovwin::wideCopy(fileName, size, p);
    // A cut name returns the buffer's size, which a caller can tell from success because a whole
    // name returns less.
    if (n < p.size()) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return size;
    }
    return static_cast<DWORD>(n);
  });
}
