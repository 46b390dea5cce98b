// The names in a folder, remembered between program searches. A search asks each folder of
// its order whether a name is there; a listing read once answers that for every later search
// as long as the folder's own change stamp (device, inode, modification and change times) has
// not moved, so a miss costs one stat of the folder instead of one per candidate name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace ovwin::detail {

struct FolderNames {
  std::unordered_set<std::string> names;    // exactly as the folder holds them
  std::unordered_set<std::u16string> keys;  // the same as UTF-16, each unit upperUnit'ed
};

enum class FolderState {
  Listed,   // names is the folder's current listing
  Missing,  // no such folder: no name below it exists
  Unknown,  // nothing proven; look at the names themselves
};

// What is known now of a POSIX folder. Listed only when the listing is proven current: the
// folder's stamp equals the one taken before the listing was read, and that listing was read
// well after the folder last changed, so that a change in the same clock tick as the reading
// cannot hide behind an equal stamp.
FolderState folderNames(const std::string& folder, std::shared_ptr<const FolderNames>& names);

}  // namespace ovwin::detail
