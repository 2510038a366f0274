/*
 * Feeds qmbReadXML texts and checks the tree it returns: each node's Name, its Children in
 * document order, Attribute lookups that give a pointer or nullptr, and a depth-first Find. Input
 * that is not well formed, or is nested too deep, gives nullptr instead of a tree.
 */
#include <gtest/gtest.h>

#include "obex/qmbXML.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

TEST(XML, ReadsElementsAndAttributesOfAListing) {
  // One listing combines a byte order mark, a prolog, a DOCTYPE with an internal subset, a
  // comment, both quote styles, spaces around '=' and entity and character references, so a single
  // parse has to handle all of them together.
  const auto root = qmbReadXML(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE folder-listing SYSTEM \"obex-folder-listing.dtd\" [<!ENTITY x \">\">]>\n"
      "<!-- made by a phone -->\n"
      "<folder-listing version=\"1.0\">\n"
      "  <parent-folder/>\n"
      "  <folder name='Pictures' user-perm = \"RW\"></folder>\n"
      "  <file name=\"Tom &amp; Jerry &lt;1&gt; &#233;&#x20AC; &quot;&apos;.txt\" size=\"12\">"
      "text<![CDATA[ <not an element> ]]><?pi x?></file>\n"
      "</folder-listing>\n");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name, "folder-listing");
  ASSERT_EQ(root->Children.size(), 3u);
  EXPECT_EQ(root->Children[0]->Name, "parent-folder");
  EXPECT_EQ(*root->Children[1]->Attribute("user-perm"), "RW");
  EXPECT_EQ(*root->Children[2]->Attribute("name"), "Tom & Jerry <1> \xC3\xA9\xE2\x82\xAC \"'.txt");
  EXPECT_EQ(root->Children[2]->Attribute("modified"), nullptr);
  // Text, CDATA and a processing instruction inside an element add no children.
  EXPECT_TRUE(root->Children[2]->Children.empty());
}

TEST(XML, FindsAnElementDepthFirst) {
  const auto root = qmbReadXML("<a><b><c id='1'/></b><c id='2'/></a>");
  ASSERT_TRUE(root);
  // Find checks the node itself before its descendants.
  EXPECT_EQ(root->Find("a"), root.get());
  ASSERT_TRUE(root->Find("c"));
  // Depth first: the c inside b, with id 1, is reached before its later sibling with id 2.
  EXPECT_EQ(*root->Find("c")->Attribute("id"), "1");
  EXPECT_EQ(root->Find("d"), nullptr);
}

TEST(XML, KeepsReferencesItDoesNotKnowAsWritten) {
  const auto root = qmbReadXML("<f name='a&b; &c &#xZZ; &#0; &#xD800;'/>");
  ASSERT_TRUE(root);
  // An unknown entity, a missing semicolon, bad hex digits, a zero code and a surrogate code are
  // left as written instead of failing the parse.
  EXPECT_EQ(*root->Attribute("name"), "a&b; &c &#xZZ; &#0; &#xD800;");
}

TEST(XML, RefusesTextThatIsNotWellFormed) {
  const char* const cases[] = {
      "",
      "   ",
      "no markup",
      "<a>",
      "<a></b>",
      "<a/><b/>",
      "x<a/>",
      "<a/>x",
      "<a b=c/>",
      "<a b/>",
      "<a b='1'c='2'/>",
      "<a b='1/>",
      "<a b='<'/>",
      "<a/",
      "</a>",
      "<>",
      "<a><!-- open</a>",
      "<![CDATA[x]]><a/>",
      "<a/><!DOCTYPE a>",
      "<!DOCTYPE a [ <a/>",
  };
  for (const char* text : cases)
    EXPECT_EQ(qmbReadXML(text), nullptr) << text;
}

TEST(XML, RefusesNestingDeeperThanItFrees) {
  std::string deep;
  for (int i = 0; i < 256; ++i)
    deep += "<a>";
  for (int i = 0; i < 256; ++i)
    deep += "</a>";
  // 256 nested levels still parse; one level more is refused.
  EXPECT_TRUE(qmbReadXML(deep));
  EXPECT_EQ(qmbReadXML("<a>" + deep + "</a>"), nullptr);
}

}  // namespace
}  // namespace olvenar::testing
