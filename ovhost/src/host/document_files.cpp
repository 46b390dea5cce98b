// Documents and their drawing files: opening a file into a new document and saving a
// document's drawing, with the editor reactors told around each save.
#include <sys/stat.h>

#include <functional>
#include <string_view>

#include "drawing/drawing_file.h"
#include "drawing/file_store.h"
#include "host_state.h"
#include "ovwin/path.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

std::u16string fileNameOf(const std::string& posixPath) {
  const std::size_t slash = posixPath.rfind('/');
  return ovwin::fromUtf8(slash == std::string::npos ? posixPath : posixPath.substr(slash + 1));
}

bool hasExtension(const std::string& posixPath) {
  const std::size_t slash = posixPath.rfind('/');
  const std::size_t dot = posixPath.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Document* documentWithPath(HostState& h, const std::string& posixPath, const Document* except) {
  for (const auto& d : h.documents) {
    if (d.get() != except && !d->path().empty() && d->path() == posixPath) return d.get();
  }
  return nullptr;
}

}  // namespace

bool resolveDrawingPath(std::u16string_view name, bool opening, std::string& posixPath,
                        std::u16string& why) {
  std::u16string trimmed(name);
  while (!trimmed.empty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
    trimmed.pop_back();
  while (!trimmed.empty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
    trimmed.erase(0, 1);
  // A name may be given between quotes, as a path with spaces often is.
  if (trimmed.size() >= 2 && trimmed.front() == u'"' && trimmed.back() == u'"')
    trimmed = trimmed.substr(1, trimmed.size() - 2);
  posixPath = trimmed.empty() ? std::string() : ovwin::toPosixPath(trimmed);
  if (posixPath.empty() || posixPath.back() == '/') {
    why = u"not a drawing's file name: \"" + trimmed + u"\"";
    return false;
  }
  if (!hasExtension(posixPath) && !(opening && isFile(posixPath))) posixPath += ".pln";
  return true;
}

DocumentId openDrawingDocument(HostState& h, std::u16string_view name, std::u16string& why) {
  std::string path;
  if (!resolveDrawingPath(name, true, path, why)) return kNoDocument;
  const std::u16string shown = ovwin::toWindowsPath(path);
  if (documentWithPath(h, path, nullptr)) {
    why = shown + u" is open already";
    return kNoDocument;
  }
  const std::u16string fileName = fileNameOf(path);
  if (h.owner->findDocument(fileName) != kNoDocument) {
    why = u"a drawing named " + fileName + u" is open already";
    return kNoDocument;
  }
  std::string text;
  if (!db::readWholeFile(path, text, why)) return kNoDocument;
  std::u16string problem;
  std::unique_ptr<db::Drawing> drawing =
      db::readDrawing(text, problem, text.capacity() - text.size());
  if (!drawing) {
    why = shown + u": " + problem;
    return kNoDocument;
  }
  auto doc = std::make_unique<Document>(h, h.nextDocumentId++, fileName, std::move(drawing));
  doc->setFile(path, shown, fileName);
  doc->markSaved();
  doc->openedFrom = Document::SourceFile{path, text.size(), std::hash<std::string_view>{}(text)};
  return addDocument(h, std::move(doc));
}

namespace {

// The bytes of the file the drawing came from, when nothing changed since it was read and
// the file is still as it was then, so that such a save never rewrites another program's
// layout.
bool unchangedSource(const Document& doc, std::string& text) {
  if (doc.modified() || !doc.openedFrom) return false;
  std::u16string ignored;
  if (!db::readWholeFile(doc.openedFrom->path, text, ignored)) return false;
  if (text.size() == doc.openedFrom->size &&
      std::hash<std::string_view>{}(text) == doc.openedFrom->digest)
    return true;
  text.clear();
  return false;
}

}  // namespace

bool saveDocument(HostState& h, Document& doc, const std::string& posixPath, std::u16string& why) {
  const std::u16string shown = ovwin::toWindowsPath(posixPath);
  const std::u16string fileName = fileNameOf(posixPath);
  if (documentWithPath(h, posixPath, &doc)) {
    why = u"cannot save " + shown + u": another document has that file open";
    return false;
  }
  const DocumentId named = h.owner->findDocument(fileName);
  if (named != kNoDocument && named != doc.id()) {
    why = u"cannot save " + shown + u": a drawing named " + fileName + u" is open already";
    return false;
  }
  OvDbDatabase* database = doc.database();
  h.editor.notify([&](OvEditorReactor& r) { r.beginSave(database, shown.c_str()); });
  std::string text;
  const bool asRead = unchangedSource(doc, text);
  bool ok = asRead || db::writeDrawing(doc.drawing(), text, why);
  if (!ok) {
    why = u"cannot save " + shown + u": " + why;
  } else {
    ok = db::saveFileAtomically(posixPath, text, why);
  }
  if (!ok) {
    h.editor.notify([&](OvEditorReactor& r) { r.abortSave(database); });
    return false;
  }
  doc.setFile(posixPath, shown, fileName);
  doc.markSaved();
  // Bytes written as they were read stay the drawing's source, now in the file just saved;
  // otherwise the host's own layout is what the file holds from now on.
  if (asRead) {
    doc.openedFrom->path = posixPath;
  } else {
    doc.openedFrom.reset();
  }
  h.editor.notify([&](OvEditorReactor& r) { r.saveComplete(database, shown.c_str()); });
  return true;
}

}  // namespace ovhost
