// The host's drawing commands: LINE and CIRCLE ask for points and add their entities to the
// drawing; ZOOM changes the document's view and may run inside another command ('ZOOM).
#pragma once

namespace ovhost {

struct HostState;
class CommandInput;

bool lineCommand(HostState& host, CommandInput& in);
bool circleCommand(HostState& host, CommandInput& in);
bool zoomCommand(HostState& host, CommandInput& in);

}  // namespace ovhost
