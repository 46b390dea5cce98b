// The document manager: which documents are open and which one is active.
#pragma once

#include "ov/export.h"
#include "ov/rx.h"

class OvDbDatabase;

class OV_HOST_API OvDocument : public OvRxObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  virtual const WCHAR* fileName() const = 0;
  virtual OvDbDatabase* database() const = 0;
};

class OV_HOST_API OvDocManager : public OvRxObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  // The document that commands and LISP act on; null when none is open.
  virtual OvDocument* activeDocument() const = 0;
  virtual int documentCount() const = 0;
};

OV_HOST_API OvDocManager* ovDocManagerPtr() noexcept;
