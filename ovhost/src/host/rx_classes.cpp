// The run-time class descriptions of the host's interface classes, and their defaults.
#include "ov/db.h"
#include "ov/docman.h"
#include "ov/editor.h"
#include "ov/rx.h"

// Describes the interface classes at run time as a tree linked from child to parent. Each class
// has one static description, answered by its desc and isA, and isDerivedFrom climbs the parent
// links from it. The reactor's event methods at the end do nothing by default.
OvRxClass::OvRxClass(const WCHAR* name, const OvRxClass* parent) noexcept
    : name_(name), parent_(parent) {}

// A class counts as derived from itself. Descriptions are compared by address, not by name: from
// OvDbCurve the walk passes OvDbEntity, OvDbObject and OvRxObject. A null argument answers false,
// since the loop stops before comparing null.
bool OvRxClass::isDerivedFrom(const OvRxClass* other) const noexcept {
  for (const OvRxClass* c = this; c; c = c->parent_) {
    if (c == other) return true;
  }
  return false;
}

// Each class's description, made on first use so the order of static construction across
// libraries does not matter.
#define OV_DEFINE_CLASS(Class, Parent)        \
  OvRxClass* Class::desc() {                  \
    static OvRxClass cls(u## #Class, Parent); \
    return &cls;                              \
  }                                           \
  OvRxClass* Class::isA() const {             \
    return Class::desc();                     \
  }

OvRxObject::~OvRxObject() = default;
// The root is written out because it has no parent; its null parent ends every walk up the tree.
OvRxClass* OvRxObject::desc() {
  static OvRxClass cls(u"OvRxObject", nullptr);
  return &cls;
}
OvRxClass* OvRxObject::isA() const {
  return OvRxObject::desc();
}

// Naming the parent through its desc() builds the parent's description before the child's,
// whichever class is asked for first.
OV_DEFINE_CLASS(OvRxServiceRegistry, OvRxObject::desc())
OV_DEFINE_CLASS(OvRxEventReactor, OvRxObject::desc())
OV_DEFINE_CLASS(OvEditorReactor, OvRxEventReactor::desc())
OV_DEFINE_CLASS(OvEditor, OvRxObject::desc())
OV_DEFINE_CLASS(OvDocument, OvRxObject::desc())
OV_DEFINE_CLASS(OvDocManager, OvRxObject::desc())
OV_DEFINE_CLASS(OvDbObject, OvRxObject::desc())
OV_DEFINE_CLASS(OvDbDictionary, OvDbObject::desc())
OV_DEFINE_CLASS(OvDbXrecord, OvDbObject::desc())
OV_DEFINE_CLASS(OvDbEntity, OvDbObject::desc())
OV_DEFINE_CLASS(OvDbCurve, OvDbEntity::desc())

void OvEditorReactor::commandWillStart(const WCHAR*) {}
// The empty bodies let a reactor define only the events it cares about.
void OvEditorReactor::commandEnded(const WCHAR*) {}
void OvEditorReactor::commandCancelled(const WCHAR*) {}
void OvEditorReactor::commandFailed(const WCHAR*) {}
void OvEditorReactor::lispWillStart(const WCHAR*) {}
void OvEditorReactor::lispEnded() {}
void OvEditorReactor::lispCancelled() {}
void OvEditorReactor::beginSave(OvDbDatabase*, const WCHAR*) {}
void OvEditorReactor::saveComplete(OvDbDatabase*, const WCHAR*) {}
void OvEditorReactor::abortSave(OvDbDatabase*) {}
void OvEditorReactor::beginClose(OvDbDatabase*) {}
void OvEditorReactor::documentActivated(OvDbDatabase*) {}
