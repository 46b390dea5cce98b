// VEXT-SS-DRAG-MOVE, VEXT-SS-DRAG-ROTATE and VEXT-SS-DRAG-SCALE: the host's drag shows the
// selection set following the cursor, and the call hands back the picked point, the angle
// or the scale factor it gives, or what the user typed. Nothing in the drawing changes; the
// calling script applies the transformation itself.
#include <cstring>

#include "drag/drag_callbacks.h"
#include "drag/drag_vars.h"
#include "frame/doc_records.h"
#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/db.h"
#include "ov/docman.h"
#include "ov/oved.h"
#include "ov/ovut.h"
#include "ovwin/crt.h"

namespace vext {

namespace {

// Typed input is read into a buffer of this many characters, its size given to the host.
constexpr std::size_t kInputBufferSize = 256;

std::uint16_t messageOf(DragKind kind) noexcept {
  return static_cast<std::uint16_t>(20 + static_cast<int>(kind));
}

OvDragCallback callbackOf(DragKind kind) noexcept {
  switch (kind) {
    case DragKind::Rotate:
      return rotateDragCallback;
    case DragKind::Scale:
      return scaleDragCallback;
    case DragKind::Move:
      break;
  }
  return moveDragCallback;
}

// As soon as the base point is accepted: the record's drag fields for it.
void takeBasePoint(DocData& record, const double (&base)[3]) noexcept {
  ovdbUcs2Wcs(base, record.basePoint, false);
  double ydir[3], xdir[3];
  readDirection(u"UCSYDIR", ydir);
  readDirection(u"UCSXDIR", xdir);
  const OvGeVector3d axis =
      OvGeVector3d(xdir[0], xdir[1], xdir[2]).crossProduct({ydir[0], ydir[1], ydir[2]});
  record.rotationAxis[0] = axis.x;
  record.rotationAxis[1] = axis.y;
  record.rotationAxis[2] = axis.z;
  record.drawRubberBand = false;
  record.highlightRubberBand = 0;
}

// The result of a typed text or keyword: the text itself, or for a rotation its angle and
// for a scaling its number; nil when the host has no text to give.
void answerTyped(DragKind kind, int status) noexcept {
  WCHAR text[kInputBufferSize];
  if (ovedGetInput(text, kInputBufferSize) != kStatusNormal) {
    ovedRetNil();
    return;
  }
  if (status == kStatusKeyword || kind == DragKind::Move) {
    ovedRetStr(text);
  } else if (kind == DragKind::Rotate) {
    double angle = 0.0;
    ovdbAngToF(text, -1, &angle);  // its status is not looked at: the value it left counts
    ovedRetReal(angle);
  } else {
    ovedRetReal(_wtof(text));
  }
}

int dragSelectionSet(DragKind kind) noexcept {
  ArgCursor in(ovedGetArgs());
  DocData* record = activeDocumentRecord();
  // Without a record the call works on one of its own, which no callback finds.
  OvDocManager* manager = ovDocManagerPtr();
  DocData temporary(manager ? manager->activeDocument() : nullptr);
  if (!record) record = &temporary;

  if (!in.is(kResPickSet)) return reportError(messageOf(kind));
  const OvName selectionSet{{in.current()->value.name[0], in.current()->value.name[1]}};
  in.advance();

  // The base point in the current UCS. A call with the selection set alone drags from the
  // base point the record keeps, and measures the angle or distance from it.
  double base[3];
  if (in.is(kResPoint3d) || in.is(kResPoint2d)) {
    std::memcpy(base, in.current()->value.point, sizeof base);
    if (in.is(kResPoint2d)) base[2] = getElevation();
    in.advance();
    takeBasePoint(*record, base);
  } else if (in.atEnd()) {
    ovdbWcs2Ucs(record->basePoint, base, false);
  } else {
    return reportError(messageOf(kind));
  }

  const WCHAR* prompt = nullptr;
  in.takeText(prompt);
  int cursor = 0;
  if (!in.atEnd()) {
    record->drawRubberBand = true;
    record->highlightRubberBand = in.takeSwitch() ? 1 : 0;
    std::int32_t code = 0;
    if (!in.atEnd() && !in.takeShort(code)) return reportError(messageOf(kind));
    cursor = code >= 0 && code <= 2 ? code : 0;
  }
  if (!in.atEnd()) return reportError(messageOf(kind));

  // A rotation or scaling may be typed as a value instead of picked.
  if (kind != DragKind::Move) ovedInitGet(128, nullptr);
  double picked[3] = {0, 0, 0};
  const int status = ovedDragGen(selectionSet, prompt, cursor, callbackOf(kind), picked);
  if (status == kStatusNormal) {
    if (getIntSysVar(u"ORTHOMODE") == 1) {
      double stored[3];
      ovdbWcs2Ucs(record->basePoint, stored, false);
      applyOrtho(picked, stored);
    }
    if (kind == DragKind::Move) {
      ovedRetPoint(picked);
    } else if (kind == DragKind::Rotate) {
      ovedRetReal(ovutAngle(base, picked));
    } else {
      ovedRetReal(ovutDistance(base, picked));
    }
  } else if (status == kStatusKeyword || status == kStatusText) {
    answerTyped(kind, status);
  } else {
    ovedRetNil();
  }
  // Whatever the drag ended with, no rubber band stays on the screen.
  ovedRedraw(nullptr, 1);
  return kFuncResult;
}

}  // namespace

int ssDragMove() {
  return dragSelectionSet(DragKind::Move);
}
int ssDragRotate() {
  return dragSelectionSet(DragKind::Rotate);
}
int ssDragScale() {
  return dragSelectionSet(DragKind::Scale);
}

// VEXT-SS-CLEAR-PREV: clears the host's previous selection set; it reads no arguments and
// sets no result.
int ssClearPrev() {
  ovedSSClearPrevious();
  return kFuncResult;
}

}  // namespace vext
