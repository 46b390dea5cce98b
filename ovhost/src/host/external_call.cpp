// Calling a module's LISP function: the arguments become a chain the handler reads with
// ovedGetArgs, the handler hands one result back, and kFuncError fails the LISP call.
#include <new>

#include "host_state.h"
#include "lisp_resbuf.h"
#include "ovwin/desktop.h"

namespace ovhost {

namespace {

// Takes the frame off the call stack on every way out (the argument chain lives in the
// call's ArgumentStore).
class CallScope {
 public:
  CallScope(HostState& host, CallFrame& frame, LoadedModule& module)
      : host_(host), module_(module), previousModule_(host.currentModule) {
    host.calls.push_back(&frame);
    host.currentModule = &module;
    ++module.activeCalls;
  }
  ~CallScope() {
    --module_.activeCalls;
    host_.calls.pop_back();
    host_.currentModule = previousModule_;
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  HostState& host_;
  LoadedModule& module_;
  LoadedModule* previousModule_;
};

}  // namespace

lisp::Value ExternalFunctionImpl::call(lisp::Interp& interp, std::span<const lisp::Value> args) {
  if (!defined || !handler) interp.raise(u"no function definition: " + name_);
  CallFrame frame;
  frame.interp = &interp;
  ArgumentStore store;
  try {
    frame.args = argumentsToChain(args, store);
  } catch (const std::bad_alloc&) {
    interp.raise(u"insufficient memory");
  }
  // The host's message loop runs between calls: modeless windows get their input first.
  ovwin::desktop::dispatchMessages();
  int rc;
  {
    CallScope scope(host_, frame, module_);
    rc = handler();
  }
  if (rc == kFuncError) interp.raise(name_ + u": the function failed");
  return frame.hasResult ? std::move(frame.result) : lisp::Value();
}

}  // namespace ovhost
