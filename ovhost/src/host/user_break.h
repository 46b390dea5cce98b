// The user's break as the host keeps it: raised by Ctrl+C while LISP runs, polled by modules
// through ovedUserBreak, cleared when the outermost top-level form that was running ends.
#pragma once

namespace ovhost {

// A top-level form of a document starts or ends (ended or cancelled); forms evaluated
// inside another one (queued expressions) nest.
void topLevelFormStarted() noexcept;
void topLevelFormEnded() noexcept;

}  // namespace ovhost
