// The host's own help texts, by topic.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovhost {

// The host's documentation of a topic (a command's name, without regard to case); the
// index of topics for the empty topic; nothing for a topic it does not document.
std::optional<std::u16string> hostHelpTopic(std::u16string_view topic);

}  // namespace ovhost
