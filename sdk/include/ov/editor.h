// The editor service and its reactors: the notifications the host sends to modules about
// commands, LISP evaluation and saving.
#pragma once

#include "ov/export.h"
#include "ov/rx.h"

class OvDbDatabase;

class OV_HOST_API OvRxEventReactor : public OvRxObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
};

// Every notification does nothing unless a derived class overrides it.
class OV_HOST_API OvEditorReactor : public OvRxEventReactor {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();

  virtual void commandWillStart(const WCHAR* commandName);
  virtual void commandEnded(const WCHAR* commandName);
  virtual void commandCancelled(const WCHAR* commandName);
  virtual void commandFailed(const WCHAR* commandName);
  // firstLine is the form that starts, such as "(C:MYCMD)".
  virtual void lispWillStart(const WCHAR* firstLine);
  virtual void lispEnded();
  virtual void lispCancelled();
  virtual void beginSave(OvDbDatabase* database, const WCHAR* intendedName);
  virtual void saveComplete(OvDbDatabase* database, const WCHAR* actualName);
  virtual void abortSave(OvDbDatabase* database);
  virtual void beginClose(OvDbDatabase* database);
  virtual void documentActivated(OvDbDatabase* database);
};

// The editor service, registered under the name "OvEditor".
class OV_HOST_API OvEditor : public OvRxObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  virtual void attachReactor(OvEditorReactor* reactor) = 0;
  virtual void detachReactor(OvEditorReactor* reactor) = 0;
};
