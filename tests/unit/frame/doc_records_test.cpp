// The per-document list: order, removal wherever a node stands, duplicates, absent nodes.
#include <gtest/gtest.h>

#include "frame/doc_records.h"

namespace {

using vext::DocData;
using vext::VextDocVarsList;

int a, b, c;  // documents are compared only by identity

// Adding puts a record at the head, so the list reads b, then a. Removing b takes the head away
// and removing a takes the last node, which are different pointer repairs.
TEST(DocRecords, NewestFirstAndRemovalAnywhere) {
  struct Case {
    const void* removed;
    const void* remaining;
  };
  for (const Case& k : {Case{&b, &a}, Case{&a, &b}}) {
    VextDocVarsList list;
    list.add(new DocData(&a));
    list.add(new DocData(&b));
    ASSERT_EQ(list.head()->document, &b);
    ASSERT_EQ(list.head()->next->document, &a);
    // Removal takes the record that find answers, not the document.
    list.remove(list.find(k.removed));
    ASSERT_NE(list.head(), nullptr);
    EXPECT_EQ(list.head()->document, k.remaining);
    EXPECT_EQ(list.head()->next, nullptr);
    EXPECT_EQ(list.find(k.removed), nullptr);
  }
}

// Both records carry the same document, so removal has to go by the record's own address. The
// search starts at the head and meets the newer one first, and the older one shows up once that is
// gone.
TEST(DocRecords, TwoRecordsOfOneDocumentGoOneAtATime) {
  VextDocVarsList list;
  auto* older = new DocData(&a);
  auto* newer = new DocData(&a);
  list.add(older);
  list.add(newer);
  EXPECT_EQ(list.find(&a), newer);
  list.remove(list.find(&a));
  EXPECT_EQ(list.find(&a), older);
  list.remove(list.find(&a));
  EXPECT_EQ(list.head(), nullptr);
}

TEST(DocRecords, NewRecordIsZeroAndStrangersChangeNothing) {
  VextDocVarsList list;
  auto* rec = new DocData(&c);
  EXPECT_EQ(rec->basePoint[0], 0.0);
  EXPECT_EQ(rec->rotationAxis[2], 0.0);
  EXPECT_FALSE(rec->drawRubberBand);
  EXPECT_EQ(rec->highlightRubberBand, 0);
  list.add(rec);
  // A null record must not become a node; the check of next at the end would find it.
  list.add(nullptr);
  // This record lives on the stack, so a remove that deleted a record it does not hold would free
  // memory that was never allocated.
  DocData stranger(&a);
  list.remove(&stranger);  // not in the list: left alone
  list.remove(nullptr);
  EXPECT_EQ(list.head(), rec);
  EXPECT_EQ(list.head()->next, nullptr);
}

}  // namespace
