// The host's wildcard match, behind ovutWcMatchEx and the LISP function wcmatch; the syntax
// is in docs/wildcards.md.
#pragma once

#include <string_view>

namespace ovhost {

// Whether the whole text matches the pattern (any of its comma-separated alternatives).
bool wildcardMatch(std::u16string_view text, std::u16string_view pattern, bool ignoreCase);

}  // namespace ovhost
