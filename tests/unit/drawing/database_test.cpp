// The drawing database as a module reaches it: opening objects by id with the read and
// write rules and their errors, dictionaries, extended records, and the objects that a
// module makes and hands over.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host_state.h"
#include "ov/db.h"
#include "ov/docman.h"
#include "ov/ovut.h"
#include "ovhost/host.h"
#include "ovwin/text.h"

namespace {

class Database : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<ovhost::Host>(ovhost::HostOptions{false});
    doc_ = host_->openDocument(u"Db.pln");
    // Must follow openDocument: the current database is that of the active document.
    db_ = ovdbHostApplicationServices()->currentDatabase();
    ASSERT_NE(db_, nullptr);
  }

  // A record made as a module makes one, with items of group codes 1 and 70.
  static OvDbXrecord* newRecord(const WCHAR* text, int number) {
    auto* record = new (std::nothrow) OvDbXrecord();
    // The final 0 ends the argument list. The record keeps its own copy of the items, which is why
    // the chain can be released before the record is ever read.
    resbuf* chain = ovutBuildList(1, text, 70, number, 0);
    EXPECT_EQ(record->setFromRbChain(*chain), kOvOk);
    ovutRelRb(chain);
    return record;
  }

  // The names of a dictionary's entries, in order.
  static std::vector<std::string> names(const OvDbDictionary& d) {
    std::vector<std::string> out;
    for (OvDbDictionaryIterator it(d); !it.done(); it.next())
      out.push_back(ovwin::toUtf8(ovwin::wideView(it.name())));
    return out;
  }

  std::unique_ptr<ovhost::Host> host_;
  ovhost::DocumentId doc_ = ovhost::kNoDocument;
  // Belongs to the open document; the tests never delete it.
  OvDbDatabase* db_ = nullptr;
};

TEST_F(Database, OpeningRulesAndTheirErrors) {
  const OvDbObjectId id = db_->namedObjectsDictionaryId();
  OvDbObject* a = nullptr;
  OvDbObject* b = nullptr;
  ASSERT_EQ(ovdbOpenObject(a, id, kOvForRead, OvDbDictionary::desc()), kOvOk);
  EXPECT_EQ(ovdbOpenObject(b, id, kOvForRead, OvDbDictionary::desc()), kOvOk);
  // Readers share one object, so each successful opening has to be matched by its own close: two
  // openings, two closes, and the third close is refused.
  EXPECT_EQ(b, a);
  EXPECT_EQ(ovdbOpenObject(b, id, kOvForWrite, nullptr), kOvWasOpenForRead);
  // A failed opening also resets the pointer, which still held the object from the opening before.
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(a->close(), kOvOk);
  EXPECT_EQ(a->close(), kOvOk);
  EXPECT_EQ(a->close(), kOvNotApplicable);

  ASSERT_EQ(ovdbOpenObject(a, id, kOvForWrite, nullptr), kOvOk);
  // A write opening is exclusive: it shuts out a second writer and readers alike.
  EXPECT_EQ(ovdbOpenObject(b, id, kOvForWrite, nullptr), kOvWasOpenForWrite);
  EXPECT_EQ(ovdbOpenObject(b, id, kOvForRead, nullptr), kOvWasOpenForWrite);
  EXPECT_EQ(a->close(), kOvOk);

  EXPECT_EQ(ovdbOpenObject(a, id, kOvForRead, OvDbXrecord::desc()), kOvWrongObjectType);
  OvDbEntity* e = nullptr;
  // The entity form checks the type itself, with no class descriptor passed; a dictionary is no
  // entity.
  EXPECT_EQ(ovdbOpenObject(e, id, kOvForRead), kOvWrongObjectType);
  EXPECT_EQ(ovdbOpenObject(a, OvDbObjectId(), kOvForRead, nullptr), kOvNullObjectId);
  EXPECT_EQ(ovdbOpenObject(a, OvDbObjectId(id.value + 999), kOvForRead, nullptr),
            kOvUnknownObjectId);
}

TEST_F(Database, ErasedObjectsOpenOnlyWhenAskedFor) {
  ASSERT_TRUE(host_->eval(u"(entmake '((0 . \"POINT\") (10 1 2 3)))").ok);
  ASSERT_TRUE(host_->eval(u"(entdel (setq e (entlast)))").ok);
  OvName ename{};
  // Builds the entity name by hand from the object's id. The erased point is still the last item
  // of the drawing's entity list, so back() finds it.
  ename.words[0] = ovhost::hostState()->active->drawing().entities().back()->objectId().value;
  OvDbObjectId id;
  ASSERT_EQ(ovdbGetObjectId(id, ename), kOvOk);
  OvDbEntity* e = nullptr;
  EXPECT_EQ(ovdbOpenObject(e, id, kOvForRead), kOvWasErased);
  // The last argument admits erased objects; without it the same id gives kOvWasErased, as above.
  ASSERT_EQ(ovdbOpenObject(e, id, kOvForWrite, true), kOvOk);
  EXPECT_STREQ(ovwin::toUtf8(e->typeName()).c_str(), "POINT");
  EXPECT_EQ(e->erase(false), kOvOk);  // brought back
  EXPECT_EQ(e->close(), kOvOk);
  EXPECT_EQ(host_->eval(u"(cdr (assoc 10 (entget e)))").value, u"(1.0 2.0 3.0)");
  ename.words[0] = 0;
  EXPECT_EQ(ovdbGetObjectId(id, ename), kOvNullObjectId);
}

TEST_F(Database, DictionariesAddReplaceRemoveAndIterate) {
  OvDbDictionary* nod = nullptr;
  ASSERT_EQ(db_->getNamedObjectsDictionary(nod, kOvForWrite), kOvOk);
  auto* vars = new OvDbDictionary();
  OvDbObjectId varsId;
  // The root dictionary has to be open for write here. From now on the drawing holds vars, which
  // the test closes and does not delete.
  ASSERT_EQ(nod->setAt(u"ZRV_VARIABLES", vars, varsId), kOvOk);
  EXPECT_TRUE(vars->isWriteEnabled());  // new to the drawing: open for write by its maker

  OvDbObjectId first;
  OvDbObjectId second;
  OvDbXrecord* a = newRecord(u"a", 1);
  ASSERT_EQ(vars->setAt(u"Tol", a, first), kOvOk);
  EXPECT_EQ(a->close(), kOvOk);
  OvDbXrecord* b = newRecord(u"b", 2);
  ASSERT_EQ(vars->setAt(u"Other", b, second), kOvOk);
  b->close();
  // Replacing under a name in another case keeps the first name and erases the old record.
  OvDbXrecord* c = newRecord(u"c", 3);
  OvDbObjectId third;
  ASSERT_EQ(vars->setAt(u"TOL", c, third), kOvOk);
  c->close();
  EXPECT_EQ(names(*vars), (std::vector<std::string>{"Tol", "Other"}));
  EXPECT_EQ(vars->numEntries(), 2);
  OvDbObject* old = nullptr;
  // The id of a replaced record stays known to the drawing, so the error is kOvWasErased and not
  // kOvUnknownObjectId.
  EXPECT_EQ(ovdbOpenObject(old, first, kOvForRead, nullptr), kOvWasErased);

  OvDbObject* found = nullptr;
  // Lookup ignores case too: the entry is listed as "Tol", was last set as "TOL" and is found as
  // "tol".
  ASSERT_EQ(vars->getAt(u"tol", found, kOvForRead), kOvOk);
  resbuf* items = nullptr;
  ASSERT_EQ(static_cast<OvDbXrecord*>(found)->rbChain(&items), kOvOk);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(ovwin::toUtf8(ovwin::wideView(items->value.text)), "c");
  ASSERT_NE(items->next, nullptr);
  EXPECT_EQ(items->next->value.int16, 3);
  // The chain from rbChain is the caller's to release.
  ovutRelRb(items);
  found->close();

  EXPECT_EQ(vars->remove(u"other"), kOvOk);
  EXPECT_FALSE(vars->has(u"Other"));
  EXPECT_EQ(vars->remove(u"other"), kOvKeyNotFound);
  EXPECT_EQ(vars->getAt(u"none", found, kOvForRead), kOvKeyNotFound);
  vars->close();
  // Without this close the read opening that follows would be refused with kOvWasOpenForWrite.
  nod->close();

  // Changes need the write opening.
  ASSERT_EQ(db_->getNamedObjectsDictionary(nod, kOvForRead), kOvOk);
  OvDbXrecord* d = newRecord(u"d", 4);
  OvDbObjectId id;
  EXPECT_EQ(nod->setAt(u"X", d, id), kOvNotOpenForWrite);
  EXPECT_EQ(nod->remove(u"ZRV_VARIABLES"), kOvNotOpenForWrite);
  delete d;  // never added: the maker deletes it
  nod->close();
  // The LISP view sees the same dictionary.
  EXPECT_EQ(host_
                ->eval(u"(cdr (assoc 1 (dictsearch (cdr (assoc -1 (dictsearch "
                       u"(namedobjdict) \"zrv_variables\"))) \"TOL\")))")
                .value,
            u"\"c\"");
}

TEST_F(Database, DictionariesRefuseEntitiesOwnedObjectsAndLoops) {
  OvDbDictionary* nod = nullptr;
  ASSERT_EQ(db_->getNamedObjectsDictionary(nod, kOvForWrite), kOvOk);
  auto* outer = new OvDbDictionary();
  OvDbObjectId outerId;
  ASSERT_EQ(nod->setAt(u"OUTER", outer, outerId), kOvOk);
  auto* inner = new OvDbDictionary();
  OvDbObjectId innerId;
  ASSERT_EQ(outer->setAt(u"INNER", inner, innerId), kOvOk);
  // Already held by OUTER, and holding OUTER inside INNER would make a loop.
  EXPECT_EQ(nod->setAt(u"AGAIN", inner, innerId), kOvAlreadyOwned);
  // The root dictionary already reaches INNER through OUTER, so this entry would close the circle.
  EXPECT_EQ(inner->setAt(u"LOOP", nod, outerId), kOvInvalidInput);
  inner->close();
  outer->close();
  ASSERT_TRUE(host_->eval(u"(entmake '((0 . \"POINT\") (10 0 0)))").ok);
  // Closed before the LISP calls work on the same dictionary, so that their nil does not come from
  // a write opening left behind here.
  nod->close();
  EXPECT_EQ(host_->eval(u"(dictadd (namedobjdict) \"E\" (entlast))").value, u"nil");
  // The name OUTER is already in use. setAt replaces an entry in that case, while dictadd answers
  // nil.
  EXPECT_EQ(
      host_->eval(u"(dictadd (namedobjdict) \"OUTER\" (entmakex '((0 . \"XRECORD\"))))").value,
      u"nil");
}

TEST_F(Database, RecordsKeepOnlyItemsTheyCanHold) {
  OvDbXrecord* record = newRecord(u"keep", 7);
  struct Case {
    const char* what;
    resbuf* chain;
  };
  const double inf[3] = {INFINITY, 0, 0};
  resbuf* unknownCode = ovutBuildList(1, u"x", 0);
  // The bad item is linked by hand behind a good one. The record must therefore check the whole
  // chain before it changes anything, or "x" would already have replaced "keep".
  unknownCode->next = ovutNewRb(330);
  const Case bad[] = {
      {"a code no item carries", unknownCode},
      {"a real that is not finite", ovutBuildList(40, std::nan(""), 0)},
      {"a point that is not finite", ovutBuildList(10, inf, 0)},
      {"a LISP value type", ovutBuildList(kResText, u"t", 0)},
  };
  for (const Case& c : bad) {
    ASSERT_NE(c.chain, nullptr) << c.what;
    EXPECT_EQ(record->setFromRbChain(*c.chain), kOvInvalidInput) << c.what;
    ovutRelRb(c.chain);
  }
  // Nothing changed: the iterator still walks the two first items.
  std::vector<int> codes;
  for (OvDbXrecordIterator it(*record); !it.done(); it.next()) {
    codes.push_back(it.curRestype());
    resbuf item{};
    ASSERT_EQ(it.getCurResbuf(item), kOvOk);
    if (ovResTypeHoldsText(item.type)) {
      EXPECT_EQ(ovwin::toUtf8(ovwin::wideView(item.value.text)), "keep");
      // getCurResbuf hands out a text of the caller's own, to be freed for each item that holds
      // one.
      orvn_free(item.value.text);
    }
  }
  EXPECT_EQ(codes, (std::vector<int>{1, 70}));
  // The record never entered a dictionary, so the test still owns it.
  delete record;
}

TEST_F(Database, EachDocumentHasItsOwnDatabase) {
  const ovhost::DocumentId other = host_->openDocument(u"Other.pln");
  // Opening a document also makes it the active one, so the current database has changed without a
  // call to activateDocument.
  OvDbDatabase* second = ovdbHostApplicationServices()->currentDatabase();
  EXPECT_NE(second, db_);
  EXPECT_EQ(ovDocManagerPtr()->activeDocument()->database(), second);
  host_->activateDocument(doc_);
  EXPECT_EQ(ovdbHostApplicationServices()->currentDatabase(), db_);
  // Read while the second document is open; after closeDocument the pointer second must not be
  // used.
  const OvDbObjectId otherNod = second->namedObjectsDictionaryId();
  EXPECT_NE(otherNod, db_->namedObjectsDictionaryId());
  ASSERT_TRUE(host_->closeDocument(other));
  OvDbObject* o = nullptr;
  // Closing a document takes its objects out of reach: the id is unknown, not erased.
  EXPECT_EQ(ovdbOpenObject(o, otherNod, kOvForRead, nullptr), kOvUnknownObjectId);
}

}  // namespace
