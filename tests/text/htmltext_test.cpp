// What a browser shows of a field: tags stripped and white space folded, references decoded.
#include "text/htmltext.h"

#include <gtest/gtest.h>

#include "text/codepage.h"

namespace lq {
namespace {

struct Case {
    const char* utf8In;
    const char* utf8Out;
};

TEST(HtmlText, StripTagsShowsTheTextAsOneLine) {
    const Case cases[] = {
        {"三体<b>全集</b>", "三体全集"},
        {"\n   <i class=\"icon\"></i> 电影 \t <em>2020</em>\r\n ", "电影 2020"},
        {"a < b and c>d", "a < b and c>d"},  // no tag opens with a space or a letter-less "<"
        {"<!-- note -->x<?php y ?>z</span>", "xz"},
        {"before<b unclosed", "before"},  // an open tag takes the rest
        {"", ""},
        {"   ", ""},
        {"&amp;<br>&lt;", "&amp;&lt;"},  // references are left to DecodeEntities
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkToUtf8(StripTags(Utf8ToGbk(c.utf8In))), c.utf8Out) << c.utf8In;
    }
    // A double-byte character whose second byte is "<"'s neighbour stays whole: GBK 0x81 0x3C
    // does not occur (second bytes are 0x40 and above), so a "<" is always a "<".
    EXPECT_EQ(StripTags("\xB5\xE7<i>x</i>"), "\xB5\xE7x");
}

TEST(HtmlText, DecodeEntitiesGivesTheCharacters) {
    const Case cases[] = {
        {"Tom&amp;Jerry", "Tom&Jerry"},
        {"&lt;b&gt; &quot;q&quot; &apos;a&#39;", "<b> \"q\" 'a'"},
        {"&#20013;&#x6587;&#X6587;", "中文文"},
        {"a&nbsp;b", "a b"},
        {"&hellip;&mdash;&middot;", "…—·"},
        {"&unknown; &amp &#; &#x; &", "&unknown; &amp &#; &#x; &"},  // left as they are
        {"&#0; &#xD800; &#x110000;", "? ? ?"},  // no character: U+FFFD, which GBK shows as "?"
        {"&#x1F600;", "?"},                     // a character GBK lacks
        {"&amp;lt;", "&lt;"},                   // decoded once
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkToUtf8(DecodeEntities(Utf8ToGbk(c.utf8In))), c.utf8Out) << c.utf8In;
    }
}

}  // namespace
}  // namespace lq
