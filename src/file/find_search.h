// A directory search that is closed on every way out of the code that started it.
#pragma once

#include "ovwin/file.h"

namespace vext {

class FindSearch {
 public:
  FindSearch() noexcept = default;
  ~FindSearch() { close(); }
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;

  enum class Kind {
    Records,      // every field of each entry
    FoldersOnly,  // every field; the system may leave out the entries that are not folders
    NamesOnly,    // the names alone: the other fields are 0
  };

  // Starts a search (closing one still open); false when nothing is found.
  bool start(const WCHAR* pattern, Kind kind = Kind::Records) noexcept {
    close();
    handle_ = FindFirstFileExW(
        pattern, kind == Kind::NamesOnly ? FindExInfoNamesOnly : FindExInfoBasic, &data_,
        kind == Kind::FoldersOnly ? FindExSearchLimitToDirectories : FindExSearchNameMatch, nullptr,
        0);
    return handle_ != INVALID_HANDLE_VALUE;
  }
  // Moves to the next entry; false at the end.
  bool next() noexcept { return handle_ != INVALID_HANDLE_VALUE && FindNextFileW(handle_, &data_); }
  void close() noexcept {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  const WIN32_FIND_DATAW& data() const noexcept { return data_; }
  // The attributes of the current entry for a search of names alone, right in the bits of
  // wanted (FILE_ATTRIBUTE_NORMAL: all); false when the entry has gone since the folder was
  // read.
  bool attributes(DWORD wanted, DWORD& attributes) const noexcept {
    return handle_ != INVALID_HANDLE_VALUE &&
           ovwin::findEntryAttributes(handle_, wanted, attributes);
  }
  // Whether the current entry of a search of names alone carries every bit of mask
  // (FILE_ATTRIBUTE_NORMAL: no other bit), reading only what settles it; false when the
  // entry has gone since the folder was read.
  bool hasAttributes(DWORD mask, bool& has) const noexcept {
    return handle_ != INVALID_HANDLE_VALUE && ovwin::findEntryHasAttributes(handle_, mask, has);
  }
  // Which folder the search reads; false when no search is open.
  bool folderIdentity(ovwin::FileIdentity& identity) const noexcept {
    return handle_ != INVALID_HANDLE_VALUE && ovwin::findFolderIdentity(handle_, identity);
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data_{};
};

}  // namespace vext
