// Result lists: framing, order of appended items, elementAt's bounds, and a list whose
// markers could not be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/result_list.h"
#include "ov/ovut.h"

namespace {

// Reads the chain's shape as a list of type codes, so that a test can compare framing and order in
// one go. A null chain gives an empty vector.
std::vector<int> types(const resbuf* chain) {
  std::vector<int> t;
  for (; chain; chain = chain->next)
    t.push_back(chain->type);
  return t;
}

TEST(ResultList, NewListIsBeginThenEnd) {
  vext::VextRbList list;
  EXPECT_EQ(types(list.head()), (std::vector<int>{kResListBegin, kResListEnd}));
  EXPECT_EQ(list.elementAt(1), nullptr);  // the list-end node is never answered
}

// Positions count from the list-begin node at 0, so the first item is at 1. With three items the
// list-end node is at 4 and is answered as null, just like 9 and -1, which lie outside the list.
TEST(ResultList, TextsAndPointsKeepTheirOrderBeforeTheEnd) {
  vext::VextRbList list;
  EXPECT_TRUE(list.appendText(u"a"));
  EXPECT_TRUE(list.appendText(u"b"));
  const double p[3] = {1, 2, 3};
  list.appendPoint(p);
  EXPECT_EQ(types(list.head()),
            (std::vector<int>{kResListBegin, kResText, kResText, kResPoint3d, kResListEnd}));
  EXPECT_EQ(std::u16string(list.elementAt(1)->value.text), u"a");
  EXPECT_EQ(std::u16string(list.elementAt(2)->value.text), u"b");
  EXPECT_EQ(list.elementAt(3)->value.point[2], 3.0);
  EXPECT_EQ(list.elementAt(0)->type, kResListBegin);
  EXPECT_EQ(list.elementAt(4), nullptr);
  EXPECT_EQ(list.elementAt(9), nullptr);
  EXPECT_EQ(list.elementAt(-1), nullptr);
}

TEST(ResultList, AppendedChainGoesInWholeBeforeTheEnd) {
  vext::VextRbList list;
  list.appendText(u"first");
  // The arguments are pairs of type and value, and the closing 0 ends them.
  resbuf* chain = ovutBuildList(kResShort, 1, kResShort, 2, kResShort, 3, 0);
  ASSERT_NE(chain, nullptr);
  list.append(chain);
  EXPECT_EQ(types(list.head()), (std::vector<int>{kResListBegin, kResText, kResShort, kResShort,
                                                  kResShort, kResListEnd}));
  // Begin is 0, the text 1, and the shorts 1, 2 and 3 stand at 2, 3 and 4.
  EXPECT_EQ(list.elementAt(4)->value.int16, 3);
}

TEST(ResultList, TextChainGoesIntoAListInOneAppend) {
  vext::VextRbList list;
  {
    vext::VextRbTextChain names;
    for (const char16_t* n : {u"x", u"y", u"z"})
      ASSERT_TRUE(names.append(n));
    // The inner block ends before the list is read, so a chain that still owned its nodes would
    // have released them by then.
    list.append(names.release());
    EXPECT_EQ(names.head(), nullptr);  // given away: nothing is released twice
  }
  EXPECT_EQ(types(list.head()),
            (std::vector<int>{kResListBegin, kResText, kResText, kResText, kResListEnd}));
  EXPECT_EQ(std::u16string(list.elementAt(3)->value.text), u"z");
}

// A list whose markers could not be made holds its items alone, in the order appended.
class MarkerlessList : public vext::VextRbList {
 public:
  // The base constructor has already made both markers. They are released first and the head is
  // cleared after, or the list would go on using freed nodes.
  MarkerlessList() {
    ovutRelRb(head_);
    head_ = nullptr;
  }
};

// With no list-end node to insert before, an item has to go after the last one; putting it at the
// head would give c, b, a.
TEST(ResultList, WithoutMarkersItemsStayInOrder) {
  MarkerlessList list;
  list.appendText(u"a");
  list.appendText(u"b");
  list.appendText(u"c");
  // ASSERT, because the lines below follow two next pointers that a shorter chain would not have.
  ASSERT_EQ(types(list.head()), (std::vector<int>{kResText, kResText, kResText}));
  EXPECT_EQ(std::u16string(list.head()->value.text), u"a");
  EXPECT_EQ(std::u16string(list.head()->next->next->value.text), u"c");
}

}  // namespace
