// Folder listings that stay proven between searches without a look at the folder: the kernel
// reports every change to a watched folder's entries, and to the entries that lead to it,
// before the call that made the change returns, and a change of the mounts through the
// mount table's descriptor. While neither has reported anything, a listing proven current
// when the watches were in place is current still.
#pragma once

#include <memory>
#include <string>

#include "folder_names.h"

namespace ovwin::detail {

// Drops every proof when anything watched has changed since the last search; called once at
// the start of a search.
void startWatchedSearch();

// folderNames for the folders of a search (absolute, without "." or ".." or links on the
// way), answered from a listing proven by the watches when there is one.
FolderState watchedFolderNames(const std::string& folder,
                               std::shared_ptr<const FolderNames>& names);

}  // namespace ovwin::detail
